/*
 * Exercises GridStore without any view: sparse cell storage, the current cell and anchor, keys and
 * mouse, and what observers are told. Each test builds its own store, so their order does not
 * matter. Changes go in through calls such as setCell(), removeRow(), key() or click(), and
 * results are read back from cell(), current(), anchor() and selection(). Two channels report
 * outward: onSelectCell, called with the cell about to become current, and an Observer, which
 * hears of changed rows, row counts and selections. Handlers and observers are mostly attached
 * after the setup, so that only the step under test is recorded.
 */
#include "GridStore.h"

#include <QtTest>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

using Cell = GridStore::Cell;
// QTest::addColumn and QFETCH need Cell to be a known metatype; the declaration has to stand at
// global scope, ahead of its use in keys_data().
Q_DECLARE_METATYPE(GridStore::Cell)

namespace {

// Counts what a view would be told.
struct RecordingObserver : GridStore::Observer
{
    // Pairs of old and new count, one for each notification, so a test can check how many came as
    // well as what they said.
    std::vector<std::pair<int, int>> rowCounts;
    // Pairs of first and last row, both included.
    std::vector<std::pair<int, int>> cells;
    int selections = 0;
    void rowCountChanged(int oldCount, int newCount) override { rowCounts.emplace_back(oldCount, newCount); }
    void cellsChanged(int firstRow, int lastRow) override { cells.emplace_back(firstRow, lastRow); }
    void selectionChanged() override { ++selections; }
};

// Joins the four cells of a row with bars, so an empty row reads "|||" and a text in the wrong
// column shows up.
std::string rowText(const GridStore &grid, int row)
{
    std::string text;
    for (int col = 0; col < GridStore::ColCount; ++col) {
        text += col ? "|" : "";
        text += grid.cell(col, row);
    }
    return text;
}

} // namespace

class tst_GridStore : public QObject
{
    Q_OBJECT

private slots:
    void sparseCells();
    void rowCountMovesCurrentCellUp();
    void rowCountCollapsesRange();
    void removeRowMovesRowsUp();
    void removeRowTellsOfRowsMovedUp_data();
    void removeRowTellsOfRowsMovedUp();
    void keys_data();
    void keys();
    void mouse();
    void batchedNotifications();
    void adoptedRows();
    void cellFromItsOwnStore();
};

void tst_GridStore::sparseCells()
{
    GridStore grid;
    // A new store has the header row and six rows for records.
    QCOMPARE(grid.RowCount(), 7);
    QCOMPARE(grid.cell(2, 1000), std::string());
    // Writing far below the last row keeps the text but does not raise the row count.
    grid.setCell(3, 1000, "far below");
    QCOMPARE(grid.cell(3, 1000), std::string("far below"));
    QCOMPARE(grid.RowCount(), 7);
    grid.setRowCount(2000);
    // Lowering the count hides rows without erasing them: row 1000 is outside 8 rows and still has
    // its text.
    grid.setRowCount(8);
    QCOMPARE(grid.cell(3, 1000), std::string("far below"));
    // Column 4 is one past the last and row -1 lies before the first; both read as empty.
    QCOMPARE(grid.cell(4, 1), std::string());
    QCOMPARE(grid.cell(0, -1), std::string());
}

void tst_GridStore::rowCountMovesCurrentCellUp()
{
    GridStore grid;
    grid.setRowCount(9);
    // Row 8 is the last of 9. The move comes before the handler is set, so it is not recorded.
    grid.moveCurrent({2, 8}, false);
    std::vector<Cell> handled;
    grid.onSelectCell = [&](int col, int row) { handled.push_back({col, row}); };

    // Row 8 no longer exists, so the current cell goes to the new last row, 7, in the same column,
    // and the handler hears of it once.
    grid.setRowCount(8);
    QCOMPARE(grid.current(), (Cell{2, 7}));
    QCOMPARE(handled, (std::vector<Cell>{{2, 7}}));

    // A current cell that still exists stays, and the handler does not run.
    grid.setRowCount(9);
    QCOMPARE(grid.current(), (Cell{2, 7}));
    QCOMPARE(handled.size(), std::size_t(1));
}

