/*
 * Sends single key presses and mouse actions to a GridView and compares the resulting current
 * cell, anchor, scroll position and handler calls with a table. For each row the view is first
 * brought to a start cell and top row, and then the input text is turned into a mouse action or a
 * key press. Two further tests cover what the grid passes on: the context menu signal on a right
 * release, and the keys it leaves unaccepted.
 */
#include "GridViewFixture.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {

constexpr int NoCell = -1;

// Table points hold the column in x and the row in y.
GridStore::Cell toCell(QPoint point)
{
    return GridStore::Cell{point.x(), point.y()};
}

} // namespace

// The grid under the mouse and the keys: what moves the current cell and the
// anchor, what scrolls, and what is left to the window.
class tst_GridViewInput : public QObject
{
    Q_OBJECT

private slots:
    void selectionRules_data();
    void selectionRules();
    void rightReleaseOpensMenu();
    void otherKeysGoToWindow();
};

void tst_GridViewInput::selectionRules_data()
{
    // The first three columns set up and drive the grid, the rest are the state expected
    // afterwards. The streamed values must keep this order and these types.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QPoint>("start"); // (column, row) of the current cell, scrolled into view
    QTest::addColumn<int>("top");      // then the view is scrolled to this top row
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<QPoint>("anchor");
    QTest::addColumn<QPoint>("selected"); // the handler's cell, or (-1, -1) when it did not run
    QTest::addColumn<int>("topAfter");
    QTest::addColumn<int>("leftAfter");

    const QPoint none(NoCell, NoCell);
    // Keys.
    QTest::newRow("Down") << "Down" << QPoint(0, 1) << 1 << QPoint(0, 2) << QPoint(0, 2) << QPoint(0, 2) << 1 << 0;
    QTest::newRow("Shift+Down keeps the anchor")
        << "Shift+Down" << QPoint(0, 2) << 1 << QPoint(0, 3) << QPoint(0, 2) << QPoint(0, 3) << 1 << 0;
    QTest::newRow("Up stops under the header")
        << "Up" << QPoint(1, 1) << 1 << QPoint(1, 1) << QPoint(1, 1) << none << 1 << 0;
    QTest::newRow("Left at column 0") << "Left" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    QTest::newRow("Ctrl+Right acts as Right")
        << "Ctrl+Right" << QPoint(1, 2) << 1 << QPoint(2, 2) << QPoint(2, 2) << QPoint(2, 2) << 1 << 0;
    // The current cell stays at row 2 while the top row goes from 1 to 2, so the handler must not
    // run.
    QTest::newRow("Ctrl+Down only scrolls")
        << "Ctrl+Down" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 2 << 0;
    QTest::newRow("Ctrl+Up only scrolls")
        << "Ctrl+Up" << QPoint(0, 5) << 3 << QPoint(0, 5) << QPoint(0, 5) << none << 2 << 0;
    QTest::newRow("End scrolls the last column in")
        << "End" << QPoint(0, 2) << 1 << QPoint(3, 2) << QPoint(3, 2) << QPoint(3, 2) << 1 << 2;
    QTest::newRow("Home scrolls back") << "Home" << QPoint(3, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << QPoint(0, 2)
                                       << 1 << 0;
    QTest::newRow("Ctrl+Home") << "Ctrl+Home" << QPoint(2, 6) << 2 << QPoint(0, 1) << QPoint(0, 1) << QPoint(0, 1) << 1
                               << 0;
    // The grid has nine rows, 0 to 8, and shows five below the header, so the last row is reached
    // with rows 4 to 8 in view.
    QTest::newRow("Ctrl+End") << "Ctrl+End" << QPoint(0, 2) << 1 << QPoint(3, 8) << QPoint(3, 8) << QPoint(3, 8) << 4
                              << 2;
    QTest::newRow("Shift+Ctrl+End") << "Shift+Ctrl+End" << QPoint(1, 2) << 1 << QPoint(3, 8) << QPoint(1, 2)
                                    << QPoint(3, 8) << 4 << 2;
    QTest::newRow("PageDown") << "PgDown" << QPoint(0, 2) << 1 << QPoint(0, 7) << QPoint(0, 7) << QPoint(0, 7) << 3
                              << 0;
    // A full page would lead to 6 + 5 = 11, so the move is cut to row 8.
    QTest::newRow("PageDown stops at the last row")
        << "PgDown" << QPoint(1, 6) << 2 << QPoint(1, 8) << QPoint(1, 8) << QPoint(1, 8) << 4 << 0;
    // 7 - 5 = 2 lies above the top row 3, so the view scrolls up until row 2 is the first one
    // shown.
    QTest::newRow("PageUp") << "PgUp" << QPoint(1, 7) << 3 << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 2) << 2 << 0;
    QTest::newRow("Ctrl+PageDown: last fully visible row")
        << "Ctrl+PgDown" << QPoint(0, 4) << 3 << QPoint(0, 7) << QPoint(0, 7) << QPoint(0, 7) << 3 << 0;
    QTest::newRow("Ctrl+PageUp: top visible row")
        << "Ctrl+PgUp" << QPoint(0, 6) << 3 << QPoint(0, 3) << QPoint(0, 3) << QPoint(0, 3) << 3 << 0;
    QTest::newRow("Return moves nothing")
        << "Return" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 1 << 0;

    // Mouse.
    QTest::newRow("click") << "click 2,3" << QPoint(0, 1) << 1 << QPoint(2, 3) << QPoint(2, 3) << QPoint(2, 3) << 1
                           << 0;
    QTest::newRow("click in a scrolled view")
        << "click 1,6" << QPoint(0, 1) << 3 << QPoint(1, 6) << QPoint(1, 6) << QPoint(1, 6) << 3 << 0;
    // The click makes the cell current, and the view then scrolls from left column 0 to 2 to show
    // it whole.
    QTest::newRow("click on the part-shown column")
        << "click 3,2" << QPoint(0, 1) << 1 << QPoint(3, 2) << QPoint(3, 2) << QPoint(3, 2) << 1 << 2;
    QTest::newRow("click on the current cell")
        << "click 0,2" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << QPoint(0, 2) << 1 << 0;
    // The anchor moves and the current cell doesn't, so the handler has nothing to report. With
    // Shift and a key it is the current cell that moves, and the handler runs.
    QTest::newRow("shift-click") << "shift-click 1,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(1, 4) << none << 1
                                 << 0;
    // A drag's press on the current cell runs the handler, as any click there; the drag itself runs none.
    QTest::newRow("drag") << "drag to 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(2, 4) << QPoint(0, 2) << 1
                          << 0;
    // Row 99 stands for a point below the cells. Row 5 is the last in view, so the anchor reaches
    // row 6 and the top row moves to 2.
    QTest::newRow("drag past the bottom edge scrolls")
        << "drag to 1,99" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(1, 6) << QPoint(0, 2) << 2 << 0;
    QTest::newRow("right-click") << "right-click 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 1
                                 << 0;
    QTest::newRow("double-click second press")
        << "double-click 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 1 << 0;
    QTest::newRow("header click") << "click 2,0" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    QTest::newRow("shift-click on the header")
        << "shift-click 1,0" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    // Column 4 is one past the last column, 3, and means the blank area to its right. Starting in
    // column 3 scrolls that area into view.
    QTest::newRow("click right of the cells")
        << "click 4,3" << QPoint(3, 2) << 1 << QPoint(3, 2) << QPoint(3, 2) << none << 1 << 2;
}

