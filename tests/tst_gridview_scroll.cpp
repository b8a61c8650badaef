/*
 * Puts a grid of known height and row count on screen, scrolls it by wheel, setTopRow and keys,
 * and checks the top row, the current cell and the cell rectangles against one another. Most
 * expected values are worked out from viewport(), which gives the top row and the number of whole
 * rows in view. Row 0 is the header, so n records need n + 1 rows.
 */
#include "GridViewFixture.h"

#include <QScrollBar>
#include <QWheelEvent>

// The rows in view: how many the page keys count, how far the grid scrolls,
// and a roster of a million players.
class tst_GridViewScroll : public QObject
{
    Q_OBJECT

private slots:
    void wheelScrollsOnly();
    void visibleRows_data();
    void visibleRows();
    void millionRows();
};

void tst_GridViewScroll::wheelScrollsOnly()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->store().setRowCount(50);
    QWidget *area = view->cellArea();
    const QPoint at = pointOf(*view, 1, 2);
    // The angle delta counts eighths of a degree: -120 is 15 degrees, one notch downwards. With 3
    // wheel lines the top row goes from 1 to 4 while the current cell stays put.
    QWheelEvent notch(at, area->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &notch);
    QCOMPARE(view->topRow(), 1 + QApplication::wheelScrollLines());
    QCOMPARE(toPoint(view->store().current()), QPoint(0, 1));
}

void tst_GridViewScroll::visibleRows_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("rows");
    QTest::newRow("the window's 100 px") << 100 << 5;
    QTest::newRow("one pixel short of six") << 114 << 5;
    QTest::newRow("six") << 115 << 6;
}

void tst_GridViewScroll::visibleRows()
{
    QFETCH(int, height);
    auto view = makeView(height);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->store().setRowCount(50);
    view->setTopRow(10);
    const GridStore::Viewport shown = view->viewport();
    QCOMPARE(shown.topRow, 10);
    QTEST(shown.visibleRows, "rows");

    // The count agrees with where the rows are painted.
    const QRect area = view->cellArea()->rect();
    const QRect last = view->cellRect({0, shown.topRow + shown.visibleRows - 1});
    // At 114 px the sixth row lacks one pixel: it is not counted, and the area must not contain
    // its whole rectangle.
    const QRect next = view->cellRect({0, shown.topRow + shown.visibleRows});
    QVERIFY(area.contains(last));
    QVERIFY(!area.contains(next));
    QCOMPARE(view->cellAt(last.center()), (GridStore::Cell{0, shown.topRow + shown.visibleRows - 1}));

    // The last row can be scrolled up to the bottom, no further.
    view->setTopRow(1000);
    // Rows 0 to 49 exist; with 5 in view the top row stops at 45, showing 45 to 49.
    QCOMPARE(view->topRow(), 50 - shown.visibleRows);
}

void tst_GridViewScroll::millionRows()
{
    constexpr int records = 1000000;
    GridView view;
    view.resize(273, 100);
    GridStore &store = view.store();
    store.beginUpdate();
    for (int row = 1; row <= records; ++row) {
        store.setCell(0, row, "Player " + std::to_string(row));
    }
    store.setRowCount(records + 1);
    store.endUpdate();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(toPoint(store.current()), QPoint(3, records));
    QCOMPARE(view.topRow(), records + 1 - view.viewport().visibleRows);
    QCOMPARE(view.verticalScrollBar()->maximum(), view.topRow());
    QTest::keyClick(&view, Qt::Key_PageUp);
    // Page Up moves by the count in view: with 5, from row 1000000 to 999995.
    QCOMPARE(store.current().row, records - view.viewport().visibleRows);
    QCOMPARE(view.cellAt(view.cellRect(store.current()).center()), store.current());
}

QTEST_MAIN(tst_GridViewScroll)
#include "tst_gridview_scroll.moc"
