#include "GridWindow.h"

namespace {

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
    m_store.drag(dragCellAt(m_dragPos));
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
    const bool shift = held(VK_SHIFT);
    const bool ctrl = held(VK_CONTROL);
    GridStore::Key storeKey;
    switch (key) {
    case VK_LEFT:
        storeKey = GridStore::Key::Left;
        break;
    case VK_RIGHT:
        storeKey = GridStore::Key::Right;
        break;
    case VK_UP:
        if (ctrl) {
            setTopRow(topRow() - 1);
            return true;
        }
        storeKey = GridStore::Key::Up;
        break;
    case VK_DOWN:
        if (ctrl) {
            setTopRow(topRow() + 1);
            return true;
        }
        storeKey = GridStore::Key::Down;
        break;
    case VK_PRIOR:
        storeKey = GridStore::Key::PageUp;
        break;
    case VK_NEXT:
        storeKey = GridStore::Key::PageDown;
        break;
    case VK_HOME:
        storeKey = GridStore::Key::Home;
        break;
    case VK_END:
        storeKey = GridStore::Key::End;
        break;
    default:
        // Tab, Enter and the rest go to the window.
        return false;
    }
    m_store.key(storeKey, shift, ctrl, viewport());
    scrollToCurrent();
    return true;
}
