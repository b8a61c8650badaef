/*
 * Draws a sunken horizontal line as a child of the parent's client widget, which deletes it in
 * Qt's usual way.
 */
#include "Look.h"
#include "Native.h"

namespace {

QFrame *rule(Control &parent, Rect at)
{
    auto *frame = new QFrame(parent.native().client);
    frame->setGeometry(qtRect(at));
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

} // namespace

Bevel::Bevel(Control &parent, Rect at)
    : Control(nativeOf(rule(parent, at)))
{
}
