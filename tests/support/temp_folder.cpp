/*
 * Wraps a QTemporaryDir whose name gets a unique suffix in place of XXXXXX; it resolves relative
 * paths inside that folder, writes files after creating any missing folders, and reads files back.
 */
#include "support/temp_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace tavrin::test {

TempFolder::TempFolder() : dir_(QDir::tempPath() + QStringLiteral("/tavrin-test-XXXXXX"))
{}

QString TempFolder::file(const QString& relative) const
{
    return dir_.filePath(relative);
}

QString TempFolder::write(const QString& relative, const QByteArray& data) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data);
    return p;
}

QByteArray TempFolder::read(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty bytes, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

}  // namespace tavrin::test
