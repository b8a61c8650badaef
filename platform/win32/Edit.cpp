#include "ChildWindow.h"
#include "Edit.h"

namespace {

std::unique_ptr<Control::Native> edit(Control &parent, Rect at)
{
    auto native = childWindow(parent, L"EDIT", u"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, at);
    native->textColour = RGB(0, 0, 0);
    native->background = RGB(255, 255, 255);
    // A change however it comes, typed, pasted or set by a screen reader,
    // marks the box modified.
    const HWND window = native->hwnd;
    native->notified = [window](WORD code) {
        if (code == EN_CHANGE) {
            SendMessageW(window, EM_SETMODIFY, TRUE, 0);
        }
    };
    return native;
}

} // namespace

Edit::Edit(Control &parent, Rect at)
    : Control(edit(parent, at))
{
}

void Edit::setText(std::u16string_view text)
{
    // The typing limit leaves a text set here whole. A new text is a change,
    // as it is to a screen reader's.
    const HWND window = hwndOf(*this);
    const std::u16string value(text);
    const bool changed = windowText(window) != value;
    const bool modified = SendMessageW(window, EM_GETMODIFY, 0, 0) != 0;
    SetWindowTextW(window, wide(value));
    SendMessageW(window, EM_SETMODIFY, modified || changed, 0);
}

std::u16string Edit::text() const
{
    return windowText(hwndOf(*this));
}

void Edit::clear()
{
    setText(u"");
}

bool Edit::isModified() const
{
    return SendMessageW(hwndOf(*this), EM_GETMODIFY, 0, 0) != 0;
}

void Edit::setModified(bool modified)
{
    SendMessageW(hwndOf(*this), EM_SETMODIFY, modified, 0);
}

void Edit::setMaxLength(int characters)
{
    SendMessageW(hwndOf(*this), EM_SETLIMITTEXT, WPARAM(characters), 0);
}