void tst_GridStore::rowCountCollapsesRange()
{
    GridStore grid;
    grid.setRowCount(10);
    grid.moveCurrent({1, 2}, false);
    grid.moveCurrent({3, 5}, true);
    // Rect holds left, top, right and bottom: the anchor (1, 2) and the current cell (3, 5) are
    // its corners.
    QCOMPARE(grid.selection(), (GridStore::Rect{1, 2, 3, 5}));
    // Even a growing count, which leaves both corners valid, collapses the range onto the current
    // cell.
    grid.setRowCount(11);
    QCOMPARE(grid.selection(), (GridStore::Rect{3, 5, 3, 5}));
    QCOMPARE(grid.anchor(), (Cell{3, 5}));
}

void tst_GridStore::removeRowMovesRowsUp()
{
    GridStore grid;
    for (int row = 1; row <= 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Each text names the column and row it was written to, so "3:3" read at row 2 proves
            // that row 3 moved up.
            grid.setCell(col, row, std::to_string(col) + ":" + std::to_string(row));
        }
    }
    grid.removeRow(2);
    QCOMPARE(grid.cell(0, 1), std::string("0:1"));
    QCOMPARE(grid.cell(3, 2), std::string("3:3"));
    QCOMPARE(grid.cell(0, 3), std::string());
    grid.removeRow(50); // beyond every written row: nothing to move
    QCOMPARE(grid.cell(3, 2), std::string("3:3"));
}

void tst_GridStore::removeRowTellsOfRowsMovedUp_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("removed");
    QTest::newRow("first of six") << 6 << 1;
    QTest::newRow("middle of six") << 6 << 3;
    // No row moves up here, but the removed row itself turns empty and must still be told of.
    QTest::newRow("last of six") << 6 << 6;
    QTest::newRow("first of ten") << 10 << 1;
}

// Every row under the removed one now shows its successor's cells, and the
// view repaints only rows it is told of.
void tst_GridStore::removeRowTellsOfRowsMovedUp()
{
    QFETCH(int, records);
    QFETCH(int, removed);
    GridStore grid;
    // One row more than the records, for the header: 6 records need 7 rows, 10 need 11.
    grid.setRowCount(std::max(records + 1, GridStore::InitialRowCount));
    for (int row = 1; row <= records; ++row) {
        grid.setCell(0, row, "Player " + std::to_string(row));
    }
    RecordingObserver observer;
    // Attached after the rows are filled, so that the one notification counted below is the
    // removal's.
    grid.setObserver(&observer);

    grid.removeRow(removed);
    QCOMPARE(rowText(grid, records), std::string("|||"));
    QCOMPARE(observer.cells.size(), std::size_t(1));
    const auto [firstRow, lastRow] = observer.cells.front();
    // A wider range is accepted, a narrower one is not: removing row 3 of 6 must cover at least
    // rows 3 to 6.
    QVERIFY2(firstRow <= removed && lastRow >= records,
             qPrintable(QStringLiteral("told of rows %1 to %2").arg(firstRow).arg(lastRow)));
}

void tst_GridStore::keys_data()
{
    QTest::addColumn<Cell>("start");
    // Keys travel as int, as only Cell is declared as a metatype here, and are cast back in
    // keys().
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<Cell>("current");
    QTest::addColumn<Cell>("anchor");
    // Whether onSelectCell runs. It does not when the key leaves the current cell where it was.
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
    // A page is the 5 visible rows: 4 + 5 = 9.
    QTest::newRow("page down") << Cell{0, 4} << int(K::PageDown) << false << false << Cell{0, 9} << Cell{0, 9} << true;
    // 17 + 5 = 22 is past the last row, so the move stops at 19.
    QTest::newRow("page down clamps") << Cell{0, 17} << int(K::PageDown) << false << false << Cell{0, 19} << Cell{0, 19}
                                      << true;
    // 3 - 5 = -2 stops at row 1, since row 0 is the header.
    QTest::newRow("page up clamps") << Cell{0, 3} << int(K::PageUp) << false << false << Cell{0, 1} << Cell{0, 1}
                                    << true;
    QTest::newRow("ctrl+page up: top visible row")
        << Cell{2, 7} << int(K::PageUp) << false << true << Cell{2, 4} << Cell{2, 4} << true;
    // The last visible row is 4 + 5 - 1 = 8, whatever row the current cell was on.
    QTest::newRow("ctrl+page down: last visible row")
        << Cell{2, 5} << int(K::PageDown) << false << true << Cell{2, 8} << Cell{2, 8} << true;
    QTest::newRow("home") << Cell{3, 6} << int(K::Home) << false << false << Cell{0, 6} << Cell{0, 6} << true;
    QTest::newRow("end") << Cell{0, 6} << int(K::End) << false << false << Cell{3, 6} << Cell{3, 6} << true;
    QTest::newRow("ctrl+home") << Cell{3, 6} << int(K::Home) << false << true << Cell{0, 1} << Cell{0, 1} << true;
    QTest::newRow("ctrl+end") << Cell{0, 6} << int(K::End) << false << true << Cell{3, 19} << Cell{3, 19} << true;
    QTest::newRow("shift+ctrl+end") << Cell{0, 6} << int(K::End) << true << true << Cell{3, 19} << Cell{0, 6} << true;
}

