#include "Clipboard.h"

#include <windows.h>

#include <cstring>

namespace {

// The clipboard's owner: a window of the program's own, there whatever
// window is active.
HWND clipboardOwner()
{
    static const HWND owner = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                              GetModuleHandleW(nullptr), nullptr);
    return owner;
}

} // namespace

void setClipboardText(std::u16string_view text)
{
    // While another program holds the clipboard open, nothing is copied.
    if (!OpenClipboard(clipboardOwner())) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        auto *copy = static_cast<char16_t *>(GlobalLock(memory));
        std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
        copy[text.size()] = u'\0';
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory)) {
            GlobalFree(memory);
        }
    }
    CloseClipboard();
}
