#pragma once

#include <QMessageBox>

// A modal message box centred on the screen, with one OK button that Enter
// and Esc both press.
void showMessageBox(const QString &title, const QString &text, QMessageBox::Icon icon);
