#include "ChildWindow.h"
#include "Memo.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>

namespace {

// About as much as a box takes in a few milliseconds.
constexpr std::size_t StepSize = 64 * 1024;
constexpr UINT_PTR StepTimer = 1;

// The part of a long text not yet in its box, in the box's own line breaks.
struct PendingText : NativeState
{
    std::u16string text;
    std::size_t shown = 0;
};

PendingText &pendingOf(HWND window)
{
    return static_cast<PendingText &>(*nativeOfWindow(window)->state);
}

// The box breaks its lines with "\r\n".
std::u16string boxText(std::u16string_view text)
{
    std::u16string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (const char16_t c : text) {
        if (c == u'\n') {
            converted += u'\r';
        }
        converted += c;
    }
    return converted;
}

// Where the next step ends: after a line break near StepSize, so that the
// lines already shown keep their layout; never inside a line break or a
// surrogate pair, which the box would not join again.
std::size_t stepEnd(std::u16string_view text, std::size_t from)
{
    std::size_t end = std::min(from + StepSize, text.size());
    const std::size_t lineEnd = text.find(u'\n', end);
    if (lineEnd != text.npos && lineEnd - end < 1024) {
        return lineEnd + 1;
    }
    while (end < text.size() && end > from && (text[end] == u'\n' || (text[end] >= 0xDC00 && text[end] <= 0xDFFF))) {
        ++end;
    }
    return end;
}

// Adds the text up to `end` after what is shown, leaving the user's place,
// selection and the box's modified mark as they were; no undo takes it back.
void insertUpTo(HWND window, std::size_t end)
{
    PendingText &pending = pendingOf(window);
    const std::u16string step = pending.text.substr(pending.shown, end - pending.shown);
    const LRESULT modified = SendMessageW(window, EM_GETMODIFY, 0, 0);
    DWORD selectionStart = 0;
    DWORD selectionEnd = 0;
    SendMessageW(window, EM_GETSEL, WPARAM(&selectionStart), LPARAM(&selectionEnd));
    const LRESULT firstLine = SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window, EM_SETSEL, WPARAM(-1), LPARAM(-1));
    const int length = GetWindowTextLengthW(window);
    SendMessageW(window, EM_SETSEL, WPARAM(length), LPARAM(length));
    SendMessageW(window, EM_REPLACESEL, FALSE, LPARAM(wide(step)));
    SendMessageW(window, EM_SETSEL, selectionStart, selectionEnd);
    SendMessageW(window, EM_LINESCROLL, 0, firstLine - SendMessageW(window, EM_GETFIRSTVISIBLELINE, 0, 0));
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window, nullptr, TRUE);
    SendMessageW(window, EM_SETMODIFY, WPARAM(modified), 0);
    pending.shown = end;
    if (pending.shown >= pending.text.size()) {
        KillTimer(window, StepTimer);
        pending.text.clear();
        pending.shown = 0;
    }
}

// Tab moves on and Esc is the window's; Enter starts a new line. The steps
// of a long text come in on the timer, which fires when the program is idle.
LRESULT CALLBACK memoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(window, message, wParam, lParam);
        code &= ~DLGC_WANTTAB;
        const auto *key = reinterpret_cast<const MSG *>(lParam);
        if (key && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE)) {
            code &= ~DLGC_WANTALLKEYS;
        }
        return code;
    }
    if (message == WM_TIMER && wParam == StepTimer) {
        const PendingText &pending = pendingOf(window);
        insertUpTo(window, stepEnd(pending.text, pending.shown));
        return 0;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

std::unique_ptr<Control::Native> memo(Control &parent, Rect at, ScrollBars scrollBars)
{
    const DWORD style = WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL
        | (scrollBars == ScrollBars::Vertical ? WS_VSCROLL : 0);
    auto native = childWindow(parent, L"EDIT", u"", style, WS_EX_CLIENTEDGE, at);
    native->textColour = RGB(0, 0, 0);
    native->background = RGB(255, 255, 255);
    native->state = std::make_unique<PendingText>();
    // No limit but the system's on what the box holds.
    SendMessageW(native->hwnd, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(native->hwnd, memoProcedure, 0, 0);
    return native;
}

} // namespace

Memo::Memo(Control &parent, Rect at, ScrollBars scrollBars)
    : Control(memo(parent, at, scrollBars))
{
}

void Memo::setReadOnly(bool readOnly)
{
    // Read-only, the box is still a tab stop and its text can be selected.
    SendMessageW(hwndOf(*this), EM_SETREADONLY, readOnly, 0);
}

void Memo::setColours(Colour text, Colour background)
{
    native().textColour = colourRef(text);
    native().background = colourRef(background);
    InvalidateRect(hwndOf(*this), nullptr, TRUE);
}

void Memo::setAccessibleDescription(std::u16string_view description)
{
    setAccessibleText(hwndOf(*this), PROPID_ACC_DESCRIPTION, description);
}

void Memo::setText(std::u16string text)
{
    const HWND window = hwndOf(*this);
    PendingText &pending = pendingOf(window);
    KillTimer(window, StepTimer);
    pending.text = boxText(text);
    pending.shown = stepEnd(pending.text, 0);
    const std::u16string first = pending.text.substr(0, pending.shown);
    SetWindowTextW(window, wide(first));
    SendMessageW(window, EM_SETMODIFY, FALSE, 0);
    SendMessageW(window, EM_EMPTYUNDOBUFFER, 0, 0);
    if (pending.shown < pending.text.size()) {
        SetTimer(window, StepTimer, USER_TIMER_MINIMUM, nullptr);
    } else {
        pending.text.clear();
        pending.shown = 0;
    }
}

void Memo::finishText()
{
    const HWND window = hwndOf(*this);
    const PendingText &pending = pendingOf(window);
    if (pending.shown < pending.text.size()) {
        insertUpTo(window, pending.text.size());
    }
}

std::u16string Memo::text() const
{
    std::u16string text = windowText(hwndOf(*this));
    std::u16string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')) {
            plain += text[i];
        }
    }
    return plain;
}

bool Memo::isModified() const
{
    return SendMessageW(hwndOf(*this), EM_GETMODIFY, 0, 0) != 0;
}
