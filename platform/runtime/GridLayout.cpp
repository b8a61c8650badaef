/*
 * Converts between cells and pixels from the layout's size, scroll position and row count alone.
 * viewport() counts the whole rows in view, and the scroll limits, scrolledTo() and the drag
 * scrolling build on it. dragCellAt() first pulls a point into the cells and then asks cellAt().
 * No method changes the layout: scrolledTo() returns a moved copy, which the caller has to put to
 * use.
 */
#include "GridLayout.h"

#include <algorithm>

// The last row needs no room for its grid line, hence the added LineWidth: six rows fit from a
// height of 111, (111 - 16 + 1) / 16 = 6, while 110 gives 5.
GridStore::Viewport GridLayout::viewport() const
{
    // A row counts as visible when its cell is whole; its grid line may be cut.
    const int rows = (height - RowPitch + LineWidth) / RowPitch;
    return GridStore::Viewport{topRow, std::max(rows, 1)};
}

int GridLayout::lastShownRow() const
{
    const int rowsArea = height - RowPitch;
    // Rounds up so that a cut row counts: a height of 112 leaves 96 pixels and 6 rows, 113 leaves
    // 97 and 7.
    const int rows = std::max((rowsArea + RowPitch - 1) / RowPitch, 1);
    return std::min(topRow + rows - 1, rowCount - 1);
}

int GridLayout::maxTopRow() const
{
    // Row 0 is the header, so 20 rows with 6 visible give 14, which shows rows 14 to 19.
    return std::max(1, rowCount - viewport().visibleRows);
}

int GridLayout::columnX(int col) const
{
    int x = 0;
    // Adds up the columns between `col` and leftCol, whichever comes first; the sign follows
    // below. With leftCol 1, column 0 is at -95; with leftCol 0, column 2 is at 95 + 79 = 174.
    for (int c = std::min(col, leftCol); c < std::max(col, leftCol); ++c) {
        x += ColWidths[std::size_t(c)] + LineWidth;
    }
    return col < leftCol ? -x : x;
}

GridStore::Cell GridLayout::cellAt(int x, int y) const
{
    GridStore::Cell at{-1, -1};
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return at;
    }
    int right = 0;
    for (int c = leftCol; c < GridStore::ColCount; ++c) {
        // The grid line right of a cell counts as part of it, so column 0 covers x from 0 to 94.
        right += ColWidths[std::size_t(c)] + LineWidth;
        if (x < right) {
            at.col = c;
            break;
        }
    }
    if (y < RowPitch) {
        at.row = 0;
    } else {
        const int row = topRow + (y - RowPitch) / RowPitch;
        if (row < rowCount) {
            at.row = row;
        }
    }
    return at;
}

GridLayout::Box GridLayout::cellRect(GridStore::Cell cell) const
{
    // Only cells scrolled off to the left or top are empty here; one past the right or bottom edge
    // still gets its box.
    if (cell.col < leftCol || cell.col >= GridStore::ColCount || cell.row < 0 || (cell.row > 0 && cell.row < topRow)) {
        return Box{};
    }
    const int y = cell.row == 0 ? 0 : RowPitch + (cell.row - topRow) * RowPitch;
    return Box{columnX(cell.col), y, ColWidths[std::size_t(cell.col)], RowHeight};
}

GridStore::Cell GridLayout::dragCellAt(int x, int y) const
{
    const int cellsRight = columnX(GridStore::ColCount) - LineWidth;
    const int cellsBottom = RowPitch + (rowCount - topRow) * RowPitch - LineWidth;
    const int right = std::min(width, cellsRight) - 1;
    const int bottom = std::min(height, cellsBottom) - 1;
    GridStore::Cell at =
        cellAt(std::clamp(x, 0, std::max(right, 0)), std::clamp(y, RowPitch, std::max(bottom, RowPitch)));
    // cellAt() gives -1 when the area is too small to hold the point; the first column and row in
    // view stand in.
    at.col = std::max(at.col, leftCol);
    at.row = std::max(at.row, topRow);
    return at;
}

GridLayout GridLayout::scrolledTo(GridStore::Cell cell) const
{
    GridLayout shown = *this;
    const GridStore::Viewport rows = viewport();
    if (cell.row < rows.topRow) {
        shown.topRow = cell.row;
    } else if (cell.row >= rows.topRow + rows.visibleRows) {
        // Puts the cell on the last whole row: with 6 visible, row 9 gives a top row of 4, showing
        // 4 to 9.
        shown.topRow = cell.row - rows.visibleRows + 1;
    }

    shown.leftCol = std::min(leftCol, cell.col);
    const auto rightEdge = [&] {
        int x = 0;
        for (int c = shown.leftCol; c <= cell.col; ++c) {
            x += ColWidths[std::size_t(c)] + (c < cell.col ? LineWidth : 0);
        }
        return x;
    };
    // Stops at the cell's own column even when that is wider than the area, so its left part is in
    // view.
    while (shown.leftCol < cell.col && rightEdge() > width) {
        ++shown.leftCol;
    }
    return shown;
}

bool GridLayout::canScroll(int direction) const
{
    return direction < 0 ? topRow > 1 : direction > 0 && topRow < maxTopRow();
}

int GridLayout::dragScrollAt(int y) const
{
    if (y < RowPitch && canScroll(-1)) {
        return -1;
    }
    if (y >= height && canScroll(1)) {
        return 1;
    }
    return 0;
}

GridStore::Cell GridLayout::dragScrollCell(int x, int y, int direction) const
{
    GridStore::Cell at = dragCellAt(x, y);
    const GridStore::Viewport shown = viewport();
    // The column still follows the pointer. The row is not held to rowCount here;
    // GridStore::drag() clamps it.
    at.row = direction < 0 ? shown.topRow : shown.topRow + shown.visibleRows - 1;
    return at;
}

GridCellLook gridCellLook(const GridStore &store, GridStore::Cell cell, bool focused)
{
    const GridStore::Rect selection = store.selection();
    const bool isCurrent = store.current() == cell;
    const bool selected = cell.col >= selection.left && cell.col <= selection.right && cell.row >= selection.top
        && cell.row <= selection.bottom;
    // Without the focus the current cell is highlighted like the rest, as the selection always
    // includes it.
    return GridCellLook{selected && !(focused && isCurrent), focused && isCurrent};
}

std::vector<GridLayout::Point> focusDots(GridLayout::Box cell)
{
    const int left = cell.x;
    const int top = cell.y;
    const int right = cell.x + cell.width - 1;
    const int bottom = cell.y + cell.height - 1;
    std::vector<GridLayout::Point> dots;
    for (int x = left; x <= right; ++x) {
        for (const int y : {top, bottom}) {
            // Parity counts from the top-left corner: in a cell of 94 by 15 the bottom-left pixel,
            // 14 away, is a dot and the top-right one, 93 away, is not.
            if ((x - left + y - top) % 2 == 0) {
                dots.push_back({x, y});
            }
        }
    }
    // The sides skip the top and bottom rows, whose dots the first loop has placed.
    for (int y = top + 1; y < bottom; ++y) {
        for (const int x : {left, right}) {
            if ((x - left + y - top) % 2 == 0) {
                dots.push_back({x, y});
            }
        }
    }
    return dots;
}

int keyScrollRows(GridStore::Key key, bool ctrl)
{
    if (!ctrl) {
        return 0;
    }
    return key == GridStore::Key::Up ? -1 : key == GridStore::Key::Down ? 1 : 0;
}
