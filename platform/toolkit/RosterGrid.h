#pragma once

#include "Control.h"
#include "Geometry.h"
#include "GridStore.h"
#include "Menu.h"

#include <functional>

// The roster grid on screen: a header row and the rows of its GridStore,
// with a vertical scroll bar. Mouse and keys become the store's selection
// calls; the store tells the grid what to show again.
class RosterGrid : public Control
{
public:
    RosterGrid(Control &parent, Rect at);

    GridStore &store();
    const GridStore &store() const;
    // The menu a right click opens.
    void setPopupMenu(Menu &menu);
    // How many rows hold a record, as a screen reader is told.
    void setRecordCount(std::function<int()> recordCount);
};
