#include "DataFile.h"

#include "IoError.h"
#include "Globals.h"
#include "Roster.h"

#include <algorithm>
#include <charconv>

LoadDamage Damage;

namespace {

// The header line a save writes, without its CR LF.
std::string savedHeader()
{
    return Title + " " + Version + " data file.";
}

// Whether a record's line is the one a save writes of it: a name (a record
// without one is not saved), the category index in the save's own digits,
// and CR LF straight after the description's 0xFF.
bool lineAsSaved(std::string_view bytes, const std::string_view (&fields)[GridStore::ColCount])
{
    const std::string_view category = fields[1];
    const bool savedIndex = category == "-1"
        || (category.size() == 1 && category[0] >= '0' && std::size_t(category[0] - '0') < CategoryNames.size());
    const std::size_t lineEnd = std::size_t(fields[3].data() + fields[3].size() + 1 - bytes.data());
    return !fields[0].empty() && savedIndex && bytes.substr(lineEnd, 2) == "\r\n";
}

} // namespace

void LoadDataFile()
{
    NoRecords = 0;
    // Taken before the read: a change made while reading shows at the save.
    Damage.loaded = fileIdentity(DataFile.name());
    Damage.holdsGrid = false;
    DataFile.reset();
    // The table shares the bytes at once: a load that fails part-way leaves
    // the records read so far for the fill.
    Players.bytes = DataFile.content();
    const std::string_view bytes = Players.bytes.view();
    if (bytes.size() > GridStore::MaxCellSize) {
        // More than the grid's cells can address: kept whole, shown empty.
        DataFile.close();
        throw EInOutError(FileTooLargeError);
    }
    std::string_view header;
    const bool headerEnded = DataFile.readUntil('\n', header);
    bool asSaved = headerEnded && header == savedHeader() + "\r";
    NextRow = 1;
    if (!headerEnded) {
        // Bytes without a line feed are no header this program wrote.
        Damage.damaged = Damage.damaged || !header.empty();
    } else {
        // Every record ends in 0xFF: room for all of them, made once.
        Players.records.reserve(std::size_t(std::count(bytes.begin() + long(header.size()), bytes.end(), '\xFF')));
        while (!DataFile.eof()) {
            std::string_view fields[GridStore::ColCount];
            if (!DataFile.readUntil(',', fields[0]) || !DataFile.readUntil(',', fields[1])
                || !DataFile.readUntil(',', fields[2]) || !DataFile.readUntil('\xFF', fields[3])) {
                // A record cut short: the complete ones before it stand.
                Damage.damaged = true;
                break;
            }
            TPlayer &player = Players.records.emplace_back();
            for (std::size_t col = 0; col < GridStore::ColCount; ++col) {
                player[col].offset = std::uint32_t(fields[col].data() - bytes.data());
                player[col].size = std::uint32_t(fields[col].size());
            }
            ++NextRow;
            asSaved = asSaved && lineAsSaved(bytes, fields);
            // The line end is the two bytes after the 0xFF: CR LF as written,
            // or an LF alone, as an editor of LF files leaves it. Two other
            // bytes go with the line end all the same, so the file as it was
            // must be kept; a file that ends here has lost nothing.
            if (!DataFile.skip('\n')) {
                const std::string_view lineEnd = DataFile.read(2);
                Damage.damaged = Damage.damaged || !std::string_view("\r\n").starts_with(lineEnd);
            }
        }
    }
    // Whatever lies behind a 0x1A byte cannot be read, so it must be kept; a
    // 0x1A that ends the file, as old editors write it, hides nothing.
    Damage.damaged = Damage.damaged || DataFile.bytesBehindEndMark();
    // Nothing may follow the last line, not even a 0x1A that hides nothing:
    // a save would not write it.
    asSaved = asSaved && !Damage.damaged && DataFile.position() == bytes.size();
    if (NextRow == 1) {
        NoRecords = 1;
    }
    DataFile.close();
    Damage.holdsGrid = asSaved;
}

std::string SaveDataFile()
{
    if (Damage.holdsGrid && fileIdentity(DataFile.name()) == Damage.loaded) {
        // The same bytes again would only give the file a new time stamp and
        // inode, and backup tools a whole roster to copy.
        return {};
    }
    keepDamagedFile();
    const std::string changedKeptAs = keepChangedFile();
    DataFile.rewrite();
    DataFile.writeLine(savedHeader());
    if (NextRow > 0) {
        const GridStore &grid = *Roster.PlayerGrid;
        for (int row = 1; row <= NextRow; ++row) {
            if (!rowHoldsRecord(row)) {
                continue;
            }
            char digits[12];
            const char *end = std::to_chars(digits, digits + sizeof digits, categoryIndex(grid.cell(1, row))).ptr;
            DataFile.writeLine({grid.cell(0, row), ",", std::string_view(digits, std::size_t(end - digits)), ",",
                                grid.cell(2, row), ",", grid.cell(3, row), "\xFF"});
        }
    }
    DataFile.close();
    Damage.loaded = fileIdentity(DataFile.name());
    return changedKeptAs;
}

void CreateDataFile()
{
    DataFile.rewrite();
    DataFile.writeLine({Title, " data file."});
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
    // Kept once: a save that fails after this does not keep it again. The
    // file on disk is now another one than the grid's, so the next save writes.
    Damage.loaded = onDisk;
    Damage.holdsGrid = false;
    return keptAs;
}
