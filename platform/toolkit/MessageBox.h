#pragma once

#include <string_view>

enum class MessageIcon { Information, Error };

// A box with the text and an OK button that Enter and Esc press too; it
// returns once the box is closed.
void showMessageBox(std::u16string_view title, std::u16string_view text, MessageIcon icon);
