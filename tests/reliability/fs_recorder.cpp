// Loaded with LD_PRELOAD into a child that saves a roster: records the file
// system operations it makes on the files of one directory, one line each,
// for tst_crashstates to build from them every state a power cut may leave.
// It sees the calls at the C library, so it does not depend on how the text
// file buffers its writes. Only calls that succeed are recorded; files are
// named by inode, directory entries by name.
//
//   FS_RECORD_DIR          the directory watched (its real path)
//   FS_RECORD_LOG          the record, appended to
//   FS_RECORD_NO_UNNAMED   when set, unnamed files are refused as on a file
//                          system without them (EOPNOTSUPP)
//   FS_RECORD_NO_LINKS     when set, hard links in the directory are refused
//                          as on a file system without them (EPERM)
//
//   open INODE NAME          a named file opened for writing (created when new)
//   unnamed INODE            an unnamed file made in the directory (O_TMPFILE)
//   write INODE OFFSET SIZE  bytes written (write, writev, pwrite, pwritev)
//   sync INODE               fsync or fdatasync of a file
//   syncdir                  fsync of the directory
//   link INODE NAME          a new name for a file
//   rename OLD NEW
//   unlink NAME

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

template<typename Function>
Function *real(const char *name)
{
    return reinterpret_cast<Function *>(::dlsym(RTLD_NEXT, name));
}

const char *watched()
{
    static const char *dir = std::getenv("FS_RECORD_DIR");
    return dir;
}

void record(const std::string &line)
{
    static int log = -1;
    if (log < 0) {
        const char *name = std::getenv("FS_RECORD_LOG");
        if (!name) {
            return;
        }
        log = real<int(const char *, int, ...)>("open")(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (log < 0) {
            return;
        }
    }
    const std::string text = line + "\n";
    real<ssize_t(int, const void *, size_t)>("write")(log, text.data(), text.size());
}

// The name inside the watched directory that `path` (from `dirFd`) stands
// for: "." for the directory itself, empty when it lies elsewhere.
std::string nameIn(int dirFd, const char *path)
{
    const char *dir = watched();
    if (!dir || !path) {
        return {};
    }
    std::string full;
    if (path[0] == '/') {
        full = path;
    } else {
        char base[PATH_MAX];
        if (dirFd == AT_FDCWD) {
            if (!::getcwd(base, sizeof base)) {
                return {};
            }
        } else {
            const std::string link = "/proc/self/fd/" + std::to_string(dirFd);
            const ssize_t length = ::readlink(link.c_str(), base, sizeof base - 1);
            if (length <= 0) {
                return {};
            }
            base[length] = 0;
        }
        full = std::string(base) + "/" + path;
    }
    while (full.size() > 2 && full.compare(full.size() - 2, 2, "/.") == 0) {
        full.resize(full.size() - 2);
    }
    const std::string prefix = std::string(dir) + "/";
    if (full == dir) {
        return ".";
    }
    if (full.compare(0, prefix.size(), prefix) != 0 || full.find('/', prefix.size()) != std::string::npos) {
        return {};
    }
    return full.substr(prefix.size());
}

// The inode behind `fd` when it is a file of the watched directory, else 0.
// Files opened for reading are not followed: reads change nothing on disk.
constexpr int MaxFd = 4096;
ino_t watchedInode[MaxFd];
bool watchedDirectory[MaxFd];

ino_t inodeOf(int fd)
{
    struct stat info;
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

void forget(int fd)
{
    if (fd >= 0 && fd < MaxFd) {
        watchedInode[fd] = 0;
        watchedDirectory[fd] = false;
    }
}

void opened(int fd, const std::string &name, int flags)
{
    if (fd < 0 || fd >= MaxFd || name.empty()) {
        return;
    }
    forget(fd);
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        watchedInode[fd] = inodeOf(fd);
        record("unnamed " + std::to_string(watchedInode[fd]));
    } else if (name == ".") {
        watchedDirectory[fd] = true;
    } else if ((flags & O_ACCMODE) != O_RDONLY) {
        watchedInode[fd] = inodeOf(fd);
        record("open " + std::to_string(watchedInode[fd]) + " " + name);
    }
}

void wrote(int fd, off_t offset, ssize_t size)
{
    if (size > 0 && fd >= 0 && fd < MaxFd && watchedInode[fd]) {
        record("write " + std::to_string(watchedInode[fd]) + " " + std::to_string(offset) + " " + std::to_string(size));
    }
}

int openWith(const char *symbol, int dirFd, const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE && std::getenv("FS_RECORD_NO_UNNAMED") && !nameIn(dirFd, path).empty()) {
        errno = EOPNOTSUPP;
        return -1;
    }
    int fd;
    if (dirFd == AT_FDCWD && std::strncmp(symbol, "openat", 6) != 0) {
        fd = real<int(const char *, int, ...)>(symbol)(path, flags, mode);
    } else {
        fd = real<int(int, const char *, int, ...)>(symbol)(dirFd, path, flags, mode);
    }
    if (fd >= 0) {
        const int saved = errno;
        opened(fd, nameIn(dirFd, path), flags);
        errno = saved;
    }
    return fd;
}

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

static int synced(int fd, int result)
{
    if (result == 0 && fd >= 0 && fd < MaxFd) {
        if (watchedInode[fd]) {
            record("sync " + std::to_string(watchedInode[fd]));
        } else if (watchedDirectory[fd]) {
            record("syncdir");
        }
    }
    return result;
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
    forget(fd);
    return real<int(int)>("close")(fd);
}

} // extern "C"
