/*
 * Drives the main window with simulated clicks and keys, then checks the grid, the description
 * box, the shared globals NextRow and EditMode, and at times the saved file. A test first builds
 * Forms from a numbered roster, then places the selection with select, and only then acts, because
 * the commands work on the selected rows. Points are column, row, with the header in row 0 and
 * records from row 1, so NextRow is the number of records plus one. The expected names are taken
 * from the grid before the command runs and compared with the grid after it.
 */
#include "FormsFixture.h"

#include <QtTest>

namespace {

// The roster's names from row 1 down to `rows`, "|" between them.
QByteArray names(int rows)
{
    // A blank row adds an empty entry, so the text keeps one field per row: Player 1 above a blank
    // row gives "Player 1|", which differs from "Player 1" alone.
    QByteArrayList list;
    for (int row = 1; row <= rows; ++row) {
        list.append(QByteArray::fromStdString(std::string(grid().cell(0, row))));
    }
    return list.join('|');
}

} // namespace

// The main window's buttons: Delete, Edit and Delete refused on a blank row,
// and the main window held while the editor or the About box is open.
class tst_MainWindowButtons : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests and fills a test's table from the slot of the same
    // name plus _data, so the two names must change together.
    void deleteRules_data();
    void deleteRules();
    void blankRowCommands_data();
    void blankRowCommands();
    void disabledWhileOtherWindowOpen_data();
    void disabledWhileOtherWindowOpen();
};

// One record fewer needs as many rows as there were records, header included, but the grid keeps
// at least 7: 3 records leave 7 rows, 8 records take it from 9 rows to 8.
void tst_MainWindowButtons::deleteRules_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<int>("deletedRow");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QPoint>("currentAfter");
    QTest::addColumn<QPoint>("anchorAfter");
    QTest::addColumn<QString>("description");

    QTest::newRow("2 of 3: the next moves up")
        << 3 << QPoint(0, 2) << QPoint(0, 2) << 2 << 7 << QPoint(0, 2) << QPoint(0, 2) << "about 3";
    // Nothing follows record 3, so row 3 turns blank. The grid keeps its 7 rows, hence the current
    // cell stays and the description is empty.
    QTest::newRow("last of 3: a blank row")
        << 3 << QPoint(1, 3) << QPoint(1, 3) << 3 << 7 << QPoint(1, 3) << QPoint(1, 3) << "";
    QTest::newRow("first of 8: the grid shrinks")
        << 8 << QPoint(0, 1) << QPoint(0, 1) << 1 << 8 << QPoint(0, 1) << QPoint(0, 1) << "about 2";
    // With 8 rows left the last one is row 7, so a current cell in row 8 has to move up and the
    // description follows it.
    QTest::newRow("last of 8: the current cell moves up")
        << 8 << QPoint(2, 8) << QPoint(2, 8) << 8 << 8 << QPoint(2, 7) << QPoint(2, 7) << "about 7";
    // The top row of the selection is deleted, not the current cell's row. Both corners stay since
    // the grid does not shrink; the box shows "about 3", the text of the record now in row 2,
    // while the current row 3 is blank.
    QTest::newRow("range: its top row goes")
        << 3 << QPoint(1, 3) << QPoint(0, 2) << 2 << 7 << QPoint(1, 3) << QPoint(0, 2) << "about 3";
    // Going from 9 rows to 8 drops the range: the anchor lands on the current cell. Record 5 has
    // moved up into row 4, so the box shows "about 5".
    QTest::newRow("range in a shrinking grid collapses")
        << 8 << QPoint(1, 4) << QPoint(0, 2) << 2 << 8 << QPoint(1, 4) << QPoint(1, 4) << "about 5";
}

void tst_MainWindowButtons::deleteRules()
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
    // Worked out before the click, while the grid still holds the record. Deleting row 2 of 3
    // turns "Player 1|Player 2|Player 3" into "Player 1|Player 3|", the blank entry standing for
    // the freed last row.
    QByteArrayList expected = names(records).split('|');
    expected.removeAt(deletedRow - 1);
    expected.append(QByteArray());

    clickOn(widgetOf(Form1->SpeedButton3));
    // The leading :: reaches the fixture's function, which the fetched local of the same name
    // hides.
    QCOMPARE(::description(), description);
    QCOMPARE(grid().RowCount(), rowCount);
    QCOMPARE(toPoint(grid().current()), currentAfter);
    QCOMPARE(toPoint(grid().anchor()), anchorAfter);
    // For 8 records this also reads row 8, which the shrunken grid no longer has; such a row must
    // read as empty.
    QCOMPARE(names(records), expected.join('|'));
    QCOMPARE(NextRow, records);

    // This button closes the window, which writes the roster. A saved record ends in 0xFF CR LF,
    // so counting that sequence counts the records.
    clickOn(widgetOf(Form1->SpeedButton4));
    QCOMPARE(readBytes("Pelloran.dat").count("\xFF\r\n"), records - 1);
}

