#include "Startup.h"

#include "DataFile.h"
#include "IoError.h"
#include "Globals.h"
#include "Roster.h"

void setProgramStrings()
{
    Title = "Korvendel";
    Version = "1.0";
    BuildDate = "20/03/98";
}

void openDataFile()
{
    DataFile.assign(DataFileName);
    // What a save killed half-way left; one window per roster, so no other
    // save is under way here.
    removeTemporaryFiles(DataFile.name());
    if (!FileExists(DataFile.name())) {
        CreateDataFile();
        return;
    }
    try {
        LoadDataFile();
    } catch (const EInOutError &) {
        Damage.damaged = true;
        throw;
    }
}

void writeHeaderRow()
{
    GridStore &grid = *Roster.PlayerGrid;
    grid.setCell(0, 0, "Players Name");
    grid.setCell(1, 0, "Genre");
    grid.setCell(2, 0, "ICQ Number");
    grid.setCell(3, 0, "Description");
}
