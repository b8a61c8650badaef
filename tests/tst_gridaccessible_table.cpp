/*
 * Checks the accessibility interface of the roster grid against the store behind it. A test builds
 * Forms from file bytes, reaches the grid through gridInterface() or table(), and compares what a
 * screen reader gets with what the store or the file holds. Two row numberings meet here: the
 * table leaves the header out, so table row 0 is store row 1, while select() and storeCell() take
 * store rows as (column, row). Cell interfaces are made on request, kept, and dropped again from
 * the event loop, so the tests that count them depend on when events are processed.
 */
#include "GridAccessibleFixture.h"

namespace {

// Column order matters: entry n is compared with column n's description and with child n of the
// table, the first four children being the header cells.
const QStringList headers = {QStringLiteral("Players Name"), QStringLiteral("Genre"), QStringLiteral("ICQ Number"),
                             QStringLiteral("Description")};

// The static_cast is unchecked, so this may be called only while a form exists whose grid
// interface really is a GridAccessible.
int keptCells()
{
    return static_cast<GridAccessible *>(gridInterface())->keptCellCount();
}

} // namespace

// The roster grid as a screen reader reads it: a table of the store's cells,
// their texts, the selection and where the cells are on screen.
class tst_GridAccessibleTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Has to come before any form is built, as the tests rely on accessibility being active.
        listenAsScreenReader();
        QVERIFY(QAccessible::isActive());
    }
    // Qt Test runs init() before each data row as well as each plain test, so nothing heard in one
    // row is left for the next.
    void init() { heard.clear(); }

    void tableReadsTheStore_data();
    void tableReadsTheStore();
    void cellsReadAsPainted_data();
    void cellsReadAsPainted();
    void selectedRowsAndColumns_data();
    void selectedRowsAndColumns();
    void currentCellOutlivesTrim();
    void cellsOutOfView_data();
    void cellsOutOfView();
};

void tst_GridAccessibleTable::tableReadsTheStore_data()
{
    addRecordCounts();
}

void tst_GridAccessibleTable::tableReadsTheStore()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    QAccessibleInterface *iface = gridInterface();
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Players"));
    QVERIFY(table());
    QCOMPARE(table()->columnCount(), 4);
    // RowCount() counts the header row, the table does not: six records give 7 store rows and 6
    // table rows.
    QCOMPARE(table()->rowCount(), grid().RowCount() - 1);
    QCOMPARE(table()->rowCount(), records);

    QElapsedTimer timer;
    timer.start();
    for (int col = 0; col < 4; ++col) {
        QCOMPARE(table()->columnDescription(col), headers[col]);
        QCOMPARE(iface->child(col)->role(), QAccessible::ColumnHeader);
        QCOMPARE(iface->child(col)->text(QAccessible::Name), headers[col]);
    }
    // k is a store row, so the table row is k - 1. Six records give rows 1, 4 and 6: first, middle
    // and last. Four headers and three rows of four come to 16 cells, which the limit of 20 below
    // leaves room for.
    for (const int k : {1, records / 2 + 1, records}) {
        QCOMPARE(rowTexts(k - 1), recordTexts(k));
        // cellAt() takes the row first, unlike the (column, row) points used elsewhere in these
        // tests.
        QAccessibleInterface *cell = table()->cellAt(k - 1, 2);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), k - 1);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0), iface->child(2));
        // The same object each time, found back by its index.
        const int index = iface->indexOfChild(cell);
        QCOMPARE(iface->child(index), cell);
        QCOMPARE(cell->parent(), iface);
    }
    // Table rows run from 0 to records - 1, so this asks for the first row past the end and must
    // get null.
    QVERIFY(!table()->cellAt(records, 0));
    // The header cells are children too, hence the extra row: six records make 7 * 4 = 28
    // children.
    QCOMPARE(iface->childCount(), (table()->rowCount() + 1) * 4);
    // Cells are made as they are asked for, never one per row.
    QVERIFY2(keptCells() <= 20, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));
    qInfo("%d records: headers and three rows read in %lld ms", records, timer.elapsed());

    // A screen reader reading the whole table makes no more than a few
    // screens' worth of cells live at once.
    timer.restart();
    int texts = 0;
    // Each interface is used at once and not held, because the processEvents() below may drop it.
    for (int i = 0; i < iface->childCount(); ++i) {
        texts += iface->child(i)->text(QAccessible::Name).isEmpty() ? 0 : 1;
        if (i % 4096 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // Holds because no cell of a numbered record is empty; one empty description would lower the
    // count.
    QCOMPARE(texts, 4 + records * 4);
    // The last stretch of the loop can leave up to 4095 more children read since events were last
    // processed, so they run once more before counting.
    QCoreApplication::processEvents();
    QVERIFY2(keptCells() <= 4096 * 2, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));
    qInfo("%d records: every cell read in %lld ms", records, timer.elapsed());
}

