/*
 * Drives a real GridView window and checks what its store and its pixels hold afterwards. Most
 * tests build a small filled view, put the current cell and the scroll position in a known state,
 * send Qt events or call the store, and then compare the current cell, the anchor, the top row or
 * a painted image. The expected numbers rest on the view's size: at 273 by 100 pixels five rows
 * fit below the header and the fourth column is cut off. The last pair of tests needs no window
 * and checks how stored bytes turn into text and back.
 */
#include "CellText.h"
#include "GridView.h"

#include <QKeyEvent>
#include <QWheelEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Neither a column nor a row can be -1, so a point made of two of these can't be mistaken for a
// real cell.
constexpr int NoCell = -1;
// In mouse inputs, column ColCount stands for the blank area right of the
// last column and row BelowCells for a point below the cell area.
constexpr int BelowCells = 99;

// The column goes to x and the row to y, the same order as in the data tables. A failed QCOMPARE
// can then print both numbers.
QPoint toPoint(GridStore::Cell cell)
{
    return QPoint(cell.col, cell.row);
}

GridStore::Cell toCell(QPoint point)
{
    return GridStore::Cell{point.x(), point.y()};
}

// The roster's window size, nine rows (the header and eight) and four records.
std::unique_ptr<GridView> makeView(int height = 100)
{
    auto view = std::make_unique<GridView>();
    // The tables depend on both sizes. The width leaves column 3 partly outside the view, and the
    // default height shows five rows under the header.
    view->resize(273, height);
    GridStore &store = view->store();
    store.beginUpdate();
    store.setCell(0, 0, "Players Name");
    store.setCell(1, 0, "Genre");
    store.setCell(2, 0, "ICQ Number");
    store.setCell(3, 0, "Description");
    for (int row = 1; row <= 4; ++row) {
        store.setCell(0, row, "Player " + std::to_string(row));
        store.setCell(1, row, "Friend");
        store.setCell(2, row, "none");
        store.setCell(3, row, "met\r\nat the bank");
    }
    // Rows 5 to 8 get no text but still count as rows, so the current cell can move there:
    // PageDown from row 2 lands on the blank row 7.
    store.setRowCount(9);
    store.endUpdate();
    // Showing doesn't wait for the window system. A test that needs the window on the screen calls
    // qWaitForWindowExposed itself.
    view->show();
    return view;
}

// Where a press on a cell lands: the middle of the part that is in view.
QPoint pointOf(const GridView &view, int col, int row)
{
    const QRect area = view.cellArea()->rect();
    // The point lies 10 pixels right of the last column, so that column's right edge must already
    // be scrolled into view for the click to land in the area.
    if (col == GridStore::ColCount) {
        const QRect last = view.cellRect({col - 1, row});
        return QPoint(last.right() + 10, last.center().y());
    }
    // The column still matters here: it gives x, while y falls 10 pixels below the area's last
    // pixel line.
    if (row == BelowCells) {
        return QPoint(view.cellRect({col, view.topRow()}).center().x(), area.bottom() + 10);
    }
    // The middle of the whole cell could lie outside the window when the cell is cut off, as
    // column 3 is at first. A cell wholly out of view has no such part, so callers must scroll it
    // in first.
    return view.cellRect({col, row}).intersected(area).center();
}

