/*
 * Sorts POSIX error numbers into the kinds shown to the user; several numbers share a kind, so the
 * exact cause stays only in the number.
 */
#include "IoError.h"

#include <cerrno>

IoErrorKind ioErrorKind(int errorCode)
{
    switch (errorCode) {
    case ENOENT:
        return IoErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return IoErrorKind::AccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return IoErrorKind::DiskFull;
    case EMFILE:
    case ENFILE:
        return IoErrorKind::TooManyOpenFiles;
    case ENAMETOOLONG:
    case ENOTDIR:
    case ELOOP:
        return IoErrorKind::InvalidFilename;
    // EOVERFLOW, the value of FileTooLargeError, lands here too.
    default:
        return IoErrorKind::Other;
    }
}

const int FileTooLargeError = EOVERFLOW;
