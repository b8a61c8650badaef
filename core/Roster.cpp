#include "Roster.h"

#include "DataFile.h"
#include "Exception.h"
#include "Globals.h"
#include "StrToInt.h"

#include <algorithm>
#include <optional>

RosterControls Roster;

namespace {

bool equalIgnoringCase(const std::string &a, const std::string &b)
{
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void writeRow(int row, std::string name, std::string category, std::string icq, std::string description)
{
    GridStore &grid = *Roster.PlayerGrid;
    grid.setCell(0, row, std::move(name));
    grid.setCell(1, row, std::move(category));
    grid.setCell(2, row, std::move(icq));
    grid.setCell(3, row, std::move(description));
}

void showDescription(int row)
{
    if (Roster.setDescription) {
        Roster.setDescription(Roster.PlayerGrid->cell(3, row));
    }
}

} // namespace

int categoryIndex(const std::string &name)
{
    const auto &names = Roster.categories;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equalIgnoringCase(names[i], name)) {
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
    if (NoRecords == 1 || NextRow - 1 <= 0) {
        return;
    }
    GridStore &grid = *Roster.PlayerGrid;
    std::optional<EConvertError> firstError;
    grid.beginUpdate();
    for (int i = 1; i <= NextRow - 1; ++i) {
        // The load table is read once, here: its strings move into the grid.
        TPlayer &player = Players[std::size_t(i)];
        std::string category;
        try {
            category = categoryName(StrToInt(player.GenreIndex));
        } catch (const EConvertError &error) {
            if (!firstError) {
                firstError = error;
            }
            Damage.damaged = true;
        }
        writeRow(i, std::move(player.Name), std::move(category), std::move(player.ICQNumber), std::move(player.Desc));
        if (i == 1) {
            showDescription(1);
        }
    }
    // One more row for every record past the sixth, in one step.
    grid.setRowCount(grid.RowCount() + std::max(0, NextRow - 1 - 6));
    grid.endUpdate();
    Players.clear();
    if (firstError) {
        throw *firstError;
    }
}

void addPlayer(std::string name, std::string category, std::string icq, std::string description)
{
    if (NextRow == 0) {
        NextRow = 1;
    }
    writeRow(NextRow, std::move(name), std::move(category), std::move(icq), std::move(description));
    if (NextRow > 6) {
        Roster.PlayerGrid->setRowCount(Roster.PlayerGrid->RowCount() + 1);
    }
    ++NextRow;
}

void replacePlayer(int row, std::string name, std::string category, std::string icq, std::string description)
{
    writeRow(row, std::move(name), std::move(category), std::move(icq), std::move(description));
}

void deletePlayer(int row)
{
    GridStore &grid = *Roster.PlayerGrid;
    const int rowsBefore = grid.RowCount();
    if (rowsBefore >= row) {
        grid.removeRow(row);
    }
    if (rowsBefore > GridStore::InitialRowCount) {
        grid.setRowCount(rowsBefore - 1);
    }
    --NextRow;
    showDescription(grid.selection().top);
}
