#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string>
#include <string_view>

enum class ScrollBars { None, Vertical };

// A multi-line box, black text on white unless told otherwise, its lines
// wrapped at its width. Tab moves on to the next control.
class Memo : public Control
{
public:
    Memo(Control &parent, Rect at, ScrollBars scrollBars);

    // Read-only, its text can still be selected, with the mouse or the keys.
    void setReadOnly(bool readOnly);
    void setColours(Colour text, Colour background);
    void setAccessibleDescription(std::u16string_view description);

    // Puts a text of any length in the box: a long one goes in by steps while
    // the program is idle, so that the window answers at once.
    void setText(std::u16string text);
    // Puts in what is still to come of the text, now.
    void finishText();
    // The text as it is, each line break a '\n'.
    std::u16string text() const;
    // Changed by the user since the last setText.
    bool isModified() const;
};
