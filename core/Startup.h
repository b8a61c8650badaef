#pragma once

// The parts of the start-up that do not touch a widget, in the order the
// main window's creation handler runs them.

// Title, Version and BuildDate.
void setProgramStrings();
// Binds DataFile, removes what a killed save left beside it, and loads it
// when a regular file of that name exists, else creates it. A load that fails marks the file damaged before raising.
void openDataFile();
// The grid's header row.
void writeHeaderRow();
