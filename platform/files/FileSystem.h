#pragma once

#include <cstdint>
#include <string>

// The file system as the program's files use it: which file a name stands
// for, whether it exists, a kept copy.

// Which file a name stands for, and in which version: a change made by
// another program gives another identity, as does a save that replaces it.
struct FileIdentity
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0; // the file's number on its device
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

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
