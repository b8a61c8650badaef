#pragma once

#include <QString>

#include <string>
#include <string_view>

// Cells hold bytes: what the user typed (stored as UTF-8) or what an older
// data file held (Windows-1252). These two functions are the only places where
// cell bytes and display text meet.

// The bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString cellText(std::string_view bytes);

// The bytes to store for text the user typed: UTF-8.
std::string cellBytes(const QString &text);

// What a grid row shows of a cell: its first few hundred bytes on one line,
// line breaks as blanks.
QString cellLine(std::string_view bytes);

// A description as a text box shows it, its CR LF as line breaks, and back:
// the line breaks typed in a box are stored as CR LF.
QString descriptionText(std::string_view bytes);
std::string descriptionBytes(const QString &text);
