#pragma once
// The packer: a publication source folder <-> a container.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <functional>

namespace tavrin::pack {

struct PackOptions {
    QString sourceDir;
    QString output;
    bool executable = false;  // runtime + appended library
    QString runtimePath;      // the runtime to put in front (executable only)
    // The description is read as --check reads it first; what it finds is
    // reported (PackReport::warnings) and, when strict, nothing is written.
    bool check = true;
    bool strict = false;
    // Members get their names, kinds and image sizes but no content: what
    // the check needs, without copying a publication's media.
    bool namesOnly = false;
};

// What packing left out and what the check found.
struct PackReport {
    struct LeftOut {
        QString path;  // relative, "/" separated; a folder ends in "/"
        QString why;
    };
    QList<LeftOut> leftOut;
    QStringList warnings;     // "RUNTIME.PUB:LINE: text", as --check writes them
    QString descriptionPath;  // the source folder's description file
};

// Progress: (done, total, member name); packing counts bytes read from the
// source files, unpacking counts members.
using Progress = std::function<void(qint64, qint64, const QString&)>;

// Each returns true on success; `error` says what went wrong, in the form
// "FILE: message" (the file concerned and the system's reason).
bool packFolder(const PackOptions& options, QString* error, const Progress& progress = {},
                PackReport* report = nullptr);
bool unpackContainer(const QString& container, const QString& outputDir, bool packageForm, QString* error,
                     const Progress& progress = {});
bool listContainer(const QString& container, bool packageForm, QTextStream& out, QString* error);

// A file the packer reads (a container, a runtime) must be a regular file:
// anything else (a FIFO would block) is refused. False with `error` set.
bool checkRegularFile(const QString& path, QString* error);
// The runtime put in front of an executable: a regular, executable ELF
// program that has no publication appended yet.
bool checkRuntime(const QString& path, QString* error);

// Why the packer leaves a file or folder out by itself ("" when it does not):
// dot-files and dot-folders, version-control folders and editor backups
// ("name~"). `name` is the last part of the path.
QString defaultExclusion(const QString& name, bool isFolder);

// The member kind a file gets from its extension, and whether it is stored
// without compression because its format is compressed already.
int kindForFile(const QString& relativePath);
bool isCompressedFormat(const QString& relativePath);
// The member name a relative path gets without a [names] entry.
QString defaultMemberName(const QString& relativePath);

// The description as stored: text (UTF-8, or Windows-1252 when not valid
// UTF-8) with LF or CR LF line ends -> Windows-1252 with CR LF.
bool encodeDescription(const QByteArray& source, QByteArray& stored, QString* error);
// The stored description back to UTF-8 text with CR LF line ends.
QByteArray decodeDescription(const QByteArray& stored);

}  // namespace tavrin::pack