// What the screen shows of the cell area: the window's last painted pixels,
// not a fresh rendering.
QImage onScreen(const GridView &view)
{
    const QWidget *area = view.cellArea();
    // grabWindow takes its offset relative to the window, so the area's own origin is translated
    // first.
    const QPoint at = area->mapTo(view.window(), QPoint(0, 0));
    const QPixmap shown =
        view.screen()->grabWindow(view.window()->winId(), at.x(), at.y(), area->width(), area->height());
    // One fixed format on both sides matters, because QImage treats images of different formats as
    // unequal even when they look alike.
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// QTest runs the private slots in the order declared here. A slot ending in _data fills the table
// for its namesake, which then runs once for each row. The class holds no fields, so no test
// depends on what an earlier one left behind.
class tst_GridView : public QObject
{
    Q_OBJECT

private slots:
    void selectionRules_data();
    void selectionRules();
    void rightReleaseOpensMenu();
    void otherKeysGoToWindow();
    void wheelScrollsOnly();
    void visibleRows_data();
    void visibleRows();
    void painting();
    void removedRowOutOfViewRepaints();
    void millionRows();
    void cellText_data();
    void cellText();
};

void tst_GridView::selectionRules_data()
{
    // Each row below must stream its values in the order and with the types of these columns.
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
    // A Shift key press moves the current cell and leaves the anchor, so the selection grows from
    // (0,2) to (0,3). A shift-click does the reverse: it moves the anchor and keeps the current
    // cell.
    QTest::newRow("Shift+Down keeps the anchor")
        << "Shift+Down" << QPoint(0, 2) << 1 << QPoint(0, 3) << QPoint(0, 2) << QPoint(0, 3) << 1 << 0;
    QTest::newRow("Up stops under the header")
        << "Up" << QPoint(1, 1) << 1 << QPoint(1, 1) << QPoint(1, 1) << none << 1 << 0;
    QTest::newRow("Left at column 0") << "Left" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    QTest::newRow("Ctrl+Right acts as Right")
        << "Ctrl+Right" << QPoint(1, 2) << 1 << QPoint(2, 2) << QPoint(2, 2) << QPoint(2, 2) << 1 << 0;
    QTest::newRow("Ctrl+Down only scrolls")
        << "Ctrl+Down" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 2 << 0;
    QTest::newRow("Ctrl+Up only scrolls")
        << "Ctrl+Up" << QPoint(0, 5) << 3 << QPoint(0, 5) << QPoint(0, 5) << none << 2 << 0;
    // Column 3 is cut off while the view starts at column 0. It fits whole once columns 0 and 1
    // are scrolled out, hence a left column of 2.
    QTest::newRow("End scrolls the last column in")
        << "End" << QPoint(0, 2) << 1 << QPoint(3, 2) << QPoint(3, 2) << QPoint(3, 2) << 1 << 2;
    QTest::newRow("Home scrolls back") << "Home" << QPoint(3, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << QPoint(0, 2)
                                       << 1 << 0;
    QTest::newRow("Ctrl+Home") << "Ctrl+Home" << QPoint(2, 6) << 2 << QPoint(0, 1) << QPoint(0, 1) << QPoint(0, 1) << 1
                               << 0;
    // With nine rows and five in view, the furthest top row is 9 - 5 = 4, which shows rows 4 to 8.
    QTest::newRow("Ctrl+End") << "Ctrl+End" << QPoint(0, 2) << 1 << QPoint(3, 8) << QPoint(3, 8) << QPoint(3, 8) << 4
                              << 2;
    QTest::newRow("Shift+Ctrl+End") << "Shift+Ctrl+End" << QPoint(1, 2) << 1 << QPoint(3, 8) << QPoint(1, 2)
                                    << QPoint(3, 8) << 4 << 2;
    // A page is the five rows in view: 2 + 5 = 7. Row 7 must then be the last one shown, so the
    // top row becomes 7 - 5 + 1 = 3.
    QTest::newRow("PageDown") << "PgDown" << QPoint(0, 2) << 1 << QPoint(0, 7) << QPoint(0, 7) << QPoint(0, 7) << 3
                              << 0;
    QTest::newRow("PageDown stops at the last row")
        << "PgDown" << QPoint(1, 6) << 2 << QPoint(1, 8) << QPoint(1, 8) << QPoint(1, 8) << 4 << 0;
    QTest::newRow("PageUp") << "PgUp" << QPoint(1, 7) << 3 << QPoint(1, 2) << QPoint(1, 2) << QPoint(1, 2) << 2 << 0;
    // From top row 3 the five rows in view are 3 to 7. The current cell goes to the last of them
    // and nothing scrolls.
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
    QTest::newRow("click on the part-shown column")
        << "click 3,2" << QPoint(0, 1) << 1 << QPoint(3, 2) << QPoint(3, 2) << QPoint(3, 2) << 1 << 2;
    QTest::newRow("click on the current cell")
        << "click 0,2" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << QPoint(0, 2) << 1 << 0;
    QTest::newRow("shift-click") << "shift-click 1,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(1, 4) << none << 1
                                 << 0;
    // A drag's press on the current cell runs the handler, as any click there; the drag itself runs none.
    QTest::newRow("drag") << "drag to 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(2, 4) << QPoint(0, 2) << 1
                          << 0;
    // Rows 1 to 5 are in view, so a point below them takes the next row, 6, as the anchor and
    // scrolls by one row.
    QTest::newRow("drag past the bottom edge scrolls")
        << "drag to 1,99" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(1, 6) << QPoint(0, 2) << 2 << 0;
    QTest::newRow("right-click") << "right-click 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 1
                                 << 0;
    // Starting from (0,2), the double-click event on (2,4) leaves everything as it was. In real
    // use the first press has already made that cell current.
    QTest::newRow("double-click second press")
        << "double-click 2,4" << QPoint(0, 2) << 1 << QPoint(0, 2) << QPoint(0, 2) << none << 1 << 0;
    QTest::newRow("header click") << "click 2,0" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    QTest::newRow("shift-click on the header")
        << "shift-click 1,0" << QPoint(0, 3) << 1 << QPoint(0, 3) << QPoint(0, 3) << none << 1 << 0;
    // The start cell in column 3 scrolls the view to left column 2, which brings the blank area
    // beyond the last column into the window.
    QTest::newRow("click right of the cells")
        << "click 4,3" << QPoint(3, 2) << 1 << QPoint(3, 2) << QPoint(3, 2) << none << 1 << 2;
}

void tst_GridView::selectionRules()
{
    QFETCH(QString, input);
    QFETCH(QPoint, start);
    QFETCH(int, top);

    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    GridStore &store = view->store();
    store.moveCurrent(toCell(start), false);
    // This scrolls the start cell's column in as well. The setTopRow call after it sets just the
    // vertical position, so the order of the two matters.
    view->scrollToCurrent();
    view->setTopRow(top);
    QCOMPARE(view->topRow(), top);

    QList<QPoint> handled;
    // Installed after the start cell has been set, so the list records calls caused by the input
    // alone.
    store.onSelectCell = [&](int col, int row) { handled.append(QPoint(col, row)); };

    // The pattern is anchored at both ends, so a key name such as "Down" doesn't match and goes to
    // the keyboard branch.
    static const QRegularExpression mouseInput(
        QStringLiteral("^(click|shift-click|drag to|right-click|double-click) (\\d+),(\\d+)$"));
    QWidget *area = view->cellArea();
    const QRegularExpressionMatch mouse = mouseInput.match(input);
    if (mouse.hasMatch()) {
        const QString action = mouse.captured(1);
        // Worked out before any event is sent, because the input itself may scroll the view and
        // shift the cells.
        const QPoint at = pointOf(*view, mouse.captured(2).toInt(), mouse.captured(3).toInt());
        if (action == QLatin1String("click")) {
            QTest::mouseClick(area, Qt::LeftButton, {}, at);
        } else if (action == QLatin1String("shift-click")) {
            QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, at);
        } else if (action == QLatin1String("drag to")) {
            const QPoint from = pointOf(*view, start.x(), start.y());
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
        // A comma in the text would make a sequence of several chords, of which just the first
        // would be sent below.
        QCOMPARE(sequence.count(), 1);
        QVERIFY2(sequence[0].key() != Qt::Key(0), "unknown key name");
        QTest::keyClick(view.get(), sequence[0].key(), sequence[0].keyboardModifiers());
    }

    QTEST(toPoint(store.current()), "current");
    QTEST(toPoint(store.anchor()), "anchor");
    QFETCH(QPoint, selected);
    // Comparing whole lists also catches a handler that ran twice for one input.
    QCOMPARE(handled, selected == QPoint(NoCell, NoCell) ? QList<QPoint>() : QList<QPoint>{selected});
    QTEST(view->topRow(), "topAfter");
    QTEST(view->leftCol(), "leftAfter");
}

void tst_GridView::rightReleaseOpensMenu()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    GridStore &store = view->store();
    store.moveCurrent({0, 2}, false);
    // The true flag extends the selection: the anchor goes to (1,3) while the current cell stays
    // at (0,2). The right click on (2,4) lands outside this block and must not collapse it.
    store.click({1, 3}, true);
    int handlerRuns = 0;
    store.onSelectCell = [&](int, int) { ++handlerRuns; };
    QSignalSpy spy(view.get(), &GridView::contextMenuRequested);

    QWidget *area = view->cellArea();
    const QPoint at = pointOf(*view, 2, 4);
    QTest::mousePress(area, Qt::RightButton, {}, at);
    // Nothing may be emitted on the press; the signal belongs to the release.
    QCOMPARE(spy.count(), 0);
    QTest::mouseRelease(area, Qt::RightButton, {}, at);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), area->mapToGlobal(at));

    QCOMPARE(toPoint(store.current()), QPoint(0, 2));
    QCOMPARE(toPoint(store.anchor()), QPoint(1, 3));
    QCOMPARE(handlerRuns, 0);
}

