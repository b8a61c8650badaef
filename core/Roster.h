#pragma once

#include "GridStore.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The six categories, in the sorted order of the editor's list.
inline const std::array<std::string, 6> CategoryNames = {
    "Enemy", "Friend", "Guild Member", "NPC", "Origin People", "P-Killer",
};

// The controls the roster works on. The windows own them and wire them in
// when they are created; the grid's cells are the only live store of records.
struct RosterControls
{
    GridStore *PlayerGrid = nullptr;
    std::function<void(std::string_view)> setDescription; // the main window's Description
    std::vector<std::string> categories;                  // the editor's ComboBox1 items, in order
};
extern RosterControls Roster;

// Category name to index (first match regardless of letter case, -1 when
// absent) and index to name (empty outside the list).
int categoryIndex(std::string_view name);
std::string categoryName(int index);

// A row holds a record when its name cell is not empty.
bool rowHoldsRecord(int row);

// Hands the load table to the grid and empties it. A category that does not convert
// leaves its cell empty and the fill goes on; the first such error is raised
// once the fill is done.
void fillRoster();
// Add and replace show the current row's description again: the record
// written may be the one the box shows.
void addPlayer(std::string name, std::string category, std::string icq, std::string description);
void replacePlayer(int row, std::string name, std::string category, std::string icq, std::string description);
// Removes the record in `row` (which holds one) and moves the rows below up.
void deletePlayer(int row);
