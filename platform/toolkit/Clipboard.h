#pragma once

#include <string_view>

// Puts the text on the system clipboard, for other programs to paste.
void setClipboardText(std::u16string_view text);
