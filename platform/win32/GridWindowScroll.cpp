/*
 * Keeps the top row, the scroll bar and the picture in step. Bar, wheel, keys and drags end in
 * setTopRow(), which limits the row, moves the bar and repaints; updateScrollRange() is for a
 * changed size or row count. A drag past the top or bottom edge scrolls by timer, and the
 * selection follows.
 */
#include "GridWindow.h"

#include <algorithm>

namespace {

constexpr UINT_PTR DragScrollTimer = 1;
constexpr UINT DragScrollInterval = 60;

} // namespace

GridStore::Viewport GridWindow::viewport() const
{
    return layout().viewport();
}

void GridWindow::setTopRow(int row)
{
    // Callers may pass a row out of range and rely on this. The clamp needs maxTopRow() to be at
    // least 1.
    row = std::clamp(row, 1, layout().maxTopRow());
    if (row == m_topRow) {
        return;
    }
    m_topRow = row;
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_POS;
    bar.nPos = row;
    SetScrollInfo(m_hwnd, SB_VERT, &bar, TRUE);
    repaint();
}

void GridWindow::updateScrollRange()
{
    // Positions are the top rows, 1 to maxTopRow(): the page is the rows in
    // view, and the bar goes when every row fits.
    const GridLayout grid = layout();
    const int page = grid.viewport().visibleRows;
    const int maxTopRow = grid.maxTopRow();
    m_topRow = std::clamp(m_topRow, 1, maxTopRow);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    bar.nMin = 1;
    // A bar stops at nMax - nPage + 1. With 11 as the highest top row and a page of 10, nMax is 20
    // and the thumb stops at 20 - 10 + 1 = 11.
    bar.nMax = maxTopRow + page - 1;
    bar.nPage = UINT(page);
    bar.nPos = m_topRow;
    SetScrollInfo(m_hwnd, SB_VERT, &bar, TRUE);
}

void GridWindow::scrollBarMoved(WORD request)
{
    const int page = viewport().visibleRows;
    switch (request) {
    case SB_LINEUP:
        setTopRow(topRow() - 1);
        break;
    case SB_LINEDOWN:
        setTopRow(topRow() + 1);
        break;
    case SB_PAGEUP:
        setTopRow(topRow() - page);
        break;
    case SB_PAGEDOWN:
        setTopRow(topRow() + page);
        break;
    case SB_TOP:
        setTopRow(1);
        break;
    case SB_BOTTOM:
        setTopRow(layout().maxTopRow());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message's own position has 16 bits; the bar's has 32.
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hwnd, SB_VERT, &bar);
        setTopRow(bar.nTrackPos);
        break;
    }
    default:
        break;
    }
}

void GridWindow::wheelTurned(int delta, WPARAM keys)
{
    const int page = viewport().visibleRows;
    int rows = 0;
    if (keys & (MK_CONTROL | MK_SHIFT)) {
        // A page a notch.
        rows = std::clamp(delta * page / WHEEL_DELTA, -page, page);
        m_wheelRest = 0;
    } else {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int perNotch = lines == WHEEL_PAGESCROLL ? page : int(std::min(lines, UINT(page)));
        // A turn back the other way starts again.
        if ((m_wheelRest < 0) != (delta < 0)) {
            m_wheelRest = 0;
        }
        // Fine wheels send parts of a notch. At 3 lines a notch, a delta of 30 adds 90 and moves
        // nothing; the next makes 180, which moves one row and leaves 60.
        m_wheelRest += delta * perNotch;
        rows = std::clamp(m_wheelRest / WHEEL_DELTA, -page, page);
        m_wheelRest %= WHEEL_DELTA;
    }
    // A positive delta turns away from the user, towards the first rows, hence the minus.
    setTopRow(topRow() - rows);
}

void GridWindow::scrollToCurrent()
{
    const GridLayout shown = layout().scrolledTo(m_store.current());
    setTopRow(shown.topRow);
    // setTopRow() repaints for a new row alone, so a sideways move needs its own repaint.
    if (shown.leftCol != m_leftCol) {
        m_leftCol = shown.leftCol;
        repaint();
    }
}

void GridWindow::updateDragScroll()
{
    const int scroll = layout().dragScrollAt(int(m_dragPos.y));
    // Acts on a change of direction, so mouse moves farther outside do not restart the timer.
    if (scroll != m_dragScroll) {
        m_dragScroll = scroll;
        if (scroll != 0) {
            dragScrollStep();
            SetTimer(m_hwnd, DragScrollTimer, DragScrollInterval, nullptr);
        } else {
            KillTimer(m_hwnd, DragScrollTimer);
        }
    }
}

void GridWindow::stopDragScroll()
{
    m_dragScroll = 0;
    KillTimer(m_hwnd, DragScrollTimer);
}

void GridWindow::dragScrollStep()
{
    // A timer message already queued can still arrive after KillTimer.
    if (m_dragScroll == 0) {
        return;
    }
    setTopRow(topRow() + m_dragScroll);
    // Taken after the scroll, so the selection reaches the row that has just come into view.
    const GridLayout grid = layout();
    m_store.drag(grid.dragScrollCell(int(m_dragPos.x), int(m_dragPos.y), m_dragScroll));
    if (!grid.canScroll(m_dragScroll)) {
        stopDragScroll();
    }
}
