#pragma once

#include "GridStore.h"

#include <QAccessibleWidget>
#include <QHash>

class GridView;

// The roster grid as a table to assistive technology. The header row is the
// column headers and table row r is the store's row r + 1. Every text is
// read from the store when asked, as the grid paints it; nothing is copied.
// A cell's interface is made when it is first asked for and kept, so that a
// screen reader sees the same object each time; the kept ones are dropped
// when their row goes and, past a few screens' worth, at the next turn of
// the event loop, so reading a long roster does not pile them up.
// Rows, columns and the selection as a table are in GridAccessibleTable.cpp;
// what the grid announces is in GridAnnouncements.cpp.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit GridAccessible(GridView *view);
    ~GridAccessible() override;

    // The cell interfaces kept at this moment: the few asked for, never one
    // per row.
    int keptCellCount() const { return int(m_cells.size()); }

    void *interface_cast(QAccessible::InterfaceType type) override;
    // The description says how many players the roster holds: the table's
    // rows include the blank ones below the records.
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override { return GridStore::ColCount; }
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    // The selection is the user's to make, with the mouse and the keys.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

    GridView *view() const;
    // The interface of the store's cell, the header row included.
    QAccessibleInterface *storeCell(GridStore::Cell cell) const;
    // What the current cell tells, as its description, of a record saved
    // while the grid had no focus; empty for any other cell.
    QString savedRecordNote(GridStore::Cell cell) const;

private:
    void dropCells(int fromRow, bool keepCurrent);
    void dropRows(int firstRow, int lastRow);

    mutable QHash<int, QAccessible::Id> m_cells; // by child index
    mutable bool m_dropPending = false;
    GridStore::Cell m_announcedCurrent{-1, -1};
    QString m_announcedDescription;
    int m_savedAwayRow = -1;
    GridStore::Cell m_noteCell{-1, -1};
    QString m_note;

    friend void announceSelection(GridView *view);
    friend void announceCells(GridView *view, int firstRow, int lastRow);
    friend void announceRecordCount(GridView *view);
    friend void announceFocus(GridView *view);
};

// Registers the grid's table interface, the dialog role of the secondary
// windows and the separator role of drawn lines; the windows' creation
// calls it.
void installAccessibility();

// What the grid tells assistive technology, from its store's observer hooks.
void announceRowCount(GridView *view, int oldCount, int newCount);
void announceCells(GridView *view, int firstRow, int lastRow);
void announceSelection(GridView *view);
void announceFocus(GridView *view);
void announceRecordCount(GridView *view);
