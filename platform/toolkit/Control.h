#pragma once

#include <memory>
#include <string_view>

// What every control of a form has: a place among its form's controls, the
// keyboard focus and a name a screen reader says. A control belongs to its
// form: the back end's window goes with the form, never a hand-written delete.
class Control
{
public:
    // Defined by the back end; only it sees inside.
    struct Native;

    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;
    ~Control();

    void setFocus();
    void setAccessibleName(std::u16string_view name);

    Native &native() const { return *m_native; }

protected:
    explicit Control(std::unique_ptr<Native> native);

private:
    std::unique_ptr<Native> m_native;
};

// Tab, from `first`, goes to `second`.
void setTabOrder(Control &first, Control &second);
