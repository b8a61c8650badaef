/*
 * Checks what a screen reader learns of the program: the grid as a table of cells, the events sent
 * as it changes, and the names of the controls. An update handler, installed once for the whole
 * run, copies the events into the shared list heard, and the helpers search that list or ask the
 * grid's interface directly. Accessibility has to be switched on before a test makes its Forms, or
 * no events would arrive. The list is emptied before a test and again before a step whose own
 * events matter, so that an older event can't answer for a newer one.
 */
#include "FormsFixture.h"

#include "Roster.h"
#include "GridAccessible.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QGroupBox>
#include <QtTest>

namespace {

// In column order: the index here is the table's column and also the index of the header among the
// grid's children.
const QStringList headers = {QStringLiteral("Players Name"), QStringLiteral("Genre"), QStringLiteral("ICQ Number"),
                             QStringLiteral("Description")};

// What assistive technology was told, as (event type, child) pairs; the
// child is the cell an event names, -1 for the whole table.
struct Heard
{
    QAccessible::Event type;
    int child;
    // This and the two rows carry meaning for TableModelChanged alone. Other events leave
    // ModelReset and -1, which no search for a real row matches.
    QAccessibleTableModelChangeEvent::ModelChangeType change;
    int firstRow;
    int lastRow;
};
// In order of arrival, the newest last: focusedCell() relies on that.
QList<Heard> heard;

// Copies the fields out instead of keeping the pointer, as the event belongs to whoever sent it
// and need not outlive this call.
void listen(QAccessibleEvent *event)
{
    Heard h{event->type(), event->child(), QAccessibleTableModelChangeEvent::ModelReset, -1, -1};
    if (event->type() == QAccessible::TableModelChanged) {
        // Qt sends this event type as a QAccessibleTableModelChangeEvent, which makes the cast
        // valid. The type has to be tested first.
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        h.change = change->modelChangeType();
        h.firstRow = change->firstRow();
        h.lastRow = change->lastRow();
    }
    heard.append(h);
}

// Asked for anew at each use, as the grid belongs to the Forms of the running test and a pointer
// kept from an earlier one would dangle.
QAccessibleInterface *gridInterface()
{
    return QAccessible::queryAccessibleInterface(Form1->PlayerGrid);
}

// Its rows leave out the grid's header row: table row 0 is grid row 1.
QAccessibleTableInterface *table()
{
    return gridInterface()->tableInterface();
}

// The number of cell interfaces alive at the moment, which the tests hold against a bound. The
// cast relies on GridAccessible being the interface made for the grid.
int keptCells()
{
    return static_cast<GridAccessible *>(gridInterface())->keptCellCount();
}

// A missing cell gives a text of its own, so that a failed comparison tells it from a cell that is
// there but empty.
QString cellName(int row, int col)
{
    QAccessibleInterface *cell = table()->cellAt(row, col);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// Record k of numberedFile as the grid shows it.
QStringList recordTexts(int k)
{
    // k counts from 1 and the six categories repeat: record 8 takes CategoryNames[1], as (8 - 1) %
    // 6 is 1, with "8000" and "about 8".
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

// The cell the last focus event named, as (column, table row).
QPoint focusedCell()
{
    // Searched from the newest back, past focus events that name the whole table with a child of
    // -1. The child index counts the four headers first, so with four columns child 8 is table row
    // 1, column 0.
    for (qsizetype i = heard.size() - 1; i >= 0; --i) {
        if (heard[i].type == QAccessible::Focus && heard[i].child >= 0) {
            QAccessibleTableCellInterface *cell = gridInterface()->child(heard[i].child)->tableCellInterface();
            return cell ? QPoint(cell->columnIndex(), cell->rowIndex()) : QPoint(-1, -1);
        }
    }
    return QPoint(-1, -1);
}

// The rows of an event are a range with both ends included: one change told for rows 0 to 9
// answers for row 3 as well.
bool heardChange(QAccessibleTableModelChangeEvent::ModelChangeType change, int row)
{
    for (const Heard &h : heard) {
        if (h.type == QAccessible::TableModelChanged && h.change == change && h.firstRow <= row && row <= h.lastRow) {
            return true;
        }
    }
    return false;
}

// Every interface under `root` that a screen reader names to its user, as
// "role name" lines, the grid's cells left out.
void walk(QAccessibleInterface *root, QStringList &unnamed, int depth = 0)
{
    // The depth bound ends the walk after ten levels, whatever the tree looks like.
    for (int i = 0; i < root->childCount() && depth < 10; ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child || child->role() == QAccessible::Cell || child->role() == QAccessible::ColumnHeader) {
            // Leaves out whatever lies below the cell or header too.
            continue;
        }
        // Plain containers, the menu bar (its menus are named) and scroll bars
        // are no controls of their own.
        const bool control = child->role() != QAccessible::Client && child->role() != QAccessible::MenuBar
            && child->role() != QAccessible::ScrollBar
            && child->role() != QAccessible::Separator && !child->state().invisible;
        // A name made of blanks counts as none.
        if (control && child->text(QAccessible::Name).trimmed().isEmpty()) {
            // An interface need not stand for a QObject; without one there is no class name to
            // report.
            unnamed.append(QStringLiteral("a %1 (role %2) in \"%3\"")
                               .arg(child->object() ? child->object()->metaObject()->className() : "cell")
                               .arg(int(child->role()))
                               .arg(root->text(QAccessible::Name)));
        }
        // Containers that need no name are still entered, as the controls inside them do need one.
        walk(child, unnamed, depth + 1);
    }
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The handler is a global of Qt's and stays in place for the tests that follow.
        QAccessible::installUpdateHandler(listen);
        // As when a screen reader runs: the grid tells of its changes and
        // Qt hands the table its model changes.
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QVERIFY(QAccessible::isActive());
    }
    // Runs before each data row, ahead of the test's Forms, so the list also holds what is sent
    // while the forms are made.
    void init()
    {
        heard.clear();
    }

    void tableReadsTheStore_data();
    void tableReadsTheStore();
    void cellsReadAsPainted_data();
    void cellsReadAsPainted();
    void rowsComeAndGo_data();
    void rowsComeAndGo();
    void currentCellIsHeard_data();
    void currentCellIsHeard();
    void everyControlNamed_data();
    void everyControlNamed();
    void noControlUnnamed();
};

// Also the data of rowsComeAndGo and currentCellIsHeard. The large roster shows costs that grow
// with the number of records, which ten records would hide.
void tst_Accessibility::tableReadsTheStore_data()
{
    QTest::addColumn<int>("records");
    QTest::newRow("10 records") << 10;
    QTest::newRow("100000 records") << 100000;
}

void tst_Accessibility::tableReadsTheStore()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    QAccessibleInterface *iface = gridInterface();
    QCOMPARE(iface->role(), QAccessible::Table);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Players"));
    QVERIFY(table());
    QCOMPARE(table()->columnCount(), 4);
    // The grid counts its header row, the table does not.
    QCOMPARE(table()->rowCount(), grid().RowCount() - 1);
    QCOMPARE(table()->rowCount(), records);

