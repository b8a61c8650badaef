/*
 * Turns a system error number into an exception: the constructor sorts the number into a kind,
 * takes the text from that kind and keeps the number for callers.
 */
#include "IoError.h"

EInOutError::EInOutError(int errorCode)
    : Exception(ioErrorText(ioErrorKind(errorCode), errorCode))
    , m_errorCode(errorCode)
{
}

std::string ioErrorText(IoErrorKind kind, int errorCode)
{
    switch (kind) {
    case IoErrorKind::NotFound:
        return "File not found";
    case IoErrorKind::AccessDenied:
        return "File access denied";
    case IoErrorKind::DiskFull:
        return "Disk full";
    case IoErrorKind::TooManyOpenFiles:
        return "Too many open files";
    case IoErrorKind::InvalidFilename:
        return "Invalid filename";
    case IoErrorKind::Other:
        // Leaves the switch for the text that shows the number.
        break;
    }
    return "I/O error " + std::to_string(errorCode);
}
