/*
 * Sends keys and mouse actions to the main window and checks where the selection ends up, what is
 * scrolled into view and which description is shown. A selection has two corners, the current cell
 * and the anchor. Table rows describe the input as a short text, which perform turns into events
 * for the window, with parseCell reading the cells in it. The last test shows that Edit follows
 * the top row of the selection while the description box follows the current cell.
 */
#include "FormsFixture.h"

#include <QKeySequence>
#include <QtTest>

namespace {

// Reads "2,3" as column 2, row 3. A missing or non-numeric part becomes 0, so a malformed cell
// points at column 0 or the header row instead of failing.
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
    // Words are split at single blanks, so neither a cell nor a key sequence may contain one:
    // "drag 0,2 2,4" gives three words.
    const QStringList words = input.split(QLatin1Char(' '));
    QWindow *window = widgetOf(*Form1)->windowHandle();
    QWidget *area = widgetOf(Form1->PlayerGrid)->cellArea();
    // Events go to the window, not to the grid widget, so that Qt routes them as it does real
    // input; the cell's point must therefore be in window coordinates.
    const auto at = [&](const QString &cell) {
        const QPoint c = parseCell(cell);
        return inWindow(area, cellPoint(c.x(), c.y()));
    };
    const QString &action = words.at(0);
    if (action == QLatin1String("key")) {
        // Only the first combination of the sequence is sent, so an input stands for one key press
        // with its modifiers.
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
        // QFAIL marks the test as failed but returns from this function only; the caller goes on
        // with its checks.
        QFAIL(qPrintable("unknown input " + input));
    }
}

} // namespace

// The main window as it opens, and how keys and the mouse move its selection.
class tst_MainWindowSelection : public QObject
{
    Q_OBJECT

private slots:
    void shownWithGridFocused();
    void selectionRules_data();
    void selectionRules();
    void editOpensSelectionTopRow_data();
    void editOpensSelectionTopRow();
};

void tst_MainWindowSelection::shownWithGridFocused()
{
    // The first description holds a bare CR LF, which must not end the record: only 0xFF CR LF
    // does.
    Forms forms(savedHeader + "Ann,1,111,met\r\nat the bank\xFF\r\nBob,2,222,second\xFF\r\n");
    QCOMPARE(QApplication::focusWidget(), widgetOf(Form1->PlayerGrid));
    QCOMPARE(toPoint(grid().current()), QPoint(0, 1));
    QCOMPARE(toPoint(grid().anchor()), QPoint(0, 1));
    // The fill shows the first record's description, its CR LF a line break.
    QCOMPARE(description(), QStringLiteral("met\nat the bank"));
    QCOMPARE(widgetOf(*Form1)->windowTitle(), QStringLiteral("Korvendel"));
    QCOMPARE(clientOf(*Form1)->size(), QSize(322, 338));

    // Tab goes to the description and back, not to the buttons.
    QTest::keyClick(widgetOf(*Form1)->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widgetOf(Form1->Description));
    QTest::keyClick(widgetOf(*Form1)->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), widgetOf(Form1->PlayerGrid));
}

