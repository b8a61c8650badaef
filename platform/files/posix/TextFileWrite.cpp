#include "OpenFile.h"
#include "SystemCalls.h"
#include "TemporaryName.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Writing a text file: the new content beside the named file, and the
// replace of the named file by it.

namespace {

using IoFault::Op;

// The file that a write through `name` must replace: a symbolic link is
// followed to its target, so the link itself stays.
std::string replacedFile(const std::string &name)
{
    struct stat info;
    if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return name;
    }
    if (char *resolved = ::realpath(name.c_str(), nullptr)) {
        std::string target(resolved);
        std::free(resolved);
        return target;
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), link, sizeof link - 1);
    if (length <= 0) {
        return name;
    }
    const std::string target(link, std::size_t(length));
    return target[0] == '/' ? target : directoryOf(name) + "/" + target;
}

mode_t newFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives the unnamed file `fd` the name `name`: through /proc where it is
// mounted, else by the descriptor itself.
int linkUnnamed(int fd, const std::string &name)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return 0;
    }
    if (errno != ENOENT) {
        return -1;
    }
    return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
}

} // namespace

TextFile::TextFile() = default;

TextFile::~TextFile()
{
    abandon();
}

void TextFile::abandon()
{
    if (m_open && m_open->fd >= 0) {
        ::close(m_open->fd);
    }
    m_open.reset();
    if (!m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
        m_tempName.clear();
    }
    forgetContent();
}

void TextFile::rewrite()
{
    abandon();
    // A file too large for the process's limit is a full disk, not a signal
    // that kills the program with the roster unsaved.
    std::signal(SIGXFSZ, SIG_IGN);

    m_target = replacedFile(m_name);
    struct stat info;
    const bool exists = ::stat(m_target.c_str(), &info) == 0;
    m_open = std::make_unique<OpenFile>();
    int &fd = m_open->fd;
    bool refused = false;
    int error = checked(Op::Open, [&] {
        refused = true;
        if (exists && S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        // The rename would get round a data file the user may not write; a
        // file no one may write is refused to root as well, who passes access().
        if (exists && ::access(m_target.c_str(), W_OK) != 0) {
            return -1;
        }
        if (exists && (info.st_mode & 0222) == 0) {
            errno = EACCES;
            return -1;
        }
        refused = false;
        // Unnamed until close() links it in, so a killed save leaves nothing.
        return fd = ::open(directoryOf(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    });
    if (!refused && (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)) {
        // A file system without unnamed files: a named one, removed on failure.
        std::string name;
        do {
            name = freshTemporaryName(m_target);
            error = checked(Op::Open,
                            [&] { return fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
        } while (error == EEXIST);
        if (!error) {
            m_tempName = std::move(name);
        }
    }
    if (!refused && (error == EACCES || error == EPERM) && exists && S_ISREG(info.st_mode)
        && ::access(directoryOf(m_target).c_str(), W_OK) != 0) {
        // No new file can be made beside it, but the file itself may be
        // written: the save rewrites it where it stands.
        error = checked(Op::Open, [&] { return fd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC); });
        m_inPlace = error == 0;
    }
    if (error) {
        fail(error);
    }
    m_writing = true;
    m_open->permissions = exists ? info.st_mode & 07777 : newFilePermissions();
    m_open->owner = exists ? info.st_uid : uid_t(-1);
    m_open->group = exists ? info.st_gid : gid_t(-1);
}

void TextFile::flushPending()
{
    if (!m_pending.empty()) {
        OpenFile &file = *m_open;
        if (const int error =
                checked(Op::Write, [&] { return writeAll(file.fd, m_pending.data(), m_pending.size()); })) {
            fail(error);
        }
        startWriteback(file.fd, file.flushed, m_pending.size());
        file.flushed += off_t(m_pending.size());
        m_pending.clear();
    }
}

void TextFile::close()
{
    if (!m_open) {
        failNotOpen();
    }
    OpenFile &file = *m_open;
    if (!m_writing) {
        const int fd = std::exchange(file.fd, -1);
        if (const int error = checked(Op::Close, [&] { return ::close(fd); })) {
            fail(error);
        }
        abandon();
        return;
    }
    if (m_inPlace) {
        closeInPlace();
        return;
    }

    flushPending();
    // The replacement is the old file's in all but its inode: owner, group, permissions.
    if (const int error = checked(Op::Fsync, [&] {
            keepOwner(file.fd, file.owner, file.group);
            return ::fchmod(file.fd, file.permissions) != 0 ? -1 : ::fsync(file.fd);
        })) {
        fail(error);
    }
    // rename() cannot take an unnamed file: it gets a free temporary name first.
    while (m_tempName.empty()) {
        std::string name = freshTemporaryName(m_target);
        const int error = checked(Op::Link, [&] { return linkUnnamed(file.fd, name); });
        if (error == 0) {
            m_tempName = std::move(name);
        } else if (error != EEXIST) {
            fail(error);
        }
    }
    const int fd = std::exchange(file.fd, -1);
    if (const int error = checked(Op::Close, [&] { return ::close(fd); })) {
        fail(error);
    }
    if (const int error = checked(Op::Rename, [&] { return ::rename(m_tempName.c_str(), m_target.c_str()); })) {
        fail(error);
    }
    m_tempName.clear();
    syncDirectory(m_target);
    abandon();
}

void removeTemporaryFiles(const std::string &name)
{
    const std::string target = replacedFile(name);
    const std::string directory = directoryOf(target);
    const std::string targetName = target.substr(target.rfind('/') + 1);
    DIR *entries = ::opendir(directory.c_str());
    if (!entries) {
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        if (isTemporaryName(entry->d_name, targetName)) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}
