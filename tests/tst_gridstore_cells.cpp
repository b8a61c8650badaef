// The grid's cells and rows as the store keeps them, and what it tells a
// view of their changes.

#include "GridStore.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Counts what a view would be told.
struct RecordingObserver : GridStore::Observer
{
    std::vector<std::pair<int, int>> rowCounts;
    std::vector<std::pair<int, int>> cells;
    int selections = 0;
    void rowCountChanged(int oldCount, int newCount) override { rowCounts.emplace_back(oldCount, newCount); }
    void cellsChanged(int firstRow, int lastRow) override { cells.emplace_back(firstRow, lastRow); }
    void selectionChanged() override { ++selections; }
};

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

TEST(GridStoreCells, sparseCells)
{
    GridStore grid;
    EXPECT_EQ(grid.RowCount(), 7);
    EXPECT_EQ(grid.cell(2, 1000), std::string());
    grid.setCell(3, 1000, "far below");
    EXPECT_EQ(grid.cell(3, 1000), std::string("far below"));
    EXPECT_EQ(grid.RowCount(), 7);
    grid.setRowCount(2000);
    grid.setRowCount(8);
    EXPECT_EQ(grid.cell(3, 1000), std::string("far below"));
    EXPECT_EQ(grid.cell(4, 1), std::string());
    EXPECT_EQ(grid.cell(0, -1), std::string());
}

TEST(GridStoreCells, removeRowMovesRowsUp)
{
    GridStore grid;
    for (int row = 1; row <= 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            grid.setCell(col, row, std::to_string(col) + ":" + std::to_string(row));
        }
    }
    grid.removeRow(2);
    EXPECT_EQ(grid.cell(0, 1), std::string("0:1"));
    EXPECT_EQ(grid.cell(3, 2), std::string("3:3"));
    EXPECT_EQ(grid.cell(0, 3), std::string());
    grid.removeRow(50); // beyond every written row: nothing to move
    EXPECT_EQ(grid.cell(3, 2), std::string("3:3"));
}

namespace {

struct Removal
{
    const char *name;
    int records;
    int removed;
    friend void PrintTo(const Removal &row, std::ostream *out) { *out << row.name; }
};

const Removal removals[] = {
    {"first of six", 6, 1},
    {"middle of six", 6, 3},
    {"last of six", 6, 6},
    {"first of ten", 10, 1},
};

class GridStoreRemoval : public testing::TestWithParam<Removal>
{
};

} // namespace

// Every row under the removed one now shows its successor's cells, and the
// view repaints only rows it is told of.
TEST_P(GridStoreRemoval, removeRowTellsOfRowsMovedUp)
{
    const int records = GetParam().records;
    const int removed = GetParam().removed;
    GridStore grid;
    grid.setRowCount(std::max(records + 1, GridStore::InitialRowCount));
    for (int row = 1; row <= records; ++row) {
        grid.setCell(0, row, "Player " + std::to_string(row));
    }
    RecordingObserver observer;
    grid.setObserver(&observer);

    grid.removeRow(removed);
    EXPECT_EQ(rowText(grid, records), std::string("|||"));
    ASSERT_EQ(observer.cells.size(), std::size_t(1));
    const auto [firstRow, lastRow] = observer.cells.front();
    EXPECT_TRUE(firstRow <= removed && lastRow >= records) << "told of rows " << firstRow << " to " << lastRow;
}

INSTANTIATE_TEST_SUITE_P(, GridStoreRemoval, testing::ValuesIn(removals), RowName());

