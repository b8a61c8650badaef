#pragma once

#include "Exception.h"

#include <string>

// What a failed file operation comes to for the user: one text for each
// kind, whichever system's error number it was.
enum class IoErrorKind { NotFound, AccessDenied, DiskFull, TooManyOpenFiles, InvalidFilename, Other };

// The kind of an operating system error number (errno on POSIX, GetLastError's
// code on Windows).
IoErrorKind ioErrorKind(int errorCode);
// The system's error number for a file larger than the program can take:
// EOVERFLOW on POSIX, ERROR_FILE_TOO_LARGE on Windows.
extern const int FileTooLargeError;
// The run-time text of a kind; Other names the number: "I/O error 5".
std::string ioErrorText(IoErrorKind kind, int errorCode);

// A failed file operation; errorCode is the operating system's error number.
class EInOutError : public Exception
{
public:
    explicit EInOutError(int errorCode);
    int errorCode() const { return m_errorCode; }

private:
    int m_errorCode;
};
