#pragma once

#include "Control.h"
#include "Form.h"

#include <functional>
#include <memory>
#include <string_view>

// A menu: one of the form's menu bar, or a pop-up one that a control opens
// (RosterGrid::setPopupMenu). An '&' marks the letter that opens or picks it.
class Menu : public Control
{
public:
    Menu(Form &bar, std::u16string_view caption);
    explicit Menu(Form &owner);
};

class MenuItem
{
public:
    struct Native;

    MenuItem(Menu &menu, std::u16string_view caption);
    MenuItem(const MenuItem &) = delete;
    MenuItem &operator=(const MenuItem &) = delete;
    ~MenuItem();

    // Picks the item, as a click on it does.
    void click();
    std::function<void()> onClick;

    Native &native() const { return *m_native; }

private:
    std::unique_ptr<Native> m_native;
};
