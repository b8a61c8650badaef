/*
 * Runs the main window as a user would: builds the forms on a roster file with given bytes, sends
 * keys and clicks to the windows, then compares the grid, the description box, the globals and the
 * file on disk with expected values. Form1 to Form3, NextRow and EditMode are shared globals, so
 * each test makes its own Forms first and uses the windows while that object lives. Grid row 0 is
 * the header and record k starts out in row k. The roster is saved when the main window closes, so
 * checks of its bytes follow a close or an attempt at one.
 */
#include "FormsFixture.h"

#include <QKeySequence>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace {

// Column becomes x and row y: column 2, row 3 is QPoint(2, 3). QCOMPARE can print points, so a
// failure shows both cells.
QPoint toPoint(GridStore::Cell cell)
{
    return QPoint(cell.col, cell.row);
}

// "2,3" gives QPoint(2, 3). A missing or unreadable part counts as 0, so "2" alone means column 2
// of the header row.
QPoint parseCell(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    return QPoint(parts.value(0).toInt(), parts.value(1).toInt());
}

// Sends one input to the main window as the user would: "key <sequence>",
// or a mouse action on grid cells: "click c,r", "shift-click c,r",
// "right c,r", "double c,r", "drag c,r c,r" (press on the first cell, move
// to the second, release there).
void perform(const QString &input)
{
    const QStringList words = input.split(QLatin1Char(' '));
    QWindow *window = Form1->windowHandle();
    QWidget *area = Form1->PlayerGrid->cellArea();
    // Events go to the top-level window, not straight to the grid, so Qt picks the receiving
    // widget as it does for real input. That needs positions in window coordinates.
    const auto at = [&](const QString &cell) {
        const QPoint c = parseCell(cell);
        return inWindow(area, cellPoint(c.x(), c.y()));
    };
    const QString &action = words.at(0);
    if (action == QLatin1String("key")) {
        const QKeyCombination key = QKeySequence::fromString(words.at(1))[0];
        QTest::keyClick(window, key.key(), key.keyboardModifiers());
    } else if (action == QLatin1String("click")) {
        QTest::mouseClick(window, Qt::LeftButton, {}, at(words.at(1)));
    } else if (action == QLatin1String("shift-click")) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at(words.at(1)));
    } else if (action == QLatin1String("right")) {
        QTest::mouseClick(window, Qt::RightButton, {}, at(words.at(1)));
    } else if (action == QLatin1String("double")) {
        QTest::mouseDClick(window, Qt::LeftButton, {}, at(words.at(1)));
    } else if (action == QLatin1String("drag")) {
        QTest::mousePress(window, Qt::LeftButton, {}, at(words.at(1)));
        QTest::mouseMove(window, at(words.at(2)));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(words.at(2)));
    } else {
        // QFAIL returns from perform only: the test is marked as failed, but the caller runs on.
        QFAIL(qPrintable("unknown input " + input));
    }
}

// The roster's names from row 1 down to `rows`, "|" between them.
QByteArray names(int rows)
{
    // The bytes are joined undecoded, and a blank row gives an empty entry: with two records
    // names(3) is "Player 1|Player 2|".
    QByteArrayList list;
    for (int row = 1; row <= rows; ++row) {
        list.append(QByteArray::fromStdString(std::string(grid().cell(0, row))));
    }
    return list.join('|');
}

} // namespace

// Qt Test runs the private slots in order. A slot with a _data partner runs once for each row the
// partner adds, and each run builds the forms afresh, so no row relies on what another left
// behind.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void shownWithGridFocused();
    void selectionRules_data();
    void selectionRules();
    void editOpensSelectionTopRow_data();
    void editOpensSelectionTopRow();
    void deleteRules_data();
    void deleteRules();
    void blankRowCommands_data();
    void blankRowCommands();
    void copyCell_data();
    void copyCell();
    void disabledWhileOtherWindowOpen_data();
    void disabledWhileOtherWindowOpen();
    void failedSaveKeepsWindowOpen_data();
    void failedSaveKeepsWindowOpen();
    void outsideChangeIsToldAtClose();
    void readOnlyRosterAtClose_data();
    void readOnlyRosterAtClose();
};

