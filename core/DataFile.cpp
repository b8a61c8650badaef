#include "DataFile.h"

#include "Exception.h"
#include "Globals.h"
#include "Roster.h"

LoadDamage Damage;

void LoadDataFile()
{
    NoRecords = 0;
    DataFile.reset();
    std::string header;
    const bool headerEnded = DataFile.readUntil('\n', header);
    NextRow = 1;
    if (!headerEnded) {
        // Bytes without a line feed are no header this program wrote.
        Damage.damaged = Damage.damaged || !header.empty();
    } else {
        while (!DataFile.eof()) {
            TPlayer &player = Players[std::size_t(NextRow)];
            if (!DataFile.readUntil(',', player.Name) || !DataFile.readUntil(',', player.GenreIndex)
                || !DataFile.readUntil(',', player.ICQNumber) || !DataFile.readUntil('\xFF', player.Desc)) {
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
    // Whatever lies behind a 0x1A byte cannot be read, so it must be kept.
    Damage.damaged = Damage.damaged || DataFile.atEndMark();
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