void tst_GridViewInput::selectionRules()
{
    QFETCH(QString, input);
    QFETCH(QPoint, start);
    QFETCH(int, top);

    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    GridStore &store = view->store();
    store.moveCurrent(toCell(start), false);
    view->scrollToCurrent();
    // Must follow scrollToCurrent, which would otherwise choose the top row itself; the horizontal
    // position it found is kept.
    view->setTopRow(top);
    QCOMPARE(view->topRow(), top);

    QList<QPoint> handled;
    // Set after moveCurrent, so that placing the start cell isn't recorded as a result of the
    // input.
    store.onSelectCell = [&](int col, int row) { handled.append(QPoint(col, row)); };

    // Static, so the pattern is built once and reused for the remaining rows of the table.
    static const QRegularExpression mouseInput(
        QStringLiteral("^(click|shift-click|drag to|right-click|double-click) (\\d+),(\\d+)$"));
    QWidget *area = view->cellArea();
    const QRegularExpressionMatch mouse = mouseInput.match(input);
    if (mouse.hasMatch()) {
        const QString action = mouse.captured(1);
        // Taken while the view still has its start position; a scroll caused by the press would
        // move the cell under this point.
        const QPoint at = pointOf(*view, mouse.captured(2).toInt(), mouse.captured(3).toInt());
        if (action == QLatin1String("click")) {
            QTest::mouseClick(area, Qt::LeftButton, {}, at);
        } else if (action == QLatin1String("shift-click")) {
            QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, at);
        } else if (action == QLatin1String("drag to")) {
            const QPoint from = pointOf(*view, start.x(), start.y());
            // The drag starts on the current cell, which is why the table expects one handler call
            // there and no change of the current cell.
            QTest::mousePress(area, Qt::LeftButton, {}, from);
            QTest::mouseMove(area, at);
            QTest::mouseRelease(area, Qt::LeftButton, {}, at);
        } else if (action == QLatin1String("right-click")) {
            QTest::mouseClick(area, Qt::RightButton, {}, at);
        } else {
            // The second press of a double click reaches a widget as the
            // double-click event, without a press event of its own.
            QTest::mouseDClick(area, Qt::LeftButton, {}, at);
            QTest::mouseRelease(area, Qt::LeftButton, {}, at);
        }
    } else {
        const QKeySequence sequence(input);
        QCOMPARE(sequence.count(), 1);
        QVERIFY2(sequence[0].key() != Qt::Key(0), "unknown key name");
        // Keys go to the view itself, while the mouse events above go to its cell area.
        QTest::keyClick(view.get(), sequence[0].key(), sequence[0].keyboardModifiers());
    }

    QTEST(toPoint(store.current()), "current");
    QTEST(toPoint(store.anchor()), "anchor");
    QFETCH(QPoint, selected);
    // The marker (-1, -1) turns into an empty list, so such a row fails if the handler runs even
    // once.
    QCOMPARE(handled, selected == QPoint(NoCell, NoCell) ? QList<QPoint>() : QList<QPoint>{selected});
    QTEST(view->topRow(), "topAfter");
    QTEST(view->leftCol(), "leftAfter");
}