void tst_MainWindow::shownWithGridFocused()
{
    // A record ends with 0xFF CR LF. The CR LF in Ann's description has no 0xFF before it, so it
    // is text and does not end the record.
    Forms forms(savedHeader + "Ann,1,111,met\r\nat the bank\xFF\r\nBob,2,222,second\xFF\r\n");
    QCOMPARE(QApplication::focusWidget(), Form1->PlayerGrid);
    QCOMPARE(toPoint(grid().current()), QPoint(0, 1));
    QCOMPARE(toPoint(grid().anchor()), QPoint(0, 1));
    // The fill shows the first record's description, its CR LF a line break.
    QCOMPARE(description(), QStringLiteral("met\nat the bank"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvendel"));
    QCOMPARE(Form1->centralWidget()->size(), QSize(322, 338));

    // Tab goes to the description and back, not to the buttons.
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->Description);
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Form1->PlayerGrid);
}

void tst_MainWindow::selectionRules_data()
{
    // Twelve records, so the grid has 13 rows of which 5 are in view; the
    // description box starts on the start cell's row.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    // Counts the calls of onSelectCell caused by the input alone. Keys that cannot move and
    // shift-clicks give 0, but a click on the cell that is already current gives 1.
    QTest::addColumn<int>("handlerRuns");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<bool>("menuOpen");

    const auto row = [](const char *name, QPoint start, const char *input, QPoint current, QPoint anchor, int runs,
                        const char *text, int topRow, bool menu = false) {
        QTest::newRow(name) << start << QString::fromLatin1(input) << current << anchor << runs
                            << QString::fromLatin1(text) << topRow << menu;
    };
    row("down", {0, 1}, "key Down", {0, 2}, {0, 2}, 1, "about 2", 1);
    row("up at row 1 stays", {0, 1}, "key Up", {0, 1}, {0, 1}, 0, "about 1", 1);
    row("right", {0, 2}, "key Right", {1, 2}, {1, 2}, 1, "about 2", 1);
    row("left at column 0 stays", {0, 2}, "key Left", {0, 2}, {0, 2}, 0, "about 2", 1);
    // 13 rows with 5 in view put the last top row at 13 - 5 = 8, where rows 8 to 12 show.
    row("down at the last row stays", {1, 12}, "key Down", {1, 12}, {1, 12}, 0, "about 12", 8);
    row("shift+down keeps the anchor", {0, 2}, "key Shift+Down", {0, 3}, {0, 2}, 1, "about 3", 1);
    row("shift+right keeps the anchor", {1, 2}, "key Shift+Right", {2, 2}, {1, 2}, 1, "about 2", 1);
    // A page is the 5 rows in view, so row 1 becomes 6. The grid scrolls just far enough to show
    // it: top row 2, rows 2 to 6.
    row("page down", {0, 1}, "key PgDown", {0, 6}, {0, 6}, 1, "about 6", 2);
    row("page up", {0, 8}, "key PgUp", {0, 3}, {0, 3}, 1, "about 3", 3);
    row("ctrl+page down: last visible row", {2, 2}, "key Ctrl+PgDown", {2, 5}, {2, 5}, 1, "about 5", 1);
    // Selecting row 8 at the start has scrolled the grid to top row 4 (rows 4 to 8), and Ctrl+PgUp
    // lands there without scrolling.
    row("ctrl+page up: top visible row", {2, 8}, "key Ctrl+PgUp", {2, 4}, {2, 4}, 1, "about 4", 4);
    row("home", {2, 3}, "key Home", {0, 3}, {0, 3}, 1, "about 3", 1);
    row("end", {1, 3}, "key End", {3, 3}, {3, 3}, 1, "about 3", 1);
    row("ctrl+home", {2, 9}, "key Ctrl+Home", {0, 1}, {0, 1}, 1, "about 1", 1);
    row("ctrl+end", {0, 2}, "key Ctrl+End", {3, 12}, {3, 12}, 1, "about 12", 8);
    row("shift+ctrl+end selects to the end", {0, 2}, "key Shift+Ctrl+End", {3, 12}, {0, 2}, 1, "about 12", 8);
    row("ctrl+down only scrolls", {0, 2}, "key Ctrl+Down", {0, 2}, {0, 2}, 0, "about 2", 2);
    // From top row 4 the grid goes to 3 and shows rows 3 to 7. The current cell in row 8 is then
    // out of view but stays current.
    row("ctrl+up only scrolls", {0, 8}, "key Ctrl+Up", {0, 8}, {0, 8}, 0, "about 8", 3);
    row("click", {0, 1}, "click 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("click on the current cell", {2, 3}, "click 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("click on the header moves nothing", {1, 2}, "click 2,0", {1, 2}, {1, 2}, 0, "about 2", 1);
    // With the mouse the anchor moves and the current cell stays, the reverse of Shift with the
    // arrow keys. A drag does the same once its press has set both.
    row("shift+click moves the anchor only", {0, 1}, "shift-click 2,3", {0, 1}, {2, 3}, 0, "about 1", 1);
    row("drag moves the anchor only", {0, 1}, "drag 0,2 2,4", {0, 2}, {2, 4}, 1, "about 2", 1);
    // The second press of the double click must not run the handler again, although a separate
    // click on the current cell does.
    row("double click moves once", {0, 1}, "double 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("right click moves nothing, opens the menu", {1, 2}, "right 3,4", {1, 2}, {1, 2}, 0, "about 2", 1, true);
}

void tst_MainWindow::selectionRules()
{
    QFETCH(QPoint, start);
    QFETCH(QString, input);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(int, handlerRuns);
    QFETCH(QString, description);
    QFETCH(int, topRow);
    QFETCH(bool, menuOpen);

    Forms forms(numberedFile(12));
    QCOMPARE(grid().RowCount(), 13);
    QCOMPARE(Form1->PlayerGrid->viewport().visibleRows, 5);
    select(start);
    // The fetched local variable named description hides the helper function, hence the leading
    // ::.
    QCOMPARE(::description(), QStringLiteral("about %1").arg(start.y()));

    int runs = 0;
    // The counter goes in after select(start), so only the input is counted. It passes each call
    // on to a copy of the handler it replaces, which keeps the description box following the
    // current cell.
    const auto handler = grid().onSelectCell;
    grid().onSelectCell = [&](int col, int row) {
        ++runs;
        handler(col, row);
    };
    perform(input);
    const bool menuWasOpen = Form1->PopupMenu1->isVisible();
    Form1->PopupMenu1->close();

    QCOMPARE(toPoint(grid().current()), current);
    QCOMPARE(toPoint(grid().anchor()), anchor);
    QCOMPARE(runs, handlerRuns);
    QCOMPARE(::description(), description);
    QCOMPARE(Form1->PlayerGrid->topRow(), topRow);
    QCOMPARE(menuWasOpen, menuOpen);
}

void tst_MainWindow::editOpensSelectionTopRow_data()
{
    // Four records; the description box follows the current cell.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("memo");

    const QString shiftDown = QStringLiteral("key Shift+Down");
    // Shift+Down moves the current cell to row 3 and leaves the anchor on row 2. The box shows
    // record 3, yet Edit opens record 2, the top row of the range.
    QTest::newRow("range of two records") << QPoint(0, 2) << shiftDown << QStringLiteral("about 3")
                                          << QStringLiteral("Player 2") << QStringLiteral("about 2");
    // The current cell lands on blank row 5, which empties the box. The top row of the range still
    // holds record 4, so Edit opens that.
    QTest::newRow("range from a record into blank rows")
        << QPoint(0, 4) << shiftDown << QString() << QStringLiteral("Player 4") << QStringLiteral("about 4");
}

void tst_MainWindow::editOpensSelectionTopRow()
{
    QFETCH(QPoint, start);
    QFETCH(QString, input);
    QFETCH(QString, description);
    QFETCH(QString, name);
    QFETCH(QString, memo);

    Forms forms(numberedFile(4));
    select(start);
    perform(input);
    QCOMPARE(::description(), description);
    clickOn(Form1->SpeedButton2);
    QVERIFY(Form2->isVisible());
    QCOMPARE(EditMode, 1);
    QCOMPARE(Form2->Edit1->text(), name);
    QCOMPARE(Form2->Memo1->toPlainText(), memo);
    QCOMPARE(::description(), description);
}

void tst_MainWindow::deleteRules_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<int>("deletedRow");
    // The row count after the deletion. Eight records leave seven plus the header, 8 rows; three
    // leave two, but the grid keeps 7 rows.
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QPoint>("currentAfter");
    QTest::addColumn<QPoint>("anchorAfter");
    QTest::addColumn<QString>("description");

    QTest::newRow("2 of 3: the next moves up")
        << 3 << QPoint(0, 2) << QPoint(0, 2) << 2 << 7 << QPoint(0, 2) << QPoint(0, 2) << "about 3";
    QTest::newRow("last of 3: a blank row")
        << 3 << QPoint(1, 3) << QPoint(1, 3) << 3 << 7 << QPoint(1, 3) << QPoint(1, 3) << "";
    QTest::newRow("first of 8: the grid shrinks")
        << 8 << QPoint(0, 1) << QPoint(0, 1) << 1 << 8 << QPoint(0, 1) << QPoint(0, 1) << "about 2";
    // Rows 0 to 7 remain, so a selection in row 8 has lost its place and moves to row 7, same
    // column.
    QTest::newRow("last of 8: the current cell moves up")
        << 8 << QPoint(2, 8) << QPoint(2, 8) << 8 << 8 << QPoint(2, 7) << QPoint(2, 7) << "about 7";
    // Of rows 2 and 3 only row 2 is deleted. Record 3 moves up into it and the box shows that
    // record, while the current cell stays on row 3, now blank.
    QTest::newRow("range: its top row goes")
        << 3 << QPoint(1, 3) << QPoint(0, 2) << 2 << 7 << QPoint(1, 3) << QPoint(0, 2) << "about 3";
    // When the grid loses a row the anchor joins the current cell. Row 4 now holds record 5, and
    // the box shows that one, not the record that moved into row 2.
    QTest::newRow("range in a shrinking grid collapses")
        << 8 << QPoint(1, 4) << QPoint(0, 2) << 2 << 8 << QPoint(1, 4) << QPoint(1, 4) << "about 5";
}

void tst_MainWindow::deleteRules()
{
    QFETCH(int, records);
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(int, deletedRow);
    QFETCH(int, rowCount);
    QFETCH(QPoint, currentAfter);
    QFETCH(QPoint, anchorAfter);
    QFETCH(QString, description);

    Forms forms(numberedFile(records));
    select(current, anchor);
    QByteArrayList expected = names(records).split('|');
    // Row 1 is entry 0 of the list. The blank entry added at the end stands for the row freed by
    // the move up: 3 records without the second give "Player 1|Player 3|". With 8 records the last
    // row read, 8, lies outside the grid's remaining rows 0 to 7 and must come back empty.
    expected.removeAt(deletedRow - 1);
    expected.append(QByteArray());

    clickOn(Form1->SpeedButton3);
    QCOMPARE(::description(), description);
    QCOMPARE(grid().RowCount(), rowCount);
    QCOMPARE(toPoint(grid().current()), currentAfter);
    QCOMPARE(toPoint(grid().anchor()), anchorAfter);
    QCOMPARE(names(records), expected.join('|'));
    // NextRow is the first free row: 4 with three records, 3 after one is deleted.
    QCOMPARE(NextRow, records);

    clickOn(Form1->SpeedButton4);
    QCOMPARE(readBytes("Pelloran.dat").count("\xFF\r\n"), records - 1);
}

void tst_MainWindow::blankRowCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("edit, Enter") << "edit" << int(Qt::Key_Return) << "Select a player to edit, then try again.";
    QTest::newRow("edit, Esc") << "edit" << int(Qt::Key_Escape) << "Select a player to edit, then try again.";
    QTest::newRow("delete, Enter") << "delete" << int(Qt::Key_Enter) << "Select a player to delete, then try again.";
    QTest::newRow("delete, Esc") << "delete" << int(Qt::Key_Escape) << "Select a player to delete, then try again.";
}

