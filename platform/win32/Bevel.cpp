#include "Bevel.h"
#include "ChildWindow.h"

namespace {

// The etched rule is drawn along the top of its window: a window of the
// rule's height, in the middle of the place.
Rect ruleAt(Rect at)
{
    return {at.left, at.top + (at.height - 2) / 2, at.width, 2};
}

} // namespace

Bevel::Bevel(Control &parent, Rect at)
    : Control(childWindow(parent, L"STATIC", u"", SS_ETCHEDHORZ, 0, ruleAt(at)))
{
}
