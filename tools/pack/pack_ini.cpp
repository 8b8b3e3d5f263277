/*
 * Reads and writes the packer's settings text, whose sections are [library], [names], [kinds] and
 * [exclude]. The [library] keys come from one table of HeaderKey entries, each binding a name to a
 * parser and a formatter for one LibraryHeader field, so parsing and writing share names, ranges
 * and order. [names] and [kinds] become path pairs with normalized paths, and [exclude] lines
 * become wildcard patterns. ExcludePatterns compiles those patterns into case-insensitive
 * expressions and tells which one, if any, matches a path.
 */
#include "tools/pack/pack_ini.h"

#include <QtCore/QStringList>

#include <functional>

namespace tavrin::pack {
namespace {

struct HeaderKey {
    const char* name;
    // set returns false to reject a value, and the parser then stops with an error for that line.
    std::function<bool(LibraryHeader&, const QString&)> set;
    std::function<QString(const LibraryHeader&)> get;
};

bool toInt(const QString& v, qint64 lo, qint64 hi, qint64& out)
{
    bool ok = false;
    const qint64 n = v.trimmed().toLongLong(&ok);
    if (!ok || n < lo || n > hi)
        return false;
    out = n;
    return true;
}

template <typename T>
HeaderKey intKey(const char* name, T LibraryHeader::*field, qint64 lo, qint64 hi)
{
    return {name,
            [field, lo, hi](LibraryHeader& h, const QString& v) {
                qint64 n = 0;
                if (!toInt(v, lo, hi, n))
                    return false;
                // The range check has already run, so the cast to the field's type keeps the
                // value, for example 0..255 for a byte field.
                h.*field = static_cast<T>(n);
                return true;
            },
            [field](const LibraryHeader& h) { return QString::number(h.*field); }};
}

HeaderKey textKey(const char* name, QString LibraryHeader::*field)
{
    return {name,
            [field](LibraryHeader& h, const QString& v) {
                h.*field = v;
                return true;
            },
            [field](const LibraryHeader& h) { return h.*field; }};
}

// The [library] keys, in the order they are written.
const QList<HeaderKey>& headerKeys()
{
    // Built once on first use; the order of this list is the order in which writePackIni writes
    // the keys.
    static const QList<HeaderKey> keys = {
        intKey("ReservedValue", &LibraryHeader::reservedValue, INT32_MIN, INT32_MAX),
        intKey("RunMode", &LibraryHeader::runMode, 0, 255),
        intKey("SingleInstance", &LibraryHeader::singleInstance, 0, 255),
        intKey("ChangeDisplay", &LibraryHeader::changeDisplay, 0, 255),
        intKey("DisplayWidth", &LibraryHeader::displayWidth, INT32_MIN, INT32_MAX),
        intKey("DisplayHeight", &LibraryHeader::displayHeight, INT32_MIN, INT32_MAX),
        intKey("DisplayBits", &LibraryHeader::displayBits, 0, 255),
        textKey("SplashImage", &LibraryHeader::splashImage),
        textKey("PreviewImage", &LibraryHeader::previewImage),
        intKey("TestRun", &LibraryHeader::testRun, 0, 255),
        intKey("StartPage", &LibraryHeader::startPage, INT32_MIN, INT32_MAX),
        textKey("DebugArgument", &LibraryHeader::debugArgument),
        textKey("FunctionsFolder", &LibraryHeader::functionsFolder),
        textKey("ImageLibraryFolder", &LibraryHeader::imageLibraryFolder),
        textKey("IconFile", &LibraryHeader::iconFile),
    };
    return keys;
}

}  // namespace

// Turns backslashes into slashes and strips leading "./" and "/"; for example, ".\a\b" becomes
// "a/b" and "//x" becomes "x". A "./" or ".." inside the path is left as it is.
QString normalizeRelativePath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    while (p.startsWith(QLatin1String("./")))
        p.remove(0, 2);
    while (p.startsWith(u'/'))
        p.remove(0, 1);
    return p;
}

