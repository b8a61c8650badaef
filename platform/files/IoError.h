#pragma once

#include "Exception.h"

#include <string>

// What a failed file operation comes to for the user: one text for each
// kind, whichever system's error number it was.
enum class IoErrorKind { NotFound, AccessDenied, DiskFull, TooManyOpenFiles, InvalidFilename, Other };

// The kind of an operating system error number (errno on POSIX).
IoErrorKind ioErrorKind(int errorCode);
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
