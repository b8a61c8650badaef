#pragma once

// What the grid view's tests share: a grid of the roster window's size with
// four records, and where a press on a cell lands.

#include "CellPoint.h"
#include "GridView.h"

#include <QTest>

#include <memory>

// In mouse inputs, column ColCount stands for the blank area right of the
// last column and row BelowCells for a point below the cell area.
inline constexpr int BelowCells = 99;

// The roster's window size, nine rows (the header and eight) and four records.
inline std::unique_ptr<GridView> makeView(int height = 100)
{
    auto view = std::make_unique<GridView>();
    view->resize(273, height);
    GridStore &store = view->store();
    store.beginUpdate();
    store.setCell(0, 0, "Players Name");
    store.setCell(1, 0, "Genre");
    store.setCell(2, 0, "ICQ Number");
    store.setCell(3, 0, "Description");
    for (int row = 1; row <= 4; ++row) {
        store.setCell(0, row, "Player " + std::to_string(row));
        store.setCell(1, row, "Friend");
        store.setCell(2, row, "none");
        store.setCell(3, row, "met\r\nat the bank");
    }
    store.setRowCount(9);
    store.endUpdate();
    view->show();
    return view;
}

// Where a press on a cell lands: the middle of the part that is in view.
inline QPoint pointOf(const GridView &view, int col, int row)
{
    const QRect area = view.cellArea()->rect();
    if (col == GridStore::ColCount) {
        const QRect last = view.cellRect({col - 1, row});
        return QPoint(last.right() + 10, last.center().y());
    }
    if (row == BelowCells) {
        return QPoint(view.cellRect({col, view.topRow()}).center().x(), area.bottom() + 10);
    }
    return view.cellRect({col, row}).intersected(area).center();
}
