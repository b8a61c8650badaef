#pragma once

#include "GridStore.h"
#include "TextFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A record as the loader found it: where its fields lie in the file's bytes,
// in the grid's column order (name, category index as decimal text, ICQ
// number, description). The fill turns the category into its name's cell.
using TPlayer = GridStore::Row;

// The load table: the data file's bytes and its complete records, Players.records[0]
// the first. The fill hands both to the grid whole and leaves the table
// empty, so no record is held twice.
struct LoadTable
{
    ByteBlock bytes;
    std::vector<TPlayer> records;

    void clear();
};

extern std::string Title;
extern std::string Version;
extern std::string BuildDate;

extern LoadTable Players;
extern std::int32_t NextRow;
extern std::uint8_t NoRecords;
extern std::int32_t EditMode;

extern TextFile DataFile;

// Puts every program-wide value back to its state at launch.
void resetGlobals();