TEST(GridStoreCells, batchedNotifications)
{
    GridStore grid;
    RecordingObserver observer;
    grid.setObserver(&observer);
    grid.beginUpdate();
    for (int row = 1; row <= 1000; ++row) {
        grid.setCell(0, row, "name");
        if (row > 6) {
            grid.setRowCount(grid.RowCount() + 1);
        }
    }
    EXPECT_TRUE(observer.rowCounts.empty());
    grid.endUpdate();
    EXPECT_EQ(observer.rowCounts, (std::vector<std::pair<int, int>>{{7, 1001}}));
    EXPECT_EQ(observer.cells, (std::vector<std::pair<int, int>>{{1, 1000}}));
    EXPECT_EQ(observer.selections, 1);

    grid.setCell(1, 5, "Friend"); // outside a batch: told at once
    EXPECT_EQ(observer.cells.back(), (std::pair<int, int>{5, 5}));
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
            row[col].offset = std::uint32_t(text.size());
            row[col].size = std::uint32_t(record[col].size());
            text += record[col] + "|";
        }
    }
    std::shared_ptr<char[]> bytes(new char[text.size()]);
    std::copy(text.begin(), text.end(), bytes.get());
    return {ByteBlock{bytes, text.size()}, std::move(rows)};
}

} // namespace

// Rows taken over from a load read their cells from the loaded bytes; a
// second load is copied, and edits and removals work on both alike.
TEST(GridStoreCells, adoptedRows)
{
    GridStore grid;
    RecordingObserver observer;
    grid.setObserver(&observer);
    grid.setCell(0, 0, "Players Name");
    const GridStore::Span friendName = grid.keep("Friend");
    auto [bytes, rows] =
        loaded({{"Bob", "1", "555", "met at the bank"}, {"Ann", "2", "none", ""}, {"Cy", "", "7", "x"}});
    rows[0][1] = rows[1][1] = friendName;
    grid.adoptRows(1, std::move(bytes), std::move(rows));
    EXPECT_EQ(observer.cells.back(), (std::pair<int, int>{1, 3}));
    EXPECT_EQ(rowText(grid, 0), std::string("Players Name|||"));
    EXPECT_EQ(rowText(grid, 1), std::string("Bob|Friend|555|met at the bank"));
    EXPECT_EQ(rowText(grid, 2), std::string("Ann|Friend|none|"));
    EXPECT_EQ(rowText(grid, 3), std::string("Cy||7|x"));

    grid.setCell(2, 2, "12345");
    EXPECT_EQ(rowText(grid, 2), std::string("Ann|Friend|12345|"));
    EXPECT_EQ(rowText(grid, 1), std::string("Bob|Friend|555|met at the bank"));
    grid.removeRow(1);
    EXPECT_EQ(rowText(grid, 1), std::string("Ann|Friend|12345|"));
    EXPECT_EQ(rowText(grid, 2), std::string("Cy||7|x"));
    EXPECT_EQ(rowText(grid, 3), std::string("|||"));

    // The bytes of a second load are not the store's: its cells are copied.
    auto [moreBytes, moreRows] = loaded({{"Dee", "3", "42", "later"}});
    grid.adoptRows(3, std::move(moreBytes), std::move(moreRows));
    EXPECT_EQ(rowText(grid, 3), std::string("Dee|3|42|later"));
    EXPECT_EQ(rowText(grid, 2), std::string("Cy||7|x"));
    // A new row written where a removed one was keeps nothing of it.
    grid.removeRow(3);
    grid.setCell(0, 9, "Eve");
    EXPECT_EQ(rowText(grid, 9), std::string("Eve|||"));

    grid.clear();
    EXPECT_EQ(rowText(grid, 1), std::string("|||"));
}

// A cell written from a view of the store's own bytes, as the editor's
// replace does when it keeps a cell.
TEST(GridStoreCells, cellFromItsOwnStore)
{
    // Two stores growing by turns, so that the written bytes move as they grow.
    GridStore grid, other;
    grid.setCell(3, 1, std::string(5000, 'd'));
    other.setCell(3, 1, std::string(5000, 'o'));
    for (int row = 2; row <= 400; ++row) {
        grid.setCell(3, row, grid.cell(3, row - 1));
        other.setCell(3, row, other.cell(3, row - 1));
    }
    EXPECT_EQ(grid.cell(3, 400), std::string(5000, 'd'));
    EXPECT_EQ(other.cell(3, 400), std::string(5000, 'o'));
}
