/*
 * Presents one grid position to assistive technology, looking up text, place and state through the
 * view each time it is asked. The position counts store rows, so row 0 takes the header's role and
 * the table interface sees row - 1. The view pointer turns null when the widget is destroyed, so
 * the methods that answer with text, geometry or state test it before they use the store or the
 * table.
 */
#include "GridCellAccessible.h"

#include "CellText.h"
#include "QtText.h"
#include "GridAccessible.h"
#include "GridView.h"

GridCellAccessible::GridCellAccessible(GridView *view, GridStore::Cell cell)
    : m_view(view)
    , m_cell(cell)
{
}

GridAccessible *GridCellAccessible::grid() const
{
    return static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(m_view));
}

QAccessibleInterface *GridCellAccessible::table() const
{
    return grid();
}

bool GridCellAccessible::isValid() const
{
    // A position outlives its row when the store shrinks: with 10 rows left, a cell of row 10 is
    // no longer valid.
    return m_view && m_cell.row < m_view->store().RowCount();
}

QWindow *GridCellAccessible::window() const
{
    return m_view ? grid()->window() : nullptr;
}

QAccessibleInterface *GridCellAccessible::parent() const
{
    return table();
}

QString GridCellAccessible::text(QAccessible::Text t) const
{
    if (!m_view) {
        return QString();
    }
    if (t == QAccessible::Name) {
        return qtText(cellLine(m_view->store().cell(m_cell.col, m_cell.row)));
    }
    if (t != QAccessible::Description) {
        return QString();
    }
    // A blank row's first cell says how many players there are, so that
    // the current cell of an empty roster, or the row past the last player,
    // is not silent: screen readers read a nameless cell's description.
    if (m_cell.col == 0 && m_cell.row > 0 && m_view->recordCount && m_cell.row > m_view->recordCount()) {
        // With 3 players, row 3 falls through to the note below and row 4 comes here; in an empty
        // roster row 1 does.
        return grid()->text(QAccessible::Description);
    }
    return grid()->savedRecordNote(m_cell);
}

QRect GridCellAccessible::rect() const
{
    if (!m_view) {
        return QRect();
    }
    // A cell cut off by the area's edge reports just its visible part, and one scrolled away
    // reports a null rectangle, which state() turns into invisible and offscreen.
    const QRect shown = m_view->cellRect(m_cell).intersected(m_view->cellArea()->rect());
    if (shown.isEmpty()) {
        return QRect();
    }
    return QRect(m_view->cellArea()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::Role GridCellAccessible::role() const
{
    return m_cell.row == 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
}

QAccessible::State GridCellAccessible::state() const
{
    QAccessible::State state;
    if (!m_view) {
        state.invalid = true;
        return state;
    }
    if (rect().isEmpty()) {
        state.invisible = true;
        state.offscreen = true;
    }
    if (m_cell.row > 0) {
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        state.focused = m_view->hasFocus() && m_view->store().current() == m_cell;
    }
    return state;
}

void *GridCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // A header gets null here, as its row index in the table would be -1. The cast matters: the
    // second base class lies at another address than the object itself.
    if (type == QAccessible::TableCellInterface && m_cell.row > 0) {
        return static_cast<QAccessibleTableCellInterface *>(this);
    }
    return nullptr;
}

bool GridCellAccessible::isSelected() const
{
    if (!m_view) {
        return false;
    }
    const GridStore::Rect selection = m_view->store().selection();
    return m_cell.col >= selection.left && m_cell.col <= selection.right && m_cell.row >= selection.top
        && m_cell.row <= selection.bottom;
}

QList<QAccessibleInterface *> GridCellAccessible::columnHeaderCells() const
{
    return {grid()->storeCell({m_cell.col, 0})};
}
