/*
 * Sorts Windows error codes into the kinds of IoErrorKind, several codes to one kind; a code not
 * listed, 0 included, comes out as Other.
 */
#include "IoError.h"

#include <windows.h>

IoErrorKind ioErrorKind(int errorCode)
{
    switch (errorCode) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return IoErrorKind::NotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return IoErrorKind::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return IoErrorKind::DiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
        return IoErrorKind::TooManyOpenFiles;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    // Windows reports this for an invalid directory name, so it counts as a bad name, not a
    // missing path.
    case ERROR_DIRECTORY:
        return IoErrorKind::InvalidFilename;
    default:
        return IoErrorKind::Other;
    }
}

const int FileTooLargeError = ERROR_FILE_TOO_LARGE;
