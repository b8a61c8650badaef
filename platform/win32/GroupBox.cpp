#include "ChildWindow.h"
#include "GroupBox.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace {

// A group box holds controls: what they tell their parent goes on to them,
// and its inside is the form's colour.
LRESULT CALLBACK groupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    LRESULT result = 0;
    if (reflectToControl(message, wParam, lParam, result)) {
        return result;
    }
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, solidBrush(backgroundOf(window)));
        return TRUE;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::unique_ptr<Control::Native> groupBox(Control &parent, std::u16string_view caption, Rect at)
{
    auto native = childWindow(parent, L"BUTTON", caption, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, at);
    // The theme's caption colour would win over the box's own.
    SetWindowTheme(native->hwnd, L"", L"");
    SetWindowSubclass(native->hwnd, groupProcedure, 0, 0);
    return native;
}

} // namespace

GroupBox::GroupBox(Control &parent, std::u16string_view caption, Rect at)
    : Control(groupBox(parent, caption, at))
{
}

void GroupBox::setTextColour(Colour colour)
{
    native().textColour = colourRef(colour);
    InvalidateRect(hwndOf(*this), nullptr, TRUE);
}
