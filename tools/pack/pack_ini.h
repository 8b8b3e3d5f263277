#pragma once
// pack.ini of a publication source folder: [library] (the directory header),
// [names] (relative path = member name) and [kinds] (relative path = member
// kind, where the extension does not tell it). Read and written by hand:
// member names hold "\" and ":" which QSettings would reinterpret.
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include "startup/library_member.h"

namespace tavrin::pack {

struct PackIni {
    LibraryHeader header;
    QList<QPair<QString, QString>> names;  // in file order; paths use "/"
    QList<QPair<QString, int>> kinds;
};

// Parses pack.ini text; `error` names the first bad line.
bool parsePackIni(const QString& text, PackIni& ini, QString* error);
QString writePackIni(const PackIni& ini);

// "a\b/c" -> "a/b/c", no leading "./" or "/".
QString normalizeRelativePath(const QString& path);

}  // namespace tavrin::pack
