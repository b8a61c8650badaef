#include "ChildWindow.h"
#include "ProgramPicture.h"
#include "SpeedButton.h"

#include <commctrl.h>

namespace {

const COLORREF CaptionRed = RGB(240, 0, 0);
const COLORREF RaisedPanel = RGB(48, 48, 48);

struct ButtonState : NativeState
{
    ButtonState(SpeedButton &button, const ProgramPicture &picture)
        : button(button)
        , picture(picture)
    {
    }

    SpeedButton &button;
    const ProgramPicture &picture;
    bool hot = false; // the pointer is over it
};

ButtonState &stateOf(HWND window)
{
    return static_cast<ButtonState &>(*nativeOfWindow(window)->state);
}

bool pointerInside(HWND window, LPARAM lParam)
{
    RECT client;
    GetClientRect(window, &client);
    const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    return PtInRect(&client, point) != FALSE;
}

// Flat on the form: the pointer over it raises a dark panel, a press sinks
// it. The button's own mouse handling would take the focus: the press is
// followed here, and the focus stays where it was.
LRESULT CALLBACK buttonProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(window);
        SendMessageW(window, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE: {
        ButtonState &state = stateOf(window);
        const bool inside = pointerInside(window, lParam);
        if (GetCapture() == window) {
            SendMessageW(window, BM_SETSTATE, inside, 0);
        }
        if (inside != state.hot) {
            state.hot = inside;
            InvalidateRect(window, nullptr, FALSE);
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        stateOf(window).hot = false;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window) {
            ReleaseCapture();
            if (pointerInside(window, lParam)) {
                SpeedButton &button = stateOf(window).button;
                if (button.onClick) {
                    runGuarded(button.onClick);
                }
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        SendMessageW(window, BM_SETSTATE, FALSE, 0);
        return 0;
    default:
        return DefSubclassProc(window, message, wParam, lParam);
    }
}

void drawButton(const DRAWITEMSTRUCT &item)
{
    const HWND window = item.hwndItem;
    const ButtonState &state = stateOf(window);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    RECT place = item.rcItem;
    FillRect(item.hDC, &place, solidBrush(pressed || state.hot ? RaisedPanel : backgroundOf(window)));
    if (pressed || state.hot) {
        DrawEdge(item.hDC, &place, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    // The picture and the caption side by side, the pair centred; blanks in
    // the caption move the pair to line it up with the other buttons.
    const std::u16string caption = windowText(window);
    const HGDIOBJ oldFont = SelectObject(item.hDC, programFont());
    SIZE text = {};
    GetTextExtentPoint32W(item.hDC, wide(caption), int(caption.size()), &text);
    const int gap = 4;
    const int shift = pressed ? 1 : 0;
    const int left = place.left + (place.right - place.left - (state.picture.width + gap + text.cx)) / 2 + shift;
    const int middle = (place.top + place.bottom) / 2 + shift;
    drawPicture(item.hDC, state.picture, left, middle - state.picture.height / 2);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, CaptionRed);
    TextOutW(item.hDC, left + state.picture.width + gap, middle - text.cy / 2, wide(caption), int(caption.size()));
    SelectObject(item.hDC, oldFont);
}

std::unique_ptr<Control::Native> speedButton(SpeedButton &button, Control &parent, std::u16string_view caption,
                                             std::string_view picture, Rect at)
{
    // Not a tab stop: the window's commands are clicked, the grid keeps the focus.
    auto native = childWindow(parent, L"BUTTON", caption, BS_OWNERDRAW, 0, at);
    native->state = std::make_unique<ButtonState>(button, programPicture(picture));
    native->drawn = drawButton;
    SetWindowSubclass(native->hwnd, buttonProcedure, 0, 0);
    return native;
}

} // namespace

SpeedButton::SpeedButton(Control &parent, std::u16string_view caption, std::string_view picture, Rect at)
    : Control(speedButton(*this, parent, caption, picture, at))
{
    // Some captions are padded with blanks to line up; a screen reader says
    // the word alone.
    const std::size_t first = caption.find_first_not_of(u' ');
    const std::size_t last = caption.find_last_not_of(u' ');
    setAccessibleName(first == caption.npos ? std::u16string_view() : caption.substr(first, last - first + 1));
}
