#pragma once

#include "GridStore.h"

#include <array>
#include <cstdint>
#include <vector>

// Where the roster grid's cells lie, in pixels of the area they are painted
// on, for one size and scroll position: the same on every system, so each
// window keeps only its painting calls, events and scroll bar. The header row
// stays at the top; under it the rows from topRow, and the columns from
// leftCol. A window makes one from its current state whenever it needs it.
struct GridLayout
{
    static constexpr std::array<int, GridStore::ColCount> ColWidths{94, 78, 78, 102};
    static constexpr int RowHeight = 15;
    static constexpr int LineWidth = 1;
    static constexpr int RowPitch = RowHeight + LineWidth;
    // From a cell's top-left corner to its text's.
    static constexpr int TextInset = 2;

    struct Point
    {
        int x = 0;
        int y = 0;
    };

    struct Box
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool empty() const { return width <= 0 || height <= 0; }
        bool operator==(const Box &) const = default;
    };

    int width = 0; // of the cell area
    int height = 0;
    int rowCount = GridStore::InitialRowCount;
    int topRow = 1;
    int leftCol = 0;

    // The scrolled rows as the page keys see them.
    GridStore::Viewport viewport() const;
    // The last row painted, also when it is cut off at the bottom.
    int lastShownRow() const;
    int maxTopRow() const;
    // The left edge of `col`, negative when it is scrolled away to the left.
    int columnX(int col) const;

    // cellAt() gives row 0 on the header and -1 for a column or row where no
    // cell is shown; cellRect() is the cell without its grid lines, empty when
    // the cell is scrolled away.
    GridStore::Cell cellAt(int x, int y) const;
    Box cellRect(GridStore::Cell cell) const;
    // The cell a drag at (x, y) reaches: past the edges, the nearest in view.
    GridStore::Cell dragCellAt(int x, int y) const;

    // Scrolled by whole rows and columns until `cell` is in view; as it is
    // when `cell` is in view already. The top row may be past maxTopRow().
    GridLayout scrolledTo(GridStore::Cell cell) const;

    // Whether the rows can scroll a row up (-1) or down (+1).
    bool canScroll(int direction) const;
    // -1 or +1 when a drag at height `y`, past the top or bottom edge,
    // scrolls the rows; 0 when it does not.
    int dragScrollAt(int y) const;
    // The cell a drag that scrolls the rows in `direction` reaches: on the
    // edge row it scrolls towards.
    GridStore::Cell dragScrollCell(int x, int y, int direction) const;
};

// How a body cell is painted. With the focus, the current cell is shown by
// the focus rectangle alone, so the rest of a range stands out around it.
struct GridCellLook
{
    bool highlighted = false;
    bool focusRect = false;
};
GridCellLook gridCellLook(const GridStore &store, GridStore::Cell cell, bool focused);

// The dotted focus rectangle: every other pixel of the cell's edge, starting
// at its top-left corner.
std::vector<GridLayout::Point> focusDots(GridLayout::Box cell);

// Ctrl+Up and Ctrl+Down only scroll the rows, by one: the rows they scroll
// by, 0 for every other key, which goes to the store.
int keyScrollRows(GridStore::Key key, bool ctrl);

// The grid's colours, as 0xRRGGBB.
namespace GridColours {
inline constexpr std::uint32_t Cell = 0xFFFFFF;
inline constexpr std::uint32_t Text = 0x000000;
inline constexpr std::uint32_t Highlight = 0x000080;
inline constexpr std::uint32_t HighlightText = 0xFFFFFF;
inline constexpr std::uint32_t ButtonFace = 0xC0C0C0;
inline constexpr std::uint32_t ButtonHighlight = 0xFFFFFF;
inline constexpr std::uint32_t ButtonShadow = 0x808080;
inline constexpr std::uint32_t EdgeShadow = 0x000000;
inline constexpr std::uint32_t FixedLine = 0x000000;
inline constexpr std::uint32_t Line = 0xC0C0C0;
} // namespace GridColours
