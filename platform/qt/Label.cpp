/*
 * Builds a text label inside the parent's client widget, which owns it, and wraps it as a Control
 * whose text, colour and linked field can be set later.
 */
#include "Look.h"
#include "Native.h"
#include "QtText.h"

#include <algorithm>

namespace {

// A label grows to its text where the fallback font is wider than the named
// one, keeping its right edge when right-aligned, its left otherwise.
QLabel *label(Control &parent, std::u16string_view text, Rect at, Alignment alignment)
{
    auto *label = new QLabel(qtText(text), parent.native().client);
    const Qt::Alignment horizontal = alignment == Alignment::Right ? Qt::AlignRight
        : alignment == Alignment::Centre                           ? Qt::AlignHCenter
                                                                   : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignVCenter);
    const QRect geometry = qtRect(at);
    QRect fitted = geometry;
    const QSize needed = label->sizeHint();
    if (needed.width() > fitted.width()) {
        if (alignment == Alignment::Right) {
            // QRect's right() is left + width - 1, hence the 1: a label at 100, 50 wide, has
            // right() 149, and a needed width of 70 moves its left to 80.
            fitted.setLeft(geometry.right() + 1 - needed.width());
        } else {
            fitted.setWidth(needed.width());
        }
    }
    // Height grows downwards only; the top stays where it was asked for.
    fitted.setHeight(std::max(fitted.height(), needed.height()));
    label->setGeometry(fitted);
    return label;
}

} // namespace

Label::Label(Control &parent, std::u16string_view text, Rect at, Alignment alignment)
    : Control(nativeOf(label(parent, text, at, alignment)))
{
}

void Label::setText(std::u16string_view text)
{
    widgetOf(*this)->setText(qtText(text));
    widgetOf(*this)->adjustSize();
}

void Label::setTextColour(Colour colour)
{
    ::setTextColour(widgetOf(*this), qtColour(colour));
}

void Label::setFocusControl(Control &field)
{
    // With a buddy set, a shortcut marked by & in the label's text moves the focus to that field.
    widgetOf(*this)->setBuddy(widgetOf(field));
}
