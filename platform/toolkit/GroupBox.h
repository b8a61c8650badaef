#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string_view>

// A frame with a caption on its top edge, holding other controls on the
// form's colour.
class GroupBox : public Control
{
public:
    GroupBox(Control &parent, std::u16string_view caption, Rect at);

    void setTextColour(Colour colour);
};