bool parsePackIni(const QString& text, PackIni& ini, QString* error)
{
    QString section;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte-order mark is stripped only at the start of the first line.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const QString trimmed = line.trimmed();
        // Comments are whole lines that start with ";" or "#"; these characters inside a value are
        // kept.
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        auto bad = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(i + 1).arg(why);
            return false;
        };
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                return bad(QStringLiteral("unclosed section name"));
            // The section name is lowercased, so "[Library]" and "[LIBRARY]" are both accepted.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            if (section != QLatin1String("library") && section != QLatin1String("names") &&
                section != QLatin1String("kinds") && section != QLatin1String("exclude"))
                return bad(QStringLiteral("unknown section [%1]").arg(section));
            continue;
        }
        // This test comes before the "=" split, because an exclude line has no key.
        if (section == QLatin1String("exclude")) {
            // The whole line is the pattern: "=" may be part of a file name.
            QString pattern = normalizeRelativePath(trimmed);
            // Trailing slashes are dropped, so "build/" becomes "build" and matches the folder's
            // name.
            while (pattern.endsWith(u'/'))
                pattern.chop(1);
            if (pattern.isEmpty())
                return bad(QStringLiteral("empty pattern"));
            if (!QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).isValid())
                return bad(QStringLiteral("bad pattern \"%1\"").arg(trimmed));
            ini.exclude.append(pattern);
            continue;
        }
        // The split is at the first "=", so a value may itself contain "=".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            return bad(QStringLiteral("expected KEY=VALUE"));
        const QString k = line.left(eq).trimmed();
        const QString v = line.mid(eq + 1).trimmed();
        if (section.isEmpty())
            return bad(QStringLiteral("a key outside any section"));
        if (section == QLatin1String("library")) {
            bool known = false;
            // Names are compared without regard to case, and every table entry of that name is
            // applied.
            for (const HeaderKey& hk : headerKeys()) {
                if (k.compare(QLatin1String(hk.name), Qt::CaseInsensitive) != 0)
                    continue;
                known = true;
                if (!hk.set(ini.header, v))
                    return bad(QStringLiteral("bad value for %1: \"%2\"").arg(k, v));
            }
            if (!known)
                return bad(QStringLiteral("unknown key %1").arg(k));
        } else if (section == QLatin1String("names")) {
            if (k.isEmpty())
                return bad(QStringLiteral("empty path"));
            ini.names.append({normalizeRelativePath(k), v});
        } else {
            // [kinds] is the only section left at this point, since unknown sections were refused
            // at their header.
            qint64 n = 0;
            if (k.isEmpty() || !toInt(v, 0, 255, n))
                return bad(QStringLiteral("a kind is a number from 0 to 255"));
            ini.kinds.append({normalizeRelativePath(k), static_cast<int>(n)});
        }
    }
    // A package run mode sets packageForm, and this code never clears it.
    if (ini.header.runMode == RunPackage)
        ini.header.packageForm = true;
    return true;
}

QString writePackIni(const PackIni& ini)
{
    // [library] is always written with every key; the other sections are written only when they
    // have entries.
    QString out = QStringLiteral("[library]\n");
    for (const HeaderKey& hk : headerKeys())
        out += QLatin1String(hk.name) + u'=' + hk.get(ini.header) + u'\n';
    if (!ini.names.isEmpty()) {
        out += QStringLiteral("\n[names]\n");
        for (const auto& [path, name] : ini.names)
            out += path + u'=' + name + u'\n';
    }
    if (!ini.kinds.isEmpty()) {
        out += QStringLiteral("\n[kinds]\n");
        for (const auto& [path, kind] : ini.kinds)
            out += path + u'=' + QString::number(kind) + u'\n';
    }
    if (!ini.exclude.isEmpty())
        out += QStringLiteral("\n[exclude]\n") + ini.exclude.join(u'\n') + u'\n';
    return out;
}

ExcludePatterns::ExcludePatterns(const QStringList& patterns)
{
    for (const QString& p : patterns) {
        // The path conversion: "*" and "?" never match "/".
        QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(p),
                                      QRegularExpression::CaseInsensitiveOption);
        patterns_.append(Pattern{p, expression, p.contains(u'/')});
    }
}

QString ExcludePatterns::match(const QString& relativePath) const
{
    // section(-1) gives the part after the last "/", or the whole path when there is none.
    const QString name = relativePath.section(u'/', -1);
    for (const Pattern& p : patterns_)
        if (p.expression.match(p.wholePath ? relativePath : name).hasMatch())
            return p.text;
    return QString();
}

}  // namespace tavrin::pack
