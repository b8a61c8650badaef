#include "FormsFixture.h"

#include "GridAccessible.h"
#include "Roster.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QtTest>

namespace {

const QStringList headers = {QStringLiteral("Players Name"), QStringLiteral("Genre"), QStringLiteral("ICQ Number"),
                             QStringLiteral("Description")};

// What assistive technology was told, as (event type, child) pairs; the
// child is the cell an event names, -1 for the whole table.
struct Heard
{
    QAccessible::Event type;
    int child;
    QAccessibleTableModelChangeEvent::ModelChangeType change;
    int firstRow;
    int lastRow;
};
QList<Heard> heard;

void listen(QAccessibleEvent *event)
{
    Heard h{event->type(), event->child(), QAccessibleTableModelChangeEvent::ModelReset, -1, -1};
    if (event->type() == QAccessible::TableModelChanged) {
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        h.change = change->modelChangeType();
        h.firstRow = change->firstRow();
        h.lastRow = change->lastRow();
    }
    heard.append(h);
}

QAccessibleInterface *gridInterface()
{
    return QAccessible::queryAccessibleInterface(Form1->PlayerGrid);
}

QAccessibleTableInterface *table()
{
    return gridInterface()->tableInterface();
}

int keptCells()
{
    return static_cast<GridAccessible *>(gridInterface())->keptCellCount();
}

QString cellName(int row, int col)
{
    QAccessibleInterface *cell = table()->cellAt(row, col);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// Record k of numberedFile as the grid shows it.
QStringList recordTexts(int k)
{
    return {QStringLiteral("Player %1").arg(k), QString::fromStdString(CategoryNames[std::size_t((k - 1) % 6)]),
            QString::number(k) + QStringLiteral("000"), QStringLiteral("about %1").arg(k)};
}

QStringList rowTexts(int row)
{
    QStringList texts;
    for (int col = 0; col < table()->columnCount(); ++col) {
        texts.append(cellName(row, col));
    }
    return texts;
}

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

// The roster grid as a screen reader reads it: a table of the store's cells,
// told of the current cell's moves and of rows that come and go.
class tst_GridAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QAccessible::installUpdateHandler(listen);
        // As when a screen reader runs: the grid tells of its changes and
        // Qt hands the table its model changes.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    void init() { heard.clear(); }

    void tableReadsTheStore_data();
    void tableReadsTheStore();
    void cellsReadAsPainted_data();
    void cellsReadAsPainted();
    void rowsComeAndGo_data();
    void rowsComeAndGo();
    void currentCellIsHeard_data();
    void currentCellIsHeard();
    void rowsMovedUpAreHeard();
    void selectedRowsAndColumns_data();
    void selectedRowsAndColumns();
    void rangeKeepsCurrentCellHeard();
    void currentCellOutlivesTrim();
    void focusedOnlyWithTheGrid();
    void cellsOutOfView_data();
    void cellsOutOfView();
};

void tst_GridAccessible::tableReadsTheStore_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("10 records") << 10;
    QTest::newRow("100000 records") << 100000;
}

void tst_GridAccessible::tableReadsTheStore()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    QAccessibleInterface *iface = gridInterface();
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Players"));
    QVERIFY(table());
    QCOMPARE(table()->columnCount(), 4);
    QCOMPARE(table()->rowCount(), grid().RowCount() - 1);
    QCOMPARE(table()->rowCount(), records);

    QElapsedTimer timer;
    timer.start();
    for (int col = 0; col < 4; ++col) {
        QCOMPARE(table()->columnDescription(col), headers[col]);
        QCOMPARE(iface->child(col)->role(), QAccessible::ColumnHeader);
        QCOMPARE(iface->child(col)->text(QAccessible::Name), headers[col]);
    }
    for (const int k : {1, records / 2 + 1, records}) {
        QCOMPARE(rowTexts(k - 1), recordTexts(k));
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
    QVERIFY(!table()->cellAt(records, 0));
    QCOMPARE(iface->childCount(), (table()->rowCount() + 1) * 4);
    // Cells are made as they are asked for, never one per row.
    QVERIFY2(keptCells() <= 20, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));
    qInfo("%d records: headers and three rows read in %lld ms", records, timer.elapsed());

    // A screen reader reading the whole table makes no more than a few
    // screens' worth of cells live at once.
    timer.restart();
    int texts = 0;
    for (int i = 0; i < iface->childCount(); ++i) {
        texts += iface->child(i)->text(QAccessible::Name).isEmpty() ? 0 : 1;
        if (i % 4096 == 0) {
            QCoreApplication::processEvents();
        }
    }
    QCOMPARE(texts, 4 + records * 4);
    QCoreApplication::processEvents();
    QVERIFY2(keptCells() <= 4096 * 2, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));
    qInfo("%d records: every cell read in %lld ms", records, timer.elapsed());
}

