#pragma once

#include "Control.h"
#include "Geometry.h"

#include <string>
#include <vector>

// A drop-down list to choose from, its items sorted; nothing can be typed in.
class ComboBox : public Control
{
public:
    ComboBox(Control &parent, Rect at, const std::vector<std::u16string> &items);

    int itemCount() const;
    std::u16string item(int index) const;
    int itemIndex() const;
    void setItemIndex(int index);
};
