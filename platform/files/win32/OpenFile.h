#pragma once

#include "TextFile.h"

#include <windows.h>

// An open text file as Windows has it: the handle, and for a write whether
// a file is replaced and the attributes it had.
struct TextFile::OpenFile
{
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool replacing = false; // the named file exists
    DWORD attributes = 0;   // the replaced file's that its replacement keeps, or none
};
