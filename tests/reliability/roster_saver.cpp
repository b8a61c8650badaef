// The crash test's child: starts as the program does on the data file in the
// current directory, makes the roster of the next generation, saves it as the
// close does, and waits to be killed.
//
//   roster_saver GENERATION RECORDS [changed]
//
// The file must hold generation GENERATION - 1 whole: RECORDS records, each
// with that generation as its ICQ number. The new generation takes the next
// number as every record's ICQ number and adds one record. It writes
// "saving" before the save and "saved" after it; a file that does not load
// whole ends it with status 2 before anything is saved. With "changed", the
// file's time stamp is moved after the load, as another program's change
// would, so the save keeps the file as it is before replacing it.

#include "DataFile.h"
#include "Globals.h"
#include "GridStore.h"
#include "Roster.h"
#include "Startup.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void tell(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const bool changed = argc == 4 && std::string(argv[3]) == "changed";
    if (argc != 3 && !changed) {
        std::fputs("usage: roster_saver GENERATION RECORDS [changed]\n", stderr);
        return 1;
    }
    const int generation = std::atoi(argv[1]);
    const int records = std::atoi(argv[2]);

    GridStore grid;
    Roster.PlayerGrid = &grid;
    Roster.categories.assign(CategoryNames.begin(), CategoryNames.end());
    try {
        setProgramStrings();
        openDataFile();
        fillRoster();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "roster_saver: the start failed: %s\n", error.what());
        return 2;
    }
    if (Damage.damaged || NextRow != records + 1) {
        std::fprintf(stderr, "roster_saver: %d records loaded of %d, damaged %d\n", NextRow - 1, records,
                     int(Damage.damaged));
        return 2;
    }

    const std::string icq = std::to_string(generation);
    for (int row = 1; row < NextRow; ++row) {
        if (grid.cell(2, row) != std::to_string(generation - 1)) {
            std::fprintf(stderr, "roster_saver: row %d is not of generation %d\n", row, generation - 1);
            return 2;
        }
        replacePlayer(row, std::string(grid.cell(0, row)), std::string(grid.cell(1, row)), icq,
                      std::string(grid.cell(3, row)));
    }
    const int added = records + 1;
    addPlayer("Player " + std::to_string(added), categoryName(added % 6), icq, "about player " + std::to_string(added));

    const timespec longAgo[2] = {{0, UTIME_OMIT}, {1, 0}};
    if (changed && ::utimensat(AT_FDCWD, DataFile.name().c_str(), longAgo, 0) != 0) {
        std::perror("roster_saver: the outside change");
        return 2;
    }

    tell("saving\n");
    try {
        SaveDataFile();
    } catch (const std::exception &error) {
        std::fprintf(stderr, "roster_saver: the save failed: %s\n", error.what());
        return 3;
    }
    tell("saved\n");
    for (;;) {
        ::pause();
    }
}
