/*
 * Joins a window to its GridWindow: windowProc creates the object on WM_NCCREATE, keeps its
 * pointer in the window's user data and deletes it on WM_NCDESTROY. Between the two, handle()
 * sorts messages out to painting, input and scrolling. The object observes its own store, whose
 * change calls come back here and turn into a new scroll range or a repaint. Nothing is drawn at
 * that moment: the area is marked invalid and WM_PAINT follows.
 */
#include "GridWindow.h"

#include <system_error>

namespace {

// A double click's second press comes as a message of its own, which moves
// nothing.
ATOM registerGridClass(WNDPROC windowProc)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"KorvendelRosterGrid";
    const ATOM atom = RegisterClassExW(&windowClass);
    if (!atom) {
        throw std::system_error(int(GetLastError()), std::system_category(), "RegisterClassExW");
    }
    return atom;
}

} // namespace

GridWindow::GridWindow(HWND hwnd)
    : m_hwnd(hwnd)
{
    m_store.setObserver(this);
}

GridWindow::~GridWindow()
{
    // The store is a member and outlives this body, so it must stop calling an observer that is
    // being destroyed.
    m_store.setObserver(nullptr);
}

HWND GridWindow::create(HWND parent, Rect at)
{
    // Registered on the first call. If that throws, the static stays unset and the next call tries
    // again.
    static const ATOM gridClass = registerGridClass(windowProc);
    // The client edge's place is the sunken edge's, which the grid paints.
    HWND hwnd =
        CreateWindowExW(WS_EX_CLIENTEDGE, MAKEINTATOM(gridClass), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL,
                        at.left, at.top, at.width, at.height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        throw std::system_error(int(GetLastError()), std::system_category(), "CreateWindowExW");
    }
    return hwnd;
}

GridWindow *GridWindow::of(HWND hwnd)
{
    return reinterpret_cast<GridWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK GridWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new GridWindow(hwnd)));
    }
    GridWindow *grid = of(hwnd);
    // Messages before WM_NCCREATE or after WM_NCDESTROY have no object and go to the system.
    if (!grid) {
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
        // The pointer is cleared before the delete, so a later message cannot find a dead object.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete grid;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return grid->handle(message, wParam, lParam);
}

LRESULT GridWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts to short keep the sign: during a captured drag the mouse may be left of the
    // window, where a low word of 0xFFFB means -5. For messages that are not about the mouse the
    // value means nothing and is not used.
    const POINT pos{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    case WM_SIZE:
        updateScrollRange();
        repaint();
        return 0;
    case WM_ERASEBKGND:
        // Every pixel is painted from the back buffer.
        return 1;
    case WM_NCPAINT:
        // The scroll bar first, then the edge over the system's.
        DefWindowProcW(m_hwnd, message, wParam, lParam);
        paintEdge();
        return 0;
    case WM_PAINT:
        paintWindow();
        return 0;
    case WM_PRINTCLIENT:
        paint(HDC(wParam));
        return 0;
    case WM_VSCROLL:
        scrollBarMoved(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        wheelTurned(GET_WHEEL_DELTA_WPARAM(wParam), GET_KEYSTATE_WPARAM(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        mousePress(pos, wParam & MK_SHIFT);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
        // Any press takes the focus; the second press of a double click
        // moves nothing.
        SetFocus(m_hwnd);
        return 0;
    case WM_MOUSEMOVE:
        mouseMove(pos, wParam);
        return 0;
    case WM_LBUTTONUP:
        // ReleaseCapture sends WM_CAPTURECHANGED, and the drag's state is cleared there, so a
        // release and a lost capture end alike.
        if (GetCapture() == m_hwnd) {
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // The drag ends with the release, or when another window takes the mouse.
        m_dragging = false;
        stopDragScroll();
        return 0;
    case WM_TIMER:
        dragScrollStep();
        return 0;
    case WM_CONTEXTMENU:
        if (contextMenu(lParam)) {
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (keyPress(wParam)) {
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        // Arrows and characters stay here; Tab moves on to the next control.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The cells' look depends on whether the grid has the focus.
        repaint();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

SIZE GridWindow::clientSize() const
{
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return SIZE{client.right, client.bottom};
}

void GridWindow::repaint() const
{
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

GridLayout GridWindow::layout() const
{
    const SIZE size = clientSize();
    // A snapshot of the size, row count and scroll position. Take a new one after changing any of
    // them.
    return GridLayout{int(size.cx), int(size.cy), m_store.RowCount(), m_topRow, m_leftCol};
}

GridStore::Cell GridWindow::cellAt(POINT pos) const
{
    return layout().cellAt(int(pos.x), int(pos.y));
}

RECT GridWindow::cellRect(GridStore::Cell cell) const
{
    const GridLayout::Box box = layout().cellRect(cell);
    return box.empty() ? RECT{} : RECT{box.x, box.y, box.x + box.width, box.y + box.height};
}

void GridWindow::rowCountChanged(int, int)
{
    // Fewer rows may push the top row back, and updateScrollRange() does not repaint, so the
    // repaint follows it.
    updateScrollRange();
    repaint();
}

void GridWindow::cellsChanged(int firstRow, int lastRow)
{
    // Row 0 is the header, which stays in view however far the rows are scrolled. With rows 10 to
    // 20 shown, a change to rows 5 to 9 is skipped, while 5 to 10 repaints.
    const bool headerShown = firstRow <= 0;
    if (headerShown || (lastRow >= topRow() && firstRow <= layout().lastShownRow())) {
        repaint();
    }
}

void GridWindow::selectionChanged()
{
    repaint();
}
