/*
 * Wraps a GridView as a control: the cell store and the record count callback are kept in the
 * view, and the methods here reach through to it.
 */
#include "Look.h"
#include "Native.h"

namespace {

GridView *gridView(Control &parent, Rect at)
{
    auto *view = new GridView(parent.native().client);
    view->setGeometry(qtRect(at));
    return view;
}

} // namespace

RosterGrid::RosterGrid(Control &parent, Rect at)
    : Control(nativeOf(gridView(parent, at)))
{
}

GridStore &RosterGrid::store()
{
    return widgetOf(*this)->store();
}

const GridStore &RosterGrid::store() const
{
    return widgetOf(*this)->store();
}

void RosterGrid::setPopupMenu(Menu &menu)
{
    // The menu is the receiver, so the connection ends with either widget and cannot pop up a
    // deleted menu.
    QObject::connect(widgetOf(*this), &GridView::contextMenuRequested, widgetOf(menu),
                     [menu = widgetOf(menu)](const QPoint &globalPos) { menu->popup(globalPos); });
}

void RosterGrid::setRecordCount(std::function<int()> recordCount)
{
    widgetOf(*this)->recordCount = std::move(recordCount);
}
