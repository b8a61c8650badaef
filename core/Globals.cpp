/*
 * Defines the state that load, fill and save share; resetGlobals() also resets Damage, which
 * DataFile.cpp defines.
 */
#include "Globals.h"

#include "DataFile.h"
#include "Roster.h"

std::string Title;
std::string Version;
std::string BuildDate;

LoadTable Players;
std::int32_t NextRow = 0;
std::uint8_t NoRecords = 0;
std::int32_t EditMode = 0;

TextFile DataFile;

void LoadTable::clear()
{
    bytes = ByteBlock{};
    // The swap frees the memory; a plain clear() would keep the vector's capacity.
    std::vector<TPlayer>().swap(records);
}

void resetGlobals()
{
    Title.clear();
    Version.clear();
    BuildDate.clear();
    Players.clear();
    NextRow = 0;
    NoRecords = 0;
    EditMode = 0;
    DataFile.assign({});
    Damage = LoadDamage{};
}