void tst_MainWindow::blankRowCommands()
{
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(QString, text);

    Forms forms(numberedFile(3));
    // With three records rows 4 and 5 are both blank, so the top row of this range, which the
    // commands work on, holds no record.
    select({1, 5}, {0, 4});
    const QByteArray before = names(6);
    QToolButton *button = command == QLatin1String("edit") ? Form1->SpeedButton2 : Form1->SpeedButton3;

    // boxFrom runs the click and returns what was seen of the message box, which the given key is
    // to close. OK is the only button, so Esc must answer it too.
    const BoxSeen box = boxFrom([&] { clickOn(button); }, Qt::Key(key));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(box.closedByKey);
    QVERIFY2(centredOnScreen(box.centre, Form1),
             qPrintable(QStringLiteral("box centre %1,%2").arg(box.centre.x()).arg(box.centre.y())));

    QCOMPARE(EditMode, 0);
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    QCOMPARE(names(6), before);
    QCOMPARE(NextRow, 4);
    QCOMPARE(toPoint(grid().current()), QPoint(1, 5));
}

void tst_MainWindow::copyCell_data()
{
    // Rows 1 to 3: Player k | category k - 1 | k000 | about k; row 4 in
    // UTF-8, row 5 in Windows-1252 (0x80 is the euro sign there, a control
    // character in Latin-1); row 6 is blank.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("rightClicked");
    QTest::addColumn<QString>("copied");

    QTest::newRow("a cell") << QPoint(2, 2) << QPoint(2, 2) << QPoint(2, 2) << "2000";
    // Columns 1 to 3 of rows 2 and 3 are selected. The smaller column and row, 1 and 2, give the
    // category of record 2, which is 2 - 1 = 1 and shows as Friend.
    QTest::newRow("range: its top-left cell") << QPoint(3, 3) << QPoint(1, 2) << QPoint(2, 3) << "Friend";
    QTest::newRow("range drawn up and left") << QPoint(0, 1) << QPoint(2, 3) << QPoint(1, 1) << "Player 1";
    // The right click only opens the menu; what is copied comes from the selection, not from the
    // cell under the mouse.
    QTest::newRow("another cell right-clicked") << QPoint(2, 2) << QPoint(2, 2) << QPoint(0, 3) << "2000";
    QTest::newRow("blank cell: empty text") << QPoint(1, 6) << QPoint(1, 6) << QPoint(0, 2) << "";
    QTest::newRow("UTF-8 name") << QPoint(0, 4) << QPoint(0, 4) << QPoint(0, 4) << QStringLiteral("José");
    QTest::newRow("Windows-1252 description")
        << QPoint(3, 5) << QPoint(3, 5) << QPoint(3, 5) << QStringLiteral("café 2 €");
}

