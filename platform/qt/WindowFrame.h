#pragma once

#include <QMargins>

class QWidget;

// What the window manager is told of a window's frame beyond Qt's window
// flags, which cannot take the maximise function away or leave a dialog
// without buttons. On X11 these are the Motif hints most window managers
// follow; other platforms keep their own frames.
enum class FrameFunctions {
    MoveMinimiseClose, // the main window: never resized or maximised
    MoveOnly,          // the editor and the about window: no title-bar buttons, no window menu
};
// A window that may only be moved is also shown again at once when a window
// manager that keeps its buttons minimises it anyway: it would take the
// disabled main window with it.
void setFrameFunctions(QWidget *window, FrameFunctions functions);

// The frame the window manager will draw around a window not yet shown, as
// it tells on X11 when asked; none where it does not say.
QMargins expectedFrameMargins(QWidget *window);
