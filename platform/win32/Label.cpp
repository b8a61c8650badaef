/*
 * Text labels on the system's STATIC control, sized to their text, that can also pass the keyboard
 * focus to a field. The constructor and setText both measure through textSize. setFocusControl
 * keeps the field's window in the label's native state, and focusLabelledField later searches a
 * form's child windows for that link and for the letter after the caption's '&'.
 */
#include "ChildWindow.h"
#include "FormWindow.h"
#include "Label.h"

#include <algorithm>

namespace {

// The size the text takes in the program's font.
SIZE textSize(HWND window, const std::u16string &text)
{
    const HDC dc = GetDC(window);
    // A DC from GetDC starts with the system's font, so measuring without this would give the
    // wrong width; the old font goes back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, programFont());
    RECT bounds = {0, 0, 0, 0};
    // DT_CALCRECT only fills in bounds and draws nothing. The '&' before a shortcut letter adds no
    // width.
    DrawTextW(dc, wide(text), int(text.size()), &bounds, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {bounds.right, bounds.bottom};
}

// A label grows to its text where the font is wider than the named one,
// keeping its right edge when right-aligned, its left otherwise.
std::unique_ptr<Control::Native> label(Control &parent, std::u16string_view text, Rect at, Alignment alignment)
{
    const DWORD align = alignment == Alignment::Right ? SS_RIGHT : alignment == Alignment::Centre ? SS_CENTER : SS_LEFT;
    auto native = childWindow(parent, L"STATIC", text, align | SS_NOTIFY, 0, at);
    const SIZE needed = textSize(native->hwnd, std::u16string(text));
    Rect fitted = at;
    // The width changes only when the text doesn't fit. Right-aligned at left 100 and width 50
    // with 70 needed, left becomes 80 and the right edge stays at 150.
    if (needed.cx > at.width) {
        if (alignment == Alignment::Right) {
            fitted.left = at.left + at.width - needed.cx;
        }
        fitted.width = needed.cx;
    }
    fitted.height = std::max<int>(at.height, needed.cy);
    MoveWindow(native->hwnd, fitted.left, fitted.top, fitted.width, fitted.height, FALSE);
    return native;
}

} // namespace

Label::Label(Control &parent, std::u16string_view text, Rect at, Alignment alignment)
    : Control(label(parent, text, at, alignment))
{
}

void Label::setText(std::u16string_view text)
{
    // The label takes the size of its new text, its top left corner kept.
    const std::u16string caption(text);
    const HWND window = hwndOf(*this);
    SetWindowTextW(window, wide(caption));
    const SIZE needed = textSize(window, caption);
    SetWindowPos(window, nullptr, 0, 0, needed.cx, needed.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
}

void Label::setTextColour(Colour colour)
{
    native().textColour = colourRef(colour);
    InvalidateRect(hwndOf(*this), nullptr, TRUE);
}

void Label::setFocusControl(Control &field)
{
    native().shortcutField = hwndOf(field);
    // The field is named by its label, without the shortcut's mark.
    std::u16string name = windowText(hwndOf(*this));
    std::erase(name, u'&');
    field.setAccessibleName(name);
}

namespace {

struct Shortcut
{
    wchar_t letter;
    HWND field = nullptr;
};

BOOL CALLBACK findShortcut(HWND window, LPARAM lParam)
{
    auto &shortcut = *reinterpret_cast<Shortcut *>(lParam);
    const Control::Native *native = nativeOfWindow(window);
    // A disabled field is passed over, so another label with the same letter can still match.
    if (!native || !native->shortcutField || !IsWindowEnabled(native->shortcutField)) {
        return TRUE;
    }
    const std::u16string text = windowText(window);
    const std::size_t mark = text.find(u'&');
    // An '&' at the very end marks no letter. CharUpperW takes a single character in place of a
    // pointer, so 'n' finds "&Name".
    if (mark != text.npos && mark + 1 < text.size()
        && CharUpperW(reinterpret_cast<wchar_t *>(UINT_PTR(text[mark + 1])))
            == CharUpperW(reinterpret_cast<wchar_t *>(UINT_PTR(shortcut.letter)))) {
        shortcut.field = native->shortcutField;
        return FALSE;
    }
    return TRUE;
}

} // namespace

bool focusLabelledField(HWND form, wchar_t letter)
{
    Shortcut shortcut{letter};
    // The enumeration also reaches labels inside group boxes and is over when the call returns, so
    // a local can carry the result. The first match ends it.
    EnumChildWindows(form, findShortcut, reinterpret_cast<LPARAM>(&shortcut));
    if (!shortcut.field) {
        return false;
    }
    SetFocus(shortcut.field);
    return true;
}
