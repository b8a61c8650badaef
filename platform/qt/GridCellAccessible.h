#pragma once

#include "GridStore.h"

#include <QAccessible>
#include <QPointer>

class GridAccessible;
class GridView;

// One cell of the grid to assistive technology, or a column header for the
// store's row 0. It holds its position only; its text and state are the
// store's at that position when asked. GridAccessible makes and keeps them.
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    GridCellAccessible(GridView *view, GridStore::Cell cell);

    GridStore::Cell cell() const { return m_cell; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;

    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_cell.col; }
    int rowIndex() const override { return m_cell.row - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    GridAccessible *grid() const;

    QPointer<GridView> m_view;
    GridStore::Cell m_cell;
};
