#pragma once

// What the back end's suites share: the messages already sent, handled as
// the program's loop would, and a window's text and place.

#include "Native.h"

#include <gtest/gtest.h>

#include <string>

inline void handlePendingMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

inline std::u16string textOf(HWND window)
{
    std::u16string text(std::size_t(GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(std::size_t(GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), int(text.size()))));
    return text;
}

// Where the window is in its parent's client area.
inline RECT placeOf(HWND window)
{
    RECT place;
    GetWindowRect(window, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT *>(&place), 2);
    return place;
}

inline void typeCharacters(HWND window, std::u16string_view text)
{
    for (const char16_t c : text) {
        SendMessageW(window, WM_CHAR, WPARAM(c), 1);
    }
}
