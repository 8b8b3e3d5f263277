/*
 * Creates this run's private temporary folder on demand and picks the extraction folder from the
 * extract_op bits. Any choice that comes out empty, named "Error", missing or not writable falls
 * back to that private folder.
 */
#include "startup/extraction_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tavrin {

PrivateTempFolder::~PrivateTempFolder()
{
    removeIfEmpty();
}

QString PrivateTempFolder::path()
{
    // A cached path is reused only while it still names a directory; if it has been removed, a
    // fresh folder is made.
    if (!path_.isEmpty() && QFileInfo(path_).isDir())
        return path_;
    QByteArray tmpl = QDir::tempPath().toLocal8Bit() + "/tavrin-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr)
        return QString();  // mkdtemp creates with mode 0700
    path_ = QString::fromLocal8Bit(tmpl);
    return path_;
}

void PrivateTempFolder::removeIfEmpty()
{
    if (path_.isEmpty())
        return;
    QDir().rmdir(path_);  // fails, harmlessly, while files remain
}

namespace {
bool usableFolder(const QString& folder)
{
    if (folder.isEmpty() || folder == QLatin1String("Error"))
        return false;
    QFileInfo fi(folder);
    return fi.isDir() && fi.isWritable();
}
}  // namespace

ExtractionFolderChoice chooseExtractionFolder(int x, const QString& ownFolder, const QString& publicationFolder,
                                              PrivateTempFolder& temp)
{
    QString folder;
    // The bits are tested in this order, so the Windows and temporary bits win over the
    // publication and own folders: for example, 12 (temporary plus own) yields the private folder.
    if (x & extract_op::WindowsFolder) {
        folder.clear();  // no Windows folder here: the temporary folder below
    } else if (x & extract_op::TempFolder) {
        folder.clear();
    } else if (x & extract_op::PublicationFolder) {
        folder = publicationFolder;
    } else if ((x & extract_op::OwnFolder) && !ownFolder.isEmpty()) {
        folder = QFileInfo(ownFolder).absoluteFilePath();
        // An own folder that cannot be created is cleared, so it falls back like an unusable one.
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
            folder.clear();
    }
    if (!usableFolder(folder))
        return {temp.path(), true};
    return {QDir::cleanPath(folder), false};
}

}  // namespace tavrin
