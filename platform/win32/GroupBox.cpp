#include "ChildWindow.h"
#include "GroupBox.h"

#include <commctrl.h>

namespace {

// The frame and its caption, drawn here: the system draws a group box's
// caption in its own colour whatever the box's is.
void paintGroup(HWND window)
{
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    const HGDIOBJ oldFont = SelectObject(dc, programFont());
    const std::u16string caption = windowText(window);
    SIZE text = {};
    GetTextExtentPoint32W(dc, L"M", 1, &text);
    RECT frame;
    GetClientRect(window, &frame);
    frame.top += text.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!caption.empty()) {
        SetTextColor(dc, textColourOf(window));
        SetBkColor(dc, backgroundOf(window));
        SetBkMode(dc, OPAQUE);
        TextOutW(dc, 8, 0, wide(caption), int(caption.size()));
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

// A group box holds controls: what they tell their parent goes on to them,
// and its inside is the form's colour.
LRESULT CALLBACK groupProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    LRESULT result = 0;
    if (reflectToControl(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, solidBrush(backgroundOf(window)));
        return TRUE;
    }
    case WM_PAINT:
        paintGroup(window);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE:
        result = DefSubclassProc(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    default:
        return DefSubclassProc(window, message, wParam, lParam);
    }
}

std::unique_ptr<Control::Native> groupBox(Control &parent, std::u16string_view caption, Rect at)
{
    auto native = childWindow(parent, L"BUTTON", caption, BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, at);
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
