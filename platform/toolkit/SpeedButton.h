#pragma once

#include "Control.h"
#include "Geometry.h"

#include <functional>
#include <string_view>

// A flat push button with a 16 x 16 picture beside its caption, in red text.
// It takes no keyboard focus: the window's commands are clicked.
class SpeedButton : public Control
{
public:
    SpeedButton(Control &parent, std::u16string_view caption, std::string_view picture, Rect at);

    std::function<void()> onClick;
};
