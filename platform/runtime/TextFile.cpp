#include "TextFile.h"

#include "Exception.h"
#include "FileSystem.h"
#include "IoFault.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <new>
#include <random>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using IoFault::Op;

struct FreeBytes
{
    void operator()(char *bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<char[], FreeBytes>;

// Memory for a file's bytes. A large file gets huge pages where the system
// has them: a page fault for every 4 KiB would cost more than the read. (Not
// a smaller one: rounding up to whole huge pages would cost it memory.)
Buffer newBuffer(std::size_t size)
{
    constexpr std::size_t HugePage = 2 * 1024 * 1024;
    if (size < 16 * HugePage) {
        Buffer bytes(static_cast<char *>(std::malloc(size)));
        if (!bytes) {
            throw std::bad_alloc();
        }
        return bytes;
    }
    const std::size_t rounded = (size + HugePage - 1) / HugePage * HugePage;
    Buffer bytes(static_cast<char *>(std::aligned_alloc(HugePage, rounded)));
    if (!bytes) {
        throw std::bad_alloc();
    }
    ::madvise(bytes.get(), rounded, MADV_HUGEPAGE);
    return bytes;
}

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

// Temporary names are the target's with this and six letters or digits.
constexpr std::string_view TempMark = ".~";
constexpr std::size_t TempLetters = 6;
constexpr std::string_view TempAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A name beside `target` for linking in the new content; taken names are
// met by a retry with another.
std::string freshTempName(const std::string &target)
{
    std::random_device random;
    std::string name = target + std::string(TempMark);
    for (std::size_t i = 0; i < TempLetters; ++i) {
        name += TempAlphabet[random() % TempAlphabet.size()];
    }
    return name;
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

// Makes sure `size` bytes will fit the file before any of its bytes change:
// the process's file-size limit, and the blocks, reserved beyond its end
// where the file system can.
int reserveRoom(int fd, off_t size)
{
    rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur) {
        errno = EFBIG;
        return -1;
    }
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        return -1;
    }
    return 0;
}

} // namespace

TextFile::~TextFile()
{
    abandon();
}

void TextFile::assign(std::string name)
{
    abandon();
    m_name = std::move(name);
}

void TextFile::abandon()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_tempName.empty()) {
        ::unlink(m_tempName.c_str());
        m_tempName.clear();
    }
    m_writing = false;
    m_inPlace = false;
    m_content = ByteBlock{};
    m_pos = 0;
    m_end = 0;
    m_pending.clear();
    m_flushed = 0;
}

void TextFile::fail(int errorCode)
{
    abandon();
    throw EInOutError(errorCode);
}

void TextFile::reset()
{
    abandon();
    int fd = -1;
    if (const int error = checked(Op::Open, [&] { return fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC); })) {
        fail(error);
    }
    m_fd = fd;
    readWhole();
}

void TextFile::readWhole()
{
    // One buffer of the file's size, read until the system reports the end:
    // a file that grows or shrinks meanwhile is read as it then is.
    struct stat info;
    std::size_t capacity =
        ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) ? std::size_t(info.st_size) + 1 : BufferSize;
    Buffer bytes = newBuffer(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            Buffer larger = newBuffer(capacity);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
        }
        // At most 1 GiB at a time, so that the count fits the checked int.
        const std::size_t wanted = std::min<std::size_t>(capacity - size, 1 << 30);
        ssize_t got = 0;
        if (const int error = checked(Op::Read, [&] { return int(got = ::read(m_fd, bytes.get() + size, wanted)); })) {
            fail(error);
        }
        if (got == 0) {
            break;
        }
        size += std::size_t(got);
    }
    const void *endMark = std::memchr(bytes.get(), EofByte, size);
    m_end = endMark ? std::size_t(static_cast<const char *>(endMark) - bytes.get()) : size;
    m_content = ByteBlock{std::shared_ptr<const char[]>(bytes.release(), std::free), size};
    m_pos = 0;
}

bool TextFile::eof()
{
    if (m_fd < 0 || m_writing) {
        fail(EBADF);
    }
    if (const int error = IoFault::check(Op::Eof)) {
        fail(error);
    }
    return m_pos >= m_end;
}

bool TextFile::bytesBehindEndMark()
{
    return eof() && m_end + 1 < m_content.size;
}

bool TextFile::skip(char byte)
{
    if (m_fd < 0 || m_writing) {
        fail(EBADF);
    }
    if (const int error = IoFault::check(Op::Read)) {
        fail(error);
    }
    if (m_pos >= m_end || m_content.data[m_pos] != byte) {
        return false;
    }
    ++m_pos;
    return true;
}