void tst_GridView::otherKeysGoToWindow()
{
    auto view = makeView();
    for (const int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_A}) {
        // A new key event starts out accepted, so the check below passes only if the view ignored
        // it. Qt then offers an ignored key to the parent widget.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &press);
        QVERIFY2(!press.isAccepted(), qPrintable(QKeySequence(key).toString()));
    }
    // The counterpart: a key the grid uses must stay accepted, so that it goes no further.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &down);
    QVERIFY(down.isAccepted());
}

void tst_GridView::wheelScrollsOnly()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // With nine rows the top row could reach 4 at most, and a larger wheel setting would be cut
    // short. Fifty rows leave room up to 45.
    view->store().setRowCount(50);
    QWidget *area = view->cellArea();
    const QPoint at = pointOf(*view, 1, 2);
    // Qt counts wheel angles in eighths of a degree, so -120 is one usual notch of 15 degrees
    // towards the user. The pixel delta is left empty, as with a plain mouse wheel.
    QWheelEvent notch(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &notch);
    QCOMPARE(view->topRow(), 1 + QApplication::wheelScrollLines());
    QCOMPARE(toPoint(view->store().current()), QPoint(0, 1));
}

void tst_GridView::visibleRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::newRow("the window's 100 px") << 100 << 5;
    // The pair 114 and 115 pins the boundary: a row that lacks one pixel isn't counted.
    QTest::newRow("one pixel short of six") << 114 << 5;
    QTest::newRow("six") << 115 << 6;
}