void tst_MainWindow::copyCell()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, rightClicked);
    QFETCH(QString, copied);

    // A hex escape takes in all hex digits that follow it, so the character after \xE9 must not be
    // one; here it is a comma or a blank. A lone 0xE9 before these is not valid UTF-8, unlike the
    // pair C3 A9 in row 4, which tells the two encodings apart.
    Forms forms(numberedFile(3) + "Jos\xC3\xA9,0,4000,about 4\xFF\r\nJos\xE9,1,5000,caf\xE9 2 \x80\xFF\r\n");
    select(current, anchor);
    // The old text shows whether the copy happened: for the blank cell the clipboard must end up
    // empty, not unchanged.
    QApplication::clipboard()->setText(QStringLiteral("left over"));

    QWindow *window = Form1->windowHandle();
    const QPoint at = inWindow(Form1->PlayerGrid->cellArea(), cellPoint(rightClicked.x(), rightClicked.y()));
    // Press and release are sent apart because the menu must open on the release, not on the
    // press.
    QTest::mousePress(window, Qt::RightButton, {}, at);
    QVERIFY(!Form1->PopupMenu1->isVisible());
    QTest::mouseRelease(window, Qt::RightButton, {}, at);
    QVERIFY(Form1->PopupMenu1->isVisible());
    QMenu *menu = Form1->PopupMenu1;
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(Form1->CopyICQNumber1).center());

    QVERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(toPoint(grid().current()), current);
    QCOMPARE(toPoint(grid().anchor()), anchor);
}