// Return is the main Enter key and Enter the one on the keypad, so the table covers both besides
// Esc.
void tst_MainWindowButtons::blankRowCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("edit, Enter") << "edit" << int(Qt::Key_Return) << "Select a player to edit, then try again.";
    QTest::newRow("edit, Esc") << "edit" << int(Qt::Key_Escape) << "Select a player to edit, then try again.";
    QTest::newRow("delete, Enter") << "delete" << int(Qt::Key_Enter) << "Select a player to delete, then try again.";
    QTest::newRow("delete, Esc") << "delete" << int(Qt::Key_Escape) << "Select a player to delete, then try again.";
}

void tst_MainWindowButtons::blankRowCommands()
{
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(QString, text);

    Forms forms(numberedFile(3));
    // Three records leave rows 4 to 6 blank. Both corners must lie there, because Edit takes the
    // top row of the selection and not the current cell's row.
    select({1, 5}, {0, 4});
    const QByteArray before = names(6);
    QToolButton *button =
        command == QLatin1String("edit") ? widgetOf(Form1->SpeedButton2) : widgetOf(Form1->SpeedButton3);

    const BoxSeen box = boxFrom([&] { clickOn(button); }, Qt::Key(key));
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("Information"));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QVERIFY(box.closedByKey);
    QVERIFY2(centredOnScreen(box.centre, widgetOf(*Form1)),
             qPrintable(QStringLiteral("box centre %1,%2").arg(box.centre.x()).arg(box.centre.y())));

    // Opening the editor on a record sets EditMode to 1, so 0 shows that the command stopped
    // before that.
    QCOMPARE(EditMode, 0);
    QVERIFY(!Form2->isVisible());
    QVERIFY(Form1->isEnabled());
    QCOMPARE(names(6), before);
    QCOMPARE(NextRow, 4);
    QCOMPARE(toPoint(grid().current()), QPoint(1, 5));
}

// The test compares these words literally. An opener other than "new" or "edit" runs as About, and
// a closer other than "save" or "close button" closes the window directly, so a misspelt word
// picks another route without failing. "save" needs the editor.
void tst_MainWindowButtons::disabledWhileOtherWindowOpen_data()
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

void tst_MainWindowButtons::disabledWhileOtherWindowOpen()
{
    QFETCH(QString, opener);
    QFETCH(QString, closer);

    Forms forms(numberedFile(3));
    select({1, 2});
    QWidget *other = opener == QLatin1String("about") ? widgetOf(*Form3) : widgetOf(*Form2);
    if (opener == QLatin1String("new")) {
        clickOn(widgetOf(Form1->SpeedButton1));
    } else if (opener == QLatin1String("edit")) {
        clickOn(widgetOf(Form1->SpeedButton2));
    } else {
        QVERIFY(chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")));
    }
    QVERIFY(other->isVisible());
    QVERIFY(other->isEnabled());
    QVERIFY(!Form1->isEnabled());
    // The window manager keeps it above the main window, which a click
    // would otherwise raise over it.
    QCOMPARE(other->windowHandle()->transientParent(), widgetOf(*Form1)->windowHandle());
    // The value depends on the opener, so it is remembered here rather than written as a constant.
    const int mode = EditMode;

    // Clicks, keys and the menu bar of the main window do nothing now.
    clickOn(widgetOf(Form1->PlayerGrid)->cellArea(), cellPoint(3, 3));
    QTest::keyClick(widgetOf(*Form1)->windowHandle(), Qt::Key_Down);
    clickOn(widgetOf(Form1->SpeedButton3));
    clickOn(widgetOf(Form1->SpeedButton1));
    QVERIFY(!chooseMenu(widgetOf(*Form1), QStringLiteral("&Help"), QStringLiteral("&About")));
    // Had the input come through, the click and the Down key would have left the current cell at
    // column 3, row 4, and the delete would have brought NextRow down to 3.
    QCOMPARE(toPoint(grid().current()), QPoint(1, 2));
    QCOMPARE(description(), QStringLiteral("about 2"));
    QCOMPARE(NextRow, 4);
    QCOMPARE(EditMode, mode);
    // Exactly one of the two windows may be open: the New click must not bring up the editor
    // behind the About box.
    QCOMPARE(Form2->isVisible(), other == widgetOf(*Form2));
    QCOMPARE(Form3->isVisible(), other == widgetOf(*Form3));

    if (closer == QLatin1String("save")) {
        QTest::keyClicks(widgetOf(Form2->Edit1), QStringLiteral("Dee"));
        clickOn(widgetOf(Form2->SpeedButton1));
    } else if (closer == QLatin1String("close button")) {
        clickOn(other == widgetOf(*Form2) ? widgetOf(Form2->SpeedButton4) : widgetOf(Form3->SpeedButton4));
    } else {
        // QWidget::close sends the close event that a window manager's request also leads to,
        // without using a button of the form.
        other->close();
    }
    QVERIFY(!other->isVisible());
    QVERIFY(Form1->isEnabled());
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_MainWindowButtons)
#include "tst_mainwindow_buttons.moc"