void tst_GridView::visibleRows()
{
    QFETCH(int, height);
    auto view = makeView(height);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The nine rows of the fixture would not allow a top row of 10.
    view->store().setRowCount(50);
    view->setTopRow(10);
    const GridStore::Viewport shown = view->viewport();
    QCOMPARE(shown.topRow, 10);
    QTEST(shown.visibleRows, "rows");

    // The count agrees with where the rows are painted.
    const QRect area = view->cellArea()->rect();
    // At five visible rows these are rows 14 and 15: the last one that fits whole and the first
    // that doesn't.
    const QRect last = view->cellRect({0, shown.topRow + shown.visibleRows - 1});
    const QRect next = view->cellRect({0, shown.topRow + shown.visibleRows});
    QVERIFY(area.contains(last));
    QVERIFY(!area.contains(next));
    QCOMPARE(view->cellAt(last.center()), (GridStore::Cell{0, shown.topRow + shown.visibleRows - 1}));

    // The last row can be scrolled up to the bottom, no further.
    view->setTopRow(1000);
    // The request is clamped to the row count less the visible rows: 45 at five rows and 44 at
    // six.
    QCOMPARE(view->topRow(), 50 - shown.visibleRows);
}

void tst_GridView::painting()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The current cell is painted differently with the focus, so the first checks need the focus
    // gone.
    view->clearFocus();
    GridStore &store = view->store();
    store.setCell(1, 4, "met\r\nat the bank");
    // This cell is in the same column as the one above and outside the selection, so the two
    // differ in their text alone. Equal images then mean that the pair \r\n takes the width of one
    // blank.
    store.setCell(1, 5, "met at the bank");
    store.moveCurrent({0, 1}, false);
    store.click({1, 2}, true);

    // A point of a cell's blank part, right of any text.
    const auto pixel = [&](const QImage &image, int col, int row) {
        // The cell's position comes from the view as it is now, so an image must have been grabbed
        // at the same scroll position.
        const QRect cell = view->cellRect({col, row});
        return image.pixelColor(cell.right() - 2, cell.center().y());
    };
    const QColor navy(0, 0, 128);
    const QColor white(Qt::white);
    QImage image = view->cellArea()->grab().toImage();
    // The selection spans (0,1) to (1,2). Two of its corners are checked, then a cell just to its
    // right and one just below it.
    QCOMPARE(pixel(image, 1, 2), navy);
    QCOMPARE(pixel(image, 0, 1), navy); // without the focus the current cell is highlighted too
    QCOMPARE(pixel(image, 2, 2), white);
    QCOMPARE(pixel(image, 0, 3), white);
    QCOMPARE(pixel(image, 1, 0), QColor(192, 192, 192));

    // A line break shows as a blank on the cell's one line.
    QCOMPARE(image.copy(view->cellRect({1, 4})), image.copy(view->cellRect({1, 5})));

    // Moving the selection repaints.
    store.moveCurrent({0, 3}, false);
    image = view->cellArea()->grab().toImage();
    QCOMPARE(pixel(image, 1, 2), white);
    QCOMPARE(pixel(image, 0, 3), navy);

    // With the focus, the current cell is white inside a dotted rectangle.
    view->activateWindow();
    view->setFocus();
    // The window system grants activation later, so the focus is polled for instead of checked
    // once.
    QTRY_VERIFY(view->hasFocus());
    image = view->cellArea()->grab().toImage();
    const QRect current = view->cellRect({0, 3});
    QCOMPARE(pixel(image, 0, 3), white);
    // The dots alternate, starting with black in the corner, so the next pixel to the right is
    // white.
    QCOMPARE(image.pixelColor(current.topLeft()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(current.topLeft() + QPoint(1, 0)), white);
}

