/*
 * Builds a drop-down choice box as a child window and reads it by index through the Windows combo
 * box messages. The box itself holds the items and the choice, so the calls ask the window afresh.
 * CBS_SORT orders the items, so an index means a place in the sorted list, not in the vector
 * passed in.
 */
#include "ChildWindow.h"
#include "ComboBox.h"

#include <windowsx.h>

namespace {

std::unique_ptr<Control::Native> choiceList(Control &parent, Rect at, const std::vector<std::u16string> &items)
{
    // The window's height is the closed box's and its open list's together.
    Rect withList = at;
    // A box 21 high with 3 items gets 21 + 13 * 4 = 73.
    withList.height = at.height + 13 * int(items.size() + 1);
    auto native =
        childWindow(parent, L"COMBOBOX", u"", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, withList);
    native->textColour = RGB(0, 0, 0);
    native->background = RGB(255, 255, 255);
    for (const std::u16string &item : items) {
        ComboBox_AddString(native->hwnd, wide(item));
    }
    return native;
}

} // namespace

ComboBox::ComboBox(Control &parent, Rect at, const std::vector<std::u16string> &items)
    : Control(choiceList(parent, at, items))
{
}

int ComboBox::itemCount() const
{
    return ComboBox_GetCount(hwndOf(*this));
}

std::u16string ComboBox::item(int index) const
{
    const HWND window = hwndOf(*this);
    const int length = ComboBox_GetLBTextLen(window, index);
    // An index out of range gives CB_ERR, -1, and ends here with the empty items.
    if (length <= 0) {
        return {};
    }
    // The extra unit takes the terminating null that the message writes; the resize drops it
    // again.
    std::u16string text(std::size_t(length) + 1, u'\0');
    ComboBox_GetLBText(window, index, reinterpret_cast<wchar_t *>(text.data()));
    text.resize(std::size_t(length));
    return text;
}

int ComboBox::itemIndex() const
{
    return ComboBox_GetCurSel(hwndOf(*this));
}

void ComboBox::setItemIndex(int index)
{
    // An index of -1 clears the choice.
    ComboBox_SetCurSel(hwndOf(*this), index);
}