    QElapsedTimer timer;
    timer.start();
    for (int col = 0; col < 4; ++col) {
        QCOMPARE(table()->columnDescription(col), headers[col]);
        QCOMPARE(iface->child(col)->role(), QAccessible::ColumnHeader);
        QCOMPARE(iface->child(col)->text(QAccessible::Name), headers[col]);
    }
    // The first record, one past the middle and the last: 1, 6 and 10 of ten records, or 1, 50001
    // and 100000.
    for (const int k : {1, records / 2 + 1, records}) {
        QCOMPARE(rowTexts(k - 1), recordTexts(k));
        QAccessibleInterface *cell = table()->cellAt(k - 1, 2);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), k - 1);
        QCOMPARE(cell->tableCellInterface()->columnIndex(), 2);
        QCOMPARE(cell->tableCellInterface()->columnHeaderCells().value(0), iface->child(2));
        // The same object each time, found back by its index.
        const int index = iface->indexOfChild(cell);
        // The way from cell to index and back must end at the same object, as events name a cell
        // by its index.
        QCOMPARE(iface->child(index), cell);
        QCOMPARE(cell->parent(), iface);
    }
    // Rows count from 0, so this is the first row past the end, where no cell may be made.
    QVERIFY(!table()->cellAt(records, 0));
    // The headers count as one more row of children: ten records give 11 * 4 = 44.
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
        // The event loop gets a turn at every 4096th child, and once more before the count below.
        // Up to 8192 cells may then be left, against 400000 in the table of the large roster.
        if (i % 4096 == 0) {
            QCoreApplication::processEvents();
        }
    }
    // Four headers and four cells for each record: a single empty name anywhere makes the sum too
    // small.
    QCOMPARE(texts, 4 + records * 4);
    QCoreApplication::processEvents();
    QVERIFY2(keptCells() <= 4096 * 2, qPrintable(QStringLiteral("%1 cell interfaces kept").arg(keptCells())));
    qInfo("%d records: every cell read in %lld ms", records, timer.elapsed());
}

