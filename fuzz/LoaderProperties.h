#pragma once

// What must hold for any bytes found in the data file. The fuzz target checks
// it for generated inputs; the regular tests check it for the seed corpus and
// for every input the fuzzer ever found failing. It starts up as the program
// does (load, fill), saves as the close does, then loads and saves again:
// no complete record may be lost or changed, a file that was not read whole
// must be kept byte for byte, saving what was loaded is a fixed point, and a
// file is written exactly when the save's bytes differ from it.

#include "DataFile.h"
#include "Exception.h"
#include "Globals.h"
#include "GridStore.h"
#include "Roster.h"
#include "Startup.h"
#include "StrToInt.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace LoaderProperties {

struct Record
{
    std::string name, category, icq, description;
};

// The records that `bytes` holds, framed here independently of the loader:
// after the first line feed, name "," category "," ICQ "," description 0xFF,
// then an LF alone or any two bytes, which are whole only as CR LF or as the
// start of it at the end of the file. The reader sees a 0x1A as the end of
// the file. `whole` when the file holds nothing else, or nothing else but a
// lone 0x1A at the very end, which hides no byte.
struct Framing
{
    std::vector<Record> records;
    bool whole = true;
};

inline Framing frame(std::string_view bytes)
{
    Framing result;
    if (const std::size_t mark = bytes.find('\x1A'); mark != std::string_view::npos) {
        result.whole = mark + 1 == bytes.size();
        bytes = bytes.substr(0, mark);
    }
    std::size_t pos = bytes.find('\n');
    if (pos == std::string_view::npos) {
        result.whole = result.whole && bytes.empty();
        return result;
    }
    ++pos;
    const auto field = [&](std::string &into, char terminator) {
        const std::size_t stop = bytes.find(terminator, pos);
        if (stop == std::string_view::npos) {
            return false;
        }
        into.assign(bytes.substr(pos, stop - pos));
        pos = stop + 1;
        return true;
    };
    while (pos < bytes.size()) {
        Record record;
        if (!field(record.name, ',') || !field(record.category, ',') || !field(record.icq, ',')
            || !field(record.description, '\xFF')) {
            result.whole = false;
            break;
        }
        if (pos < bytes.size() && bytes[pos] == '\n') {
            ++pos;
        } else {
            const std::string_view lineEnd = bytes.substr(pos, 2);
            result.whole = result.whole && std::string_view("\r\n").starts_with(lineEnd);
            pos += lineEnd.size();
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

// The category index the fill makes of a category field; false when the
// field does not convert.
inline bool categoryOf(const std::string &field, int &index)
{
    try {
        const std::int32_t value = StrToInt(field);
        index = value >= 0 && value < int(CategoryNames.size()) ? value : -1;
        return true;
    } catch (const EConvertError &) {
        index = -1;
        return false;
    }
}

inline std::string readFile(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
}

inline void writeFile(const std::string &name, std::string_view bytes)
{
    std::ofstream(name, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::vector<std::string> filesHere()
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(".")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// One run of the program over `input` as its data file, from start-up to the
// save at its close. Returns what went wrong (empty when nothing did) and
// leaves the saved file in `saved`.
inline std::string startLoadSave(std::string_view input, std::string &saved)
{
    for (const std::string &name : filesHere()) {
        if (name.starts_with(DataFileName)) {
            std::filesystem::remove_all(name);
        }
    }
    writeFile(DataFileName, input);

    GridStore grid;
    resetGlobals();
    setProgramStrings();
    Roster = RosterControls{};
    Roster.PlayerGrid = &grid;
    Roster.categories.assign(CategoryNames.begin(), CategoryNames.end());
    struct Unwire
    {
        ~Unwire() { Roster = RosterControls{}; }
    } unwire;

    const Framing expected = frame(input);
    const int records = int(expected.records.size());
    bool allConvert = true;
    try {
        openDataFile();
        writeHeaderRow();
        fillRoster();
    } catch (const EConvertError &) {
        allConvert = false;
    } catch (const std::exception &error) {
        return std::string("the load raised: ") + error.what();
    }

    if (NextRow != records + 1) {
        return "NextRow is " + std::to_string(NextRow) + " for " + std::to_string(records) + " complete records";
    }
    if (NoRecords != (records == 0 ? 1 : 0)) {
        return "NoRecords is " + std::to_string(NoRecords) + " for " + std::to_string(records) + " records";
    }
    if (grid.RowCount() != std::max(7, records + 1)) {
        return "RowCount is " + std::to_string(grid.RowCount());
    }
    std::string expectedSave = Title + " " + Version + " data file.\r\n";
    bool converted = true;
    for (int row = 1; row <= records; ++row) {
        const Record &record = expected.records[std::size_t(row - 1)];
        int index = -1;
        converted = categoryOf(record.category, index) && converted;
        const Record shown{std::string(grid.cell(0, row)), std::string(grid.cell(1, row)),
                           std::string(grid.cell(2, row)), std::string(grid.cell(3, row))};
        if (shown.name != record.name || shown.category != categoryName(index) || shown.icq != record.icq
            || shown.description != record.description) {
            return "row " + std::to_string(row) + " does not show the record read from the file";
        }
        if (!record.name.empty()) {
            expectedSave +=
                record.name + "," + std::to_string(index) + "," + record.icq + "," + record.description + "\xFF\r\n";
        }
    }
    if (converted != allConvert) {
        return "the fill raised a conversion error " + std::string(allConvert ? "for no" : "for a valid") + " category";
    }
    const bool damaged = !expected.whole || !converted;
    if (Damage.damaged != damaged) {
        return damaged ? "a file that was not read whole is not marked damaged" : "a whole file is marked damaged";
    }

    const FileIdentity loaded = fileIdentity(DataFileName);
    try {
        SaveDataFile();
    } catch (const std::exception &error) {
        return std::string("the save raised: ") + error.what();
    }
    saved = readFile(DataFileName);
    if (saved != expectedSave) {
        return "the saved file does not hold exactly the complete records read";
    }
    // Only a file that held the save's bytes already is left as it was.
    if ((fileIdentity(DataFileName) == loaded) != (input == expectedSave)) {
        return input == expectedSave ? "a file that held the save's bytes was written again"
                                     : "a file that the save changes was not written";
    }
    std::vector<std::string> left{DataFileName};
    if (Damage.damaged) {
        left.push_back(DataFileName + ".bak");
        if (readFile(DataFileName + ".bak") != input) {
            return "the damaged file is not kept byte for byte";
        }
    }
    if (const std::vector<std::string> here = filesHere(); here != left) {
        std::string names;
        for (const std::string &name : here) {
            names += " " + name;
        }
        return "the save left these files:" + names;
    }
    return {};
}

// The same records behind a header line of almost 64 KiB, far longer than
// any the program writes, with the middle of the records at 64 KiB.
// Empty when the input has no header line to lengthen.
inline std::string behindLongHeader(std::string_view input)
{
    constexpr std::size_t middle = 64 * 1024;
    const std::size_t lineFeed = input.find('\n');
    if (lineFeed == std::string_view::npos || input.substr(0, lineFeed).find('\x1A') != std::string_view::npos) {
        return {};
    }
    const std::string_view records = input.substr(lineFeed + 1);
    const std::size_t headerLength = middle - 1 - std::min(records.size() / 2, middle - 2);
    std::string padded(headerLength, ' ');
    padded += '\n';
    padded += records;
    return padded;
}

// Runs `input` as the data file through two starts of the program, once as
// it is and once behind a long header line. The current directory is the
// program's: files named like the data file are removed there.
inline std::string check(std::string_view input)
{
    const auto twoStarts = [](std::string_view file) -> std::string {
        std::string saved;
        if (std::string failure = startLoadSave(file, saved); !failure.empty()) {
            return failure;
        }
        std::string savedAgain;
        if (std::string failure = startLoadSave(saved, savedAgain); !failure.empty()) {
            return "loading the saved file: " + failure;
        }
        return savedAgain == saved ? std::string() : "saving what was loaded from the saved file changed it";
    };
    if (std::string failure = twoStarts(input); !failure.empty()) {
        return failure;
    }
    const std::string padded = behindLongHeader(input);
    if (std::string failure = padded.empty() ? std::string() : twoStarts(padded); !failure.empty()) {
        return "behind a long header line: " + failure;
    }
    return {};
}

} // namespace LoaderProperties
