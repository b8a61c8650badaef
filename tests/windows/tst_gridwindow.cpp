/*
 * Sends a real GridWindow the keyboard, mouse, scroll and paint messages that Windows would, then
 * checks the store's current cell and anchor, the scroll position and the painted pixels. Each
 * test calls makeGrid first, since the other helpers need its window; TearDown destroys it.
 * SendMessageW returns only after the grid has handled the message, so results can be read at once
 * without a message loop. Held keys reach the grid through the thread's keyboard state, mouse
 * flags through the message itself.
 */
#include "GridWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cell = GridStore::Cell;

// A grid of `rows` players, 273 x 100 as on the main window. Its parent is
// a message-only window, so no screen is needed: the tests send the messages
// the system would.
class GridWindowTest : public ::testing::Test
{
protected:
    void makeGrid(int rows)
    {
        m_hwnd = GridWindow::create(HWND_MESSAGE, Rect{16, 24, 273, 100});
        m_grid = GridWindow::of(m_hwnd);
        GridStore &store = m_grid->store();
        store.beginUpdate();
        store.setCell(0, 0, "Players Name");
        for (int row = 1; row <= rows; ++row) {
            store.setCell(0, row, "Player " + std::to_string(row));
        }
        // The header takes row 0, so 30 players make 31 rows and the last player is in row 30.
        store.setRowCount(rows + 1);
        store.endUpdate();
    }

    void TearDown() override
    {
        // Releases all keys, so that a test which stops early leaves none held for the next one.
        holdKeys({});
        DestroyWindow(m_hwnd);
    }

    // The keys the grid finds held down, as GetKeyState tells it.
    static void holdKeys(const std::vector<int> &keys)
    {
        // One byte for each virtual key; the high bit, 0x80, means down. Keys not listed stay 0
        // and so count as up.
        BYTE state[256]{};
        for (const int key : keys) {
            state[key] = 0x80;
        }
        // This sets the state of the calling thread only, which suffices because the grid's window
        // belongs to the same thread.
        SetKeyboardState(state);
    }

    void press(WPARAM key, const std::vector<int> &held = {})
    {
        holdKeys(held);
        SendMessageW(m_hwnd, WM_KEYDOWN, key, 0);
        holdKeys({});
    }

    // The position is in client coordinates. Shift and the buttons must be given in `keys` as MK_
    // flags; holdKeys is not involved.
    void mouse(UINT message, POINT at, WPARAM keys = 0) { SendMessageW(m_hwnd, message, keys, MAKELPARAM(at.x, at.y)); }

