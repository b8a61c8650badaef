#pragma once

#include "TextFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A record as the loader reads it from the data file, before the fill.
struct TPlayer
{
    std::string Name;
    std::string ICQNumber;
    std::string Desc;
    std::string GenreIndex; // the category index as decimal text
    std::int32_t Spare = 0; // Players[1].Spare holds NextRow
};

// The load table: Players[1] is the first record. It holds 100 records and
// grows past that, so a longer file loads whole.
class LoadTable
{
public:
    static constexpr std::size_t InitialSize = 100;

    LoadTable() { clear(); }
    TPlayer &operator[](std::size_t i);
    void clear();

private:
    std::vector<TPlayer> m_records; // Players[i] at m_records[i - 1]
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
