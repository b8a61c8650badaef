/*
 * Maps errno values to a few shared message texts; the constructor builds its message from
 * ioErrorText() and also keeps the number.
 */
#include "Exception.h"

#include <cerrno>

EInOutError::EInOutError(int errorCode)
    : Exception(ioErrorText(errorCode))
    , m_errorCode(errorCode)
{
}

std::string ioErrorText(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
        return "File not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return "Disk full";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
        return "Invalid filename";
    default:
        // Errors without a text of their own show the number: 5 gives "I/O error 5".
        return "I/O error " + std::to_string(errorCode);
    }
}
