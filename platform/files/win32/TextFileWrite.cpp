#include "OpenFile.h"
#include "SystemCalls.h"
#include "TemporaryName.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// Writing a text file: the new content beside the named file, and the
// replace of the named file by it.

namespace {

using IoFault::Op;

// False, with the system's error set, when the file may not be replaced by
// this user: the read-only mark, which a replace would get round and which
// binds administrators too, and a file this user may not write.
bool mayReplace(const std::wstring &target, DWORD attributes)
{
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    const HANDLE probe =
        CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return true;
    }
    // Only a refusal counts: a file that is in use is for the replace to meet.
    return GetLastError() != ERROR_ACCESS_DENIED;
}

// Whether a new file can be made beside `target`: one is made and gone at once.
bool mayCreateBeside(const std::string &target)
{
    const HANDLE probe = CreateFileW(wideName(freshTemporaryName(target)).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE) {
        return GetLastError() != ERROR_ACCESS_DENIED;
    }
    CloseHandle(probe);
    return true;
}

// The names of the empty "rf*.tmp" files in `directory`.
std::vector<std::wstring> emptyReplaceTemporaries(const std::wstring &directory)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((directory + L"\\rf*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if (found.nFileSizeLow == 0 && found.nFileSizeHigh == 0
            && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            names.push_back(directory + L"\\" + found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// ReplaceFileW, but a failure leaves no empty "rf*.tmp" of its own behind,
// as Wine's does after a sharing violation.
bool replaceFile(const std::wstring &target, const std::wstring &replacement, const std::wstring &directory)
{
    const std::vector<std::wstring> before = emptyReplaceTemporaries(directory);
    if (ReplaceFileW(target.c_str(), replacement.c_str(), nullptr, REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)) {
        return true;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT && GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES
        && MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        // The old file went, the new one kept its name: it takes the old one's.
        return true;
    }
    for (const std::wstring &stray : emptyReplaceTemporaries(directory)) {
        if (std::find(before.begin(), before.end(), stray) == before.end()) {
            DeleteFileW(stray.c_str());
        }
    }
    SetLastError(error);
    return false;
}

bool moveFile(const std::wstring &from, const std::wstring &to)
{
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

} // namespace

TextFile::TextFile() = default;

TextFile::~TextFile()
{
    abandon();
}

void TextFile::abandon()
{
    if (m_open && m_open->handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_open->handle);
    }
    m_open.reset();
    std::wstring temporary;
    if (!m_tempName.empty() && toWide(m_tempName, temporary)) {
        DeleteFileW(temporary.c_str());
    }
    m_tempName.clear();
    forgetContent();
}

void TextFile::rewrite()
{
    abandon();
    m_target = replacedFile(m_name);
    const std::wstring target = wideName(m_target);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    const DWORD kept = exists ? attributes & KeptAttributes : 0;
    m_open = std::make_unique<OpenFile>();
    HANDLE &handle = m_open->handle;
    bool refused = false;
    std::string name;
    int error;
    // Windows has no unnamed files: the new content is named from the start,
    // and a name taken meanwhile is met by another.
    do {
        name = freshTemporaryName(m_target);
        error = checked(Op::Open, [&] {
            if (exists && !mayReplace(target, attributes)) {
                refused = true;
                return false;
            }
            handle = CreateFileW(wideName(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        });
    } while (!refused && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS));
    if (error == 0) {
        m_tempName = std::move(name);
    } else if (!refused && error == ERROR_ACCESS_DENIED && exists && !mayCreateBeside(m_target)) {
        // No new file can be made beside it, but the file itself may be
        // written: the save rewrites it where it stands.
        error = checked(Op::Open, [&] {
            handle = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            return handle != INVALID_HANDLE_VALUE;
        });
        m_inPlace = error == 0;
    }
    if (error) {
        fail(error);
    }
    m_writing = true;
    m_open->replacing = exists;
    m_open->attributes = kept;
}

void TextFile::flushPending()
{
    if (!m_pending.empty()) {
        const HANDLE handle = m_open->handle;
        if (const int error =
                checked(Op::Write, [&] { return writeAll(handle, m_pending.data(), m_pending.size()); })) {
            fail(error);
        }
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
        if (const int error = checked(Op::Close, [&] { return closeHandle(file.handle); })) {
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
    if (const int error = checked(Op::Fsync, [&] { return FlushFileBuffers(file.handle); })) {
        fail(error);
    }
    if (const int error = checked(Op::Close, [&] { return closeHandle(file.handle); })) {
        fail(error);
    }
    const std::wstring target = wideName(m_target);
    const std::wstring temporary = wideName(m_tempName);
    const std::wstring directory = wideName(directoryOf(m_target));
    if (const int error = checked(Op::Rename, [&] {
            // A file removed since rewrite() is no longer there to replace.
            return file.replacing && GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
                ? replaceFile(target, temporary, directory)
                : moveFile(temporary, target);
        })) {
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT
            && GetFileAttributesW(target.c_str()) == INVALID_FILE_ATTRIBUTES) {
            // The old file is gone: the new content is the roster's one copy,
            // which the next start takes back (removeTemporaryFiles).
            m_tempName.clear();
        }
        fail(error);
    }
    m_tempName.clear();
    // The replace may have taken the old file's attributes, or dropped some.
    if (file.attributes && (GetFileAttributesW(target.c_str()) & KeptAttributes) != file.attributes) {
        SetFileAttributesW(target.c_str(), file.attributes);
    }
    abandon();
}

void removeTemporaryFiles(const std::string &name)
{
    const std::string target = replacedFile(name);
    const std::string targetName = bareNameOf(target);
    std::wstring directory;
    std::wstring wideTarget;
    if (!toWide(directoryOf(target), directory) || !toWide(target, wideTarget)) {
        return;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    // A replace that failed after the system had taken the old file away
    // leaves the new content under its temporary name alone: with no file of
    // the target's name, the newest of them is the roster, not a leftover.
    const bool targetGone = GetFileAttributesW(wideTarget.c_str()) == INVALID_FILE_ATTRIBUTES;
    std::wstring newest;
    FILETIME newestTime{};
    std::vector<std::wstring> leftovers;
    do {
        if (!isTemporaryName(utf8Name(found.cFileName), targetName)) {
            continue;
        }
        std::wstring path = directory + L"\\" + found.cFileName;
        if (targetGone && (found.nFileSizeLow || found.nFileSizeHigh)
            && (newest.empty() || CompareFileTime(&found.ftLastWriteTime, &newestTime) > 0)) {
            if (!newest.empty()) {
                leftovers.push_back(std::move(newest));
            }
            newest = std::move(path);
            newestTime = found.ftLastWriteTime;
        } else {
            leftovers.push_back(std::move(path));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    if (!newest.empty()) {
        MoveFileExW(newest.c_str(), wideTarget.c_str(), MOVEFILE_WRITE_THROUGH);
    }
    for (const std::wstring &leftover : leftovers) {
        DeleteFileW(leftover.c_str());
    }
}
