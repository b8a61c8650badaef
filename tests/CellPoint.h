#pragma once

#include "GridStore.h"

#include <QPoint>

// A grid cell as a point, column and row, as the tests' tables give cells.
inline QPoint toPoint(GridStore::Cell cell)
{
    return QPoint(cell.col, cell.row);
}
