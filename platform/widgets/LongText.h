#pragma once

#include <QString>

class QPlainTextEdit;

// Puts a text of any length into a read-only box without keeping the window
// waiting: a box takes seconds to take a million lines in one go, so a long
// text shows its first part at once and the rest follows in small steps
// whenever the program is idle. A new text replaces one still coming in.
void setLongPlainText(QPlainTextEdit *box, QString text);
