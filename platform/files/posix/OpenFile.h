#pragma once

#include "TextFile.h"

#include <sys/types.h>

// An open text file as POSIX has it: the descriptor, and for a write what
// the replaced file's owner and permissions were.
struct TextFile::OpenFile
{
    int fd = -1;
    off_t flushed = 0; // bytes handed to the system so far
    mode_t permissions = 0;
    uid_t owner = uid_t(-1); // the replaced file's, or none
    gid_t group = gid_t(-1);
};
