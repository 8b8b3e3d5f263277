#include "platform/path_resolver.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace tavrin {

void PathResolver::mapDrive(QChar letter, const QString& hostFolder)
{
    drives_.insert(letter.toUpper(), hostFolder);
}

bool PathResolver::hasDrive(const QString& name)
{
    return name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter() && name.at(0).unicode() < 128;
}

bool PathResolver::isEmbeddedName(const QString& name)
{
    return name.startsWith(QLatin1String("embedded:"), Qt::CaseInsensitive);
}

QString PathResolver::fileNamePart(const QString& name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        const QChar c = name.at(i);
        if (isSeparator(c) || c == u':')
            return name.mid(i + 1);
    }
    return name;
}

QString PathResolver::folderPart(const QString& name)
{
    return name.left(name.size() - fileNamePart(name).size());
}

QString PathResolver::extensionPart(const QString& name)
{
    const QString file = fileNamePart(name);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot);
}

QString PathResolver::drivePart(const QString& name)
{
    if (hasDrive(name))
        return name.left(2);
    if (name.size() < 2 || !isSeparator(name.at(0)) || !isSeparator(name.at(1)))
        return QString();
    // Two separators, the server, one separator, the share.
    qsizetype i = 2;
    int separatorsSeen = 0;
    for (; i < name.size(); ++i) {
        if (isSeparator(name.at(i)) && ++separatorsSeen == 2)
            break;
    }
    return name.left(i);
}

QStringList PathResolver::splitParts(const QString& name)
{
    QStringList parts;
    QString current;
    for (QChar c : name) {
        if (isSeparator(c)) {
            if (!current.isEmpty())
                parts.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        parts.append(current);
    return parts;
}

QString PathResolver::matchEntry(const QString& folder, const QString& part)
{
    const QString exact = folder + u'/' + part;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return part;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries)
        if (e.compare(part, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

QString PathResolver::resolve(const QString& name) const
{
    if (name.isEmpty())
        return QString();
    QString rest = name;
    QString root;
    if (hasDrive(rest)) {
        const QChar letter = rest.at(0).toUpper();
        rest = rest.mid(2);
        if (auto it = drives_.constFind(letter); it != drives_.constEnd()) {
            root = *it;
        } else if (!rest.isEmpty() && isSeparator(rest.at(0))) {
            root = QStringLiteral("/");
        } else {
            root = base_;  // "C:file" is relative to the drive's current folder
        }
    } else if (rest.startsWith(u'/') && !rest.startsWith(QLatin1String("//"))) {
        root = QStringLiteral("/");  // already a host path
    } else if (rest.size() >= 2 && isSeparator(rest.at(0)) && isSeparator(rest.at(1))) {
        root = QStringLiteral("/");  // a UNC name has no host equivalent: keep its parts under the root
    } else if (rest.startsWith(u'\\')) {
        // A rooted Windows folder without a drive lies inside the
        // publication's folder, never at the host's root.
        root = base_.isEmpty() ? QStringLiteral("/") : base_;
    } else {
        root = base_.isEmpty() ? QDir::currentPath() : base_;
    }

    QString path = QDir::cleanPath(root.isEmpty() ? QStringLiteral("/") : root);
    bool exists = QFileInfo(path).isDir();
    for (const QString& part : splitParts(rest)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            path = QDir::cleanPath(path + QLatin1String("/.."));
            exists = QFileInfo(path).isDir();
            continue;
        }
        QString actual;
        if (exists)
            actual = matchEntry(path, part);
        if (actual.isEmpty()) {
            actual = part;
            exists = false;
        }
        path = path == QLatin1String("/") ? path + actual : path + u'/' + actual;
    }
    return path;
}

}  // namespace tavrin
