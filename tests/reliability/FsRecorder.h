#pragma once

// The file system recorder's two halves: what it knows of the watched
// directory's files, which writes the record (fs_recorder.cpp), and the C
// library's calls it stands in for (fs_recorder_calls.cpp).

#include <dlfcn.h>
#include <string>
#include <sys/types.h>

namespace fsrecord {

// The C library's own `name`, the one a call stands in for.
template<typename Function>
Function *real(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

// Appends `line` to the record.
void record(const std::string &line);

// The name inside the watched directory that `path` (from `dirFd`) stands
// for: "." for the directory itself, empty when it lies elsewhere.
std::string nameIn(int dirFd, const char *path);

// What became of a descriptor: opened with `flags` on `name` (a name in the
// watched directory), `size` bytes written at `offset`, synced with
// `result`, which it returns, or closed.
void opened(int fd, const std::string &name, int flags);
void wrote(int fd, off_t offset, ssize_t size);
int synced(int fd, int result);
void forget(int fd);

} // namespace fsrecord
