#include "GridAccessibleFixture.h"

namespace {

// The cell the last event of `type` named, as (column, table row).
QPoint cellHeard(QAccessible::Event type)
{
    for (qsizetype i = heard.size() - 1; i >= 0; --i) {
        if (heard[i].type == type && heard[i].child >= 0) {
            QAccessibleTableCellInterface *cell = gridInterface()->child(heard[i].child)->tableCellInterface();
            return cell ? QPoint(cell->columnIndex(), cell->rowIndex()) : QPoint(-1, -1);
        }
    }
    return QPoint(-1, -1);
}

QPoint focusedCell()
{
    return cellHeard(QAccessible::Focus);
}

bool heardChange(QAccessibleTableModelChangeEvent::ModelChangeType change, int row)
{
    for (const Heard &h : heard) {
        if (h.type == QAccessible::TableModelChanged && h.change == change && h.firstRow <= row && row <= h.lastRow) {
            return true;
        }
    }
    return false;
}

} // namespace

// What the roster grid tells a screen reader: the current cell's moves and
// the rows that come, go and move up.
class tst_GridAccessibleHeard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        listenAsScreenReader();
        QVERIFY(QAccessible::isActive());
    }
    void init() { heard.clear(); }

    void rowsComeAndGo_data();
    void rowsComeAndGo();
    void currentCellIsHeard_data();
    void currentCellIsHeard();
    void rowsMovedUpAreHeard();
    void rangeKeepsCurrentCellHeard();
    void focusedOnlyWithTheGrid();
};

void tst_GridAccessibleHeard::rowsComeAndGo_data()
{
    addRecordCounts();
}

void tst_GridAccessibleHeard::rowsComeAndGo()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    const int rowsBefore = table()->rowCount();

    // A player added through the editor is a new row at the end.
    clickOn(widgetOf(Form1->SpeedButton1));
    QVERIFY(Form2->isVisible());
    QTest::keyClicks(widgetOf(Form2->Edit1), QStringLiteral("Zed"));
    QTest::keyClicks(widgetOf(Form2->Edit2), QStringLiteral("42"));
    clickOn(widgetOf(Form2->SpeedButton1));
    QVERIFY(!Form2->isVisible());
    QCOMPARE(table()->rowCount(), rowsBefore + 1);
    QCOMPARE(cellName(records, 0), QStringLiteral("Zed"));
    QCOMPARE(cellName(records, 2), QStringLiteral("42"));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::RowsInserted, rowsBefore));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::DataChanged, records));

    // Deleting the first record moves the others up and the row count back.
    const QAccessible::Id lastRowCell = QAccessible::uniqueId(table()->cellAt(rowsBefore, 0));
    heard.clear();
    select(QPoint(0, 1));
    clickOn(widgetOf(Form1->SpeedButton3));
    QCOMPARE(table()->rowCount(), rowsBefore);
    QCOMPARE(rowTexts(0), recordTexts(2));
    QCOMPARE(cellName(records - 1, 0), QStringLiteral("Zed"));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::DataChanged, 0));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::RowsRemoved, rowsBefore));
    // The interface of the row that went is gone with it.
    QVERIFY(!QAccessible::accessibleInterface(lastRowCell));
    QVERIFY(!table()->cellAt(rowsBefore, 0));
    QCOMPARE(gridInterface()->indexOfChild(table()->cellAt(rowsBefore - 1, 0)), rowsBefore * 4);
}

void tst_GridAccessibleHeard::currentCellIsHeard_data()
{
    addRecordCounts();
}

void tst_GridAccessibleHeard::currentCellIsHeard()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    GridView *view = widgetOf(Form1->PlayerGrid);
    QVERIFY(view->hasFocus());

    struct Move
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint cell; // column, table row
    };
    const QList<Move> moves = {
        {Qt::Key_Down, {}, {0, 1}},
        {Qt::Key_Right, {}, {1, 1}},
        {Qt::Key_End, Qt::ControlModifier, {3, table()->rowCount() - 1}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
    };
    for (const Move &move : moves) {
        heard.clear();
        QTest::keyClick(view, move.key, move.modifiers);
        QCOMPARE(focusedCell(), move.cell);
        QAccessibleInterface *focus = gridInterface()->focusChild();
        QVERIFY(focus && focus->state().focused);
        QCOMPARE(focus->tableCellInterface()->rowIndex(), move.cell.y());
        QCOMPARE(focus->tableCellInterface()->columnIndex(), move.cell.x());
        QCOMPARE(table()->selectedCellCount(), 1);
        QCOMPARE(table()->selectedCells().value(0), focus);
    }
    // A range: Shift+Down keeps the anchor, both rows are selected.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(focusedCell(), QPoint(0, 1));
    QCOMPARE(table()->selectedCellCount(), 2);
    QVERIFY(table()->cellAt(0, 0)->tableCellInterface()->isSelected());
    QVERIFY(!table()->cellAt(0, 1)->tableCellInterface()->isSelected());
    QCOMPARE(rowTexts(1), recordTexts(2));
}

