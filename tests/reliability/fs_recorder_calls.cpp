// The C library's calls that change the watched directory's files, each
// made as the library makes it and told to the record when it succeeds.

#include "FsRecorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

using namespace fsrecord;

namespace {

// The shared body of the four open calls: `symbol` selects the library function to run. A
// descriptor that comes back is handed to opened(), which fills the tables by descriptor number
// that later writes, syncs and closes look up.
int openWith(const char *symbol, int dirFd, const char *path, int flags, mode_t mode)
{
    // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask is compared; a plain `&` would
    // also match the opening of a directory. The path here is the directory itself, for which
    // nameIn gives ".", so unnamed files elsewhere are still made.
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("FS_RECORD_NO_UNNAMED") && !nameIn(dirFd, path).empty()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd;
    // Six characters match both "openat" and "openat64". These take `dirFd` first even when it is
    // AT_FDCWD, while open and open64 have no such parameter, so the cast must follow the symbol.
    if (dirFd == AT_FDCWD && std::strncmp(symbol, "openat", 6) != 0) {
        fd = real<int(const char *, int, ...)>(symbol)(path, flags, mode);
    } else {
        fd = real<int(int, const char *, int, ...)>(symbol)(dirFd, path, flags, mode);
    }
    if (fd >= 0) {
        // Resolving the name and writing the record make system calls of their own; the caller
        // must find errno as the open left it.
        const int saved = errno;
        opened(fd, nameIn(dirFd, path), flags);
        errno = saved;
    }
    return fd;
}

// The mode is there only when the flags may create a file; fetching an argument that was not
// passed is undefined, so other opens get 0.
mode_t modeArgument(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openWith("open", AT_FDCWD, path, flags, mode);
}

int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openWith("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirFd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openWith("openat", dirFd, path, flags, mode);
}

int openat64(int dirFd, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeArgument(flags, arguments);
    va_end(arguments);
    return openWith("openat64", dirFd, path, flags, mode);
}

int mkostemp(char *pattern, int flags)
{
    const int fd = real<int(char *, int)>("mkostemp")(pattern, flags);
    if (fd >= 0) {
        const int saved = errno;
        // The library has filled in the pattern by now, so it holds the real name. O_RDWR stands
        // in for the access mode, since opened() does not follow a file opened for reading.
        opened(fd, nameIn(AT_FDCWD, pattern), O_RDWR | O_CREAT);
        errno = saved;
    }
    return fd;
}

int mkstemp(char *pattern)
{
    return mkostemp(pattern, 0);
}

ssize_t write(int fd, const void *data, size_t size)
{
    // Taken before the write, which moves the position: 100 bytes written at 4096 are recorded as
    // "4096 100". After a short write the record holds the size really written.
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t written = real<ssize_t(int, const void *, size_t)>("write")(fd, data, size);
    wrote(fd, offset, written);
    return written;
}

ssize_t writev(int fd, const struct iovec *parts, int count)
{
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    const ssize_t written = real<ssize_t(int, const struct iovec *, int)>("writev")(fd, parts, count);
    wrote(fd, offset, written);
    return written;
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    // The caller gives the offset, and the file position plays no part.
    const ssize_t written = real<ssize_t(int, const void *, size_t, off_t)>("pwrite")(fd, data, size, offset);
    wrote(fd, offset, written);
    return written;
}

ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    const ssize_t written = real<ssize_t(int, const void *, size_t, off_t)>("pwrite64")(fd, data, size, offset);
    wrote(fd, offset, written);
    return written;
}

ssize_t pwritev(int fd, const struct iovec *parts, int count, off_t offset)
{
    const ssize_t written = real<ssize_t(int, const struct iovec *, int, off_t)>("pwritev")(fd, parts, count, offset);
    wrote(fd, offset, written);
    return written;
}

int fsync(int fd)
{
    return synced(fd, real<int(int)>("fsync")(fd));
}

int fdatasync(int fd)
{
    return synced(fd, real<int(int)>("fdatasync")(fd));
}

int linkat(int oldDirFd, const char *oldPath, int newDirFd, const char *newPath, int flags)
{
    // The source's inode, looked up first: an unnamed file by its descriptor.
    struct stat source = {};
    // The record needs the file's own inode. A symbolic link is followed only if the link call
    // follows it; otherwise the inode would be that of another file than the one linked.
    const bool known = (flags & AT_EMPTY_PATH) && oldPath[0] == 0
        ? ::fstat(oldDirFd, &source) == 0
        : ::fstatat(oldDirFd, oldPath, &source, flags & AT_SYMLINK_FOLLOW ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    if (std::getenv("FS_RECORD_NO_LINKS") && !nameIn(newDirFd, newPath).empty()) {
        errno = EPERM;
        return -1;
    }
    const int result =
        real<int(int, const char *, int, const char *, int)>("linkat")(oldDirFd, oldPath, newDirFd, newPath, flags);
    const std::string name = nameIn(newDirFd, newPath);
    if (result == 0 && known && !name.empty()) {
        record("link " + std::to_string(source.st_ino) + " " + name);
    }
    return result;
}

int link(const char *oldPath, const char *newPath)
{
    return linkat(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

int renameat2(int oldDirFd, const char *oldPath, int newDirFd, const char *newPath, unsigned flags)
{
    using Rename = int(int, const char *, int, const char *, unsigned);
    const int result = real<Rename>("renameat2")(oldDirFd, oldPath, newDirFd, newPath, flags);
    const std::string from = nameIn(oldDirFd, oldPath);
    const std::string to = nameIn(newDirFd, newPath);
    // A move across the directory's border is kept, with "<outside>" for the far end: a file moved
    // in as a.dat gives "rename <outside> a.dat".
    if (result == 0 && (!from.empty() || !to.empty())) {
        record("rename " + (from.empty() ? std::string("<outside>") : from) + " " + (to.empty() ? "<outside>" : to));
    }
    return result;
}

int renameat(int oldDirFd, const char *oldPath, int newDirFd, const char *newPath)
{
    return renameat2(oldDirFd, oldPath, newDirFd, newPath, 0);
}

int rename(const char *oldPath, const char *newPath)
{
    return renameat2(AT_FDCWD, oldPath, AT_FDCWD, newPath, 0);
}

int unlinkat(int dirFd, const char *path, int flags)
{
    const int result = real<int(int, const char *, int)>("unlinkat")(dirFd, path, flags);
    // nameIn works from the path's text, so the name is still found after the entry is gone.
    const std::string name = nameIn(dirFd, path);
    if (result == 0 && !name.empty()) {
        record("unlink " + name);
    }
    return result;
}

int unlink(const char *path)
{
    return unlinkat(AT_FDCWD, path, 0);
}

int close(int fd)
{
    // Forgotten before the close: once closed, the number may go to another thread's open, whose
    // new entry would then be wiped.
    forget(fd);
    return real<int(int)>("close")(fd);
}

} // extern "C"