void tst_GridStore::keys()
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
        // On a mismatch QCOMPARE returns from the lambda only; the test goes on, with this call
        // left out of the list.
        QCOMPARE(grid.current(), start); // the handler runs before the move
        calls.push_back({col, row});
    };
    // The viewport is the first visible row, 4, and the number of visible rows, 5.
    grid.key(GridStore::Key(key), shift, ctrl, GridStore::Viewport{4, 5});
    QCOMPARE(grid.current(), current);
    QCOMPARE(grid.anchor(), anchor);
    // The handler must run once with the target cell, or not at all; a second call would fail here
    // too.
    QCOMPARE(calls, handled ? std::vector<Cell>{current} : std::vector<Cell>{});
}

void tst_GridStore::mouse()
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
    // The range is put in order whichever corner is the anchor: current (2, 3) and anchor (0, 5)
    // give columns 0 to 2, rows 3 to 5.
    QCOMPARE(grid.selection(), (GridStore::Rect{0, 3, 2, 5}));
    QCOMPARE(calls, 1);

    // Dragging moves the anchor and leaves the current cell alone, so the handler's count stays at
    // 1.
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

void tst_GridStore::batchedNotifications()
{
    GridStore grid;
    RecordingObserver observer;
    grid.setObserver(&observer);
    grid.beginUpdate();
    for (int row = 1; row <= 1000; ++row) {
        grid.setCell(0, row, "name");
        // The first six records fit the initial 7 rows. Rows 7 to 1000 add one each, 994 in all,
        // which takes the count from 7 to 1001.
        if (row > 6) {
            grid.setRowCount(grid.RowCount() + 1);
        }
    }
    QVERIFY(observer.rowCounts.empty());
    grid.endUpdate();
    // The many changes arrive as one, from the count before the batch to the count after it; the
    // changed rows are likewise merged into a single range, 1 to 1000.
    QCOMPARE(observer.rowCounts, (std::vector<std::pair<int, int>>{{7, 1001}}));
    QCOMPARE(observer.cells, (std::vector<std::pair<int, int>>{{1, 1000}}));
    QCOMPARE(observer.selections, 1);

    grid.setCell(1, 5, "Friend"); // outside a batch: told at once
    QCOMPARE(observer.cells.back(), (std::pair<int, int>{5, 5}));
}

namespace {

// "name,index,icq,description" records: bytes and rows of spans into them,
// as the loader hands them over.
std::pair<ByteBlock, std::vector<GridStore::Row>> loaded(const std::vector<std::array<std::string, 4>> &records)
{
    std::string text;
    std::vector<GridStore::Row> rows;
    for (const auto &record : records) {
        GridStore::Row &row = rows.emplace_back();
        for (std::size_t col = 0; col < 4; ++col) {
            // Taken before the text is appended, so it is where the cell starts. For "Bob", "1",
            // "555" the offsets are 0, 4 and 6, and the sizes leave the bars out.
            row[col].offset = std::uint32_t(text.size());
            row[col].size = std::uint32_t(record[col].size());
            text += record[col] + "|";
        }
    }
    // The text is a local string, so its bytes go into a shared block that outlives this function
    // along with the spans pointing into it.
    std::shared_ptr<char[]> bytes(new char[text.size()]);
    std::copy(text.begin(), text.end(), bytes.get());
    return {ByteBlock{bytes, text.size()}, std::move(rows)};
}

} // namespace