void tst_MainWindow::disabledWhileOtherWindowOpen_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("closer");

    QTest::newRow("New, Save") << "new"
                               << "save";
    QTest::newRow("New, Close") << "new"
                                << "close button";
    QTest::newRow("Edit, Save") << "edit"
                                << "save";
    QTest::newRow("Edit, closed by the system") << "edit"
                                                << "closed";
    QTest::newRow("About, Close") << "about"
                                  << "close button";
    QTest::newRow("About, closed by the system") << "about"
                                                 << "closed";
}

void tst_MainWindow::disabledWhileOtherWindowOpen()
{
    QFETCH(QString, opener);
    QFETCH(QString, closer);

    Forms forms(numberedFile(3));
    select({1, 2});
    QWidget *other = opener == QLatin1String("about") ? static_cast<QWidget *>(Form3) : Form2;
    if (opener == QLatin1String("new")) {
        clickOn(Form1->SpeedButton1);
    } else if (opener == QLatin1String("edit")) {
        clickOn(Form1->SpeedButton2);
    } else {
        QVERIFY(chooseMenu(Form1, QStringLiteral("&Help"), QStringLiteral("&About")));
    }
    QVERIFY(other->isVisible());
    QVERIFY(other->isEnabled());
    QVERIFY(!Form1->isEnabled());
    // The window manager keeps it above the main window, which a click
    // would otherwise raise over it.
    QCOMPARE(other->windowHandle()->transientParent(), Form1->windowHandle());
    const int mode = EditMode;

    // Clicks, keys and the menu bar of the main window do nothing now.
    clickOn(Form1->PlayerGrid->cellArea(), cellPoint(3, 3));
    QTest::keyClick(Form1->windowHandle(), Qt::Key_Down);
    clickOn(Form1->SpeedButton3);
    clickOn(Form1->SpeedButton1);
    QVERIFY(!chooseMenu(Form1, QStringLiteral("&Help"), QStringLiteral("&About")));
    // Each input that got through would leave a trace: the click or Down another current cell, the
    // delete button a NextRow of 3.
    QCOMPARE(toPoint(grid().current()), QPoint(1, 2));
    QCOMPARE(description(), QStringLiteral("about 2"));
    QCOMPARE(NextRow, 4);
    QCOMPARE(EditMode, mode);
    QCOMPARE(Form2->isVisible(), other == Form2);
    QCOMPARE(Form3->isVisible(), other == Form3);

    if (closer == QLatin1String("save")) {
        QTest::keyClicks(Form2->Edit1, QStringLiteral("Dee"));
        clickOn(Form2->SpeedButton1);
    } else if (closer == QLatin1String("close button")) {
        clickOn(other == Form2 ? Form2->SpeedButton4 : Form3->SpeedButton4);
    } else {
        other->close();
    }
    QVERIFY(!other->isVisible());
    QVERIFY(Form1->isEnabled());
}

