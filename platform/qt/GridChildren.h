#pragma once

#include "GridStore.h"

// The grid's table numbers its cells row by row from the header row: the
// child index a screen reader is told with each event.
inline int childIndex(GridStore::Cell cell)
{
    return cell.row * GridStore::ColCount + cell.col;
}

inline GridStore::Cell cellOfChild(int index)
{
    return GridStore::Cell{index % GridStore::ColCount, index / GridStore::ColCount};
}
