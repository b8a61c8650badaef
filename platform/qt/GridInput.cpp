#include "GridView.h"

#include "GridAccessible.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const GridStore::Cell at = cellAt(event->position().toPoint());
    if (at.col < 0 || at.row < 1) {
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier) {
        m_store.click(at, true);
    } else {
        m_store.click(at, false);
        scrollToCurrent();
    }
    m_dragging = true;
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    m_dragPos = event->position().toPoint();
    m_store.drag(dragCellAt(m_dragPos));
    updateDragScroll();
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        stopDragScroll();
    } else if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(event->globalPosition().toPoint());
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click moves nothing.
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt belongs to the window's menu bar.
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier)) {
        event->ignore();
        return;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    GridStore::Key key;
    switch (event->key()) {
    case Qt::Key_Left:
        key = GridStore::Key::Left;
        break;
    case Qt::Key_Right:
        key = GridStore::Key::Right;
        break;
    case Qt::Key_Up:
        if (ctrl) {
            setTopRow(topRow() - 1);
            return;
        }
        key = GridStore::Key::Up;
        break;
    case Qt::Key_Down:
        if (ctrl) {
            setTopRow(topRow() + 1);
            return;
        }
        key = GridStore::Key::Down;
        break;
    case Qt::Key_PageUp:
        key = GridStore::Key::PageUp;
        break;
    case Qt::Key_PageDown:
        key = GridStore::Key::PageDown;
        break;
    case Qt::Key_Home:
        key = GridStore::Key::Home;
        break;
    case Qt::Key_End:
        key = GridStore::Key::End;
        break;
    default:
        // Tab, Enter and the rest go to the window.
        event->ignore();
        return;
    }
    m_store.key(key, shift, ctrl, viewport());
    scrollToCurrent();
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    cellArea()->update();
    // After the focus on the grid itself, which Qt announces once this
    // returns: a screen reader then moves on to the current cell.
    QTimer::singleShot(0, this, [this] { announceFocus(this); });
}

void GridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    cellArea()->update();
}
