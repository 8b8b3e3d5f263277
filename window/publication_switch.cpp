/*
 * Finds the file a publication switch names and reads the switch's option words.
 * findPublicationFile first tries a name that carries a folder as the resolver resolves it. It
 * then tries the bare file name in the resolver's base folder, then in each search-path folder in
 * turn. fileIn matches the entry through PathResolver::matchEntry and accepts only a regular file.
 */
#include "window/publication_switch.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "platform/path_resolver.h"

namespace tavrin {

SwitchOptions parseSwitchOptions(const QString& options)
{
    SwitchOptions o;
    o.clearVariables = options.contains(QLatin1String("CLEARVARS"), Qt::CaseInsensitive);
    o.closeWindows = options.contains(QLatin1String("CLOSEWINDOWS"), Qt::CaseInsensitive);
    return o;
}

namespace {

// A regular file called `fileName` (any case) in `folder`; empty when none.
QString fileIn(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty() || fileName.isEmpty())
        return QString();
    const QString entry = PathResolver::matchEntry(folder, fileName);
    if (entry.isEmpty())
        return QString();
    const QFileInfo info(QDir(folder).filePath(entry));
    return info.isFile() ? info.absoluteFilePath() : QString();
}

}  // namespace

QString findPublicationFile(const QString& name, const PathResolver& resolver, const QString& searchPath)
{
    const QString trimmed = name.trimmed();
    const QString fileName = PathResolver::fileNamePart(trimmed);
    if (fileName.isEmpty())
        return QString();
    // A bare name skips this step. A name with a folder that does not exist still falls back to
    // its file name alone in the folders below.
    if (!PathResolver::folderPart(trimmed).isEmpty()) {
        const QFileInfo given(resolver.resolve(trimmed));
        if (given.isFile())
            return given.absoluteFilePath();
    }
    if (const QString beside = fileIn(resolver.baseFolder(), fileName); !beside.isEmpty())
        return beside;
    // SkipEmptyParts drops empty entries such as those from "::" or a trailing ":". The first
    // folder that holds the file wins.
    for (const QString& folder : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (const QString found = fileIn(folder, fileName); !found.isEmpty())
            return found;
    return QString();
}

}  // namespace tavrin