// Deleting the first of six records with it scrolled out of view: the rows in
// view have moved up and must be painted again.
void tst_GridView::removedRowOutOfViewRepaints()
{
    auto view = makeView();
    GridStore &store = view->store();
    store.setCell(0, 5, "Player 5");
    store.setCell(0, 6, "Player 6");
    // Seven rows are the header and six records. With five in view, top row 2 is the furthest
    // possible and hides just the first record.
    store.setRowCount(7);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setTopRow(2);
    QCOMPARE(view->topRow(), 2);
    // grab() renders the area afresh, which gives the picture that the screen should come to show.
    const QImage before = view->cellArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A repaint comes at the next turn of the event loop; a missed one never.
    constexpr int RepaintWait = 2000;
    // Wait until the old picture is really on the screen, so that the later check starts from a
    // known state.
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*view), before, RepaintWait);

    store.removeRow(1);
    const QImage after = view->cellArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // If both pictures were equal, the last check would pass without any repaint.
    QVERIFY(after != before);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*view), after, RepaintWait);
}

void tst_GridView::millionRows()
{
    constexpr int records = 1000000;
    GridView view;
    view.resize(273, 100);
    GridStore &store = view.store();
    store.beginUpdate();
    for (int row = 1; row <= records; ++row) {
        store.setCell(0, row, "Player " + std::to_string(row));
    }
    // The header takes one row, so a million records need 1000001 rows.
    store.setRowCount(records + 1);
    store.endUpdate();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(toPoint(store.current()), QPoint(3, records));
    // With five rows in view this is 1000001 - 5 = 999996. The scroll bar's maximum equals it, so
    // the bar counts rows and not pixels.
    QCOMPARE(view.topRow(), records + 1 - view.viewport().visibleRows);
    QCOMPARE(view.verticalScrollBar()->maximum(), view.topRow());
    QTest::keyClick(&view, Qt::Key_PageUp);
    // Page up goes from 1000000 to 999995, one row above the old top row, so the view must scroll
    // as well.
    QCOMPARE(store.current().row, records - view.viewport().visibleRows);
    // Maps the cell to a pixel and back, which would show a rounding or overflow error at large
    // row numbers.
    QCOMPARE(view.cellAt(view.cellRect(store.current()).center()), store.current());
}

void tst_GridView::cellText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("ASCII") << QByteArray("Bob, met\r\nat the bank") << QStringLiteral("Bob, met\r\nat the bank")
                           << true;
    // Characters of one, two, three and four bytes. The last lies beyond U+FFFF and takes two
    // UTF-16 units in the QString.
    QTest::newRow("UTF-8") << QByteArray("Ren\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x90\x89")
                           << QStringLiteral("René € ") + QString::fromUcs4(U"\U0001F409", 1) << true;
    QTest::newRow("1252 e acute") << QByteArray("\xE9") << QStringLiteral("é") << false;
    QTest::newRow("1252 euro") << QByteArray("\x80") << QStringLiteral("€") << false;
    // Bytes to which Windows-1252 assigns no character come out as the control characters with the
    // same number.
    QTest::newRow("1252 undefined byte") << QByteArray("\x81\x9D") << QStringLiteral("\u0081\u009D") << false;
    QTest::newRow("1252 quotes and y diaeresis") << QByteArray("\x93hi\x94\x9F") << QStringLiteral("“hi”Ÿ") << false;
    // One malformed sequence makes the whole text fall back to Windows-1252, so the lone \xC3
    // becomes a letter of its own.
    QTest::newRow("truncated sequence") << QByteArray("caf\xC3") << QStringLiteral("cafÃ") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << QStringLiteral("À¯") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€") << false;
    // The explicit length of 3 is needed because a plain literal would end at the NUL.
    QTest::newRow("embedded NUL") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString() << true;
}

void tst_GridView::cellText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    // The leading :: is required: inside this class the bare name finds the test slot and not the
    // function under test.
    QCOMPARE(::cellText(bytes.toStdString()), text);
    // What the user types is stored as UTF-8, so valid text comes back byte for byte.
    if (utf8) {
        QCOMPARE(cellBytes(text), bytes.toStdString());
    }
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QTEST_MAIN(tst_GridView)
#include "tst_gridview.moc"
