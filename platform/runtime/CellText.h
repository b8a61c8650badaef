#pragma once

#include <string>
#include <string_view>

// Cells hold bytes: what the user typed (stored as UTF-8) or what an older
// data file held (Windows-1252). These functions are the only places where
// cell bytes and display text meet, for every window of every platform.

// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
std::u16string cellText(std::string_view bytes);

// The bytes to store for text the user typed: UTF-8.
std::string cellBytes(std::u16string_view text);

// What a grid row shows of a cell: its first few hundred bytes on one line,
// line breaks as blanks.
std::u16string cellLine(std::string_view bytes);

// A description as a text box shows it, its CR LF as line breaks, and back:
// the line breaks typed in a box are stored as CR LF.
std::u16string descriptionText(std::string_view bytes);
std::string descriptionBytes(std::u16string_view text);
