#include "DataFile.h"

#include "Exception.h"
#include "Globals.h"
#include "Roster.h"

LoadDamage Damage;

namespace {

// Appends bytes to `field` up to `terminator`; false when the file ends first.
bool readField(std::string &field, char terminator)
{
    while (!DataFile.eof()) {
        const char byte = DataFile.read();
        if (byte == terminator) {
            return true;
        }
        field += byte;
    }
    return false;
}

// Skips the header line; false when the file holds no line feed.
bool skipHeader(bool &sawBytes)
{
    sawBytes = false;
    while (!DataFile.eof()) {
        sawBytes = true;
        if (DataFile.read() == '\n') {
            return true;
        }
    }
    return false;
}

} // namespace

void LoadDataFile()
{
    NoRecords = 0;
    DataFile.reset();
    bool headerBytes = false;
    const bool headerEnded = skipHeader(headerBytes);
    NextRow = 1;
    if (!headerEnded) {
        // Bytes without a line feed are no header this program wrote.
        Damage.damaged = Damage.damaged || headerBytes;
    } else {
        while (!DataFile.eof()) {
            TPlayer &player = Players[std::size_t(NextRow)];
            if (!readField(player.Name, ',') || !readField(player.GenreIndex, ',')
                || !readField(player.ICQNumber, ',') || !readField(player.Desc, '\xFF')) {
                // A record cut short: the complete ones before it stand.
                player = TPlayer{};
                Damage.damaged = true;
                break;
            }
            ++NextRow;
            // The line end, as written (CR LF) or as edited by hand (LF, CR).
            DataFile.skip('\r');
            DataFile.skip('\n');
        }
    }
    if (NextRow == 1) {
        NoRecords = 1;
    }
    Players[1].Spare = NextRow;
    DataFile.close();
}

void SaveDataFile()
{
    keepDamagedFile();
    DataFile.rewrite();
    DataFile.writeLine(Title + " " + Version + " data file.");
    if (NextRow > 0) {
        const GridStore &grid = *Roster.PlayerGrid;
        std::string line;
        for (int row = 1; row <= NextRow; ++row) {
            if (!rowHoldsRecord(row)) {
                continue;
            }
            line.clear();
            line.append(grid.cell(0, row)).append(",");
            line.append(std::to_string(categoryIndex(grid.cell(1, row)))).append(",");
            line.append(grid.cell(2, row)).append(",");
            line.append(grid.cell(3, row)).append("\xFF");
            DataFile.writeLine(line);
        }
    }
    DataFile.close();
}

void CreateDataFile()
{
    DataFile.rewrite();
    DataFile.writeLine(Title + " data file.");
    DataFile.close();
}

std::string keepDamagedFile()
{
    if (!Damage.damaged || !Damage.keptAs.empty()) {
        return Damage.keptAs;
    }
    if (!FileExists(DataFile.name())) {
        // Gone since the load, or never readable as a file: no bytes to keep.
        Damage.damaged = false;
        return {};
    }
    for (int n = 1;; ++n) {
        const std::string name = DataFile.name() + ".bak" + (n == 1 ? std::string() : std::to_string(n));
        if (keepCopyOf(DataFile.name(), name)) {
            Damage.keptAs = name;
            return name;
        }
    }
}
