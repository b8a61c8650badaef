/*
 * Opens the grid's pop-up menu with a right click, picks its copy command and compares the
 * clipboard with the expected cell. The cell copied comes from the selection, not from the place
 * clicked. The file mixes UTF-8 and Windows-1252 records to check that both arrive as proper
 * Unicode text.
 */
#include "FormsFixture.h"

#include <QtTest>

// The grid's pop-up menu copies a cell to the clipboard.
class tst_MainWindowClipboard : public QObject
{
    Q_OBJECT

private slots:
    void copyCell_data();
    void copyCell();
};

void tst_MainWindowClipboard::copyCell_data()
{
    // Rows 1 to 3: Player k | category k - 1 | k000 | about k; row 4 in
    // UTF-8, row 5 in Windows-1252 (0x80 is the euro sign there, a control
    // character in Latin-1); row 6 is blank.
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("rightClicked");
    QTest::addColumn<QString>("copied");

    QTest::newRow("a cell") << QPoint(2, 2) << QPoint(2, 2) << QPoint(2, 2) << "2000";
    // Corners (3,3) and (1,2) give the smaller column 1 and the smaller row 2: the category of
    // Player 2, index 1, which is Friend.
    QTest::newRow("range: its top-left cell") << QPoint(3, 3) << QPoint(1, 2) << QPoint(2, 3) << "Friend";
    QTest::newRow("range drawn up and left") << QPoint(0, 1) << QPoint(2, 3) << QPoint(1, 1) << "Player 1";
    QTest::newRow("another cell right-clicked") << QPoint(2, 2) << QPoint(2, 2) << QPoint(0, 3) << "2000";
    QTest::newRow("blank cell: empty text") << QPoint(1, 6) << QPoint(1, 6) << QPoint(0, 2) << "";
    QTest::newRow("UTF-8 name") << QPoint(0, 4) << QPoint(0, 4) << QPoint(0, 4) << QStringLiteral("José");
    QTest::newRow("Windows-1252 description")
        << QPoint(3, 5) << QPoint(3, 5) << QPoint(3, 5) << QStringLiteral("café 2 €");
}

void tst_MainWindowClipboard::copyCell()
{
    QFETCH(QPoint, current);
    QFETCH(QPoint, anchor);
    QFETCH(QPoint, rightClicked);
    QFETCH(QString, copied);

    Forms forms(numberedFile(3) + "Jos\xC3\xA9,0,4000,about 4\xFF\r\nJos\xE9,1,5000,caf\xE9 2 \x80\xFF\r\n");
    select(current, anchor);
    // Without old text on the clipboard, the blank-cell row would pass even if nothing were
    // copied.
    QApplication::clipboard()->setText(QStringLiteral("left over"));

    QWindow *window = widgetOf(*Form1)->windowHandle();
    const QPoint at = inWindow(widgetOf(Form1->PlayerGrid)->cellArea(), cellPoint(rightClicked.x(), rightClicked.y()));
    // Press and release are sent apart because the menu must open on the release, not on the
    // press.
    QTest::mousePress(window, Qt::RightButton, {}, at);
    QVERIFY(!widgetOf(Form1->PopupMenu1)->isVisible());
    QTest::mouseRelease(window, Qt::RightButton, {}, at);
    QVERIFY(widgetOf(Form1->PopupMenu1)->isVisible());
    QMenu *menu = widgetOf(Form1->PopupMenu1);
    // The menu is a window of its own, so the click goes to its handle, at a point in the menu's
    // own coordinates.
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {},
                      menu->actionGeometry(actionOf(Form1->CopyICQNumber1)).center());

    QVERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QCOMPARE(toPoint(grid().current()), current);
    QCOMPARE(toPoint(grid().anchor()), anchor);
}

QTEST_MAIN(tst_MainWindowClipboard)
#include "tst_mainwindow_clipboard.moc"
