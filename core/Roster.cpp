/*
 * Moves loaded records into the grid and applies each add, replace and delete to its cells, which
 * the save later reads. NextRow is the row the next record goes to, so adding and deleting must
 * move it along with the cells. Roster.PlayerGrid and Roster.categories have to be wired before
 * fillRoster(), which runs after the load.
 */
#include "Roster.h"

#include "DataFile.h"
#include "Exception.h"
#include "Globals.h"
#include "StrToInt.h"

#include <algorithm>
#include <optional>

RosterControls Roster;

namespace {

// Folds A to Z only; other bytes must match exactly. Sizes are compared first because std::equal
// reads as much of b as a is long.
bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void writeRow(int row, std::string_view name, std::string_view category, std::string_view icq,
              std::string_view description)
{
    GridStore &grid = *Roster.PlayerGrid;
    grid.setCell(0, row, name);
    grid.setCell(1, row, category);
    grid.setCell(2, row, icq);
    grid.setCell(3, row, description);
}

void showDescription(int row)
{
    if (Roster.setDescription) {
        Roster.setDescription(Roster.PlayerGrid->cell(3, row));
    }
}

} // namespace

int categoryIndex(std::string_view name)
{
    const auto &names = Roster.categories;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The cells mostly hold the names as written: the exact test is the quick one.
        if (names[i] == name || equalIgnoringCase(names[i], name)) {
            return int(i);
        }
    }
    return -1;
}

std::string categoryName(int index)
{
    const auto &names = Roster.categories;
    return index >= 0 && std::size_t(index) < names.size() ? names[std::size_t(index)] : std::string();
}

bool rowHoldsRecord(int row)
{
    return !Roster.PlayerGrid->cell(0, row).empty();
}

void fillRoster()
{
    // NextRow is still 0 when the data file was just created, and 1 after a load that found no
    // record.
    if (NoRecords == 1 || NextRow - 1 <= 0) {
        return;
    }
    GridStore &grid = *Roster.PlayerGrid;
    std::optional<EConvertError> firstError;
    // Each category name is written once; the records' category cells share it.
    std::vector<GridStore::Span> names;
    for (const std::string &name : Roster.categories) {
        names.push_back(grid.keep(name));
    }
    const std::string_view bytes = Players.bytes.view();
    Players.records.resize(std::min(Players.records.size(), std::size_t(NextRow - 1)));
    for (TPlayer &player : Players.records) {
        GridStore::Span &category = player[1];
        try {
            const std::int32_t index = StrToInt(bytes.substr(category.offset, category.size));
            // "2" gives the third category; "-1" or "9" converts but lies outside the six, so the
            // cell is left empty without an error.
            category = index >= 0 && std::size_t(index) < names.size() ? names[std::size_t(index)] : GridStore::Span{};
        } catch (const EConvertError &error) {
            if (!firstError) {
                firstError = error;
            }
            // A save writes -1 where the text did not convert, so the original file must be kept
            // first.
            Damage.damaged = true;
            category = GridStore::Span{};
        }
    }
    grid.beginUpdate();
    // The table's bytes and records become the grid's rows as they are.
    grid.adoptRows(1, std::move(Players.bytes), std::move(Players.records));
    Players.clear();
    showDescription(1);
    // One more row for every record past the sixth, in one step.
    grid.setRowCount(grid.RowCount() + std::max(0, NextRow - 1 - 6));
    grid.endUpdate();
    // Raised only after endUpdate(), so the grid is complete and no update stays open.
    if (firstError) {
        throw *firstError;
    }
}

void addPlayer(std::string name, std::string category, std::string icq, std::string description)
{
    Damage.holdsGrid = false;
    // Row 0 is the header, so the first record after a file was created goes to row 1.
    if (NextRow == 0) {
        NextRow = 1;
    }
    writeRow(NextRow, name, category, icq, description);
    // Rows 0 to 6 exist from the start; the seventh record, in row 7, takes the count from 7 to 8.
    if (NextRow > 6) {
        Roster.PlayerGrid->setRowCount(Roster.PlayerGrid->RowCount() + 1);
    }
    ++NextRow;
    showDescription(Roster.PlayerGrid->current().row);
}

void replacePlayer(int row, std::string name, std::string category, std::string icq, std::string description)
{
    // A Save in the editor that changed no field leaves the roster as it was.
    const GridStore &grid = *Roster.PlayerGrid;
    // Compared before writeRow() overwrites the cells. An equal record leaves holdsGrid alone
    // instead of setting it, since earlier changes may still be unsaved.
    if (grid.cell(0, row) != name || grid.cell(1, row) != category || grid.cell(2, row) != icq
        || grid.cell(3, row) != description) {
        Damage.holdsGrid = false;
    }
    writeRow(row, name, category, icq, description);
    showDescription(Roster.PlayerGrid->current().row);
}

void deletePlayer(int row)
{
    Damage.holdsGrid = false;
    GridStore &grid = *Roster.PlayerGrid;
    const int rowsBefore = grid.RowCount();
    if (rowsBefore >= row) {
        grid.removeRow(row);
    }
    // Counts from the height before the removal and stops at InitialRowCount, so a short roster
    // keeps its empty rows.
    if (rowsBefore > GridStore::InitialRowCount) {
        grid.setRowCount(rowsBefore - 1);
    }
    --NextRow;
    showDescription(grid.selection().top);
}