void tst_GridAccessibleTable::cellsReadAsPainted_data()
{
    // Raw file bytes, since the encoding is part of what is tested. The second field is a number
    // in the file and a name in the grid: 1 reads as Friend, 2 as Guild Member.
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB,1,7,caf\xC3\xA9") << QStringList{"Zoë", "Friend", "7", "café"};
    // 0xE9 followed by a comma is not valid UTF-8, so the text has to be read as Windows-1252,
    // where 0x93 and 0x94 are the curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("Jos\xE9,2,8,\x93quoted\x94")
                                  << QStringList{"José", "Guild Member", "8", "“quoted”"};
    // CR LF becomes one blank, not two, and so does a lone LF.
    QTest::newRow("line breaks as blanks")
        << QByteArray("Ann,3,9,one\r\ntwo\nthree") << QStringList{"Ann", "NPC", "9", "one two three"};
    QTest::newRow("long description cut as painted") << QByteArray("Bob,4,10,") + QByteArray(300, 'x')
                                                     << QStringList{"Bob", "Origin People", "10", QString(256, 'x')};
}

void tst_GridAccessibleTable::cellsReadAsPainted()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    // The 0xFF before the line break ends the record; without it the line breaks inside a
    // description could not be told from the record's end.
    Forms forms(savedHeader + record + "\xFF\r\n");
    QCOMPARE(rowTexts(0), texts);
}

void tst_GridAccessibleTable::selectedRowsAndColumns_data()
{
    // The selection as (column, store row) of the current cell and the
    // anchor, in a grid of six records; what is selected, in table rows.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    const QList<int> none;
    QTest::newRow("one cell") << QPoint(0, 1) << QPoint(0, 1) << none << none;
    // Columns 0 to 3 of store row 2 are covered, which is table row 1.
    QTest::newRow("one whole row") << QPoint(3, 2) << QPoint(0, 2) << QList<int>{1} << none;
    QTest::newRow("whole rows, current above the anchor")
        << QPoint(0, 2) << QPoint(3, 4) << QList<int>{1, 2, 3} << none;
    QTest::newRow("whole rows down to the last") << QPoint(3, 6) << QPoint(0, 4) << QList<int>{3, 4, 5} << none;
    QTest::newRow("whole rows short of the last") << QPoint(0, 1) << QPoint(3, 5) << QList<int>{0, 1, 2, 3, 4} << none;
    // The one range here that counts both as whole rows and as whole columns.
    QTest::newRow("every cell") << QPoint(3, 6) << QPoint(0, 1) << QList<int>{0, 1, 2, 3, 4, 5}
                                << QList<int>{0, 1, 2, 3};
    QTest::newRow("two whole columns") << QPoint(2, 6) << QPoint(1, 1) << none << QList<int>{1, 2};
    QTest::newRow("one whole column, current on top") << QPoint(3, 1) << QPoint(3, 6) << none << QList<int>{3};
    // Columns 1 and 2 stop at row 5 of 6, so they are not whole, and without columns 0 and 3 no
    // row is whole either.
    QTest::newRow("columns short of the last row") << QPoint(1, 1) << QPoint(2, 5) << none << none;
    QTest::newRow("columns not from the first row") << QPoint(1, 2) << QPoint(2, 6) << none << none;
    QTest::newRow("rows not from column 0") << QPoint(1, 2) << QPoint(3, 4) << none << none;
    QTest::newRow("rows short of the last column") << QPoint(0, 2) << QPoint(2, 4) << none << none;
}

void tst_GridAccessibleTable::selectedRowsAndColumns()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);
    Forms forms(numberedFile(6));
    select(current, anchor);

    QCOMPARE(table()->selectedRows(), rows);
    QCOMPARE(table()->selectedRowCount(), rows.size());
    QCOMPARE(table()->selectedColumns(), columns);
    QCOMPARE(table()->selectedColumnCount(), columns.size());
    // Starts at -1 and ends one past the last row: both lie outside the table and must answer
    // false.
    for (int row = -1; row <= table()->rowCount(); ++row) {
        QVERIFY2(table()->isRowSelected(row) == rows.contains(row), qPrintable(QStringLiteral("row %1").arg(row)));
    }
    for (int col = 0; col < table()->columnCount(); ++col) {
        QVERIFY2(table()->isColumnSelected(col) == columns.contains(col),
                 qPrintable(QStringLiteral("column %1").arg(col)));
    }
}

