#include "GridViewFixture.h"

#include <QScreen>

namespace {

// What the screen shows of the cell area: the window's last painted pixels,
// not a fresh rendering.
QImage onScreen(const GridView &view)
{
    const QWidget *area = view.cellArea();
    const QPoint at = area->mapTo(view.window(), QPoint(0, 0));
    const QPixmap shown =
        view.screen()->grabWindow(view.window()->winId(), at.x(), at.y(), area->width(), area->height());
    return shown.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// What the grid shows: its colours, its cells' text and its repaints.
class tst_GridViewPaint : public QObject
{
    Q_OBJECT

private slots:
    void painting();
    void removedRowOutOfViewRepaints();
};

void tst_GridViewPaint::painting()
{
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->clearFocus();
    GridStore &store = view->store();
    store.setCell(1, 4, "met\r\nat the bank");
    store.setCell(1, 5, "met at the bank");
    store.moveCurrent({0, 1}, false);
    store.click({1, 2}, true);

    // A point of a cell's blank part, right of any text.
    const auto pixel = [&](const QImage &image, int col, int row) {
        const QRect cell = view->cellRect({col, row});
        return image.pixelColor(cell.right() - 2, cell.center().y());
    };
    const QColor navy(0, 0, 128);
    const QColor white(Qt::white);
    QImage image = view->cellArea()->grab().toImage();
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
    QTRY_VERIFY(view->hasFocus());
    image = view->cellArea()->grab().toImage();
    const QRect current = view->cellRect({0, 3});
    QCOMPARE(pixel(image, 0, 3), white);
    QCOMPARE(image.pixelColor(current.topLeft()), QColor(Qt::black));
    QCOMPARE(image.pixelColor(current.topLeft() + QPoint(1, 0)), white);
}

// Deleting the first of six records with it scrolled out of view: the rows in
// view have moved up and must be painted again.
void tst_GridViewPaint::removedRowOutOfViewRepaints()
{
    auto view = makeView();
    GridStore &store = view->store();
    store.setCell(0, 5, "Player 5");
    store.setCell(0, 6, "Player 6");
    store.setRowCount(7);
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->setTopRow(2);
    QCOMPARE(view->topRow(), 2);
    const QImage before = view->cellArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A repaint comes at the next turn of the event loop; a missed one never.
    constexpr int RepaintWait = 2000;
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*view), before, RepaintWait);

    store.removeRow(1);
    const QImage after = view->cellArea()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(after != before);
    QTRY_COMPARE_WITH_TIMEOUT(onScreen(*view), after, RepaintWait);
}

QTEST_MAIN(tst_GridViewPaint)
#include "tst_gridview_paint.moc"