std::string_view TextFile::read(std::size_t count)
{
    if (m_fd < 0 || m_writing) {
        fail(EBADF);
    }
    if (const int error = IoFault::check(Op::Read)) {
        fail(error);
    }
    const std::string_view bytes(m_content.data.get() + m_pos, std::min(count, m_end - m_pos));
    m_pos += bytes.size();
    return bytes;
}

bool TextFile::readUntil(char terminator, std::string_view &field)
{
    if (m_fd < 0 || m_writing) {
        fail(EBADF);
    }
    if (const int error = IoFault::check(Op::Read)) {
        fail(error);
    }
    const char *begin = m_content.data.get() + m_pos;
    const std::size_t left = m_end - m_pos;
    const char *found = static_cast<const char *>(std::memchr(begin, terminator, left));
    field = std::string_view(begin, found ? std::size_t(found - begin) : left);
    m_pos += field.size() + (found ? 1 : 0);
    return found != nullptr;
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
    int fd = -1;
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
        m_tempName = m_target + std::string(TempMark) + std::string(TempLetters, 'X');
        error = checked(Op::Open, [&] { return fd = ::mkostemp(m_tempName.data(), O_CLOEXEC); });
        if (error) {
            m_tempName.clear();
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
    m_fd = fd;
    m_writing = true;
    m_permissions = exists ? info.st_mode & 07777 : newFilePermissions();
    m_owner = exists ? info.st_uid : uid_t(-1);
    m_group = exists ? info.st_gid : gid_t(-1);
}

void TextFile::flushPending()
{
    if (!m_pending.empty()) {
        if (const int error = checked(Op::Write, [&] { return writeAll(m_fd, m_pending.data(), m_pending.size()); })) {
            fail(error);
        }
        startWriteback(m_fd, m_flushed, m_pending.size());
        m_flushed += off_t(m_pending.size());
        m_pending.clear();
    }
}

void TextFile::writeLine(std::initializer_list<std::string_view> parts)
{
    if (m_fd < 0 || !m_writing) {
        fail(EBADF);
    }
    if (const int error = IoFault::check(Op::Write)) {
        fail(error);
    }
    for (const std::string_view part : parts) {
        m_pending.append(part);
    }
    m_pending.append("\r\n");
    if (m_pending.size() >= BufferSize && !m_inPlace) {
        flushPending();
    }
}

void TextFile::close()
{
    if (m_fd < 0) {
        fail(EBADF);
    }
    if (!m_writing) {
        const int fd = std::exchange(m_fd, -1);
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
            keepOwner(m_fd, m_owner, m_group);
            return ::fchmod(m_fd, m_permissions) != 0 ? -1 : ::fsync(m_fd);
        })) {
        fail(error);
    }
    // rename() cannot take an unnamed file: it gets a free temporary name first.
    while (m_tempName.empty()) {
        std::string name = freshTempName(m_target);
        const int error = checked(Op::Link, [&] { return linkUnnamed(m_fd, name); });
        if (error == 0) {
            m_tempName = std::move(name);
        } else if (error != EEXIST) {
            fail(error);
        }
    }
    const int fd = std::exchange(m_fd, -1);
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

void TextFile::closeInPlace()
{
    // Every line is still in memory: no byte of the old file changes until
    // the whole new content is known and has room. From the first write to
    // the sync a crash can leave a mix of the two.
    const off_t size = off_t(m_pending.size());
    if (const int error = checked(Op::Write, [&] { return reserveRoom(m_fd, size); })) {
        fail(error);
    }
    if (const int error = checked(Op::Write, [&] { return writeAll(m_fd, m_pending.data(), m_pending.size()); })) {
        fail(error);
    }
    if (const int error = checked(Op::Fsync, [&] { return ::ftruncate(m_fd, size) != 0 ? -1 : ::fsync(m_fd); })) {
        fail(error);
    }
    const int fd = std::exchange(m_fd, -1);
    if (const int error = checked(Op::Close, [&] { return ::close(fd); })) {
        fail(error);
    }
    abandon();
}

void removeTemporaryFiles(const std::string &name)
{
    const std::string target = replacedFile(name);
    const std::string directory = directoryOf(target);
    const std::string prefix = target.substr(target.rfind('/') + 1) + std::string(TempMark);
    DIR *entries = ::opendir(directory.c_str());
    if (!entries) {
        return;
    }
    while (const dirent *entry = ::readdir(entries)) {
        const std::string_view found(entry->d_name);
        // Only the save's own names: an editor's "Pelloran.dat.~10000~" is the user's.
        if (found.size() == prefix.size() + TempLetters && found.substr(0, prefix.size()) == prefix
            && found.find_first_not_of(TempAlphabet, prefix.size()) == std::string_view::npos) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}
