/*
 * Holds the file error numbers and texts reported through [LastError], and maps host errno values
 * onto them. Both lookups are linear scans of constant tables, and fileErrorTextFromErrno chains
 * them: ENOSPC gives 101 and then "The disk is full!".
 */
#include "platform/file_errors.h"

#include <cerrno>
#include <iterator>

namespace tavrin {

namespace {

// A file error number and its text, which fileErrorText reads as Latin-1.
struct FileErrorRow {
    int code;
    const char* text;
};

// The one list of file error texts.
constexpr FileErrorRow kFileErrors[] = {
    {1, "Invalid DOS function!"},
    {2, "File not found!"},
    {3, "Invalid filename or directory!"},
    {4, "Too many files open!"},
    {5, "Access denied!"},
    {6, "Invalid file handle!"},
    {8, "Not enough memory!"},
    {12, "Invalid file access code!"},
    {15, "Invalid drive!"},
    {16, "Cannot remove current directory."},
    {100, "Disk read error! File may be damaged."},
    {101, "The disk is full!"},
    {106, "Invalid file format!"},
    {150, "Disk is write protected!"},
    {152, "Drive is empty!"},
    {154, "CRC error in data!"},
    {156, "Disk seek error!"},
    {157, "Unknown media type!"},
    {158, "Sector not found!"},
    {159, "The printer is out of paper!"},
    {160, "Device write fault!"},
    {161, "Device read fault!"},
    {162, "Hardware failure!"},
    {10001, "Unable to create temporary file!"},
};

// One errno value and the file error number it reads as. Several values share a number: ENOTDIR,
// ENAMETOOLONG, ELOOP and EINVAL all read as InvalidPath (3).
struct ErrnoRow {
    int errnoValue;
    int code;
};

// Host errno values onto the table's numbers. Anything not listed is
// decided in fileErrorFromErrno.
constexpr ErrnoRow kErrnoMap[] = {
    {ENOENT, file_error::FileNotFound},
    {ENOTDIR, file_error::InvalidPath},
    {ENAMETOOLONG, file_error::InvalidPath},
    {ELOOP, file_error::InvalidPath},
    {EINVAL, file_error::InvalidPath},
    {EISDIR, file_error::AccessDenied},
    {EMFILE, file_error::TooManyOpenFiles},
    {ENFILE, file_error::TooManyOpenFiles},
    {EACCES, file_error::AccessDenied},
    {EPERM, file_error::AccessDenied},
    {EEXIST, file_error::AccessDenied},
    {ETXTBSY, file_error::AccessDenied},
    {EBUSY, file_error::AccessDenied},
    {ENOTEMPTY, file_error::AccessDenied},
    {EWOULDBLOCK, file_error::AccessDenied},
    {EBADF, file_error::InvalidHandle},
    {ENOMEM, file_error::OutOfMemory},
    {EFBIG, file_error::DiskFull},
    {ENOSPC, file_error::DiskFull},
    {EDQUOT, file_error::DiskFull},
    {EROFS, file_error::WriteProtected},
    {ENXIO, file_error::InvalidDrive},
    {ENODEV, file_error::InvalidDrive},
    {ENOMEDIUM, file_error::DriveEmpty},
    {EMEDIUMTYPE, file_error::UnknownMedia},
    {ESPIPE, file_error::SeekError},
    {EIO, file_error::ReadError},
    {EXDEV, file_error::AccessDenied},
};

}  // namespace

// 0 is success and has no text; a number not in the table reads, for example, "Unknown Error #42".
QString fileErrorText(int code)
{
    if (code == 0)
        return QString();
    for (const FileErrorRow& row : kFileErrors)
        if (row.code == code)
            return QString::fromLatin1(row.text);
    return QStringLiteral("Unknown Error #") + QString::number(code);
}

int fileErrorFromErrno(int errnoValue)
{
    if (errnoValue == 0)
        return file_error::Ok;
    // The first matching row decides, so if two errno names have the same value on a host, the
    // earlier row's number is used.
    for (const ErrnoRow& row : kErrnoMap)
        if (row.errnoValue == errnoValue)
            return row.code;
    // An unlisted failure must still read as a failure.
    return file_error::InvalidFunction;
}

// Never empty for a non-zero errno, since a non-zero value never maps to 0.
QString fileErrorTextFromErrno(int errnoValue)
{
    return fileErrorText(fileErrorFromErrno(errnoValue));
}

}  // namespace tavrin
