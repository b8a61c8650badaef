/*
 * Presents the grid to screen readers as a table whose cell interfaces are made on demand.
 * storeCell keeps their ids in m_cells by child index, so asking twice for a cell gives the same
 * interface while it is kept. Removed rows and resets drop the cells past the end, and a deferred
 * pass trims the rest when too many have gathered. The factory that creates the table object has
 * to be installed before Qt is first asked about the grid.
 */
#include "GridAccessible.h"

#include "GridCellAccessible.h"
#include "GridChildren.h"
#include "GridView.h"

#include <QFrame>
#include <QTimer>

namespace {

// Past this many kept cell interfaces the ones a screen reader is not on are
// dropped: a few screens of the grid.
constexpr int KeptCells = 4096;

// Qt asks with the object's own class name first and then with those of its base classes; null
// leaves the object to the other factories.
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
        // FormWindow declares no meta-object of its own, so a dialog form arrives under the name
        // QWidget.
        auto *window = static_cast<QWidget *>(object);
        if (window->isWindow() && window->windowType() == Qt::Dialog) {
            return new QAccessibleWidget(window, QAccessible::Dialog);
        }
    }
    return nullptr;
}

} // namespace

GridAccessible::GridAccessible(GridView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{
}

GridAccessible::~GridAccessible()
{
    // The map holds only ids; the interfaces belong to Qt's cache and are deleted through it.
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
    // recordCount is a callback that may be unset; the description then comes from the base class.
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
    // value gives 0 for a cell not in the map, and 0 is no valid id.
    if (const QAccessible::Id id = m_cells.value(index)) {
        return QAccessible::accessibleInterface(id);
    }
    auto *made = new GridCellAccessible(view(), cell);
    // Registering hands the interface to Qt's cache and yields the id by which it is found and
    // deleted later.
    m_cells.insert(index, QAccessible::registerAccessibleInterface(made));
    if (m_cells.size() > KeptCells && !m_dropPending) {
        // Not now: the caller may be holding cells it was just given.
        m_dropPending = true;
        // The view is the timer's context, so nothing runs once it is destroyed. The table is
        // looked up again rather than captured, since this object may be gone by then. The pass
        // keeps row 0 and the current cell.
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
    // Only negative indexes are stopped here; storeCell turns away those past the last row.
    return index < 0 ? nullptr : storeCell(cellOfChild(index));
}

int GridAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *cell = dynamic_cast<const GridCellAccessible *>(child);
    // A cell of another grid is no child of this one and gives -1.
    return cell && cell->table() == this ? childIndex(cell->cell()) : -1;
}

QAccessibleInterface *GridAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates and is mapped to the cell area before the lookup.
    const GridStore::Cell at = view()->cellAt(view()->cellArea()->mapFromGlobal(QPoint(x, y)));
    return at.col < 0 || at.row < 0 ? nullptr : storeCell(at);
}

QAccessibleInterface *GridAccessible::focusChild() const
{
    return view()->hasFocus() ? storeCell(view()->store().current()) : nullptr;
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent *event)
{
    if (event->modelChangeType() == QAccessibleTableModelChangeEvent::RowsRemoved
        || event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset) {
        // The store must already have its new row count: with 8 rows left, cells of rows 8 and up
        // go and those of rows 0 to 7 stay.
        dropCells(view()->store().RowCount(), false);
    }
}

QString GridAccessible::savedRecordNote(GridStore::Cell cell) const
{
    return cell == m_noteCell ? m_note : QString();
}

// Both bounds are inclusive. erase returns the next entry, so the loop advances itself only past
// cells it keeps.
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
    // Lets storeCell schedule the next trim.
    m_dropPending = false;
    const int currentIndex = childIndex(view()->store().current());
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // Child indexes run row by row, so all keys below fromRow * ColCount lie in earlier rows;
        // a fromRow of 1 keeps just row 0, besides the current cell if asked.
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
    // Each form calls this while it is built; only the first call installs the factory.
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleFactory);
        installed = true;
    }
}
