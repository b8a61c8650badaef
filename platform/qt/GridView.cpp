#include "GridView.h"

#include "CellText.h"
#include "GridAccessible.h"
#include "Look.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>

namespace {

const QColor CellColour(255, 255, 255);
const QColor TextColour(0, 0, 0);
const QColor HighlightColour(0, 0, 128);
const QColor HighlightTextColour(255, 255, 255);
const QColor ButtonFace(192, 192, 192);
const QColor ButtonHighlight(255, 255, 255);
const QColor ButtonShadow(128, 128, 128);
const QColor FixedLineColour(0, 0, 0);
const QColor LineColour(192, 192, 192);

constexpr int TextInset = 2;
constexpr int DragScrollInterval = 60;

// Every other pixel of the cell's edge, starting at its top-left corner.
void drawFocusRect(QPainter &painter, const QRect &rect)
{
    QList<QPoint> dots;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (const int y : {rect.top(), rect.bottom()}) {
            if ((x - rect.left() + y - rect.top()) % 2 == 0) {
                dots.append(QPoint(x, y));
            }
        }
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        for (const int x : {rect.left(), rect.right()}) {
            if ((x - rect.left() + y - rect.top()) % 2 == 0) {
                dots.append(QPoint(x, y));
            }
        }
    }
    painter.setPen(QPen(TextColour, 0));
    painter.drawPoints(dots.constData(), int(dots.size()));
}

} // namespace

GridView::GridView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // The classic sunken edge: grey and black outside, white and silver inside.
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette edge = palette();
    edge.setColor(QPalette::Dark, ButtonShadow);
    edge.setColor(QPalette::Shadow, Qt::black);
    edge.setColor(QPalette::Light, ButtonHighlight);
    edge.setColor(QPalette::Midlight, ButtonFace);
    setPalette(edge);
    setFocusPolicy(Qt::StrongFocus);
    // Right clicks belong to the window's pop-up menu, opened on release.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(pixelFont(QStringLiteral("Arial"), 11));
    cellArea()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(1);
    m_store.setObserver(this);
    updateScrollRange();
}

GridView::~GridView()
{
    m_store.setObserver(nullptr);
}

GridStore::Viewport GridView::viewport() const
{
    // A row counts as visible when its cell is whole; its grid line may be cut.
    const int rows = (cellArea()->height() - RowPitch + LineWidth) / RowPitch;
    return GridStore::Viewport{topRow(), std::max(rows, 1)};
}

int GridView::topRow() const
{
    return verticalScrollBar()->value();
}

void GridView::setTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int GridView::maxTopRow() const
{
    return std::max(1, m_store.RowCount() - viewport().visibleRows);
}

int GridView::lastShownRow() const
{
    // Counts a row cut off at the bottom, which is painted too.
    const int rowsArea = cellArea()->height() - RowPitch;
    const int rows = std::max((rowsArea + RowPitch - 1) / RowPitch, 1);
    return std::min(topRow() + rows - 1, m_store.RowCount() - 1);
}

void GridView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport().visibleRows);
    bar->setRange(1, maxTopRow());
}

int GridView::columnX(int col) const
{
    int x = 0;
    for (int c = m_leftCol; c < col; ++c) {
        x += ColWidths[std::size_t(c)] + LineWidth;
    }
    for (int c = col; c < m_leftCol; ++c) {
        x -= ColWidths[std::size_t(c)] + LineWidth;
    }
    return x;
}

GridStore::Cell GridView::cellAt(const QPoint &pos) const
{
    GridStore::Cell at{-1, -1};
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= cellArea()->width() || pos.y() >= cellArea()->height()) {
        return at;
    }
    int x = 0;
    for (int c = m_leftCol; c < GridStore::ColCount; ++c) {
        x += ColWidths[std::size_t(c)] + LineWidth;
        if (pos.x() < x) {
            at.col = c;
            break;
        }
    }
    if (pos.y() < RowPitch) {
        at.row = 0;
    } else {
        const int row = topRow() + (pos.y() - RowPitch) / RowPitch;
        if (row < m_store.RowCount()) {
            at.row = row;
        }
    }
    return at;
}

QRect GridView::cellRect(GridStore::Cell cell) const
{
    if (cell.col < m_leftCol || cell.col >= GridStore::ColCount || cell.row < 0
        || (cell.row > 0 && cell.row < topRow())) {
        return QRect();
    }
    const int y = cell.row == 0 ? 0 : RowPitch + (cell.row - topRow()) * RowPitch;
    return QRect(columnX(cell.col), y, ColWidths[std::size_t(cell.col)], RowHeight);
}

void GridView::scrollToCurrent()
{
    const GridStore::Cell current = m_store.current();
    const GridStore::Viewport shown = viewport();
    if (current.row < shown.topRow) {
        setTopRow(current.row);
    } else if (current.row >= shown.topRow + shown.visibleRows) {
        setTopRow(current.row - shown.visibleRows + 1);
    }

    int leftCol = std::min(m_leftCol, current.col);
    const auto rightEdge = [&] {
        int x = 0;
        for (int c = leftCol; c <= current.col; ++c) {
            x += ColWidths[std::size_t(c)] + (c < current.col ? LineWidth : 0);
        }
        return x;
    };
    while (leftCol < current.col && rightEdge() > cellArea()->width()) {
        ++leftCol;
    }
    if (leftCol != m_leftCol) {
        m_leftCol = leftCol;
        cellArea()->update();
    }
}

