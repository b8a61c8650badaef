#pragma once

#include "Control.h"
#include "Geometry.h"

// A sunken horizontal rule across its place.
class Bevel : public Control
{
public:
    Bevel(Control &parent, Rect at);
};
