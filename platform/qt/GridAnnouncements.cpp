#include "GridAccessible.h"

#include "CellText.h"
#include "QtText.h"
#include "GridChildren.h"
#include "GridView.h"

#include <QTimer>

#include <algorithm>

namespace {

// The grid's table, when a screen reader listens; without one nothing is
// made or sent.
GridAccessible *tableOf(GridView *view)
{
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    return static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(view));
}

} // namespace

void announceRowCount(GridView *view, int oldCount, int newCount)
{
    if (!tableOf(view)) {
        return;
    }
    // Table rows are the store's rows less the header.
    const bool added = newCount > oldCount;
    QAccessibleTableModelChangeEvent event(
        view, added ? QAccessibleTableModelChangeEvent::RowsInserted : QAccessibleTableModelChangeEvent::RowsRemoved);
    event.setFirstRow(std::min(oldCount, newCount) - 1);
    event.setLastRow(std::max(oldCount, newCount) - 2);
    QAccessible::updateAccessibility(&event);
}

void announceCells(GridView *view, int firstRow, int lastRow)
{
    GridAccessible *table = tableOf(view);
    if (!table) {
        return;
    }
    // A cell that now shows another record is another object to a screen
    // reader, which keeps what it read of the old one: the current cell is
    // announced afresh, so a Delete or a Save under it is heard.
    table->dropRows(firstRow, lastRow);
    QAccessibleTableModelChangeEvent event(view, QAccessibleTableModelChangeEvent::DataChanged);
    event.setFirstRow(std::max(firstRow - 1, 0));
    event.setLastRow(std::max(lastRow - 1, 0));
    QAccessible::updateAccessibility(&event);
    const int currentRow = view->store().current().row;
    if (currentRow >= firstRow && currentRow <= lastRow) {
        announceFocus(view);
    } else if (view->isVisible() && !view->hasFocus()) {
        // Saved from the editor into another row: told when the focus
        // comes back, since no cell of it is current.
        table->m_savedAwayRow = firstRow;
    }
    // The roster counts its players once the operation that changed the
    // cells is done.
    QTimer::singleShot(0, view, [view] { announceRecordCount(view); });
}

void announceSelection(GridView *view)
{
    GridAccessible *table = tableOf(view);
    if (!table) {
        return;
    }
    const GridStore::Cell current = view->store().current();
    if (current != std::exchange(table->m_announcedCurrent, current)) {
        table->m_note.clear();
        announceFocus(view);
    }
    QAccessibleEvent event(view, QAccessible::Selection);
    event.setChild(childIndex(current));
    QAccessible::updateAccessibility(&event);
}

void announceFocus(GridView *view)
{
    GridAccessible *table = tableOf(view);
    if (!table || !view->hasFocus()) {
        return;
    }
    const GridStore::Cell current = view->store().current();
    QAccessibleEvent event(view, QAccessible::Focus);
    event.setChild(childIndex(current));
    QAccessible::updateAccessibility(&event);
    const int savedRow = std::exchange(table->m_savedAwayRow, -1);
    if (savedRow < 0 || savedRow >= view->store().RowCount()) {
        return;
    }
    QStringList fields;
    for (int col = 0; col < GridStore::ColCount; ++col) {
        const QString field = qtText(cellLine(view->store().cell(col, savedRow)));
        if (!field.isEmpty()) {
            fields.append(field);
        }
    }
    table->m_noteCell = current;
    table->m_note = QStringLiteral("Saved: %1.").arg(fields.join(QStringLiteral(". ")));
    QAccessibleEvent note(view, QAccessible::DescriptionChanged);
    note.setChild(childIndex(current));
    QAccessible::updateAccessibility(&note);
}

void announceRecordCount(GridView *view)
{
    GridAccessible *table = tableOf(view);
    if (!table) {
        return;
    }
    const QString description = table->text(QAccessible::Description);
    if (description != std::exchange(table->m_announcedDescription, description)) {
        QAccessibleEvent event(view, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}