void tst_GridAccessible::cellsReadAsPainted_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB,1,7,caf\xC3\xA9") << QStringList{"Zoë", "Friend", "7", "café"};
    QTest::newRow("Windows-1252") << QByteArray("Jos\xE9,2,8,\x93quoted\x94")
                                  << QStringList{"José", "Guild Member", "8", "“quoted”"};
    QTest::newRow("line breaks as blanks")
        << QByteArray("Ann,3,9,one\r\ntwo\nthree") << QStringList{"Ann", "NPC", "9", "one two three"};
    QTest::newRow("long description cut as painted") << QByteArray("Bob,4,10,") + QByteArray(300, 'x')
                                                     << QStringList{"Bob", "Origin People", "10", QString(256, 'x')};
}

void tst_GridAccessible::cellsReadAsPainted()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    Forms forms(savedHeader + record + "\xFF\r\n");
    QCOMPARE(rowTexts(0), texts);
}

void tst_GridAccessible::rowsComeAndGo_data()
{
    tableReadsTheStore_data();
}

void tst_GridAccessible::rowsComeAndGo()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    const int rowsBefore = table()->rowCount();

    // A player added through the editor is a new row at the end.
    clickOn(Form1->SpeedButton1);
    QVERIFY(Form2->isVisible());
    QTest::keyClicks(Form2->Edit1, QStringLiteral("Zed"));
    QTest::keyClicks(Form2->Edit2, QStringLiteral("42"));
    clickOn(Form2->SpeedButton1);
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
    clickOn(Form1->SpeedButton3);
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

void tst_GridAccessible::currentCellIsHeard_data()
{
    tableReadsTheStore_data();
}

void tst_GridAccessible::currentCellIsHeard()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    GridView *view = Form1->PlayerGrid;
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
void tst_GridAccessible::rowsMovedUpAreHeard()
{
    Forms forms(numberedFile(6));
    select(QPoint(0, 1));
    heard.clear();
    clickOn(Form1->SpeedButton3);
    QCOMPARE(table()->rowCount(), 6);
    QCOMPARE(rowTexts(0), recordTexts(2));
    QCOMPARE(rowTexts(5), QStringList(4, QString()));
    for (int row = 0; row <= 5; ++row) {
        QVERIFY2(heardChange(QAccessibleTableModelChangeEvent::DataChanged, row), qPrintable(QString::number(row)));
    }
}

void tst_GridAccessible::selectedRowsAndColumns_data()
{
    // The selection as (column, store row) of the current cell and the
    // anchor, in a grid of six records; what is selected, in table rows.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");
    const QList<int> none;
    QTest::newRow("one cell") << QPoint(0, 1) << QPoint(0, 1) << none << none;
    QTest::newRow("one whole row") << QPoint(3, 2) << QPoint(0, 2) << QList<int>{1} << none;
    QTest::newRow("whole rows, current above the anchor")
        << QPoint(0, 2) << QPoint(3, 4) << QList<int>{1, 2, 3} << none;
    QTest::newRow("whole rows down to the last") << QPoint(3, 6) << QPoint(0, 4) << QList<int>{3, 4, 5} << none;
    QTest::newRow("whole rows short of the last") << QPoint(0, 1) << QPoint(3, 5) << QList<int>{0, 1, 2, 3, 4} << none;
    QTest::newRow("every cell") << QPoint(3, 6) << QPoint(0, 1) << QList<int>{0, 1, 2, 3, 4, 5}
                                << QList<int>{0, 1, 2, 3};
    QTest::newRow("two whole columns") << QPoint(2, 6) << QPoint(1, 1) << none << QList<int>{1, 2};
    QTest::newRow("one whole column, current on top") << QPoint(3, 1) << QPoint(3, 6) << none << QList<int>{3};
    QTest::newRow("columns short of the last row") << QPoint(1, 1) << QPoint(2, 5) << none << none;
    QTest::newRow("columns not from the first row") << QPoint(1, 2) << QPoint(2, 6) << none << none;
    QTest::newRow("rows not from column 0") << QPoint(1, 2) << QPoint(3, 4) << none << none;
    QTest::newRow("rows short of the last column") << QPoint(0, 2) << QPoint(2, 4) << none << none;
}

void tst_GridAccessible::selectedRowsAndColumns()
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
    for (int row = -1; row <= table()->rowCount(); ++row) {
        QVERIFY2(table()->isRowSelected(row) == rows.contains(row), qPrintable(QStringLiteral("row %1").arg(row)));
    }
    for (int col = 0; col < table()->columnCount(); ++col) {
        QVERIFY2(table()->isColumnSelected(col) == columns.contains(col),
                 qPrintable(QStringLiteral("column %1").arg(col)));
    }
}

