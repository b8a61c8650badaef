/*
 * Keeps the scroll position and moves it for the current cell and for drags past an edge. The
 * vertical scroll bar's value is the top row itself, while the left column is a plain member
 * without a bar. A drag past an edge takes one step at once and further steps from a timer.
 */
#include "GridView.h"

#include <QScrollBar>
#include <QTimerEvent>

namespace {

constexpr int DragScrollInterval = 60;

} // namespace

GridStore::Viewport GridView::viewport() const
{
    return layout().viewport();
}

int GridView::topRow() const
{
    return verticalScrollBar()->value();
}

void GridView::setTopRow(int row)
{
    // The bar clamps the value to its range, so callers may add rows without checking the ends.
    verticalScrollBar()->setValue(row);
}

void GridView::updateScrollRange()
{
    QScrollBar *bar = verticalScrollBar();
    const GridLayout grid = layout();
    bar->setPageStep(grid.viewport().visibleRows);
    // The range starts at 1 because row 0 is the header, which does not scroll.
    bar->setRange(1, grid.maxTopRow());
}

void GridView::scrollToCurrent()
{
    const GridLayout shown = layout().scrolledTo(m_store.current());
    setTopRow(shown.topRow);
    // Moving the bar repaints through scrollContentsBy(), but a change of the left column has to
    // ask for it here.
    if (shown.leftCol != m_leftCol) {
        m_leftCol = shown.leftCol;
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
    const int scroll = layout().dragScrollAt(m_dragPos.y());
    // Only a change of direction acts, so mouse moves within the same zone neither add steps nor
    // restart the timer.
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
    // The layout is taken after the scroll, so the drag reaches a cell of the rows now shown.
    const GridLayout grid = layout();
    m_store.drag(grid.dragScrollCell(m_dragPos.x(), m_dragPos.y(), m_dragScroll));
    if (!grid.canScroll(m_dragScroll)) {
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
