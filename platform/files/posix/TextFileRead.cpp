#include "OpenFile.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Opening a text file for reading and reading it whole.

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

} // namespace

void TextFile::failNotOpen()
{
    fail(EBADF);
}

void TextFile::reset()
{
    abandon();
    m_open = std::make_unique<OpenFile>();
    int &fd = m_open->fd;
    if (const int error = checked(Op::Open, [&] { return fd = ::open(m_name.c_str(), O_RDONLY | O_CLOEXEC); })) {
        fail(error);
    }
    readWhole();
}

void TextFile::readWhole()
{
    // One buffer of the file's size, read until the system reports the end:
    // a file that grows or shrinks meanwhile is read as it then is.
    const int fd = m_open->fd;
    struct stat info;
    std::size_t capacity =
        ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? std::size_t(info.st_size) + 1 : BufferSize;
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
        if (const int error = checked(Op::Read, [&] { return int(got = ::read(fd, bytes.get() + size, wanted)); })) {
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
