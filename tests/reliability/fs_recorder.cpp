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

#include "FsRecorder.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsrecord {

namespace {

const char *watched()
{
    static const char *dir = std::getenv("FS_RECORD_DIR");
    return dir;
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

} // namespace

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

int synced(int fd, int result)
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

} // namespace fsrecord
