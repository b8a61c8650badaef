/*
 * Builds a fixed-choice combo box and gives access to its items by index. The texts are sorted
 * while the box is built, so an index means a place in the sorted list, not in the vector passed
 * in.
 */
#include "ChoiceListAccessible.h"
#include "Look.h"
#include "Native.h"
#include "QtText.h"

namespace {

QComboBox *choiceList(Control &parent, Rect at, const std::vector<std::u16string> &items)
{
    auto *list = new QComboBox(parent.native().client);
    list->setGeometry(qtRect(at));
    list->setEditable(false);
    for (const std::u16string &item : items) {
        list->addItem(qtText(item));
    }
    // Texts given as "b", "a" end up as "a" at 0 and "b" at 1.
    list->model()->sort(0);
    setFieldColours(list);
    describeChoiceList(list);
    return list;
}

} // namespace

ComboBox::ComboBox(Control &parent, Rect at, const std::vector<std::u16string> &items)
    : Control(nativeOf(choiceList(parent, at, items)))
{
}

int ComboBox::itemCount() const
{
    return widgetOf(*this)->count();
}

std::u16string ComboBox::item(int index) const
{
    return toolkitText(widgetOf(*this)->itemText(index));
}

int ComboBox::itemIndex() const
{
    return widgetOf(*this)->currentIndex();
}

void ComboBox::setItemIndex(int index)
{
    widgetOf(*this)->setCurrentIndex(index);
}
