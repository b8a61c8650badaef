/*
 * Builds a titled frame inside the parent's client widget, which owns it, and wraps it as a
 * Control.
 */
#include "Look.h"
#include "Native.h"
#include "QtText.h"

namespace {

QGroupBox *groupBox(Control &parent, std::u16string_view caption, Rect at)
{
    auto *box = new QGroupBox(qtText(caption), parent.native().client);
    box->setGeometry(qtRect(at));
    // The panel's colour is the form's.
    setBackground(box, parent.native().client->palette().color(QPalette::Window));
    return box;
}

} // namespace

GroupBox::GroupBox(Control &parent, std::u16string_view caption, Rect at)
    : Control(nativeOf(groupBox(parent, caption, at)))
{
}

// The leading :: reaches the free function; without it the name would find this method.
void GroupBox::setTextColour(Colour colour)
{
    ::setTextColour(widgetOf(*this), qtColour(colour));
}