void tst_MainWindowSelection::selectionRules_data()
{
    // Twelve records, so the grid has 13 rows of which 5 are in view; the
    // description box starts on the start cell's row.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<int>("handlerRuns");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<bool>("menuOpen");

    // Takes the start cell and input, then what is expected: both corners, the number of
    // onSelectCell runs, the description and the top row. The menu counts as closed unless stated.
    const auto row = [](const char *name, QPoint start, const char *input, QPoint current, QPoint anchor, int runs,
                        const char *text, int topRow, bool menu = false) {
        QTest::newRow(name) << start << QString::fromLatin1(input) << current << anchor << runs
                            << QString::fromLatin1(text) << topRow << menu;
    };
    row("down", {0, 1}, "key Down", {0, 2}, {0, 2}, 1, "about 2", 1);
    row("up at row 1 stays", {0, 1}, "key Up", {0, 1}, {0, 1}, 0, "about 1", 1);
    row("right", {0, 2}, "key Right", {1, 2}, {1, 2}, 1, "about 2", 1);
    row("left at column 0 stays", {0, 2}, "key Left", {0, 2}, {0, 2}, 0, "about 2", 1);
    // The last row is 12 and 5 rows are in view, so the top row can be at most 8, showing rows 8
    // to 12.
    row("down at the last row stays", {1, 12}, "key Down", {1, 12}, {1, 12}, 0, "about 12", 8);
    // With Shift a key moves the current cell and leaves the anchor. Shift+click and dragging do
    // the reverse, so there the description stays with the unmoved current cell.
    row("shift+down keeps the anchor", {0, 2}, "key Shift+Down", {0, 3}, {0, 2}, 1, "about 3", 1);
    row("shift+right keeps the anchor", {1, 2}, "key Shift+Right", {2, 2}, {1, 2}, 1, "about 2", 1);
    // A page is the 5 visible rows: 1 + 5 = 6, and the grid scrolls just far enough to show row 6
    // last, in rows 2 to 6.
    row("page down", {0, 1}, "key PgDown", {0, 6}, {0, 6}, 1, "about 6", 2);
    row("page up", {0, 8}, "key PgUp", {0, 3}, {0, 3}, 1, "about 3", 3);
    row("ctrl+page down: last visible row", {2, 2}, "key Ctrl+PgDown", {2, 5}, {2, 5}, 1, "about 5", 1);
    // Starting in row 8 the view holds rows 4 to 8, so the top visible row is 4 and nothing
    // scrolls.
    row("ctrl+page up: top visible row", {2, 8}, "key Ctrl+PgUp", {2, 4}, {2, 4}, 1, "about 4", 4);
    row("home", {2, 3}, "key Home", {0, 3}, {0, 3}, 1, "about 3", 1);
    row("end", {1, 3}, "key End", {3, 3}, {3, 3}, 1, "about 3", 1);
    row("ctrl+home", {2, 9}, "key Ctrl+Home", {0, 1}, {0, 1}, 1, "about 1", 1);
    row("ctrl+end", {0, 2}, "key Ctrl+End", {3, 12}, {3, 12}, 1, "about 12", 8);
    row("shift+ctrl+end selects to the end", {0, 2}, "key Shift+Ctrl+End", {3, 12}, {0, 2}, 1, "about 12", 8);
    row("ctrl+down only scrolls", {0, 2}, "key Ctrl+Down", {0, 2}, {0, 2}, 0, "about 2", 2);
    // The view moves from rows 4 to 8 to rows 3 to 7, so the current cell in row 8 goes out of
    // sight and still stays current.
    row("ctrl+up only scrolls", {0, 8}, "key Ctrl+Up", {0, 8}, {0, 8}, 0, "about 8", 3);
    row("click", {0, 1}, "click 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("click on the current cell", {2, 3}, "click 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("click on the header moves nothing", {1, 2}, "click 2,0", {1, 2}, {1, 2}, 0, "about 2", 1);
    row("shift+click moves the anchor only", {0, 1}, "shift-click 2,3", {0, 1}, {2, 3}, 0, "about 1", 1);
    // The press puts both corners on (0,2) and runs the handler once; the move then takes the
    // anchor alone to (2,4).
    row("drag moves the anchor only", {0, 1}, "drag 0,2 2,4", {0, 2}, {2, 4}, 1, "about 2", 1);
    // A click on the cell that is already current runs the handler again, so the single run
    // expected here means the second press of the pair must not.
    row("double click moves once", {0, 1}, "double 2,3", {2, 3}, {2, 3}, 1, "about 3", 1);
    row("right click moves nothing, opens the menu", {1, 2}, "right 3,4", {1, 2}, {1, 2}, 0, "about 2", 1, true);
}

void tst_MainWindowSelection::selectionRules()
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
    QCOMPARE(widgetOf(Form1->PlayerGrid)->viewport().visibleRows, 5);
    select(start);
    QCOMPARE(::description(), QStringLiteral("about %1").arg(start.y()));

    int runs = 0;
    // A copy of the handler is kept because the counter takes its place. The counter must call it,
    // or the window would no longer react to the move. It goes in after select, whose own run must
    // not count.
    const auto handler = grid().onSelectCell;
    grid().onSelectCell = [&](int col, int row) {
        ++runs;
        handler(col, row);
    };
    perform(input);
    // The menu's state is read first and the menu closed before the comparisons, since a failing
    // QCOMPARE returns at once and would leave it open.
    const bool menuWasOpen = widgetOf(Form1->PopupMenu1)->isVisible();
    widgetOf(Form1->PopupMenu1)->close();

    QCOMPARE(toPoint(grid().current()), current);
    QCOMPARE(toPoint(grid().anchor()), anchor);
    QCOMPARE(runs, handlerRuns);
    QCOMPARE(::description(), description);
    QCOMPARE(widgetOf(Form1->PlayerGrid)->topRow(), topRow);
    QCOMPARE(menuWasOpen, menuOpen);
}

void tst_MainWindowSelection::editOpensSelectionTopRow_data()
{
    // Four records; the description box follows the current cell.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("memo");

    const QString shiftDown = QStringLiteral("key Shift+Down");
    QTest::newRow("range of two records") << QPoint(0, 2) << shiftDown << QStringLiteral("about 3")
                                          << QStringLiteral("Player 2") << QStringLiteral("about 2");
    // Shift+Down takes the current cell to blank row 5, so the box is empty, but the top row of
    // the range is 4 and Edit opens Player 4.
    QTest::newRow("range from a record into blank rows")
        << QPoint(0, 4) << shiftDown << QString() << QStringLiteral("Player 4") << QStringLiteral("about 4");
}

void tst_MainWindowSelection::editOpensSelectionTopRow()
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
    clickOn(widgetOf(Form1->SpeedButton2));
    QVERIFY(Form2->isVisible());
    QCOMPARE(EditMode, 1);
    QCOMPARE(widgetOf(Form2->Edit1)->text(), name);
    QCOMPARE(widgetOf(Form2->Memo1)->toPlainText(), memo);
    // Opening the editor on row 2 or 4 must not switch the box away from the current cell's row.
    QCOMPARE(::description(), description);
}

QTEST_MAIN(tst_MainWindowSelection)
#include "tst_mainwindow_selection.moc"
