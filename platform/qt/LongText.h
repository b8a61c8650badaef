#pragma once

#include <string>

class QPlainTextEdit;

// Puts a text of any length into a box without keeping the window waiting:
// a box takes seconds to take a million lines in one go, so a long text
// shows its first part at once and the rest follows in small steps whenever
// the program is idle. A new text replaces one still coming in. The steps
// leave the box's document unmodified, so what the user typed is told apart
// from what was put there, and keep no undo history of their own.
void setLongPlainText(QPlainTextEdit *box, std::u16string text);
// Puts the rest of a text still coming in into its box at once.
void finishLongText(QPlainTextEdit *box);
