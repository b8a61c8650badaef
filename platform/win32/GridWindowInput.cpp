#include "GridWindow.h"

#include <algorithm>
#include <iterator>

namespace {

struct MovementKey
{
    WPARAM virtualKey;
    GridStore::Key key;
};

constexpr MovementKey MovementKeys[] = {
    {VK_LEFT, GridStore::Key::Left}, {VK_RIGHT, GridStore::Key::Right},  {VK_UP, GridStore::Key::Up},
    {VK_DOWN, GridStore::Key::Down}, {VK_PRIOR, GridStore::Key::PageUp}, {VK_NEXT, GridStore::Key::PageDown},
    {VK_HOME, GridStore::Key::Home}, {VK_END, GridStore::Key::End},
};

bool held(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

void GridWindow::mousePress(POINT pos, bool shift)
{
    SetFocus(m_hwnd);
    const GridStore::Cell at = cellAt(pos);
    if (at.col < 0 || at.row < 1) {
        return;
    }
    if (shift) {
        m_store.click(at, true);
    } else {
        m_store.click(at, false);
        scrollToCurrent();
    }
    // The drag goes on past the window's edges.
    SetCapture(m_hwnd);
    m_dragging = true;
}

void GridWindow::mouseMove(POINT pos, WPARAM buttons)
{
    if (!m_dragging || !(buttons & MK_LBUTTON)) {
        return;
    }
    m_dragPos = pos;
    m_store.drag(layout().dragCellAt(int(m_dragPos.x), int(m_dragPos.y)));
    updateDragScroll();
}

bool GridWindow::contextMenu(LPARAM screenPos)
{
    if (!onContextMenu) {
        return false;
    }
    POINT at{short(LOWORD(screenPos)), short(HIWORD(screenPos))};
    if (screenPos == -1) {
        // From the keyboard: under the current cell, or at the grid's corner
        // when the current cell is scrolled away.
        const RECT cell = cellRect(m_store.current());
        at = POINT{cell.left, cell.bottom};
        ClientToScreen(m_hwnd, &at);
    } else {
        // The scroll bar keeps its own menu.
        POINT client = at;
        ScreenToClient(m_hwnd, &client);
        const SIZE size = clientSize();
        if (client.x < 0 || client.y < 0 || client.x >= size.cx || client.y >= size.cy) {
            return false;
        }
    }
    onContextMenu(at);
    return true;
}

bool GridWindow::keyPress(WPARAM key)
{
    // Alt belongs to the window's menu bar.
    if (held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN)) {
        return false;
    }
    const auto movement = std::find_if(std::begin(MovementKeys), std::end(MovementKeys),
                                       [&](const MovementKey &entry) { return entry.virtualKey == key; });
    if (movement == std::end(MovementKeys)) {
        // Tab, Enter and the rest go to the window.
        return false;
    }
    const bool shift = held(VK_SHIFT);
    const bool ctrl = held(VK_CONTROL);
    if (const int rows = keyScrollRows(movement->key, ctrl)) {
        setTopRow(topRow() + rows);
        return true;
    }
    m_store.key(movement->key, shift, ctrl, viewport());
    scrollToCurrent();
    return true;
}
