#pragma once
// pack.ini of a publication source folder: [library] (the directory header),
// [names] (relative path = member name), [kinds] (relative path = member
// kind, where the extension does not tell it) and [exclude] (patterns of
// files left out, one a line). Read and written by hand: member names hold
// "\" and ":" which QSettings would reinterpret.
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "startup/library_member.h"

namespace tavrin::pack {

struct PackIni {
    LibraryHeader header;
    QList<QPair<QString, QString>> names;  // in file order; paths use "/"
    QList<QPair<QString, int>> kinds;
    QStringList exclude;  // as written, "/" separated
};

// The [exclude] patterns, compiled. A pattern is a glob ("*" and "?" stay
// within one part of a path, "[...]" is a set), compared without regard to
// case. One without "/" is compared with the name of every file and folder,
// in any folder; one with "/" with the whole relative path from the source
// folder. A folder that matches is left out with all it holds.
class ExcludePatterns {
public:
    explicit ExcludePatterns(const QStringList& patterns);
    // The pattern that leaves `relativePath` out, or "".
    QString match(const QString& relativePath) const;

private:
    struct Pattern {
        QString text;
        QRegularExpression expression;
        bool wholePath;
    };
    QList<Pattern> patterns_;
};

// Parses pack.ini text; `error` names the first bad line.
bool parsePackIni(const QString& text, PackIni& ini, QString* error);
QString writePackIni(const PackIni& ini);

// "a\b/c" -> "a/b/c", no leading "./" or "/".
QString normalizeRelativePath(const QString& path);

}  // namespace tavrin::pack
