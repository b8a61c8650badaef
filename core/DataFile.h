#pragma once

#include "TextFile.h"

#include <string>

inline const std::string DataFileName = "Pelloran.dat";

// What the load found wrong with the data file. A damaged file is kept byte
// for byte under a new name before the first save replaces it, so no record
// that was in it is lost with the shorter roster on screen.
// It also remembers which file was loaded, so that a save does not replace
// unseen a version another program put there since, and whether that file
// already holds what a save would write, so that a close that changed
// nothing writes nothing.
struct LoadDamage
{
    bool damaged = false;
    std::string keptAs;  // the name the original was kept under, once kept
    FileIdentity loaded; // the file as loaded, created or last saved
    // The loaded file holds, byte for byte, what a save of the grid writes;
    // cleared by every change to the roster and when another file is found
    // in its place.
    bool holdsGrid = false;
};
extern LoadDamage Damage;

// Reads DataFile into Players and sets NextRow and NoRecords. Only complete
// records are taken; a file cut short or with stray bytes after the last
// record marks the load damaged.
void LoadDataFile();
// Writes the header line and every row from 1 to NextRow that holds a record,
// or nothing while the file on disk is the one loaded and holds those bytes
// already. A file changed by another program since it was loaded or saved is
// kept first, as keepChangedFile() does; returns the name it was kept under,
// or an empty one.
std::string SaveDataFile();
// Writes a file holding the header line alone.
void CreateDataFile();

// Keeps a damaged data file under the first free name "Pelloran.dat.bak",
// "Pelloran.dat.bak2", ... Returns the name, or an empty one when there was
// nothing to keep; raises EInOutError when the copy cannot be made.
std::string keepDamagedFile();
// Keeps the data file the same way when it is no longer the file that was
// loaded, created or last saved; a missing file keeps nothing. Returns the
// name, or an empty one.
std::string keepChangedFile();
