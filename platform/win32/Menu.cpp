/*
 * Menus of a form's bar, pop-up menus and their items. Each item takes a fresh command number and
 * registers itself under it, and runMenuCommand looks the number up to run the item's onClick,
 * whether it comes from a menu or from click().
 */
#include "ChildWindow.h"
#include "FormWindow.h"
#include "Menu.h"

#include <map>

namespace {

// Commands past IDOK and IDCANCEL, which the dialog keys send to a form.
UINT nextCommand = 100;

std::map<UINT, MenuItem *> &menuItems()
{
    static std::map<UINT, MenuItem *> items;
    return items;
}

// A pop-up menu is no window's: it goes with its Menu.
struct PopupMenu : NativeState
{
    explicit PopupMenu(HMENU menu)
        : menu(menu)
    {
    }
    ~PopupMenu() override { DestroyMenu(menu); }

    HMENU menu;
};

std::unique_ptr<Control::Native> barMenu(Form &bar, std::u16string_view caption)
{
    const HWND window = hwndOf(bar);
    HMENU menuBar = GetMenu(window);
    // The first menu creates the form's bar; later ones are appended to it.
    if (!menuBar) {
        menuBar = CreateMenu();
        SetMenu(window, menuBar);
    }
    auto native = std::make_unique<Control::Native>();
    native->menu = CreatePopupMenu();
    const std::u16string text(caption);
    AppendMenuW(menuBar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(native->menu), wide(text));
    DrawMenuBar(window);
    // The client area keeps its size under the bar.
    fitClientSize(bar);
    return native;
}

std::unique_ptr<Control::Native> popupMenu()
{
    auto native = std::make_unique<Control::Native>();
    native->menu = CreatePopupMenu();
    // A bar's menu needs no such state, because the system destroys it along with the window that
    // has the bar.
    native->state = std::make_unique<PopupMenu>(native->menu);
    return native;
}

} // namespace

Menu::Menu(Form &bar, std::u16string_view caption)
    : Control(barMenu(bar, caption))
{
}

Menu::Menu(Form &)
    : Control(popupMenu())
{
}

MenuItem::MenuItem(Menu &menu, std::u16string_view caption)
    : m_native(std::make_unique<Native>(Native{nextCommand++}))
{
    const std::u16string text(caption);
    AppendMenuW(menu.native().menu, MF_STRING, m_native->id, wide(text));
    // The map holds the item's address, so the item must stay in place until its destructor
    // removes the entry.
    menuItems()[m_native->id] = this;
}

MenuItem::~MenuItem()
{
    menuItems().erase(m_native->id);
}

void MenuItem::click()
{
    runMenuCommand(m_native->id);
}

void runMenuCommand(UINT id)
{
    const auto found = menuItems().find(id);
    // A number without an item, or an item without a handler, does nothing.
    if (found != menuItems().end() && found->second->onClick) {
        runGuarded(found->second->onClick);
    }
}