void GridView::paintEvent(QPaintEvent *)
{
    QWidget *area = cellArea();
    QPainter painter(area);
    painter.setFont(font());
    painter.fillRect(area->rect(), CellColour);

    const GridStore::Rect selection = m_store.selection();
    const GridStore::Cell current = m_store.current();
    const bool focused = hasFocus();
    const int lastRow = lastShownRow();
    const int textFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;

    int x = 0;
    for (int col = m_leftCol; col < GridStore::ColCount && x < area->width(); ++col) {
        const int width = ColWidths[std::size_t(col)];

        // The header: a raised button face with black lines around it.
        const QRect header(x, 0, width, RowHeight);
        painter.fillRect(header, ButtonFace);
        painter.setPen(ButtonHighlight);
        painter.drawLine(header.topLeft(), header.topRight());
        painter.drawLine(header.topLeft(), header.bottomLeft());
        painter.setPen(ButtonShadow);
        painter.drawLine(header.bottomLeft(), header.bottomRight());
        painter.drawLine(header.topRight(), header.bottomRight());
        painter.setPen(TextColour);
        painter.drawText(header.adjusted(TextInset, TextInset, 0, 0), textFlags, cellLine(m_store.cell(col, 0)));
        painter.fillRect(QRect(x + width, 0, LineWidth, RowPitch), FixedLineColour);
        painter.fillRect(QRect(x, RowHeight, width, LineWidth), FixedLineColour);

        int y = RowPitch;
        for (int row = topRow(); row <= lastRow; ++row, y += RowPitch) {
            const QRect cell(x, y, width, RowHeight);
            const bool isCurrent = current == GridStore::Cell{col, row};
            const bool selected =
                col >= selection.left && col <= selection.right && row >= selection.top && row <= selection.bottom;
            // With the focus, the current cell is shown by the focus rectangle
            // alone, so the rest of a range stands out around it.
            const bool highlighted = selected && !(focused && isCurrent);
            if (highlighted) {
                painter.fillRect(cell, HighlightColour);
            }
            const std::string_view bytes = m_store.cell(col, row);
            if (!bytes.empty()) {
                painter.setPen(highlighted ? HighlightTextColour : TextColour);
                painter.drawText(cell.adjusted(TextInset, TextInset, 0, 0), textFlags, cellLine(bytes));
            }
            if (focused && isCurrent) {
                drawFocusRect(painter, cell);
            }
            painter.fillRect(QRect(x + width, y, LineWidth, RowPitch), LineColour);
            painter.fillRect(QRect(x, y + RowHeight, width, LineWidth), LineColour);
        }
        x += width + LineWidth;
    }
}

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void GridView::scrollContentsBy(int, int)
{
    cellArea()->update();
}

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

    int scroll = 0;
    if (m_dragPos.y() < RowPitch && topRow() > 1) {
        scroll = -1;
    } else if (m_dragPos.y() >= cellArea()->height() && topRow() < maxTopRow()) {
        scroll = 1;
    }
    if (scroll != m_dragScroll) {
        m_dragScroll = scroll;
        if (scroll != 0) {
            dragScrollStep();
            m_dragTimer.start(DragScrollInterval, this);
        } else {
            m_dragTimer.stop();
        }
    }
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_dragScroll = 0;
        m_dragTimer.stop();
    } else if (event->button() == Qt::RightButton) {
        emit contextMenuRequested(event->globalPosition().toPoint());
    }
}

void GridView::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double click moves nothing.
}

GridStore::Cell GridView::dragCellAt(const QPoint &pos) const
{
    // Past the edges the anchor stays on the nearest cell in view.
    const int cellsRight = columnX(GridStore::ColCount) - LineWidth;
    const int cellsBottom = RowPitch + (m_store.RowCount() - topRow()) * RowPitch - LineWidth;
    const int right = std::min(cellArea()->width(), cellsRight) - 1;
    const int bottom = std::min(cellArea()->height(), cellsBottom) - 1;
    const QPoint clamped(std::clamp(pos.x(), 0, std::max(right, 0)),
                         std::clamp(pos.y(), int(RowPitch), std::max(bottom, int(RowPitch))));
    GridStore::Cell at = cellAt(clamped);
    at.col = std::max(at.col, m_leftCol);
    at.row = std::max(at.row, topRow());
    return at;
}

void GridView::dragScrollStep()
{
    setTopRow(topRow() + m_dragScroll);
    GridStore::Cell at = dragCellAt(m_dragPos);
    const GridStore::Viewport shown = viewport();
    at.row = m_dragScroll < 0 ? shown.topRow : shown.topRow + shown.visibleRows - 1;
    m_store.drag(at);
    if ((m_dragScroll < 0 && topRow() <= 1) || (m_dragScroll > 0 && topRow() >= maxTopRow())) {
        m_dragScroll = 0;
        m_dragTimer.stop();
    }
}

void GridView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_dragTimer.timerId()) {
        dragScrollStep();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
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

void GridView::rowCountChanged(int oldCount, int newCount)
{
    updateScrollRange();
    cellArea()->update();
    announceRowCount(this, oldCount, newCount);
}

void GridView::cellsChanged(int firstRow, int lastRow)
{
    const bool headerShown = firstRow <= 0;
    if (headerShown || (lastRow >= topRow() && firstRow <= lastShownRow())) {
        cellArea()->update();
    }
    announceCells(this, firstRow, lastRow);
}

void GridView::selectionChanged()
{
    cellArea()->update();
    announceSelection(this);
}
