/*
 * Wraps the POSIX file calls, reporting failures as return values or as EInOutError. keepCopyOf()
 * joins most of the helpers: it tries a hard link, and where none can be made it copies the bytes
 * with writeAll(), hands on the ownership and syncs first the file, then its directory. errno is
 * saved before a cleanup call such as close can overwrite it.
 */
#include "FileSystem.h"

#include "Exception.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using IoFault::Op;

int writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next round starts
        // at byte 4096 with 5904 left.
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

void keepOwner(int fd, uid_t owner, gid_t group)
{
    // A user who may not give the file away may still keep a group they are in.
    if (::fchown(fd, owner, group) != 0) {
        // An owner of -1 leaves the owner unchanged, so only the group is set.
        [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), group);
    }
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a" the slash is at 0 and substr() would give an empty name, so the root is returned
    // itself; "/data/a" gives "/data".
    return slash == 0 ? "/" : path.substr(0, slash);
}

void syncDirectory(const std::string &path)
{
    // The rename is done once this returns; a file system that cannot sync
    // a directory still holds the new file, so nothing is reported here.
    const int fd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void startWriteback(int fd, off_t offset, std::size_t size)
{
    ::sync_file_range(fd, offset, off_t(size), SYNC_FILE_RANGE_WRITE);
}

FileIdentity fileIdentity(const std::string &name)
{
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) {
        // Every failed stat gives this default, whatever the reason, so two failures compare
        // equal.
        return {};
    }
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

bool FileExists(const std::string &name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool keepCopyOf(const std::string &from, const std::string &to)
{
    const int linkError =
        checked(Op::Link, [&] { return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW); });
    if (linkError == 0) {
        syncDirectory(to);
        return true;
    }
    if (linkError == EEXIST) {
        return false;
    }
    // These four mean that no link can be made here, though a copy still may; other errors end the
    // attempt.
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
    // O_EXCL refuses a name taken since the link was tried. The mask drops execute and set-id
    // bits: 0755 becomes 0644, before the umask.
    const int copy = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0666);
    if (copy < 0) {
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
    // Closing can still report a failed write, but an earlier error is the one kept.
    if (::close(copy) != 0 && error == 0) {
        error = errno;
    }
    // A partial copy is unlinked, so that it is not taken for a kept one and does not block the
    // next try with EEXIST.
    if (error != 0) {
        ::unlink(to.c_str());
        throw EInOutError(error);
    }
    syncDirectory(to);
    return true;
}
