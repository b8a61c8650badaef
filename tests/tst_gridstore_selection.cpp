// The current cell and the selected range, as keys, clicks and a changed row
// count move them, and the cell that a click or a drag at a point reaches.

#include "GridLayout.h"
#include "GridStore.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using Cell = GridStore::Cell;

// A failure shows cells as {column, row}.
void PrintTo(const Cell &cell, std::ostream *out)
{
    *out << '{' << cell.col << ", " << cell.row << '}';
}

TEST(GridStoreSelection, rowCountMovesCurrentCellUp)
{
    GridStore grid;
    grid.setRowCount(9);
    grid.moveCurrent({2, 8}, false);
    std::vector<Cell> handled;
    grid.onSelectCell = [&](int col, int row) { handled.push_back({col, row}); };

    grid.setRowCount(8);
    EXPECT_EQ(grid.current(), (Cell{2, 7}));
    EXPECT_EQ(handled, (std::vector<Cell>{{2, 7}}));

    // A current cell that still exists stays, and the handler does not run.
    grid.setRowCount(9);
    EXPECT_EQ(grid.current(), (Cell{2, 7}));
    EXPECT_EQ(handled.size(), std::size_t(1));
}

TEST(GridStoreSelection, rowCountCollapsesRange)
{
    GridStore grid;
    grid.setRowCount(10);
    grid.moveCurrent({1, 2}, false);
    grid.moveCurrent({3, 5}, true);
    EXPECT_EQ(grid.selection(), (GridStore::Rect{1, 2, 3, 5}));
    grid.setRowCount(11);
    EXPECT_EQ(grid.selection(), (GridStore::Rect{3, 5, 3, 5}));
    EXPECT_EQ(grid.anchor(), (Cell{3, 5}));
}

namespace {

struct KeyPress
{
    const char *name;
    Cell start;
    GridStore::Key key;
    bool shift;
    bool ctrl;
    Cell current;
    Cell anchor;
    bool handled;
    friend void PrintTo(const KeyPress &row, std::ostream *out) { *out << row.name; }
};

using K = GridStore::Key;
// A grid of 20 rows, rows 4 to 8 visible under the header.
const KeyPress keyPresses[] = {
    {"down", {1, 2}, K::Down, false, false, {1, 3}, {1, 3}, true},
    {"shift+down keeps anchor", {1, 2}, K::Down, true, false, {1, 3}, {1, 2}, true},
    {"up stops at row 1", {0, 1}, K::Up, false, false, {0, 1}, {0, 1}, false},
    {"left stops at column 0", {0, 3}, K::Left, false, false, {0, 3}, {0, 3}, false},
    {"right", {2, 3}, K::Right, false, false, {3, 3}, {3, 3}, true},
    {"down stops at last row", {0, 19}, K::Down, false, false, {0, 19}, {0, 19}, false},
    {"page down", {0, 4}, K::PageDown, false, false, {0, 9}, {0, 9}, true},
    {"page down clamps", {0, 17}, K::PageDown, false, false, {0, 19}, {0, 19}, true},
    {"page up clamps", {0, 3}, K::PageUp, false, false, {0, 1}, {0, 1}, true},
    {"ctrl+page up: top visible row", {2, 7}, K::PageUp, false, true, {2, 4}, {2, 4}, true},
    {"ctrl+page down: last visible row", {2, 5}, K::PageDown, false, true, {2, 8}, {2, 8}, true},
    {"home", {3, 6}, K::Home, false, false, {0, 6}, {0, 6}, true},
    {"end", {0, 6}, K::End, false, false, {3, 6}, {3, 6}, true},
    {"ctrl+home", {3, 6}, K::Home, false, true, {0, 1}, {0, 1}, true},
    {"ctrl+end", {0, 6}, K::End, false, true, {3, 19}, {3, 19}, true},
    {"shift+ctrl+end", {0, 6}, K::End, true, true, {3, 19}, {0, 6}, true},
};

class GridStoreKey : public testing::TestWithParam<KeyPress>
{
};

} // namespace

TEST_P(GridStoreKey, keys)
{
    const KeyPress &press = GetParam();
    GridStore grid;
    grid.setRowCount(20);
    grid.moveCurrent(press.start, false);
    std::vector<Cell> calls;
    grid.onSelectCell = [&](int col, int row) {
        EXPECT_EQ(grid.current(), press.start); // the handler runs before the move
        calls.push_back({col, row});
    };
    grid.key(press.key, press.shift, press.ctrl, GridStore::Viewport{4, 5});
    EXPECT_EQ(grid.current(), press.current);
    EXPECT_EQ(grid.anchor(), press.anchor);
    EXPECT_EQ(calls, press.handled ? std::vector<Cell>{press.current} : std::vector<Cell>{});
}

