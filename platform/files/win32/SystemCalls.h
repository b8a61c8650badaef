#pragma once

#include "IoFault.h"

#include <windows.h>

#include <string>
#include <string_view>

// The checked system calls the text file and the file system are built on,
// and the names they take.

// Runs one system call behind the fault seam: `call` returns whether it
// succeeded; the result is 0, or the system's error code (GetLastError).
template<typename Call>
int checked(IoFault::Op op, Call call)
{
    if (const int injected = IoFault::check(op)) {
        return injected;
    }
    return call() ? 0 : int(GetLastError());
}

// What a replacement or a kept copy takes of a file's attributes.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The UTF-16 form of a UTF-8 file name; false for bytes that are no UTF-8.
bool toWide(const std::string &name, std::wstring &wide);
// As toWide, raising EInOutError ("Invalid filename") for bytes that are no UTF-8.
std::wstring wideName(const std::string &name);
// The UTF-8 form of a name the system gave.
std::string utf8Name(std::wstring_view wide);

// The file that a write through `name` must replace, by its full path: a
// symbolic link is followed to its target, so the link itself stays.
std::string replacedFile(const std::string &name);

// The full path of a name; empty when the system gives none.
std::wstring fullPathOf(const std::wstring &name);
// The path of the file or directory a name stands for, links followed, in
// the letter case it was made with; empty when it does not open.
std::wstring finalPathOf(const std::wstring &name);

// The directory a path names a file in: "." for a bare name.
std::string directoryOf(const std::string &path);
// The bare name at the end of a path.
std::string bareNameOf(const std::string &path);

// Closes the handle, which is then no longer held whether the close
// succeeded or not.
bool closeHandle(HANDLE &handle);

// Writes every byte; false with the system's error set on failure.
bool writeAll(HANDLE file, const char *data, std::size_t size);
