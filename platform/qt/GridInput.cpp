/*
 * Turns mouse and key events into the store's click, drag and key calls, then scrolls so that the
 * current cell is in view where that is wanted. A left press on a cell sets m_dragging, moves
 * extend the drag while the button is held, and the release ends it together with its scrolling.
 * Keys missing from the movement table are passed on, and focus changes repaint the cells.
 */
#include "GridView.h"

#include "GridAccessible.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

struct MovementKey
{
    int qtKey;
    GridStore::Key key;
};

constexpr MovementKey MovementKeys[] = {
    {Qt::Key_Left, GridStore::Key::Left},     {Qt::Key_Right, GridStore::Key::Right},
    {Qt::Key_Up, GridStore::Key::Up},         {Qt::Key_Down, GridStore::Key::Down},
    {Qt::Key_PageUp, GridStore::Key::PageUp}, {Qt::Key_PageDown, GridStore::Key::PageDown},
    {Qt::Key_Home, GridStore::Key::Home},     {Qt::Key_End, GridStore::Key::End},
};

} // namespace

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const GridStore::Cell at = cellAt(event->position().toPoint());
    // The header and the space beyond the cells are refused before m_dragging is set, so a drag
    // cannot begin there.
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
    // The position is kept because the scroll timer goes on dragging from it while the mouse
    // rests.
    m_dragPos = event->position().toPoint();
    m_store.drag(layout().dragCellAt(m_dragPos.x(), m_dragPos.y()));
    updateDragScroll();
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The timer has to stop with the button, or it would go on extending the selection.
        m_dragging = false;
        stopDragScroll();
    } else if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(event->globalPosition().toPoint());
    }
}

// m_dragging stays false from the first release, so moving with the second press held does not
// drag either.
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
    const auto movement = std::find_if(std::begin(MovementKeys), std::end(MovementKeys),
                                       [&](const MovementKey &entry) { return entry.qtKey == event->key(); });
    if (movement == std::end(MovementKeys)) {
        // Tab, Enter and the rest go to the window.
        event->ignore();
        return;
    }
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // A result other than 0 means that the key only scrolls: the current cell stays, and
    // scrollToCurrent() must not run, as it would bring the view back to that cell.
    if (const int rows = keyScrollRows(movement->key, ctrl)) {
        setTopRow(topRow() + rows);
        return;
    }
    m_store.key(movement->key, shift, ctrl, viewport());
    scrollToCurrent();
}

void GridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The highlight and the focus rectangle are chosen by hasFocus(), so the cells must be painted
    // again when it changes.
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
