#pragma once

// A roster wired to a bare grid, as the windows wire it, in a directory of
// its own, for the suites that go through the program's core.

#include "DataFile.h"
#include "Globals.h"
#include "GridStore.h"
#include "IoError.h"
#include "Roster.h"
#include "Startup.h"
#include "WinFiles.h"

#include <memory>

struct WinRoster
{
    explicit WinRoster(const std::filesystem::path &base = std::filesystem::temp_directory_path())
        : dir(base)
    {
        resetGlobals();
        setProgramStrings();
        Roster = RosterControls{};
        Roster.PlayerGrid = grid.get();
        Roster.categories.assign(CategoryNames.begin(), CategoryNames.end());
        Roster.setDescription = [](std::string_view) {};
        DataFile.assign(DataFileName);
    }
    ~WinRoster()
    {
        DataFile.assign({});
        Roster = RosterControls{};
    }

    std::unique_ptr<GridStore> grid = std::make_unique<GridStore>();
    TestDirectory dir; // the current directory
};

inline const std::string header = "Korvendel 1.0 data file.\r\n";

// Loads as the start-up does.
inline void loadAsAtStart()
{
    openDataFile();
    writeHeaderRow();
    fillRoster();
}

// "saved", or the message of the error `step` raised.
template<typename Step>
std::string errorOf(Step step)
{
    try {
        step();
    } catch (const EInOutError &error) {
        return error.message();
    }
    return "saved";
}