// A screen reader walking a long roster makes the table drop the cell
// interfaces it keeps; the one the reader is on must stay the same object.
void tst_GridAccessibleTable::currentCellOutlivesTrim()
{
    // 1500 records make 1501 * 4 = 6004 children, enough to pass the 4096 mark checked below.
    Forms forms(numberedFile(1500));
    // Ctrl+End makes the last column of record 1500 the current cell, which is the text expected
    // at the end.
    QTest::keyClick(widgetOf(Form1->PlayerGrid), Qt::Key_End, Qt::ControlModifier);
    QAccessibleInterface *focus = gridInterface()->focusChild();
    QVERIFY(focus);
    // The id is kept because the pointer must not be followed if the interface has been deleted;
    // looking up the id of a deleted interface gives null.
    const QAccessible::Id focusId = QAccessible::uniqueId(focus);

    QAccessibleInterface *iface = gridInterface();
    for (int i = 0; i < iface->childCount(); ++i) {
        iface->child(i)->text(QAccessible::Name);
    }
    // No events ran during the loop, so nothing has been dropped yet. Without this check the next
    // one could pass with no trim having happened.
    QVERIFY(keptCells() > 4096);
    QCoreApplication::processEvents();
    QVERIFY2(keptCells() < 4096, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));

    QAccessibleInterface *stillThere = QAccessible::accessibleInterface(focusId);
    QVERIFY(stillThere);
    QCOMPARE(stillThere, gridInterface()->focusChild());
    QCOMPARE(stillThere->text(QAccessible::Name), recordTexts(1500).at(3));
    QVERIFY(stillThere->state().focused);
}

void tst_GridAccessibleTable::cellsOutOfView_data()
{
    // A grid of 50 records scrolled to show the current cell; then a cell
    // (column, store row) and whether any of it is on screen.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("shown");
    QTest::newRow("in view") << QPoint(0, 1) << QPoint(1, 3) << true;
    // The header stays in view however far the rows are scrolled.
    QTest::newRow("header") << QPoint(0, 30) << QPoint(2, 0) << true;
    QTest::newRow("below the view") << QPoint(0, 1) << QPoint(0, 20) << false;
    QTest::newRow("the last row, below the view") << QPoint(0, 1) << QPoint(3, 50) << false;
    QTest::newRow("above the view") << QPoint(0, 30) << QPoint(0, 2) << false;
    // A cell cut off by the edge of the view still counts as shown.
    QTest::newRow("part of the last column") << QPoint(0, 1) << QPoint(3, 2) << true;
    QTest::newRow("column scrolled off to the left") << QPoint(3, 1) << QPoint(0, 1) << false;
}

void tst_GridAccessibleTable::cellsOutOfView()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, cell);
    QFETCH(bool, shown);
    Forms forms(numberedFile(50));
    select(current);
    GridView *view = widgetOf(Form1->PlayerGrid);
    // storeCell() takes the column and the store row, so row 0 reaches the header, which cellAt()
    // leaves out.
    QAccessibleInterface *iface = static_cast<GridAccessible *>(gridInterface())->storeCell({cell.x(), cell.y()});
    QVERIFY(iface);

    QCOMPARE(iface->state().offscreen, !shown);
    const QRect rect = iface->rect();
    if (shown) {
        // Within the grid on screen, and found back there by its middle.
        const QRect area(view->cellArea()->mapToGlobal(QPoint(0, 0)), view->cellArea()->size());
        QVERIFY(!rect.isEmpty());
        // Also requires the rectangle of a partly visible cell to be clipped to the view.
        QVERIFY(area.contains(rect));
        // childAt() takes screen coordinates, as rect() gives them, and must return the same
        // object, not an equal one.
        QCOMPARE(gridInterface()->childAt(rect.center().x(), rect.center().y()), iface);
    } else {
        QVERIFY(rect.isEmpty());
    }
}

QTEST_MAIN(tst_GridAccessibleTable)
#include "tst_gridaccessible_table.moc"
