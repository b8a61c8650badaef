#pragma once

#include "IoFault.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>

// The checked system calls the text file and the file system are built on.

// Runs one system call behind the fault seam: returns 0, or the error number.
template<typename Call>
int checked(IoFault::Op op, Call call)
{
    if (const int injected = IoFault::check(op)) {
        return injected;
    }
    int result;
    do {
        result = call();
    } while (result < 0 && errno == EINTR);
    return result < 0 ? errno : 0;
}

// Gives the file `fd` the owner and group a replaced file had, as far as
// this user may: root keeps another user's roster theirs.
void keepOwner(int fd, uid_t owner, gid_t group);

// Writes every byte, going on after a signal; -1 with errno on failure.
int writeAll(int fd, const char *data, std::size_t size);

// The directory a path names a file in: "." for a bare name.
std::string directoryOf(const std::string &path);

// Makes the directory's entries for `path` durable, as far as the file system can.
void syncDirectory(const std::string &path);

// Starts writing the bytes to the disk without waiting for them, so that
// they go while the rest of the file is gathered and the fsync has less
// left to wait for. Only a hint: what is durable is still the fsync's.
void startWriteback(int fd, off_t offset, std::size_t size);