// Rows taken over from a load read their cells from the loaded bytes; a
// second load is copied, and edits and removals work on both alike.
void tst_GridStore::adoptedRows()
{
    GridStore grid;
    RecordingObserver observer;
    grid.setObserver(&observer);
    grid.setCell(0, 0, "Players Name");
    // Gives a span for a text the store itself holds, which can then stand in rows whose other
    // spans point into the loaded bytes.
    const GridStore::Span friendName = grid.keep("Friend");
    auto [bytes, rows] =
        loaded({{"Bob", "1", "555", "met at the bank"}, {"Ann", "2", "none", ""}, {"Cy", "", "7", "x"}});
    // Replaces the index fields "1" and "2" by the one kept text. The third record keeps its empty
    // field, which must read back as empty.
    rows[0][1] = rows[1][1] = friendName;
    // The first loaded row becomes store row 1, so three rows fill 1 to 3 and the header in row 0
    // is untouched.
    grid.adoptRows(1, std::move(bytes), std::move(rows));
    QCOMPARE(observer.cells.back(), (std::pair<int, int>{1, 3}));
    QCOMPARE(rowText(grid, 0), std::string("Players Name|||"));
    QCOMPARE(rowText(grid, 1), std::string("Bob|Friend|555|met at the bank"));
    QCOMPARE(rowText(grid, 2), std::string("Ann|Friend|none|"));
    QCOMPARE(rowText(grid, 3), std::string("Cy||7|x"));

    // Row 2 now mixes loaded cells, the shared "Friend" and an edited one; row 1 must not change
    // with it.
    grid.setCell(2, 2, "12345");
    QCOMPARE(rowText(grid, 2), std::string("Ann|Friend|12345|"));
    QCOMPARE(rowText(grid, 1), std::string("Bob|Friend|555|met at the bank"));
    // The edited cell has to move up with its row, just like the loaded ones.
    grid.removeRow(1);
    QCOMPARE(rowText(grid, 1), std::string("Ann|Friend|12345|"));
    QCOMPARE(rowText(grid, 2), std::string("Cy||7|x"));
    QCOMPARE(rowText(grid, 3), std::string("|||"));

    // The bytes of a second load are not the store's: its cells are copied.
    auto [moreBytes, moreRows] = loaded({{"Dee", "3", "42", "later"}});
    // These offsets start at 0 again, as those of the first load did, so they must not be taken as
    // offsets into the earlier bytes; row 2 is read again to show that it kept its own.
    grid.adoptRows(3, std::move(moreBytes), std::move(moreRows));
    QCOMPARE(rowText(grid, 3), std::string("Dee|3|42|later"));
    QCOMPARE(rowText(grid, 2), std::string("Cy||7|x"));
    // A new row written where a removed one was keeps nothing of it.
    grid.removeRow(3);
    grid.setCell(0, 9, "Eve");
    QCOMPARE(rowText(grid, 9), std::string("Eve|||"));

    grid.clear();
    QCOMPARE(rowText(grid, 1), std::string("|||"));
}

// A cell written from a view of the store's own bytes, as the editor's
// replace does when it keeps a cell.
void tst_GridStore::cellFromItsOwnStore()
{
    // Two stores growing by turns, so that the written bytes move as they grow.
    GridStore grid, other;
    grid.setCell(3, 1, std::string(5000, 'd'));
    other.setCell(3, 1, std::string(5000, 'o'));
    for (int row = 2; row <= 400; ++row) {
        // The source lies in the very bytes that setCell() may have to move to make room, so the
        // text must survive that growth. By row 400 each store has been given 2,000,000 bytes.
        grid.setCell(3, row, grid.cell(3, row - 1));
        other.setCell(3, row, other.cell(3, row - 1));
    }
    // Each row was copied from the one above, so damage at any step would be carried down to row
    // 400; checking that row covers the whole chain.
    QCOMPARE(grid.cell(3, 400), std::string(5000, 'd'));
    QCOMPARE(other.cell(3, 400), std::string(5000, 'o'));
}

// Runs with a QCoreApplication and needs no display, as the store is tested without widgets.
QTEST_GUILESS_MAIN(tst_GridStore)
#include "tst_gridstore.moc"