void tst_Accessibility::cellsReadAsPainted_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QStringList>("texts");
    // The fields of a record are name, category number, ICQ number and description. The number 1
    // is read out as "Friend".
    QTest::newRow("UTF-8") << QByteArray("Zo\xC3\xAB,1,7,caf\xC3\xA9") << QStringList{"Zoë", "Friend", "7", "café"};
    // The lone byte E9 before a comma is not valid UTF-8, so the record is read as Windows-1252,
    // where 93 and 94 are the curly quotes.
    QTest::newRow("Windows-1252") << QByteArray("Jos\xE9,2,8,\x93quoted\x94")
                                  << QStringList{"José", "Guild Member", "8", "“quoted”"};
    // CR LF gives one blank, not two, the same as a lone LF.
    QTest::newRow("line breaks as blanks") << QByteArray("Ann,3,9,one\r\ntwo\nthree")
                                           << QStringList{"Ann", "NPC", "9", "one two three"};
    // Of 300 letters the first 256 are read.
    QTest::newRow("long description cut as painted")
        << QByteArray("Bob,4,10,") + QByteArray(300, 'x') << QStringList{"Bob", "Origin People", "10", QString(256, 'x')};
}

void tst_Accessibility::cellsReadAsPainted()
{
    QFETCH(QByteArray, record);
    QFETCH(QStringList, texts);
    // The byte FF ends the record, which is why the line breaks inside a description don't split
    // it into two rows.
    Forms forms(savedHeader + record + "\xFF\r\n");
    QCOMPARE(rowTexts(0), texts);
}

void tst_Accessibility::rowsComeAndGo_data()
{
    tableReadsTheStore_data();
}

void tst_Accessibility::rowsComeAndGo()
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
    // The new row's index equals the old row count: row 10 when there were ten. Two events are
    // wanted for it, one that a row has come and one that its texts have changed.
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::RowsInserted, rowsBefore));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::DataChanged, records));

    // Deleting the first record moves the others up and the row count back.
    const QAccessible::Id lastRowCell = QAccessible::uniqueId(table()->cellAt(rowsBefore, 0));
    // Otherwise a change heard while the player was added could pass for one caused by the
    // deletion.
    heard.clear();
    // Column and row of the grid, whose row 0 holds the headers: this is the first record, table
    // row 0.
    select(QPoint(0, 1));
    clickOn(Form1->SpeedButton3);
    QCOMPARE(table()->rowCount(), rowsBefore);
    QCOMPARE(rowTexts(0), recordTexts(2));
    QCOMPARE(cellName(records - 1, 0), QStringLiteral("Zed"));
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::DataChanged, 0));
    // The row that goes is the last one, not the one that was selected: the records move up by one
    // and the end of the table is cut off. Of eleven rows, row 10 is removed.
    QVERIFY(heardChange(QAccessibleTableModelChangeEvent::RowsRemoved, rowsBefore));
    // The interface of the row that went is gone with it.
    QVERIFY(!QAccessible::accessibleInterface(lastRowCell));
    QVERIFY(!table()->cellAt(rowsBefore, 0));
    // The last row's first cell: with ten records its row is 9, and (9 + 1) * 4 = 40 counts the
    // headers in.
    QCOMPARE(gridInterface()->indexOfChild(table()->cellAt(rowsBefore - 1, 0)), rowsBefore * 4);
}

