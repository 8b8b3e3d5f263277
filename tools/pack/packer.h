#pragma once
// The packer: a publication source folder <-> a container.
#include <QtCore/QString>
#include <QtCore/QTextStream>

#include <functional>

namespace tavrin::pack {

struct PackOptions {
    QString sourceDir;
    QString output;
    bool executable = false;  // runtime + appended library
    QString runtimePath;      // the runtime to put in front (executable only)
};

// Progress: (done, total, member name).
using Progress = std::function<void(int, int, const QString&)>;

// Each returns true on success; `error` says what went wrong.
bool packFolder(const PackOptions& options, QString* error, const Progress& progress = {});
bool unpackContainer(const QString& container, const QString& outputDir, bool packageForm, QString* error,
                     const Progress& progress = {});
bool listContainer(const QString& container, bool packageForm, QTextStream& out, QString* error);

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
