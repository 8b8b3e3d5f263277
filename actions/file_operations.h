#pragma once
// The file and folder operations behind the file actions: existence, size,
// copy, erase, folders, listing, extraction of embedded members, reading a
// whole file, and the atomic rewrite every rewriting action goes through.
// Each takes the names a script gives (Windows form) and returns what the
// action reports: the text for [LastError] ("" on success) and its result.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include "actions/file_context.h"

namespace tavrin {

// Rewrites `hostPath` with `bytes` through AtomicFile: a failure never loses
// the old content, the old file's permissions are kept, a link is written
// through to the file it names and a device or FIFO is written in place.
// Returns a file error number (0 on success; 10001 when no temporary file can
// be made).
int writeFileAtomically(const QString& hostPath, QByteArrayView bytes);

// True when both host paths name one file (the same device and inode, links
// followed), whatever their names.
bool isSameFile(const QString& hostPathA, const QString& hostPathB);

// The name after "embedded:\\\" with "/" turned into "\", or "" when `name`
// is not an embedded name.
QString embeddedMemberName(const QString& name);

// Files larger than this are not loaded whole into a variable or a line list.
constexpr qint64 kMaxWholeFileBytes = 256LL * 1024 * 1024;

// Reads a whole host file. On failure returns a file error number.
int readWholeFile(const QString& hostPath, QByteArray* out);

bool fileExists(const FileContext& ctx, const QString& name);
bool folderExists(const FileContext& ctx, const QString& name);

struct FileSizeResult {
    QString size;   // decimal, "" when unknown
    QString error;  // [LastError]
};
FileSizeResult fileSize(const FileContext& ctx, const QString& name);

QString copyFile(const FileContext& ctx, const QString& source, const QString& destination);
QString eraseFile(const FileContext& ctx, const QString& name);
QString createFolder(const FileContext& ctx, const QString& name);
QString removeFolder(const FileContext& ctx, const QString& name);

struct FileListResult {
    bool ok = false;  // false: the variable stays unchanged
    QString names;    // joined with carriage returns
    QString error;
};
FileListResult listFiles(const FileContext& ctx, const QString& pattern, const QString& options);

// Case-insensitive "*" and "?" matching of one name; "*.*" matches every name.
bool matchesWildcard(const QString& name, const QString& pattern);

// ExtractFile: "" on success, otherwise the [LastError] text.
QString extractFile(const FileContext& ctx, const QString& member, const QString& destination);

struct FileContentResult {
    bool ok = false;  // false: the variable stays unchanged
    QString content;
    QString error;
};
// FileToVar: an embedded member or a file, decoded with the code page.
FileContentResult fileToVar(const FileContext& ctx, const QString& name);

}  // namespace tavrin