// With Shift the anchor stays behind; the reader follows the cell that moves.
void tst_GridAccessible::rangeKeepsCurrentCellHeard()
{
    Forms forms(numberedFile(10));
    GridView *view = Form1->PlayerGrid;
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

// A screen reader walking a long roster makes the table drop the cell
// interfaces it keeps; the one the reader is on must stay the same object.
void tst_GridAccessible::currentCellOutlivesTrim()
{
    Forms forms(numberedFile(1500));
    QTest::keyClick(Form1->PlayerGrid, Qt::Key_End, Qt::ControlModifier);
    QAccessibleInterface *focus = gridInterface()->focusChild();
    QVERIFY(focus);
    const QAccessible::Id focusId = QAccessible::uniqueId(focus);

    QAccessibleInterface *iface = gridInterface();
    for (int i = 0; i < iface->childCount(); ++i) {
        iface->child(i)->text(QAccessible::Name);
    }
    QVERIFY(keptCells() > 4096);
    QCoreApplication::processEvents();
    QVERIFY2(keptCells() < 4096, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));

    QAccessibleInterface *stillThere = QAccessible::accessibleInterface(focusId);
    QVERIFY(stillThere);
    QCOMPARE(stillThere, gridInterface()->focusChild());
    QCOMPARE(stillThere->text(QAccessible::Name), recordTexts(1500).at(3));
    QVERIFY(stillThere->state().focused);
}

// The current cell is the focus only while the grid has it: with the focus in
// the Description box the reader stays there, also when a Delete moves the
// current cell.
void tst_GridAccessible::focusedOnlyWithTheGrid()
{
    Forms forms(numberedFile(8));
    select(QPoint(0, 8));
    QVERIFY(Form1->PlayerGrid->hasFocus());
    QVERIFY(table()->cellAt(7, 0)->state().focused);

    Form1->Description->setFocus();
    QVERIFY(Form1->Description->hasFocus());
    QVERIFY(!table()->cellAt(7, 0)->state().focused);
    QVERIFY(!gridInterface()->focusChild());

    heard.clear();
    clickOn(Form1->SpeedButton3);
    QCOMPARE(table()->rowCount(), 7);
    QCOMPARE(grid().current(), (GridStore::Cell{0, 7}));
    QVERIFY(Form1->Description->hasFocus());
    QCOMPARE(focusedCell(), QPoint(-1, -1));
    QVERIFY(!table()->cellAt(6, 0)->state().focused);
    QVERIFY(!gridInterface()->focusChild());

    // Back in the grid, the reader is told where the current cell is now,
    // once the grid's own focus has been announced.
    Form1->PlayerGrid->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(focusedCell(), QPoint(0, 6), 2000);
    QVERIFY(table()->cellAt(6, 0)->state().focused);
}

void tst_GridAccessible::cellsOutOfView_data()
{
    // A grid of 50 records scrolled to show the current cell; then a cell
    // (column, store row) and whether any of it is on screen.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<bool>("shown");
    QTest::newRow("in view") << QPoint(0, 1) << QPoint(1, 3) << true;
    QTest::newRow("header") << QPoint(0, 30) << QPoint(2, 0) << true;
    QTest::newRow("below the view") << QPoint(0, 1) << QPoint(0, 20) << false;
    QTest::newRow("the last row, below the view") << QPoint(0, 1) << QPoint(3, 50) << false;
    QTest::newRow("above the view") << QPoint(0, 30) << QPoint(0, 2) << false;
    QTest::newRow("part of the last column") << QPoint(0, 1) << QPoint(3, 2) << true;
    QTest::newRow("column scrolled off to the left") << QPoint(3, 1) << QPoint(0, 1) << false;
}

void tst_GridAccessible::cellsOutOfView()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, cell);
    QFETCH(bool, shown);
    Forms forms(numberedFile(50));
    select(current);
    GridView *view = Form1->PlayerGrid;
    QAccessibleInterface *iface = static_cast<GridAccessible *>(gridInterface())->storeCell({cell.x(), cell.y()});
    QVERIFY(iface);

    QCOMPARE(iface->state().offscreen, !shown);
    const QRect rect = iface->rect();
    if (shown) {
        // Within the grid on screen, and found back there by its middle.
        const QRect area(view->cellArea()->mapToGlobal(QPoint(0, 0)), view->cellArea()->size());
        QVERIFY(!rect.isEmpty());
        QVERIFY(area.contains(rect));
        QCOMPARE(gridInterface()->childAt(rect.center().x(), rect.center().y()), iface);
    } else {
        QVERIFY(rect.isEmpty());
    }
}

QTEST_MAIN(tst_GridAccessible)
#include "tst_gridaccessible.moc"
