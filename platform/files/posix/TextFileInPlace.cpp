#include "OpenFile.h"
#include "SystemCalls.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

// The save that rewrites the named file where it stands, for a directory
// in which no new file can be made.

namespace {

using IoFault::Op;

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

void TextFile::closeInPlace()
{
    // Every line is still in memory: no byte of the old file changes until
    // the whole new content is known and has room. From the first write to
    // the sync a crash can leave a mix of the two.
    int &fd = m_open->fd;
    const off_t size = off_t(m_pending.size());
    if (const int error = checked(Op::Write, [&] { return reserveRoom(fd, size); })) {
        fail(error);
    }
    if (const int error = checked(Op::Write, [&] { return writeAll(fd, m_pending.data(), m_pending.size()); })) {
        fail(error);
    }
    if (const int error = checked(Op::Fsync, [&] { return ::ftruncate(fd, size) != 0 ? -1 : ::fsync(fd); })) {
        fail(error);
    }
    const int closing = std::exchange(fd, -1);
    if (const int error = checked(Op::Close, [&] { return ::close(closing); })) {
        fail(error);
    }
    abandon();
}
