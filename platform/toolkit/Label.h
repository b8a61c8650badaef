#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string_view>

// A line of text that grows to hold it: a right-aligned label grows to the left.
class Label : public Control
{
public:
    Label(Control &parent, std::u16string_view text, Rect at, Alignment alignment = Alignment::Left);

    void setText(std::u16string_view text);
    void setTextColour(Colour colour);
    // The field this label names, to a screen reader and for its shortcut.
    void setFocusControl(Control &field);
};
