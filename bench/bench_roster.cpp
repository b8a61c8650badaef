// What the roster's operations cost at 10^3 to 10^6 records, each beside the
// least the same bytes cost on this machine, measured in the same run: one
// read of the file into memory, one write of it with fsync, one copy in
// memory, an empty window of the same shape (WindowBenchmarks.h). Prints the
// medians, the ratio to that floor, the cost per record and the peak memory
// above the start of the operation. Asserts nothing: timings on a shared
// machine belong here.

#include "DataFile.h"
#include "Globals.h"
#include "Roster.h"
#include "Startup.h"

#include "Measure.h"
#include "RosterFile.h"
#include "WindowBenchmarks.h"

#include <QApplication>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int Sizes[] = {1000, 10000, 100000, 1000000};

// The roster file of each size, generated once and kept; the operations
// write it as Pelloran.dat when they need it.
const std::string &rosterBytes(int records)
{
    static std::map<int, std::string> files;
    auto [at, added] = files.try_emplace(records);
    if (added) {
        at->second = rosterFile(records);
    }
    return at->second;
}

void putDataFile(int records)
{
    writeWhole(DataFileName, rosterBytes(records), false);
}

// A bare grid wired to the roster, as the main window wires its own.
struct BareRoster
{
    BareRoster()
    {
        resetGlobals();
        setProgramStrings();
        Roster = RosterControls{};
        Roster.PlayerGrid = &grid;
        Roster.categories.assign(CategoryNames.begin(), CategoryNames.end());
        Roster.setDescription = [](std::string_view) {};
    }
    ~BareRoster() { Roster = RosterControls{}; }

    void load()
    {
        Players.clear();
        grid.clear();
        NextRow = 0;
        NoRecords = 0;
        Damage = LoadDamage{};
        openDataFile();
        writeHeaderRow();
        fillRoster();
    }

    GridStore grid;
};

int iterationsFor(int records)
{
    return records >= 1000000 ? 5 : records >= 100000 ? 9 : 21;
}

void loadAndFill(benchmark::State &state, int records)
{
    putDataFile(records);
    BareRoster roster;
    Samples samples(records, fileSize(DataFileName));
    for (auto _ : state) {
        Players.clear();
        roster.grid.clear();
        samples.floor(readFloor(DataFileName));
        samples.time(state, [&] { roster.load(); });
    }
    samples.report(state, "load + fill", "one read");
}

void save(benchmark::State &state, int records)
{
    putDataFile(records);
    BareRoster roster;
    roster.load();
    // A change and its undoing: the roster is the file's again, but it has
    // changed since the load, so every save writes it.
    const std::string icq(roster.grid.cell(2, 1));
    replacePlayer(1, std::string(roster.grid.cell(0, 1)), std::string(roster.grid.cell(1, 1)), icq + "0",
                  std::string(roster.grid.cell(3, 1)));
    replacePlayer(1, std::string(roster.grid.cell(0, 1)), std::string(roster.grid.cell(1, 1)), icq,
                  std::string(roster.grid.cell(3, 1)));
    Samples samples(records, fileSize(DataFileName));
    const std::string &bytes = rosterBytes(records);
    const FileIdentity loaded = fileIdentity(DataFileName);
    for (auto _ : state) {
        samples.floor(writeFloor("floor.dat", bytes));
        samples.time(state, [] { SaveDataFile(); });
    }
    if (fileIdentity(DataFileName) == loaded) {
        state.SkipWithError("the save wrote nothing");
    } else if (readWhole(DataFileName) != bytes) {
        state.SkipWithError("the save did not write the roster back byte for byte");
    }
    samples.report(state, "save, durable", "write + fsync");
}

void add(benchmark::State &state, int records)
{
    putDataFile(records);
    BareRoster source;
    source.load();
    struct Record
    {
        std::string name, category, icq, description;
    };
    std::vector<Record> added;
    for (int row = 1; row <= records; ++row) {
        const GridStore &grid = source.grid;
        added.push_back({std::string(grid.cell(0, row)), std::string(grid.cell(1, row)), std::string(grid.cell(2, row)),
                         std::string(grid.cell(3, row))});
    }
    const std::string &bytes = rosterBytes(records);
    BareRoster roster;
    Samples samples(records, bytes.size());
    for (auto _ : state) {
        roster.grid.clear();
        NextRow = 0;
        samples.floor(copyFloor(bytes));
        samples.time(state, [&] {
            for (const Record &record : added) {
                addPlayer(record.name, record.category, record.icq, record.description);
            }
        });
    }
    samples.report(state, "Add, one at a time", "one copy");
}

void deleteRow(benchmark::State &state, int records, bool first)
{
    putDataFile(records);
    BareRoster roster;
    roster.load();
    Samples samples(records, fileSize(DataFileName));
    for (auto _ : state) {
        const int row = first ? 1 : NextRow - 1;
        samples.time(state, [&] { deletePlayer(row); });
        addPlayer("Back", "Friend", "none", "to keep the count");
    }
    samples.report(state, first ? "Delete of row 1" : "Delete of the last row", "");
}

} // namespace

int main(int argc, char **argv)
{
    // Large blocks straight from the system and back to it, so that the peak
    // memory of one operation does not hide in what an earlier one freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The offscreen platform's notes on every window shown.
    QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
    const TemporaryDirectory directory;

    for (const int n : Sizes) {
        const int iterations = iterationsFor(n);
        const auto add_ = [&](const std::string &name, auto function) {
            benchmark::RegisterBenchmark((name + "/" + std::to_string(n)).c_str(), function)
                ->Iterations(iterations)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        };
        add_("load+fill", [n](benchmark::State &s) { loadAndFill(s, n); });
        add_("save", [n](benchmark::State &s) { save(s, n); });
        add_("add", [n](benchmark::State &s) { add(s, n); });
        add_("delete_first", [n](benchmark::State &s) { deleteRow(s, n, true); });
        add_("delete_last", [n](benchmark::State &s) { deleteRow(s, n, false); });
        add_("first_paint", [n](benchmark::State &s) { firstPaint(s, n); });
        add_("page_down", [n](benchmark::State &s) { keyAndClick(s, n, false); });
        add_("click", [n](benchmark::State &s) { keyAndClick(s, n, true); });
    }
    for (const bool select : {false, true}) {
        benchmark::RegisterBenchmark(select ? "huge_description_click" : "huge_description_start",
                                     [select](benchmark::State &s) { hugeDescription(s, select); })
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("huge_description_edit", hugeDescriptionEdit)
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
