#pragma once

#include "ExceptionBox.h"
#include "Geometry.h"
#include "Native.h"

#include <string>
#include <string_view>

// The helpers every control's file shares: the child window of a control,
// the way back from a window to its control, the colours and the texts.

// A child window of `parent` (a form or a group box) at `at`, in the
// program's font, its Native found again from its window.
std::unique_ptr<Control::Native> childWindow(const Control &parent, const wchar_t *windowClass,
                                             std::u16string_view text, DWORD style, DWORD exStyle, Rect at);
// The Native of one of the program's windows, null for any other window.
Control::Native *nativeOfWindow(HWND window);
void attachNative(HWND window, Control::Native &native);
void detachNative(HWND window);

// A parent's messages about its children (WM_COMMAND, WM_DRAWITEM,
// WM_CTLCOLOR*) to the child's control; false when not one of them.
bool reflectToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

// The colours a window is drawn in, its own or inherited from its parents.
COLORREF textColourOf(HWND window);
COLORREF backgroundOf(HWND window);
// One brush per colour, for as long as the program runs.
HBRUSH solidBrush(COLORREF colour);
inline COLORREF colourRef(Colour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

inline const wchar_t *wide(const std::u16string &text)
{
    return reinterpret_cast<const wchar_t *>(text.c_str());
}
std::u16string windowText(HWND window);

// Runs a handler from a window procedure: what it throws is shown in the
// exception box, as it must not cross the system's code.
template<typename Handler>
void runGuarded(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        showException(error);
    }
}

// A name or description a screen reader says for the window (MSAA). Where
// the system has no service for it, the window goes without.
void setAccessibleText(HWND window, const GUID &property, std::u16string_view text);
