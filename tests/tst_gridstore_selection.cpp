// The current cell and the selected range, as keys, clicks and a changed row
// count move them.

#include "GridStore.h"

#include <QtTest>

#include <string>
#include <vector>

using Cell = GridStore::Cell;
Q_DECLARE_METATYPE(GridStore::Cell)

class tst_GridStoreSelection : public QObject
{
    Q_OBJECT

private slots:
    void rowCountMovesCurrentCellUp();
    void rowCountCollapsesRange();
    void keys_data();
    void keys();
    void mouse();
};

void tst_GridStoreSelection::rowCountMovesCurrentCellUp()
{
    GridStore grid;
    grid.setRowCount(9);
    grid.moveCurrent({2, 8}, false);
    std::vector<Cell> handled;
    grid.onSelectCell = [&](int col, int row) { handled.push_back({col, row}); };

    grid.setRowCount(8);
    QCOMPARE(grid.current(), (Cell{2, 7}));
    QCOMPARE(handled, (std::vector<Cell>{{2, 7}}));

    // A current cell that still exists stays, and the handler does not run.
    grid.setRowCount(9);
    QCOMPARE(grid.current(), (Cell{2, 7}));
    QCOMPARE(handled.size(), std::size_t(1));
}

void tst_GridStoreSelection::rowCountCollapsesRange()
{
    GridStore grid;
    grid.setRowCount(10);
    grid.moveCurrent({1, 2}, false);
    grid.moveCurrent({3, 5}, true);
    QCOMPARE(grid.selection(), (GridStore::Rect{1, 2, 3, 5}));
    grid.setRowCount(11);
    QCOMPARE(grid.selection(), (GridStore::Rect{3, 5, 3, 5}));
    QCOMPARE(grid.anchor(), (Cell{3, 5}));
}

void tst_GridStoreSelection::keys_data()
{
    QTest::addColumn<Cell>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<Cell>("current");
    QTest::addColumn<Cell>("anchor");
    QTest::addColumn<bool>("handled");

    using K = GridStore::Key;
    // A grid of 20 rows, rows 4 to 8 visible under the header.
    QTest::newRow("down") << Cell{1, 2} << int(K::Down) << false << false << Cell{1, 3} << Cell{1, 3} << true;
    QTest::newRow("shift+down keeps anchor")
        << Cell{1, 2} << int(K::Down) << true << false << Cell{1, 3} << Cell{1, 2} << true;
    QTest::newRow("up stops at row 1") << Cell{0, 1} << int(K::Up) << false << false << Cell{0, 1} << Cell{0, 1}
                                       << false;
    QTest::newRow("left stops at column 0")
        << Cell{0, 3} << int(K::Left) << false << false << Cell{0, 3} << Cell{0, 3} << false;
    QTest::newRow("right") << Cell{2, 3} << int(K::Right) << false << false << Cell{3, 3} << Cell{3, 3} << true;
    QTest::newRow("down stops at last row")
        << Cell{0, 19} << int(K::Down) << false << false << Cell{0, 19} << Cell{0, 19} << false;
    QTest::newRow("page down") << Cell{0, 4} << int(K::PageDown) << false << false << Cell{0, 9} << Cell{0, 9} << true;
    QTest::newRow("page down clamps") << Cell{0, 17} << int(K::PageDown) << false << false << Cell{0, 19} << Cell{0, 19}
                                      << true;
    QTest::newRow("page up clamps") << Cell{0, 3} << int(K::PageUp) << false << false << Cell{0, 1} << Cell{0, 1}
                                    << true;
    QTest::newRow("ctrl+page up: top visible row")
        << Cell{2, 7} << int(K::PageUp) << false << true << Cell{2, 4} << Cell{2, 4} << true;
    QTest::newRow("ctrl+page down: last visible row")
        << Cell{2, 5} << int(K::PageDown) << false << true << Cell{2, 8} << Cell{2, 8} << true;
    QTest::newRow("home") << Cell{3, 6} << int(K::Home) << false << false << Cell{0, 6} << Cell{0, 6} << true;
    QTest::newRow("end") << Cell{0, 6} << int(K::End) << false << false << Cell{3, 6} << Cell{3, 6} << true;
    QTest::newRow("ctrl+home") << Cell{3, 6} << int(K::Home) << false << true << Cell{0, 1} << Cell{0, 1} << true;
    QTest::newRow("ctrl+end") << Cell{0, 6} << int(K::End) << false << true << Cell{3, 19} << Cell{3, 19} << true;
    QTest::newRow("shift+ctrl+end") << Cell{0, 6} << int(K::End) << true << true << Cell{3, 19} << Cell{0, 6} << true;
}

void tst_GridStoreSelection::keys()
{
    QFETCH(Cell, start);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(bool, ctrl);
    QFETCH(Cell, current);
    QFETCH(Cell, anchor);
    QFETCH(bool, handled);

    GridStore grid;
    grid.setRowCount(20);
    grid.moveCurrent(start, false);
    std::vector<Cell> calls;
    grid.onSelectCell = [&](int col, int row) {
        QCOMPARE(grid.current(), start); // the handler runs before the move
        calls.push_back({col, row});
    };
    grid.key(GridStore::Key(key), shift, ctrl, GridStore::Viewport{4, 5});
    QCOMPARE(grid.current(), current);
    QCOMPARE(grid.anchor(), anchor);
    QCOMPARE(calls, handled ? std::vector<Cell>{current} : std::vector<Cell>{});
}

void tst_GridStoreSelection::mouse()
{
    GridStore grid;
    int calls = 0;
    grid.onSelectCell = [&](int, int) { ++calls; };

    grid.click({2, 3}, false);
    QCOMPARE(grid.current(), (Cell{2, 3}));
    QCOMPARE(grid.anchor(), (Cell{2, 3}));
    QCOMPARE(calls, 1);

    grid.click({0, 5}, true); // shift: only the anchor
    QCOMPARE(grid.current(), (Cell{2, 3}));
    QCOMPARE(grid.selection(), (GridStore::Rect{0, 3, 2, 5}));
    QCOMPARE(calls, 1);

    grid.drag({3, 40}); // dragging past the last row stops there
    QCOMPARE(grid.anchor(), (Cell{3, 6}));
    grid.drag({1, 0}); // and above the first record at row 1
    QCOMPARE(grid.anchor(), (Cell{1, 1}));
    QCOMPARE(calls, 1);

    grid.click({1, 0}, false); // the header row moves nothing
    grid.click({1, 7}, false); // nor a row past the grid
    QCOMPARE(grid.current(), (Cell{2, 3}));
    QCOMPARE(calls, 1);

    grid.click({2, 3}, false); // the current cell again: the range collapses, the handler runs
    QCOMPARE(grid.anchor(), (Cell{2, 3}));
    QCOMPARE(calls, 2);
}

QTEST_GUILESS_MAIN(tst_GridStoreSelection)
#include "tst_gridstore_selection.moc"
