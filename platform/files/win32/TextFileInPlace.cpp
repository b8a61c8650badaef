#include "OpenFile.h"
#include "SystemCalls.h"

// The save that rewrites the named file where it stands, for a directory
// in which no new file can be made.

namespace {

using IoFault::Op;

// Makes sure `size` bytes will fit the file before any of its bytes change:
// the blocks beyond its end are reserved where the file system can. (Never
// less than it holds: a smaller allocation would cut the old content.)
bool reserveRoom(HANDLE file, LONGLONG size)
{
    LARGE_INTEGER current;
    if (!GetFileSizeEx(file, &current) || size <= current.QuadPart) {
        return true;
    }
    FILE_ALLOCATION_INFO room;
    room.AllocationSize.QuadPart = size;
    if (SetFileInformationByHandle(file, FileAllocationInfo, &room, sizeof room)) {
        return true;
    }
    const DWORD error = GetLastError();
    return error != ERROR_DISK_FULL && error != ERROR_HANDLE_DISK_FULL;
}

bool writeFromStart(HANDLE file, const std::string &bytes)
{
    LARGE_INTEGER start;
    start.QuadPart = 0;
    return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && writeAll(file, bytes.data(), bytes.size());
}

} // namespace

void TextFile::closeInPlace()
{
    // Every line is still in memory: no byte of the old file changes until
    // the whole new content is known and has room. From the first write to
    // the flush a crash can leave a mix of the two.
    HANDLE &file = m_open->handle;
    if (const int error = checked(Op::Write, [&] { return reserveRoom(file, LONGLONG(m_pending.size())); })) {
        fail(error);
    }
    if (const int error = checked(Op::Write, [&] { return writeFromStart(file, m_pending); })) {
        fail(error);
    }
    if (const int error = checked(Op::Fsync, [&] { return SetEndOfFile(file) && FlushFileBuffers(file); })) {
        fail(error);
    }
    if (const int error = checked(Op::Close, [&] { return closeHandle(file); })) {
        fail(error);
    }
    abandon();
}
