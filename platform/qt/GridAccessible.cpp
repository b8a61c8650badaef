#include "GridAccessible.h"

#include "CellText.h"
#include "GridCellAccessible.h"
#include "GridView.h"

#include <QFrame>
#include <QTimer>

#include <algorithm>

namespace {

// Past this many kept cell interfaces the ones a screen reader is not on are
// dropped: a few screens of the grid.
constexpr int KeptCells = 4096;

int childIndex(GridStore::Cell cell)
{
    return cell.row * GridStore::ColCount + cell.col;
}

GridStore::Cell cellOfChild(int index)
{
    return GridStore::Cell{index % GridStore::ColCount, index / GridStore::ColCount};
}

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("GridView")) {
        if (auto *view = qobject_cast<GridView *>(object)) {
            return new GridAccessible(view);
        }
    }
    // A line drawn between parts of a window is no control.
    if (className == QLatin1String("QFrame")) {
        auto *frame = static_cast<QFrame *>(object);
        if (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine) {
            return new QAccessibleWidget(frame, QAccessible::Separator);
        }
    }
    // The editor and the about window are plain widgets that the window
    // manager treats as dialogs (so that Esc and Enter keep their meaning in
    // them); to a screen reader they are dialogs too.
    if (className == QLatin1String("QWidget") && object->isWidgetType()) {
        auto *window = static_cast<QWidget *>(object);
        if (window->isWindow() && window->windowType() == Qt::Dialog) {
            return new QAccessibleWidget(window, QAccessible::Dialog);
        }
    }
    return nullptr;
}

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

GridAccessible::GridAccessible(GridView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{
}

GridAccessible::~GridAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_cells)) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

GridView *GridAccessible::view() const
{
    return static_cast<GridView *>(widget());
}

void *GridAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface *>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString GridAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Description || !view()->recordCount) {
        return QAccessibleWidget::text(t);
    }
    const int count = view()->recordCount();
    if (count == 0) {
        return QStringLiteral("No players");
    }
    return count == 1 ? QStringLiteral("1 player") : QStringLiteral("%1 players").arg(count);
}

QAccessible::State GridAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = true;
    state.extSelectable = true;
    return state;
}

int GridAccessible::childCount() const
{
    return view()->store().RowCount() * GridStore::ColCount;
}

QAccessibleInterface *GridAccessible::storeCell(GridStore::Cell cell) const
{
    if (cell.col < 0 || cell.col >= GridStore::ColCount || cell.row < 0 || cell.row >= view()->store().RowCount()) {
        return nullptr;
    }
    const int index = childIndex(cell);
    if (const QAccessible::Id id = m_cells.value(index)) {
        return QAccessible::accessibleInterface(id);
    }
    auto *made = new GridCellAccessible(view(), cell);
    m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
    if (m_cells.size() > KeptCells && !m_dropPending) {
        // Not now: the caller may be holding cells it was just given.
        m_dropPending = true;
        QTimer::singleShot(0, view(), [view = view()] {
            if (auto *table = static_cast<GridAccessible *>(QAccessible::queryAccessibleInterface(view))) {
                table->dropCells(1, true);
            }
        });
    }
    return made;
}

QAccessibleInterface *GridAccessible::child(int index) const
{
    return index < 0 ? nullptr : storeCell(cellOfChild(index));
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const GridCellAccessible *>(child);
    return cell && cell->table() == this ? childIndex(cell->cell()) : -1;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    const GridStore::Cell at = view()->cellAt(view()->cellArea()->mapFromGlobal(QPoint(x, y)));
    return at.col < 0 || at.row < 0 ? nullptr : storeCell(at);
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    return view()->hasFocus() ? storeCell(view()->store().current()) : nullptr;
}

QAccessibleInterface *GridAccessible::cellAt(int row, int column) const
{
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
    return cellLine(view()->store().cell(column, 0));
}

int GridAccessible::selectedCellCount() const
{
    const GridStore::Rect selection = view()->store().selection();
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
    return column >= selection.left && column <= selection.right && selection.top <= 1
        && selection.bottom >= rowCount();
}

bool GridAccessible::isRowSelected(int row) const
{
    const GridStore::Rect selection = view()->store().selection();
    return row + 1 >= selection.top && row + 1 <= selection.bottom && selection.left == 0
        && selection.right == GridStore::ColCount - 1;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved
        || event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        dropCells(view()->store().RowCount(), false);
    }
}

QString GridAccessible::savedRecordNote(GridStore::Cell cell) const
{
    return cell == m_noteCell ? m_note : QString();
}

void GridAccessible::dropRows(int firstRow, int lastRow)
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const int row = cellOfChild(it.key()).row;
        if (row >= firstRow && row <= lastRow) {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
}

void GridAccessible::dropCells(int fromRow, bool keepCurrent)
{
    m_dropPending = false;
    const int currentIndex = childIndex(view()->store().current());
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        const bool kept = it.key() < fromRow * GridStore::ColCount || (keepCurrent && it.key() == currentIndex);
        if (kept) {
            ++it;
        } else {
            QAccessible::deleteAccessibleInterface(it.value());
            it = m_cells.erase(it);
        }
    }
}

void installAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleFactory);
        installed = true;
    }
}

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
        const QString field = cellLine(view->store().cell(col, savedRow));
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
