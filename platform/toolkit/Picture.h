#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string_view>

// One of the program's pictures, centred in its place; to a screen reader it
// is its name.
class Picture : public Control
{
public:
    Picture(Control &parent, std::string_view picture, Rect at, std::u16string_view name);
};
