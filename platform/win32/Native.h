#pragma once

#include "Control.h"
#include "Menu.h"

#include <windows.h>

#include <functional>
#include <memory>

// What a back end's file keeps of a control beside its window: a form's
// handlers' state, a memo's text still to come, a pop-up menu to destroy.
struct NativeState
{
    virtual ~NativeState() = default;
};

// A control is a child window of its form or of a group box on it; a form
// is a top-level window. Each control's window goes with the control, a
// form's with the form.
struct Control::Native
{
    HWND hwnd = nullptr;  // the control; a form's window
    HMENU menu = nullptr; // a Menu's menu
    // The colours of the control's text and of what it is drawn on;
    // CLR_INVALID takes its parent's, as a label takes its group box's.
    COLORREF textColour = CLR_INVALID;
    COLORREF background = CLR_INVALID;
    // A label's field, which the label's '&' letter gives the focus to.
    HWND shortcutField = nullptr;
    // What the control makes of its parent's messages about it.
    std::function<void(WORD code)> notified = nullptr;           // WM_COMMAND
    std::function<void(const DRAWITEMSTRUCT &)> drawn = nullptr; // WM_DRAWITEM
    std::unique_ptr<NativeState> state = nullptr;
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
