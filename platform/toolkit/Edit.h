#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string>
#include <string_view>

// A one-line box, black text on white. Any change of its text, typed, pasted
// or made by a screen reader, marks it modified.
class Edit : public Control
{
public:
    Edit(Control &parent, Rect at);

    void setText(std::u16string_view text);
    std::u16string text() const;
    void clear();
    bool isModified() const;
    void setModified(bool modified);
    // What is typed or pasted is cut at this many characters; a longer text
    // set by the program is shown and kept whole.
    void setMaxLength(int characters);
};
