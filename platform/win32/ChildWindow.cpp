/*
 * Creates the windows behind the controls and ties each to its Native through a window property,
 * so that a bare HWND leads back to its control. A parent's messages about a child go through
 * reflectToControl, which finds the child's Native this way and runs its handler or answers with
 * its colours. A colour the child doesn't set is looked for up the chain of parents.
 */
#include "ChildWindow.h"

#include <map>

namespace {

const wchar_t NativeProperty[] = L"Korvendel.Control";

// Past IDOK and IDCANCEL, which the keyboard's Enter and Esc send as commands
// to the control that has the ID.
UINT nextControlId = 1000;

} // namespace

std::unique_ptr<Control::Native> childWindow(const Control &parent, const wchar_t *windowClass,
                                             std::u16string_view text, DWORD style, DWORD exStyle, Rect at)
{
    auto native = std::make_unique<Control::Native>();
    // A view need not end in a null, which the system call relies on.
    const std::u16string caption(text);
    native->hwnd = CreateWindowExW(
        exStyle, windowClass, wide(caption), WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.width, at.height,
        hwndOf(parent), reinterpret_cast<HMENU>(UINT_PTR(nextControlId++)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(native->hwnd, WM_SETFONT, WPARAM(programFont()), FALSE);
    // Messages sent while the window is being created find no Native yet. The property holds a
    // plain pointer; the caller owns the Native.
    attachNative(native->hwnd, *native);
    return native;
}

Control::Native *nativeOfWindow(HWND window)
{
    return window ? static_cast<Control::Native *>(GetPropW(window, NativeProperty)) : nullptr;
}

void attachNative(HWND window, Control::Native &native)
{
    SetPropW(window, NativeProperty, &native);
}

void detachNative(HWND window)
{
    RemovePropW(window, NativeProperty);
}

bool reflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND:
        // A menu's command carries no window in lParam, so it finds no Native and is left to the
        // caller.
        if (Control::Native *native = nativeOfWindow(reinterpret_cast<HWND>(lParam)); native && native->notified) {
            runGuarded([&] { native->notified(HIWORD(wParam)); });
            result = 0;
            return true;
        }
        return false;
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        if (Control::Native *native = nativeOfWindow(item->hwndItem); native && native->drawn) {
            native->drawn(*item);
            result = TRUE;
            return true;
        }
        return false;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX: {
        const auto control = reinterpret_cast<HWND>(lParam);
        if (!nativeOfWindow(control)) {
            return false;
        }
        const auto dc = reinterpret_cast<HDC>(wParam);
        const COLORREF background = backgroundOf(control);
        SetTextColor(dc, textColourOf(control));
        SetBkColor(dc, background);
        // The text's background and the brush for the rest of the control must match. The system
        // doesn't free this brush, so a cached one can be returned each time.
        result = reinterpret_cast<LRESULT>(solidBrush(background));
        return true;
    }
    default:
        return false;
    }
}

namespace {

// CLR_INVALID marks a colour as not set: a label without one in a red group box gets red, whatever
// the form has.
template<typename Member>
COLORREF inherited(HWND window, Member member, COLORREF fallback)
{
    for (; window; window = GetParent(window)) {
        const Control::Native *native = nativeOfWindow(window);
        if (native && native->*member != CLR_INVALID) {
            return native->*member;
        }
    }
    return fallback;
}

} // namespace

COLORREF textColourOf(HWND window)
{
    return inherited(window, &Control::Native::textColour, RGB(0, 0, 0));
}

COLORREF backgroundOf(HWND window)
{
    return inherited(window, &Control::Native::background, GetSysColor(COLOR_BTNFACE));
}

HBRUSH solidBrush(COLORREF colour)
{
    static std::map<COLORREF, HBRUSH> brushes;
    // A new colour gets a null entry here, which the next lines fill.
    HBRUSH &brush = brushes[colour];
    if (!brush) {
        brush = CreateSolidBrush(colour);
    }
    return brush;
}

std::u16string windowText(HWND window)
{
    std::u16string text(std::size_t(GetWindowTextLengthW(window)), u'\0');
    if (!text.empty()) {
        // The size passed counts the closing null. The length asked for earlier can exceed what is
        // copied, hence the resize.
        const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), int(text.size() + 1));
        text.resize(std::size_t(copied > 0 ? copied : 0));
    }
    return text;
}
