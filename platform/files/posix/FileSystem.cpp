/*
 * Looks names up with stat, and keeps a copy by a hard link or, failing that, byte by byte. Only
 * the link attempt passes the fault seam. Either way the directory is synced before success is
 * returned.
 */
#include "FileSystem.h"

#include "IoError.h"
#include "SystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using IoFault::Op;

FileIdentity fileIdentity(const std::string &name)
{
    struct stat info;
    // Whatever made stat fail, the result is the same empty identity, so two failed lookups
    // compare equal.
    if (::stat(name.c_str(), &info) != 0) {
        return {};
    }
    return {true,
            std::uint64_t(info.st_dev),
            std::uint64_t(info.st_ino),
            std::int64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec),
            std::int64_t(info.st_mtim.tv_nsec)};
}

bool FileExists(const std::string &name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool keepCopyOf(const std::string &from, const std::string &to)
{
    // AT_SYMLINK_FOLLOW links the file behind a symbolic link, not the link itself.
    const int linkError =
        checked(Op::Link, [&] { return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW); });
    if (linkError == 0) {
        syncDirectory(to);
        return true;
    }
    if (linkError == EEXIST) {
        return false;
    }
    // These errors rule out a link but not a copy, as EXDEV does when the names lie on different
    // file systems.
    if (linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP && linkError != EXDEV) {
        throw EInOutError(linkError);
    }

    // No hard links here: copy the bytes into a file that did not exist.
    const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        throw EInOutError(errno);
    }
    struct stat info;
    ::fstat(source, &info);
    // O_EXCL tests and creates in one step, so a file that appeared since the link attempt is left
    // alone. The mask drops execute bits: 0755 becomes 0644, before the umask.
    const int copy = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0666);
    if (copy < 0) {
        // Saved first, as close() may change errno.
        const int error = errno;
        ::close(source);
        if (error == EEXIST) {
            return false;
        }
        throw EInOutError(error);
    }
    keepOwner(copy, info.st_uid, info.st_gid);
    int error = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        if (writeAll(copy, buffer, std::size_t(got)) != 0) {
            error = errno;
            break;
        }
    }
    if (error == 0 && ::fsync(copy) != 0) {
        error = errno;
    }
    ::close(source);
    // A close error counts only when nothing failed before it, so the first error is the one
    // raised.
    if (::close(copy) != 0 && error == 0) {
        error = errno;
    }
    // A partial copy left behind would make the next call return false as if the copy were already
    // kept.
    if (error != 0) {
        ::unlink(to.c_str());
        throw EInOutError(error);
    }
    syncDirectory(to);
    return true;
}