// Deleting the first of six records leaves the row count as it was: what
// tells the screen reader of the rows that moved up is the change of their
// cells.
void tst_GridAccessibleHeard::rowsMovedUpAreHeard()
{
    Forms forms(numberedFile(6));
    select(QPoint(0, 1));
    heard.clear();
    clickOn(widgetOf(Form1->SpeedButton3));
    QCOMPARE(table()->rowCount(), 6);
    QCOMPARE(rowTexts(0), recordTexts(2));
    QCOMPARE(rowTexts(5), QStringList(4, QString()));
    for (int row = 0; row <= 5; ++row) {
        QVERIFY2(heardChange(QAccessibleTableModelChangeEvent::DataChanged, row), qPrintable(QString::number(row)));
    }
}

// With Shift the anchor stays behind; the reader follows the cell that moves.
void tst_GridAccessibleHeard::rangeKeepsCurrentCellHeard()
{
    Forms forms(numberedFile(10));
    GridView *view = widgetOf(Form1->PlayerGrid);
    QVERIFY(view->hasFocus());
    select(QPoint(1, 3));

    struct Move
    {
        Qt::Key key;
        QPoint cell; // column, table row
    };
    const QList<Move> moves = {
        {Qt::Key_Down, {1, 3}}, {Qt::Key_Right, {2, 3}}, {Qt::Key_Down, {2, 4}}, {Qt::Key_Up, {2, 3}},
        {Qt::Key_Up, {2, 2}},   {Qt::Key_Up, {2, 1}},    {Qt::Key_Left, {1, 1}},
    };
    for (const Move &move : moves) {
        heard.clear();
        QTest::keyClick(view, move.key, Qt::ShiftModifier);
        QCOMPARE(grid().anchor(), (GridStore::Cell{1, 3}));
        QCOMPARE(focusedCell(), move.cell);
        QCOMPARE(cellHeard(QAccessible::Selection), move.cell);
        QAccessibleInterface *focus = gridInterface()->focusChild();
        QVERIFY(focus && focus->state().focused);
        QCOMPARE(QPoint(focus->tableCellInterface()->columnIndex(), focus->tableCellInterface()->rowIndex()),
                 move.cell);
    }
}

// The current cell is the focus only while the grid has it: with the focus in
// the Description box the reader stays there, also when a Delete moves the
// current cell.
void tst_GridAccessibleHeard::focusedOnlyWithTheGrid()
{
    Forms forms(numberedFile(8));
    select(QPoint(0, 8));
    QVERIFY(widgetOf(Form1->PlayerGrid)->hasFocus());
    QVERIFY(table()->cellAt(7, 0)->state().focused);

    widgetOf(Form1->Description)->setFocus();
    QVERIFY(widgetOf(Form1->Description)->hasFocus());
    QVERIFY(!table()->cellAt(7, 0)->state().focused);
    QVERIFY(!gridInterface()->focusChild());

    heard.clear();
    clickOn(widgetOf(Form1->SpeedButton3));
    QCOMPARE(table()->rowCount(), 7);
    QCOMPARE(grid().current(), (GridStore::Cell{0, 7}));
    QVERIFY(widgetOf(Form1->Description)->hasFocus());
    QCOMPARE(focusedCell(), QPoint(-1, -1));
    QVERIFY(!table()->cellAt(6, 0)->state().focused);
    QVERIFY(!gridInterface()->focusChild());

    // Back in the grid, the reader is told where the current cell is now,
    // once the grid's own focus has been announced.
    widgetOf(Form1->PlayerGrid)->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(focusedCell(), QPoint(0, 6), 2000);
    QVERIFY(table()->cellAt(6, 0)->state().focused);
}

QTEST_MAIN(tst_GridAccessibleHeard)
#include "tst_gridaccessible_heard.moc"
