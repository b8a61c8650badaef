#pragma once

#include "Control.h"
#include "Menu.h"

#include <windows.h>

#include <memory>

// A control is a child window of its form; a form is a top-level window.
// The system destroys a form's children with it.
struct Control::Native
{
    HWND hwnd = nullptr;  // the control; a form's window
    HMENU menu = nullptr; // a Menu's menu
};

struct MenuItem::Native
{
    UINT id = 0; // the item's command in its menu
};

inline HWND hwndOf(const Control &control)
{
    return control.native().hwnd;
}

// The program's font, "MS Sans Serif" at height -11, for every control.
HFONT programFont();

// Runs the onClick of the menu item whose command `id` is: a WM_COMMAND from
// a menu, or what TrackPopupMenu returned.
void runMenuCommand(UINT id);
