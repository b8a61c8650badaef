/*
 * A control that shows one of the program's pictures centred on its parent's background, painted
 * when the owner-draw message arrives.
 */
#include "ChildWindow.h"
#include "Picture.h"
#include "ProgramPicture.h"

namespace {

std::unique_ptr<Control::Native> pictureWindow(Control &parent, std::string_view name, Rect at,
                                               std::u16string_view accessibleName)
{
    auto native = childWindow(parent, L"STATIC", accessibleName, SS_OWNERDRAW, 0, at);
    const ProgramPicture &picture = programPicture(name);
    const HWND window = native->hwnd;
    // The reference stays good because the map behind programPicture never drops or moves an
    // entry. A picture 32 wide in a place 40 wide starts 4 pixels in.
    native->drawn = [&picture, window](const DRAWITEMSTRUCT &item) {
        const RECT &place = item.rcItem;
        FillRect(item.hDC, &place, solidBrush(backgroundOf(window)));
        drawPicture(item.hDC, picture, place.left + (place.right - place.left - picture.width) / 2,
                    place.top + (place.bottom - place.top - picture.height) / 2);
    };
    return native;
}

} // namespace

Picture::Picture(Control &parent, std::string_view picture, Rect at, std::u16string_view name)
    : Control(pictureWindow(parent, picture, at, name))
{
    setAccessibleName(name);
}