    POINT middleOf(Cell cell) const
    {
        const RECT rect = m_grid->cellRect(cell);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    // Reads the scroll bar's own position, which must agree with topRow(). GetScrollInfo returns
    // the full 32 bits.
    int scrollPos() const
    {
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_POS;
        GetScrollInfo(m_hwnd, SB_VERT, &bar);
        return bar.nPos;
    }

    HWND m_hwnd = nullptr;
    GridWindow *m_grid = nullptr;
};

// A key, the modifiers held with it and the state expected afterwards. Cells are {column, row},
// and rows count from 1 below the header.
struct KeyCase
{
    const char *name;
    WPARAM key;
    std::vector<int> held;
    Cell current;
    Cell anchor;
    int topRow;
};

// With five whole rows, Page Down goes from row 1 to row 6, and showing row 6 last puts row 2 on
// top (6 - 5 + 1). Ctrl+End reaches row 30 with row 26 on top. Ctrl+Page Down stops at row 5, the
// last one already visible, so nothing scrolls.
TEST_F(GridWindowTest, keysMoveTheCurrentCellAsTheStoreSays)
{
    makeGrid(30);
    // Five rows are whole under the header in 96 pixels.
    const std::vector<KeyCase> cases{
        {"Down", VK_DOWN, {}, {0, 2}, {0, 2}, 1},
        {"Shift+Down keeps the anchor", VK_DOWN, {VK_SHIFT}, {0, 2}, {0, 1}, 1},
        {"Ctrl+Down only scrolls", VK_DOWN, {VK_CONTROL}, {0, 1}, {0, 1}, 2},
        {"Alt+Down is the menu bar's", VK_DOWN, {VK_MENU}, {0, 1}, {0, 1}, 1},
        {"Page Down", VK_NEXT, {}, {0, 6}, {0, 6}, 2},
        {"Shift+Page Down", VK_NEXT, {VK_SHIFT}, {0, 6}, {0, 1}, 2},
        {"Ctrl+Page Down", VK_NEXT, {VK_CONTROL}, {0, 5}, {0, 5}, 1},
        {"End", VK_END, {}, {3, 1}, {3, 1}, 1},
        {"Ctrl+End", VK_END, {VK_CONTROL}, {3, 30}, {3, 30}, 26},
        {"Right", VK_RIGHT, {}, {1, 1}, {1, 1}, 1},
        {"Tab goes to the window", VK_TAB, {}, {0, 1}, {0, 1}, 1},
    };
    for (const KeyCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Every case starts from the first player with the anchor on it and row 1 on top, whatever
        // the case before left.
        m_grid->store().moveCurrent({0, 1}, false);
        m_grid->setTopRow(1);
        press(row.key, row.held);
        EXPECT_EQ(m_grid->store().current(), row.current);
        EXPECT_EQ(m_grid->store().anchor(), row.anchor);
        EXPECT_EQ(m_grid->topRow(), row.topRow);
    }
}

TEST_F(GridWindowTest, endScrollsTheLastColumnIntoView)
{
    makeGrid(30);
    // End goes to column 3, which does not fit beside column 0 in this width, so the grid has to
    // scroll sideways.
    press(VK_END);
    EXPECT_GT(m_grid->leftCol(), 0);
    press(VK_HOME);
    EXPECT_EQ(m_grid->leftCol(), 0);
}

TEST_F(GridWindowTest, tabIsLeftToTheDialog)
{
    makeGrid(30);
    const LRESULT wanted = SendMessageW(m_hwnd, WM_GETDLGCODE, 0, 0);
    EXPECT_TRUE(wanted & DLGC_WANTARROWS);
    // DLGC_WANTALLKEYS would claim Tab as well, so both flags must be absent for Tab to move the
    // focus on.
    EXPECT_FALSE(wanted & (DLGC_WANTTAB | DLGC_WANTALLKEYS));
}

TEST_F(GridWindowTest, clicksAndDragsMoveTheCurrentCellAndTheAnchor)
{
    makeGrid(30);
    mouse(WM_LBUTTONDOWN, middleOf({1, 3}));
    mouse(WM_LBUTTONUP, middleOf({1, 3}));
    EXPECT_EQ(m_grid->store().current(), (Cell{1, 3}));
    EXPECT_EQ(m_grid->store().anchor(), (Cell{1, 3}));

    // Shift with the mouse moves the anchor and leaves the current cell, the reverse of Shift with
    // the arrow keys.
    mouse(WM_LBUTTONDOWN, middleOf({2, 5}), MK_LBUTTON | MK_SHIFT);
    mouse(WM_LBUTTONUP, middleOf({2, 5}), MK_SHIFT);
    EXPECT_EQ(m_grid->store().current(), (Cell{1, 3}));
    EXPECT_EQ(m_grid->store().anchor(), (Cell{2, 5}));

    // The header and a double click's second press move nothing.
    mouse(WM_LBUTTONDOWN, middleOf({0, 0}));
    mouse(WM_LBUTTONUP, middleOf({0, 0}));
    // Windows sends this message in place of the second WM_LBUTTONDOWN of a double click.
    mouse(WM_LBUTTONDBLCLK, middleOf({0, 4}));
    mouse(WM_LBUTTONUP, middleOf({0, 4}));
    EXPECT_EQ(m_grid->store().current(), (Cell{1, 3}));
    EXPECT_EQ(m_grid->store().anchor(), (Cell{2, 5}));

    mouse(WM_LBUTTONDOWN, middleOf({0, 2}));
    mouse(WM_MOUSEMOVE, middleOf({2, 4}), MK_LBUTTON);
    mouse(WM_LBUTTONUP, middleOf({2, 4}));
    EXPECT_EQ(m_grid->store().current(), (Cell{0, 2}));
    EXPECT_EQ(m_grid->store().anchor(), (Cell{2, 4}));
    // Moving after the release drags nothing.
    mouse(WM_MOUSEMOVE, middleOf({1, 5}), MK_LBUTTON);
    // The move above still carries MK_LBUTTON, so the flag alone must not count as a drag.
    EXPECT_EQ(m_grid->store().anchor(), (Cell{2, 4}));
}

TEST_F(GridWindowTest, rightClickOpensTheMenuAndMovesNothing)
{
    makeGrid(30);
    int opened = 0;
    m_grid->onContextMenu = [&](POINT) { ++opened; };
    mouse(WM_RBUTTONDOWN, middleOf({2, 4}));
    // The menu belongs to the release of the button, not to the press.
    EXPECT_EQ(opened, 0);
    mouse(WM_RBUTTONUP, middleOf({2, 4}));
    EXPECT_EQ(opened, 1);
    // A position of -1 is what Windows sends when the menu is asked for from the keyboard.
    SendMessageW(m_hwnd, WM_CONTEXTMENU, WPARAM(m_hwnd), -1);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(m_grid->store().current(), (Cell{0, 1}));
    EXPECT_EQ(m_grid->store().anchor(), (Cell{0, 1}));
}

TEST_F(GridWindowTest, aHundredThousandRowsScrollToTheLast)
{
    makeGrid(100000);
    SendMessageW(m_hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    // Five rows fit, so the last top row is 100000 - 5 + 1 = 99996. That is beyond 65535, so a
    // position cut to 16 bits would show here.
    EXPECT_EQ(m_grid->topRow(), 100000 - 4);
    EXPECT_EQ(scrollPos(), 100000 - 4);
    press(VK_HOME, {VK_CONTROL});
    EXPECT_EQ(m_grid->topRow(), 1);
    EXPECT_EQ(scrollPos(), 1);
}

TEST_F(GridWindowTest, theWheelScrollsByLinesOrByPages)
{
    makeGrid(100);
    UINT lines = 0;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    SendMessageW(m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    // The step follows the user's wheel setting: with 3 lines the top row goes from 1 to 4, and
    // the page scrolled with Ctrl then adds five, giving 9.
    EXPECT_EQ(m_grid->topRow(), 1 + int(lines));
    SendMessageW(m_hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), 0);
    EXPECT_EQ(m_grid->topRow(), 1 + int(lines) + 5);
}

TEST_F(GridWindowTest, fewerRowsPullTheTopRowBack)
{
    makeGrid(100);
    SendMessageW(m_hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    m_grid->store().setRowCount(8);
    // Eight rows are the header and seven players; with five visible the top row can be at most 7
    // - 5 + 1 = 3.
    EXPECT_EQ(m_grid->topRow(), 3);
    EXPECT_EQ(scrollPos(), 3);
}

// The pixel at (x, y) of the grid painted as WM_PRINTCLIENT paints it.
class Painted
{
public:
    explicit Painted(HWND hwnd)
    {
        RECT client{};
        GetClientRect(hwnd, &client);
        m_width = client.right;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = client.right;
        // A negative height stores the top line first, so that at() can index by y * width + x.
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&m_pixels), nullptr, 0);
        SelectObject(m_dc, m_bitmap);
        SendMessageW(hwnd, WM_PRINTCLIENT, WPARAM(m_dc), PRF_CLIENT);
    }
    // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
    ~Painted()
    {
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    COLORREF at(int x, int y) const
    {
        const DWORD pixel = m_pixels[y * m_width + x];
        // The bitmap keeps red in the high byte and COLORREF keeps it in the low one, so the
        // channels are taken apart and rebuilt: 0x000080 becomes RGB(0, 0, 128).
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    DWORD *m_pixels = nullptr;
    int m_width = 0;
};

TEST_F(GridWindowTest, paintsTheHeaderTheLinesAndTheSelection)
{
    makeGrid(30);
    // Extends the selection from row 1 to row 2, within column 0.
    press(VK_DOWN, {VK_SHIFT});
    const Painted painted(m_hwnd);
    const COLORREF silver = RGB(192, 192, 192);
    const COLORREF navy = RGB(0, 0, 128);
    // Rows are 16 pixels apart, their line included, so y = 7, 23, 39 and 55 fall inside the
    // header and rows 1 to 3, while y = 15 and x = 94 hit the lines.
    EXPECT_EQ(painted.at(90, 7), silver);               // the header's face
    EXPECT_EQ(painted.at(50, 15), RGB(0, 0, 0));        // under the header
    EXPECT_EQ(painted.at(94, 7), RGB(0, 0, 0));         // between header cells
    EXPECT_EQ(painted.at(94, 20), silver);              // between cells
    EXPECT_EQ(painted.at(90, 23), navy);                // row 1, selected
    EXPECT_EQ(painted.at(90, 39), navy);                // row 2, selected
    EXPECT_EQ(painted.at(90, 55), RGB(255, 255, 255));  // row 3
    EXPECT_EQ(painted.at(150, 23), RGB(255, 255, 255)); // column 1
}

} // namespace
