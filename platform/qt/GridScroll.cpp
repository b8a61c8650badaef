#include "GridView.h"

#include <QScrollBar>
#include <QTimerEvent>

#include <algorithm>

namespace {

constexpr int DragScrollInterval = 60;

} // namespace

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

void GridView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport().visibleRows);
    bar->setRange(1, maxTopRow());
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

void GridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void GridView::scrollContentsBy(int, int)
{
    cellArea()->update();
}

void GridView::updateDragScroll()
{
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

void GridView::stopDragScroll()
{
    m_dragScroll = 0;
    m_dragTimer.stop();
}

void GridView::dragScrollStep()
{
    setTopRow(topRow() + m_dragScroll);
    GridStore::Cell at = dragCellAt(m_dragPos);
    const GridStore::Viewport shown = viewport();
    at.row = m_dragScroll < 0 ? shown.topRow : shown.topRow + shown.visibleRows - 1;
    m_store.drag(at);
    if ((m_dragScroll < 0 && topRow() <= 1) || (m_dragScroll > 0 && topRow() >= maxTopRow())) {
        stopDragScroll();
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