void tst_GridViewInput::rightReleaseOpensMenu()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    GridStore &store = view->store();
    store.moveCurrent({0, 2}, false);
    // Leaves a selection from (0,2) to (1,3), so a right click that reset either end would show up
    // below.
    store.click({1, 3}, true);
    int handlerRuns = 0;
    store.onSelectCell = [&](int, int) { ++handlerRuns; };
    QSignalSpy spy(view.get(), &GridView::contextMenuRequested);

    QWidget *area = view->cellArea();
    const QPoint at = pointOf(*view, 2, 4);
    QTest::mousePress(area, Qt::RightButton, {}, at);
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(area, Qt::RightButton, {}, at);
    QCOMPARE(spy.count(), 1);
    // The signal carries the release point in screen coordinates, the form in which a popup menu
    // takes its position.
    QCOMPARE(spy.at(0).at(0).toPoint(), area->mapToGlobal(at));

    QCOMPARE(toPoint(store.current()), QPoint(0, 2));
    QCOMPARE(toPoint(store.anchor()), QPoint(1, 3));
    QCOMPARE(handlerRuns, 0);
}

void tst_GridViewInput::otherKeysGoToWindow()
{
    auto view = makeView();
    for (const int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A}) {
        // Sent directly instead of through keyClick, so that the accepted flag can be read from
        // the event afterwards.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
    }
    // Without this check, a view that ignored every key would pass too.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &down);
    QVERIFY(down.isAccepted());
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc include
// follows because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_GridViewInput)
#include "tst_gridview_input.moc"
