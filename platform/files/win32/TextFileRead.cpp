#include "OpenFile.h"
#include "SystemCalls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Opening a text file for reading and reading it whole.

namespace {

using IoFault::Op;

struct FreeBytes
{
    void operator()(char *bytes) const { std::free(bytes); }
};
using Buffer = std::unique_ptr<char[], FreeBytes>;

Buffer newBuffer(std::size_t size)
{
    Buffer bytes(static_cast<char *>(std::malloc(size)));
    if (!bytes) {
        throw std::bad_alloc();
    }
    return bytes;
}

} // namespace

void TextFile::failNotOpen()
{
    fail(ERROR_INVALID_HANDLE);
}

void TextFile::reset()
{
    abandon();
    const std::wstring name = wideName(m_name);
    m_open = std::make_unique<OpenFile>();
    HANDLE &handle = m_open->handle;
    // Shared for every use: another program may still write, replace or
    // remove the file while it is read.
    if (const int error = checked(Op::Open, [&] {
            handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        })) {
        fail(error);
    }
    readWhole();
}

void TextFile::readWhole()
{
    // One buffer of the file's size, read until the system reports the end:
    // a file that grows or shrinks meanwhile is read as it then is.
    const HANDLE handle = m_open->handle;
    LARGE_INTEGER fileSize;
    std::size_t capacity =
        GetFileSizeEx(handle, &fileSize) && fileSize.QuadPart >= 0 && std::uint64_t(fileSize.QuadPart) < SIZE_MAX
        ? std::size_t(fileSize.QuadPart) + 1
        : BufferSize;
    Buffer bytes = newBuffer(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            capacity *= 2;
            Buffer larger = newBuffer(capacity);
            std::memcpy(larger.get(), bytes.get(), size);
            bytes = std::move(larger);
        }
        // At most 1 GiB at a time, as one ReadFile takes a DWORD count.
        const DWORD wanted = DWORD(std::min<std::size_t>(capacity - size, 1 << 30));
        DWORD got = 0;
        if (const int error =
                checked(Op::Read, [&] { return ReadFile(handle, bytes.get() + size, wanted, &got, nullptr); })) {
            fail(error);
        }
        if (got == 0) {
            break;
        }
        size += got;
    }
    const void *endMark = std::memchr(bytes.get(), EofByte, size);
    m_end = endMark ? std::size_t(static_cast<const char *>(endMark) - bytes.get()) : size;
    m_content = ByteBlock{std::shared_ptr<const char[]>(bytes.release(), std::free), size};
    m_pos = 0;
}