void tst_Accessibility::currentCellIsHeard_data()
{
    tableReadsTheStore_data();
}

void tst_Accessibility::currentCellIsHeard()
{
    QFETCH(int, records);
    Forms forms(numberedFile(records));
    GridView *view = Form1->PlayerGrid;
    // Without the focus, moving the current cell would not be a focus change to tell of.
    QVERIFY(view->hasFocus());

    struct Move
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QPoint cell; // column, table row
    };
    // Each move starts where the one before ended, the first from the top left cell, so the order
    // matters. With ten records the cells are (0, 1), (1, 1), (3, 9) and (0, 0).
    const QList<Move> moves = {
        {Qt::Key_Down, {}, {0, 1}},
        {Qt::Key_Right, {}, {1, 1}},
        {Qt::Key_End, Qt::ControlModifier, {3, table()->rowCount() - 1}},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
    };
    for (const Move &move : moves) {
        // Leaves focusedCell() nothing but the events of this one key, so a move that sends none
        // gives (-1, -1).
        heard.clear();
        QTest::keyClick(view, move.key, move.modifiers);
        QCOMPARE(focusedCell(), move.cell);
        QAccessibleInterface *focus = gridInterface()->focusChild();
        QVERIFY(focus && focus->state().focused);
        QCOMPARE(focus->tableCellInterface()->rowIndex(), move.cell.y());
        QCOMPARE(focus->tableCellInterface()->columnIndex(), move.cell.x());
        // A move without Shift leaves the current cell as the whole selection.
        QCOMPARE(table()->selectedCellCount(), 1);
        QCOMPARE(table()->selectedCells().value(0), focus);
    }
    // A range: Shift+Down keeps the anchor, both rows are selected.
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(focusedCell(), QPoint(0, 1));
    QCOMPARE(table()->selectedCellCount(), 2);
    QVERIFY(table()->cellAt(0, 0)->tableCellInterface()->isSelected());
    // The range is one column wide: the neighbour in the anchor's row stays out of it.
    QVERIFY(!table()->cellAt(0, 1)->tableCellInterface()->isSelected());
    QCOMPARE(rowTexts(1), recordTexts(2));
}

void tst_Accessibility::everyControlNamed_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    // The window and control together name the data row and form the key by which the test finds
    // the widget, so a control added here needs an entry in that table too.
    const auto row = [](const char *window, const char *control, QAccessible::Role role, const char *name) {
        QTest::addRow("%s %s", window, control) << QString::fromLatin1(window) << QString::fromLatin1(control)
                                                << int(role) << QString::fromLatin1(name);
    };
    row("main", "window", QAccessible::Window, "Korvendel");
    row("main", "SpeedButton1", QAccessible::Button, "New");
    row("main", "SpeedButton2", QAccessible::Button, "Edit");
    row("main", "SpeedButton3", QAccessible::Button, "Delete");
    row("main", "SpeedButton4", QAccessible::Button, "Close");
    row("main", "Image1", QAccessible::Graphic, "Korvendel logo");
    row("main", "GroupBox1", QAccessible::Grouping, "Roster");
    row("main", "PlayerGrid", QAccessible::Table, "Players");
    row("main", "Description", QAccessible::EditableText, "Description:");
    row("editor", "window", QAccessible::Dialog, "New Character");
    row("editor", "SpeedButton1", QAccessible::Button, "Save");
    row("editor", "SpeedButton4", QAccessible::Button, "Close");
    // Names are compared exactly, with the blanks at either end.
    row("editor", "GroupBox1", QAccessible::Grouping, " Charecter Information ");
    // An input field has no text of its own to be known by, so it is expected to carry the words
    // of its label: the same name as Label1 below.
    row("editor", "Edit1", QAccessible::EditableText, "Player Name:");
    row("editor", "Edit2", QAccessible::EditableText, "ICQ Number:");
    row("editor", "Memo1", QAccessible::EditableText, "Description:");
    row("editor", "Label1", QAccessible::StaticText, "Player Name:");
    row("about", "window", QAccessible::Dialog, "About");
    row("about", "SpeedButton4", QAccessible::Button, "Close");
    row("about", "Image1", QAccessible::Graphic, "Korvendel picture");
    row("about", "AboutInfo", QAccessible::EditableText, "About Korvendel");
}

