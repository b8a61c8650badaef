#pragma once

#include "Form.h"

#include <windows.h>

// The frame fits the form's client size, the menu bar under the title bar
// outside it: again after a menu joins the bar.
void fitClientSize(Form &form);
// One of the program's forms, whose keys the message loop gives to the
// dialog manager (Tab, Alt and a letter).
bool isFormWindow(HWND window);
// Alt and a letter marked by '&' in a label on the form gives the focus to
// the label's field; false when no label has the letter.
bool focusLabelledField(HWND form, wchar_t letter);
