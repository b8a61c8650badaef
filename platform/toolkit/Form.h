#pragma once

#include "Control.h"
#include "Geometry.h"

#include <functional>
#include <string_view>

enum class FormKind {
    Main,   // minimise and close boxes, never resized or maximised; a menu bar
    Dialog, // no title-bar buttons and no window menu: it is closed by its own buttons
};

// What a close handler decides: the window goes, or it stays open.
enum class CloseAction { Hide, None };

// A top-level window of a fixed client size in one colour, in the program's
// font. It is centred on its first show and keeps its place between shows.
class Form : public Control
{
public:
    Form(FormKind kind, std::u16string_view caption, Size clientSize, Colour colour);
    ~Form();

    void setCaption(std::u16string_view caption);

    void show();
    // Shows this window over `owner`, which the window manager keeps it above.
    void showOwnedBy(Form &owner);
    // Asks the window to close: onClose may keep it open.
    void close();
    // Shown again from minimised, raised and given the focus.
    void bringForward();
    bool isVisible() const;
    void setEnabled(bool enabled);
    bool isEnabled() const;

    // A show that is not a restore from minimised.
    std::function<void()> onShow;
    // Every close, whoever asks for it; CloseAction::None keeps the window.
    std::function<void(CloseAction &)> onClose;
    // After a close that went ahead.
    std::function<void()> onClosed;
};
