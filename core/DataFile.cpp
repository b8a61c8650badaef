#include "DataFile.h"

#include "Exception.h"
#include "Globals.h"
#include "Roster.h"

LoadDamage Damage;

void LoadDataFile()
{
    NoRecords = 0;
    // Taken before the read: a change made while reading shows at the save.
    Damage.loaded = fileIdentity(DataFile.name());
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
    // Whatever lies behind a 0x1A byte cannot be read, so it must be kept; a
    // 0x1A that ends the file, as old editors write it, hides nothing.
    if (DataFile.atEndMark()) {
        std::string mark;
        DataFile.readUntil(TextFile::EofByte, mark);
        Damage.damaged = Damage.damaged || !DataFile.eof() || DataFile.atEndMark();
    }
    if (NextRow == 1) {
        NoRecords = 1;
    }
    Players[1].Spare = NextRow;
    DataFile.close();
}

std::string SaveDataFile()
{
    keepDamagedFile();
    const std::string changedKeptAs = keepChangedFile();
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
    Damage.loaded = fileIdentity(DataFile.name());
    return changedKeptAs;
}

void CreateDataFile()
{
    DataFile.rewrite();
    DataFile.writeLine(Title + " data file.");
    DataFile.close();
    Damage.loaded = fileIdentity(DataFile.name());
}

namespace {

// Keeps the data file's bytes under the first free backup name.
std::string keepUnderFreeName()
{
    for (int n = 1;; ++n) {
        const std::string name = DataFile.name() + ".bak" + (n == 1 ? std::string() : std::to_string(n));
        if (keepCopyOf(DataFile.name(), name)) {
            return name;
        }
    }
}

} // namespace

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
    Damage.keptAs = keepUnderFreeName();
    return Damage.keptAs;
}

std::string keepChangedFile()
{
    if (!Damage.loaded.exists) {
        return {};
    }
    const FileIdentity onDisk = fileIdentity(DataFile.name());
    if (!onDisk.exists || onDisk == Damage.loaded) {
        return {};
    }
    const std::string keptAs = keepUnderFreeName();
    // Kept once: a save that fails after this does not keep it again.
    Damage.loaded = onDisk;
    return keptAs;
}