INSTANTIATE_TEST_SUITE_P(, GridStoreKey, testing::ValuesIn(keyPresses), RowName());

TEST(GridStoreSelection, mouse)
{
    GridStore grid;
    int calls = 0;
    grid.onSelectCell = [&](int, int) { ++calls; };

    grid.click({2, 3}, false);
    EXPECT_EQ(grid.current(), (Cell{2, 3}));
    EXPECT_EQ(grid.anchor(), (Cell{2, 3}));
    EXPECT_EQ(calls, 1);

    grid.click({0, 5}, true); // shift: only the anchor
    EXPECT_EQ(grid.current(), (Cell{2, 3}));
    EXPECT_EQ(grid.selection(), (GridStore::Rect{0, 3, 2, 5}));
    EXPECT_EQ(calls, 1);

    grid.drag({3, 40}); // dragging past the last row stops there
    EXPECT_EQ(grid.anchor(), (Cell{3, 6}));
    grid.drag({1, 0}); // and above the first record at row 1
    EXPECT_EQ(grid.anchor(), (Cell{1, 1}));
    EXPECT_EQ(calls, 1);

    grid.click({1, 0}, false); // the header row moves nothing
    grid.click({1, 7}, false); // nor a row past the grid
    EXPECT_EQ(grid.current(), (Cell{2, 3}));
    EXPECT_EQ(calls, 1);

    grid.click({2, 3}, false); // the current cell again: the range collapses, the handler runs
    EXPECT_EQ(grid.anchor(), (Cell{2, 3}));
    EXPECT_EQ(calls, 2);
}

namespace {

struct PointAt
{
    const char *name;
    int x;
    int y;
    Cell cell;
    friend void PrintTo(const PointAt &row, std::ostream *out) { *out << row.name; }
};

// 400 by 100 pixels, 10 rows, row 4 first under the header: columns end
// after their lines at 95, 174, 253 and 356, rows 16 pixels apart.
constexpr GridLayout shownFromRow4{400, 100, 10, 4, 0};
const PointAt pointsAt[] = {
    {"top-left corner: header", 0, 0, {0, 0}},      {"header's line", 94, 15, {0, 0}},
    {"first row under the header", 95, 16, {1, 4}}, {"last column's line", 355, 31, {3, 4}},
    {"right of the last column", 356, 31, {-1, 4}}, {"bottom edge", 253, 99, {3, 9}},
    {"below the area", 10, 100, {-1, -1}},          {"left of the area", -1, 20, {-1, -1}},
};

class GridLayoutCellAt : public testing::TestWithParam<PointAt>
{
};

} // namespace

TEST_P(GridLayoutCellAt, points)
{
    EXPECT_EQ(shownFromRow4.cellAt(GetParam().x, GetParam().y), GetParam().cell);
}

INSTANTIATE_TEST_SUITE_P(, GridLayoutCellAt, testing::ValuesIn(pointsAt), RowName());

TEST(GridLayout, cellsPastTheLastRowAndScrolledAway)
{
    const GridLayout grid{400, 100, 6, 4, 1};
    EXPECT_EQ(grid.cellAt(0, 16 + 2 * 16), (Cell{1, -1})); // row 6 is past the last
    EXPECT_EQ(grid.cellRect({1, 5}), (GridLayout::Box{0, 32, 78, 15}));
    EXPECT_EQ(grid.cellRect({2, 0}), (GridLayout::Box{79, 0, 78, 15}));
    EXPECT_TRUE(grid.cellRect({0, 5}).empty());
    EXPECT_TRUE(grid.cellRect({1, 3}).empty());
}

TEST(GridLayout, dragsPastTheEdgesStayOnTheNearestCellInView)
{
    EXPECT_EQ(shownFromRow4.dragCellAt(1000, 50), (Cell{3, 6}));
    EXPECT_EQ(shownFromRow4.dragCellAt(-5, 1000), (Cell{0, 9}));
    EXPECT_EQ(shownFromRow4.dragCellAt(100, -5), (Cell{1, 4})); // over the header: the top row
    const GridLayout fewRows{400, 100, 6, 4, 0};
    EXPECT_EQ(fewRows.dragCellAt(100, 99), (Cell{1, 5})); // below the last row
}
