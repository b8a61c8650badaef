/*
 * Converts file names between UTF-8 and UTF-16, resolves them to full paths, splits them, and
 * wraps the closing and writing of handles. toWide reports a bad name as false and wideName turns
 * that into an exception; the path lookups answer failure with an empty string, for which
 * replacedFile falls back step by step to the name it was given.
 */
#include "SystemCalls.h"

#include "IoError.h"

#include <algorithm>
#include <utility>

bool toWide(const std::string &name, std::wstring &wide)
{
    wide.clear();
    // The conversion call fails on a length of 0, so an empty name is answered here, as valid.
    if (name.empty()) {
        return true;
    }
    // This first call only counts the UTF-16 units. The flag makes malformed bytes fail instead of
    // turning into replacement characters, which would name another file.
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()), nullptr, 0);
    if (length <= 0) {
        return false;
    }
    wide.resize(std::size_t(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()), wide.data(), length);
    // A NUL inside the name would cut it short where the system reads it.
    return wide.find(L'\0') == std::wstring::npos;
}

std::wstring wideName(const std::string &name)
{
    std::wstring wide;
    if (!toWide(name, wide)) {
        throw EInOutError(ERROR_INVALID_NAME);
    }
    return wide;
}

std::string utf8Name(std::wstring_view wide)
{
    if (wide.empty()) {
        return {};
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string name(std::size_t(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), name.data(), length, nullptr, nullptr);
    return name;
}

namespace {

// Where the directory part of `path` ends, npos for a bare name; a drive's
// root keeps its separator, "C:name" its colon.
std::size_t directoryEnd(const std::string &path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const bool drive = path.size() >= 2 && path[1] == ':';
    if (separator == std::string::npos) {
        return drive ? 2 : std::string::npos;
    }
    // "C:\a.txt" has its separator at 2 and ends at 3, giving "C:\"; "C:\d\a.txt" ends at 4,
    // giving "C:\d". Without its separator, "C:" would mean the drive's current directory.
    return separator == 0 || (drive && separator == 2) ? separator + 1 : separator;
}

// A path the system writes into a buffer of the length it is given,
// answering a longer length when it does not fit; empty when it fails.
template<typename Call>
std::wstring pathFrom(Call call)
{
    std::wstring path(MAX_PATH, L'\0');
    DWORD length = call(path.data(), DWORD(path.size()));
    // On success the length leaves out the closing NUL, but a length asked for includes it. A path
    // of 300 characters answers 301 at first, then 300 in the larger buffer. If it has outgrown
    // that one too, the result is empty.
    if (length >= path.size()) {
        path.resize(length);
        length = call(path.data(), DWORD(path.size()));
    }
    path.resize(length < path.size() ? length : 0);
    return path;
}

} // namespace

std::wstring fullPathOf(const std::wstring &name)
{
    return pathFrom([&](wchar_t *buffer, DWORD size) { return GetFullPathNameW(name.c_str(), size, buffer, nullptr); });
}

std::wstring finalPathOf(const std::wstring &name)
{
    const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::wstring path = pathFrom([&](wchar_t *buffer, DWORD size) {
        return GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
    });
    CloseHandle(file);
    return path;
}

std::string replacedFile(const std::string &name)
{
    std::wstring wide;
    if (!toWide(name, wide)) {
        return name;
    }
    // These are the attributes of the link itself, not of its target, so a link shows here as a
    // reparse point.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    // The replace takes a full path alone (Wine's refuses a relative one).
    std::wstring path = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        ? finalPathOf(wide)
        : std::wstring();
    // Also reached for a link whose target does not open: the link's own path is then the one
    // replaced.
    if (path.empty()) {
        path = fullPathOf(wide);
    }
    return path.empty() ? name : utf8Name(path);
}

std::string directoryOf(const std::string &path)
{
    const std::size_t end = directoryEnd(path);
    return end == std::string::npos ? "." : path.substr(0, end);
}

std::string bareNameOf(const std::string &path)
{
    // The colon counts as a separator here, so "C:a.txt" gives "a.txt".
    const std::size_t start = path.find_last_of("/\\:");
    return start == std::string::npos ? path : path.substr(start + 1);
}

bool closeHandle(HANDLE &handle)
{
    // The caller's handle is cleared before the close, so a later abandon() does not close it
    // again, even after a failure.
    return CloseHandle(std::exchange(handle, INVALID_HANDLE_VALUE));
}

bool writeAll(HANDLE file, const char *data, std::size_t size)
{
    while (size > 0) {
        // WriteFile takes a DWORD count, so a larger block goes out in pieces of at most 1 GiB.
        const DWORD part = DWORD(std::min<std::size_t>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, part, &written, nullptr)) {
            return false;
        }
        // Advances by what was written, not by what was asked, so a short write is carried on from
        // where it stopped.
        data += written;
        size -= written;
    }
    return true;
}
