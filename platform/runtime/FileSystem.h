#pragma once

#include "IoFault.h"

#include <cerrno>
#include <cstddef>
#include <string>
#include <sys/types.h>

// The file system as the run time's files use it: which file a name stands
// for, whether it exists, a kept copy; and the checked system calls the
// text file is built on.

// Which file a name stands for, and in which version: a change made by
// another program gives another identity, as does a save that replaces it.
struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    time_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;

    bool operator==(const FileIdentity &) const = default;
};
// The identity of the file `name` stands for, symbolic links followed.
FileIdentity fileIdentity(const std::string &name);

// True when a regular file of that name exists (a directory does not count).
bool FileExists(const std::string &name);

// Keeps the bytes of `from` under the new name `to`: a hard link where the
// file system allows one, else a synced copy. Returns false when `to` exists
// already (nothing is overwritten); other failures raise EInOutError.
bool keepCopyOf(const std::string &from, const std::string &to);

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