void tst_MainWindow::failedSaveKeepsWindowOpen_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("Close button") << "button";
    QTest::newRow("File, Exit") << "menu";
    QTest::newRow("closed by the system") << "system";
}

void tst_MainWindow::failedSaveKeepsWindowOpen()
{
    QFETCH(QString, route);

    const QByteArray file = numberedFile(2);
    Forms forms(file);
    clickOn(Form1->SpeedButton3); // Player 1 goes, so a save changes the file
    QSignalSpy closed(Form1, &TForm1::closed);
    // The same route is taken twice, first with the failing save and then without. A failed
    // QVERIFY in here returns from the lambda only.
    const auto closeWindow = [&] {
        if (route == QLatin1String("button")) {
            clickOn(Form1->SpeedButton4);
        } else if (route == QLatin1String("menu")) {
            QVERIFY(chooseMenu(Form1, QStringLiteral("&File"), QStringLiteral("E&xit")));
        } else {
            Form1->close();
        }
    };

    // Makes file access fail with EACCES during the close, which must reach the user as the
    // message below.
    IoFault::failAt(1, EACCES);
    const BoxSeen box = boxFrom(closeWindow);
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Korvendel"));
    QCOMPARE(box.text, QStringLiteral("File access denied."));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY(Form1->isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(readBytes("Pelloran.dat"), file);

    // Without the fault the same window closes and writes the deletion made before the first try,
    // so the refused close has lost nothing.
    IoFault::reset();
    const BoxSeen none = boxFrom(closeWindow);
    QVERIFY(!none.shown);
    QVERIFY(!Form1->isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(readBytes("Pelloran.dat"), savedHeader + "Player 2,1,2000,about 2\xFF\r\n");
}

// Another program replaced the file while the window was open: the close
// keeps that version, saves the grid and says where the other one is.
void tst_MainWindow::outsideChangeIsToldAtClose()
{
    const QByteArray file = numberedFile(2);
    Forms forms(file);
    const QByteArray outside = savedHeader + "Typed,0,1,by hand\xFF\r\n";
    writeBytes("Pelloran.dat.new", outside);
    QCOMPARE(std::rename("Pelloran.dat.new", "Pelloran.dat"), 0); // over the file, as editors save
    QSignalSpy closed(Form1, &TForm1::closed);

    const BoxSeen box = boxFrom([] { clickOn(Form1->SpeedButton4); });
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.icon, QMessageBox::Information);
    // The semicolon pins the end of the name: a backup called Pelloran.dat.bak plus something more
    // would not match.
    QVERIFY2(box.text.contains(QStringLiteral("kept as Pelloran.dat.bak;")), qPrintable(box.text));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(readBytes("Pelloran.dat.bak"), outside);
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

void tst_MainWindow::readOnlyRosterAtClose_data()
{
    QTest::addColumn<bool>("deleted");
    QTest::newRow("only looked at") << false;
    QTest::newRow("a record deleted") << true;
}

// A roster no one may write (refused to root as well): a look at it closes
// as usual, since nothing needs writing; a change is refused at the close
// and the window stays open with the roster in it.
void tst_MainWindow::readOnlyRosterAtClose()
{
    QFETCH(bool, deleted);
    const QByteArray file = numberedFile(2);
    Forms forms(file);
    QCOMPARE(::chmod("Pelloran.dat", 0444), 0);
    if (deleted) {
        clickOn(Form1->SpeedButton3);
    }
    QSignalSpy closed(Form1, &TForm1::closed);
    // The file mode is set back right after the close and before the checks, since a failing
    // QCOMPARE returns at once and would leave the file read-only.
    const BoxSeen box = boxFrom([] { clickOn(Form1->SpeedButton4); });
    ::chmod("Pelloran.dat", 0644);
    QCOMPARE(box.shown, deleted);
    QCOMPARE(box.text, deleted ? QStringLiteral("File access denied.") : QString());
    QCOMPARE(Form1->isVisible(), deleted);
    QCOMPARE(closed.count(), deleted ? 0 : 1);
    // The bytes are the same either way: nothing to write in the first case, a refused write in
    // the second.
    QCOMPARE(readBytes("Pelloran.dat"), file);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
