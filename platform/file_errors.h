#pragma once
// The file error table: the numbers file actions and the embedded file
// library report, their texts for [LastError], and the mapping from the
// host's errno values onto those numbers.
#include <QtCore/QString>

namespace tavrin {

namespace file_error {
constexpr int Ok = 0;
constexpr int InvalidFunction = 1;
constexpr int FileNotFound = 2;
constexpr int InvalidPath = 3;
constexpr int TooManyOpenFiles = 4;
constexpr int AccessDenied = 5;
constexpr int InvalidHandle = 6;
constexpr int OutOfMemory = 8;
constexpr int InvalidAccessCode = 12;
constexpr int InvalidDrive = 15;
constexpr int CurrentDirectory = 16;
constexpr int ReadError = 100;
constexpr int DiskFull = 101;
constexpr int InvalidFormat = 106;
constexpr int WriteProtected = 150;
constexpr int DriveEmpty = 152;
constexpr int CrcError = 154;
constexpr int SeekError = 156;
constexpr int UnknownMedia = 157;
constexpr int SectorNotFound = 158;
constexpr int OutOfPaper = 159;
constexpr int WriteFault = 160;
constexpr int ReadFault = 161;
constexpr int HardwareFailure = 162;
constexpr int TemporaryFile = 10001;
}  // namespace file_error

// The [LastError] text of a file error number: "" for 0, the table's text,
// or "Unknown Error #" and the number for numbers outside the table.
QString fileErrorText(int code);

// The file error number for a host errno value (0 for 0). Values without a
// closer match become "Access denied!" or "Invalid DOS function!" by their
// nature; none is ever reported as success.
int fileErrorFromErrno(int errnoValue);

// fileErrorText(fileErrorFromErrno(errnoValue)).
QString fileErrorTextFromErrno(int errnoValue);

}  // namespace tavrin
