/*
 * Looks files up by name and makes a second copy of one under a new name. The two lookups answer
 * any failure with an empty identity or false, while keepCopyOf throws EInOutError, except when
 * the destination name is already taken. It tries a hard link first and copies the bytes only
 * after errors that rule out the link but not a copy.
 */
#include "FileSystem.h"

#include "IoError.h"
#include "SystemCalls.h"

using IoFault::Op;

namespace {

// 100 ns ticks from 1601 to 1970, the start of the POSIX half's seconds.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t EpochTicks = 11'644'473'600LL * TicksPerSecond;

// Copies every byte of `from` into `to`; false with the system's error set.
bool copyBytes(HANDLE from, HANDLE to)
{
    char buffer[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
            return false;
        }
        // A read that succeeds with no bytes is the end of the file, so an empty source gives an
        // empty copy and true.
        if (got == 0) {
            return true;
        }
        if (!writeAll(to, buffer, got)) {
            return false;
        }
    }
}

// Both codes say the name is taken; which one comes depends on the call that met it.
bool isExisting(int error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

} // namespace

FileIdentity fileIdentity(const std::string &name)
{
    std::wstring wide;
    if (!toWide(name, wide)) {
        return {};
    }
    // Access 0 asks for the metadata alone, so a file whose content may not be read can still be
    // identified. The backup flag lets a directory be opened too.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) {
        return {};
    }
    // A file written 1.5 s after the start of 1970 leaves 15,000,000 ticks here: 1 second below,
    // and a remainder of 5,000,000 ticks, or 500,000,000 ns.
    const std::int64_t written =
        std::int64_t(std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32 | info.ftLastWriteTime.dwLowDateTime)
        - EpochTicks;
    return {true,
            info.dwVolumeSerialNumber,
            std::uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow,
            std::int64_t(std::uint64_t(info.nFileSizeHigh) << 32 | info.nFileSizeLow),
            written / TicksPerSecond,
            written % TicksPerSecond * 100};
}

bool FileExists(const std::string &name)
{
    std::wstring wide;
    if (!toWide(name, wide)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True when this call made `to`, false when something already had that name, which is then left as
// it was.
bool keepCopyOf(const std::string &from, const std::string &to)
{
    const std::wstring source = wideName(from);
    const std::wstring copy = wideName(to);
    const int linkError = checked(Op::Link, [&] { return CreateHardLinkW(copy.c_str(), source.c_str(), nullptr); });
    if (linkError == 0) {
        return true;
    }
    if (isExisting(linkError)) {
        return false;
    }
    if (linkError != ERROR_INVALID_FUNCTION && linkError != ERROR_NOT_SUPPORTED && linkError != ERROR_NOT_SAME_DEVICE
        && linkError != ERROR_TOO_MANY_LINKS && linkError != ERROR_ACCESS_DENIED) {
        throw EInOutError(linkError);
    }

    // No hard links here: copy the bytes into a file that did not exist.
    const HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        throw EInOutError(int(GetLastError()));
    }
    const DWORD attributes = GetFileAttributesW(source.c_str());
    const HANDLE out =
        CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    attributes == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_NORMAL
                                                          : attributes & (KeptAttributes | FILE_ATTRIBUTE_READONLY),
                    nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        // The error is read before CloseHandle, which could overwrite it.
        const int error = int(GetLastError());
        CloseHandle(in);
        if (isExisting(error)) {
            return false;
        }
        throw EInOutError(error);
    }
    int error = copyBytes(in, out) && FlushFileBuffers(out) ? 0 : int(GetLastError());
    CloseHandle(in);
    // A failed close counts as a failed copy, but an earlier error is kept, being nearer the
    // cause.
    if (!CloseHandle(out) && error == 0) {
        error = int(GetLastError());
    }
    if (error != 0) {
        DeleteFileW(copy.c_str());
        throw EInOutError(error);
    }
    return true;
}
