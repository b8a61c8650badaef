#include "SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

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
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

void keepOwner(int fd, uid_t owner, gid_t group)
{
    // A user who may not give the file away may still keep a group they are in.
    if (::fchown(fd, owner, group) != 0) {
        [[maybe_unused]] const int ignored = ::fchown(fd, uid_t(-1), group);
    }
}

std::string directoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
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
