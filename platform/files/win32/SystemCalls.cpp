#include "SystemCalls.h"

#include "IoError.h"

#include <algorithm>

bool toWide(const std::string &name, std::wstring &wide)
{
    wide.clear();
    if (name.empty()) {
        return true;
    }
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
    return separator == 0 || (drive && separator == 2) ? separator + 1 : separator;
}

} // namespace

std::string directoryOf(const std::string &path)
{
    const std::size_t end = directoryEnd(path);
    return end == std::string::npos ? "." : path.substr(0, end);
}

std::string bareNameOf(const std::string &path)
{
    const std::size_t start = path.find_last_of("/\\:");
    return start == std::string::npos ? path : path.substr(start + 1);
}

bool writeAll(HANDLE file, const char *data, std::size_t size)
{
    while (size > 0) {
        const DWORD part = DWORD(std::min<std::size_t>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, part, &written, nullptr)) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}
