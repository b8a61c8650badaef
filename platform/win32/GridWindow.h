#pragma once

#include "Geometry.h"
#include "GridLayout.h"
#include "GridStore.h"

#include <windows.h>

#include <functional>

// The roster grid's window: paints the rows of its GridStore that are in view
// and turns mouse and key presses into the store's selection calls. It keeps
// no copy of the cells; the store tells it what to repaint. What a right
// click opens is left to its owner, through onContextMenu.
// Its painting, input and scrolling are in GridWindowPaint.cpp,
// GridWindowInput.cpp and GridWindowScroll.cpp.
class GridWindow final : public GridStore::Observer
{
public:
    // A grid at `at` in `parent`'s client area. The window owns its
    // GridWindow, which goes when the window is destroyed.
    static HWND create(HWND parent, Rect at);
    // The grid of a window that create() made.
    static GridWindow *of(HWND hwnd);

    GridStore &store() { return m_store; }

    // The scrolled rows as the page keys see them.
    GridStore::Viewport viewport() const;
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    int leftCol() const { return m_leftCol; }

    // Positions are in client coordinates. cellAt() gives row 0 on the header
    // and -1 for a column or row where no cell is shown; cellRect() is the
    // cell without its grid lines, empty when the cell is scrolled away.
    GridStore::Cell cellAt(POINT pos) const;
    RECT cellRect(GridStore::Cell cell) const;

    // Paints the cells in view on `dc`, the client area's size.
    void paint(HDC dc) const;

    // A right click's release, the context-menu key or Shift+F10: where the
    // menu goes, in screen coordinates.
    std::function<void(POINT screenPos)> onContextMenu;
    // How many players the roster holds, for a screen reader.
    std::function<int()> recordCount;

private:
    explicit GridWindow(HWND hwnd);
    ~GridWindow() override;

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void rowCountChanged(int oldCount, int newCount) override;
    void cellsChanged(int firstRow, int lastRow) override;
    void selectionChanged() override;

    SIZE clientSize() const;
    // The cells' places for the client area's size and the scroll position now.
    GridLayout layout() const;
    void repaint() const;
    void paintWindow() const;
    void paintEdge() const;

    // Input, in GridWindowInput.cpp; false leaves the message to the system.
    void mousePress(POINT pos, bool shift);
    void mouseMove(POINT pos, WPARAM buttons);
    bool keyPress(WPARAM key);
    bool contextMenu(LPARAM screenPos);

    // Scrolling, in GridWindowScroll.cpp.
    void updateScrollRange();
    void scrollBarMoved(WORD request);
    void wheelTurned(int delta, WPARAM keys);
    void scrollToCurrent();
    // Starts or stops scrolling by the drag's position past the top or
    // bottom edge.
    void updateDragScroll();
    void stopDragScroll();
    void dragScrollStep();

    HWND m_hwnd;
    GridStore m_store;
    int m_topRow = 1;
    int m_leftCol = 0;
    int m_wheelRest = 0; // the part of a wheel turn too small for a row yet
    bool m_dragging = false;
    int m_dragScroll = 0; // -1 or +1 while a drag past the top or bottom edge scrolls
    POINT m_dragPos{};
};
