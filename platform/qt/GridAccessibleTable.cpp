/*
 * Answers a screen reader's questions about rows, columns and the selection, reading the store
 * afresh on each call. The store gives the selection as one rectangle with inclusive edges in its
 * own rows, where 0 is the header, so table rows are converted by adding or taking 1. The lists
 * and counts of whole rows and columns rest on isRowSelected() and isColumnSelected().
 */
#include "GridAccessible.h"

#include "CellText.h"
#include "QtText.h"
#include "GridView.h"

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
    // A negative row is turned away first, because -1 would become store row 0 and hand out a
    // header as a cell.
    return row < 0 ? nullptr : storeCell({column, row + 1});
}

int GridAccessible::rowCount() const
{
    return view()->store().RowCount() - 1;
}

QString GridAccessible::columnDescription(int column) const
{
    if (column < 0 || column >= GridStore::ColCount) {
        return QString();
    }
    return qtText(cellLine(view()->store().cell(column, 0)));
}

int GridAccessible::selectedCellCount() const
{
    const GridStore::Rect selection = view()->store().selection();
    // Both edges count: columns 1 to 3 and rows 2 to 5 give 3 * 4 = 12 cells.
    return (selection.right - selection.left + 1) * (selection.bottom - selection.top + 1);
}

QList<QAccessibleInterface *> GridAccessible::selectedCells() const
{
    const GridStore::Rect selection = view()->store().selection();
    QList<QAccessibleInterface *> cells;
    for (int row = selection.top; row <= selection.bottom; ++row) {
        for (int col = selection.left; col <= selection.right; ++col) {
            cells.append(storeCell({col, row}));
        }
    }
    return cells;
}

int GridAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int GridAccessible::selectedRowCount() const
{
    const GridStore::Rect selection = view()->store().selection();
    // The rectangle spans the same columns in each of its rows, so its top row answers for all of
    // them.
    return isRowSelected(selection.top - 1) ? selection.bottom - selection.top + 1 : 0;
}

QList<int> GridAccessible::selectedColumns() const
{
    QList<int> columns;
    for (int col = 0; col < GridStore::ColCount; ++col) {
        if (isColumnSelected(col)) {
            columns.append(col);
        }
    }
    return columns;
}

QList<int> GridAccessible::selectedRows() const
{
    const GridStore::Rect selection = view()->store().selection();
    QList<int> rows;
    if (isRowSelected(selection.top - 1)) {
        for (int row = selection.top; row <= selection.bottom; ++row) {
            rows.append(row - 1);
        }
    }
    return rows;
}

bool GridAccessible::isColumnSelected(int column) const
{
    const GridStore::Rect selection = view()->store().selection();
    // With 11 store rows rowCount() is 10, which is also the last store row, so a selection from
    // row 1 to row 10 covers the column.
    return column >= selection.left && column <= selection.right && selection.top <= 1
        && selection.bottom >= rowCount();
}

bool GridAccessible::isRowSelected(int row) const
{
    const GridStore::Rect selection = view()->store().selection();
    return row + 1 >= selection.top && row + 1 <= selection.bottom && selection.left == 0
        && selection.right == GridStore::ColCount - 1;
}