void tst_Accessibility::everyControlNamed()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    Forms forms(numberedFile(3));

    // Any window other than "main" and "editor" is taken to be the About window.
    QWidget *form = window == QLatin1String("main") ? static_cast<QWidget *>(Form1)
        : window == QLatin1String("editor")         ? static_cast<QWidget *>(Form2)
                                                    : static_cast<QWidget *>(Form3);
    // Built after Forms, as it holds the plain pointers of this test's own widgets.
    const QHash<QString, QWidget *> controls = {
        {QStringLiteral("main SpeedButton1"), Form1->SpeedButton1},
        {QStringLiteral("main SpeedButton2"), Form1->SpeedButton2},
        {QStringLiteral("main SpeedButton3"), Form1->SpeedButton3},
        {QStringLiteral("main SpeedButton4"), Form1->SpeedButton4},
        {QStringLiteral("main Image1"), Form1->Image1},
        {QStringLiteral("main GroupBox1"), Form1->GroupBox1},
        {QStringLiteral("main PlayerGrid"), Form1->PlayerGrid},
        {QStringLiteral("main Description"), Form1->Description},
        {QStringLiteral("editor SpeedButton1"), Form2->SpeedButton1},
        {QStringLiteral("editor SpeedButton4"), Form2->SpeedButton4},
        {QStringLiteral("editor GroupBox1"), Form2->GroupBox1},
        {QStringLiteral("editor Edit1"), Form2->Edit1},
        {QStringLiteral("editor Edit2"), Form2->Edit2},
        {QStringLiteral("editor Memo1"), Form2->Memo1},
        {QStringLiteral("editor Label1"), Form2->Label1},
        {QStringLiteral("about SpeedButton4"), Form3->SpeedButton4},
        {QStringLiteral("about Image1"), Form3->Image1},
        {QStringLiteral("about AboutInfo"), Form3->AboutInfo},
    };
    QWidget *widget = control == QLatin1String("window") ? form : controls.value(window + ' ' + control);
    // A key that is not in the table gives a null widget, so a misspelt row fails here and not in
    // the calls below.
    QVERIFY(widget);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
    // What is on screen stays as it was.
    if (auto *button = qobject_cast<QToolButton *>(widget)) {
        // The start alone is compared: a button may show more after its name.
        QVERIFY(button->text().startsWith(name));
    }
}

// Finds controls that the rows of everyControlNamed_data don't list, such as one newly added to a
// form.
void tst_Accessibility::noControlUnnamed()
{
    Forms forms(numberedFile(3));
    // The walk passes over invisible controls, so a form has to be open for its controls to be
    // examined. The About window is opened below for the same reason.
    clickOn(Form1->SpeedButton1);
    QVERIFY(Form2->isVisible());
    for (QWidget *form : {static_cast<QWidget *>(Form1), static_cast<QWidget *>(Form2)}) {
        QStringList unnamed;
        walk(QAccessible::queryAccessibleInterface(form), unnamed);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
    // The editor is closed before the main window's menu is used to open the next window.
    clickOn(Form2->SpeedButton4);
    QVERIFY(chooseMenu(Form1, QStringLiteral("&Help"), QStringLiteral("&About")));
    QVERIFY(Form3->isVisible());
    QStringList unnamed;
    walk(QAccessible::queryAccessibleInterface(Form3), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
