/*
 * Wraps a GridWindow as a control: the grid object is found again from the window handle on each
 * call, and the store and callbacks are the grid's own.
 */
#include "RosterGrid.h"

#include "GridWindow.h"
#include "Native.h"

namespace {

GridWindow &gridOf(const RosterGrid &grid)
{
    return *GridWindow::of(hwndOf(grid));
}

} // namespace

RosterGrid::RosterGrid(Control &parent, Rect at)
    : Control(std::make_unique<Control::Native>(Control::Native{GridWindow::create(hwndOf(parent), at)}))
{
}

GridStore &RosterGrid::store()
{
    return gridOf(*this).store();
}

const GridStore &RosterGrid::store() const
{
    return gridOf(*this).store();
}

void RosterGrid::setPopupMenu(Menu &menu)
{
    gridOf(*this).onContextMenu = [owner = hwndOf(*this), popup = menu.native().menu](POINT at) {
        // TPM_RETURNCMD makes the call return the chosen command instead of sending WM_COMMAND; 0
        // means nothing was chosen. Only the menu's handle is captured, so the Menu must outlive
        // its use here.
        const UINT id = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
        if (id != 0) {
            runMenuCommand(id);
        }
    };
}

void RosterGrid::setRecordCount(std::function<int()> recordCount)
{
    gridOf(*this).recordCount = std::move(recordCount);
}
