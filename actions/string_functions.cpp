/*
 * Carries out the script's string actions on QString values: reading integers, 1-based substring,
 * delete and insert, case mapping, search, replace, splitting and path parts. Case-insensitive
 * search and replace upper-case both sides through mapEach, then apply the positions found in
 * those copies to the original text. strReplace and strReplaceLength walk the matches the same
 * way, so the length the second predicts is the length the first builds. The path functions only
 * hand the text to PathResolver.
 */
#include "actions/string_functions.h"

#include "platform/path_resolver.h"

namespace tavrin {

namespace {

// One character for one character, so lengths and positions never move
// (a full Unicode upper-casing would turn "ß" into "SS").
QString mapEach(const QString& text, bool upper)
{
    // Writing through the non-const data() gives this copy its own buffer to change in place. Each
    // QChar is mapped on its own, so the result always has the input's length.
    QString out = text;
    QChar* d = out.data();
    for (qsizetype i = 0; i < out.size(); ++i)
        d[i] = upper ? d[i].toUpper() : d[i].toLower();
    return out;
}

// The index of `find` in `text` at or after `from`; case-insensitive
// comparison works on upper-cased copies made once by the caller.
qsizetype indexIn(const QString& text, const QString& find, qsizetype from)
{
    return QStringView(text).indexOf(QStringView(find), from, Qt::CaseSensitive);
}

}  // namespace

std::optional<qint64> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    // A single leading sign is taken, and "+" only consumes its character.
    if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
        negative = t.at(i++) == u'-';
    int base = 10;
    // Either "$" or "0x"/"0X" after the sign selects base 16. "$" needs no check for a following
    // character here, because an empty rest is refused just below.
    if (i < t.size() && t.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < t.size() && t.at(i) == u'0' && (t.at(i + 1) == u'x' || t.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    // No digits after the sign or prefix, as in "", "-" or "0x", is not an integer.
    if (i >= t.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = 10 + (c - u'a');
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = 10 + (c - u'A');
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        // Checked after every digit, so the value never grows past about 36 bits and the qint64
        // cannot overflow however many digits follow; any magnitude above 0xFFFFFFFF is refused.
        if (value > 0xFFFFFFFFLL)
            return std::nullopt;
    }
    // Hexadecimal covers the 32-bit pattern ("$FFFFFFFF" is -1); decimal
    // the signed 32-bit range.
    if (base == 16 && !negative && value > 0x7FFFFFFF)
        value -= 0x100000000LL;
    if (negative)
        value = -value;
    // Example: "-2147483648" negates 2147483648 into range, while "2147483648" and "-$FFFFFFFF"
    // (magnitude 4294967295) fall outside it.
    if (value < -2147483648LL || value > 2147483647LL)
        return std::nullopt;
    return value;
}

qint64 integerOrZero(const QString& text)
{
    return parseInteger(text).value_or(0);
}

QString strLen(const QString& text)
{
    return QString::number(text.size());
}

QString subStr(const QString& text, qint64 start, qint64 count)
{
    // A start before 1 is moved to 1 and the count is kept, so "Hello" with start 0 and count 3
    // gives "Hel".
    if (start < 1)
        start = 1;
    // Example: "Hello", start 2, count 3 takes mid(1, 3), which is "ell"; a count beyond the end
    // stops at the end.
    if (start > text.size() || count <= 0)
        return QString();
    return text.mid(static_cast<qsizetype>(start - 1), static_cast<qsizetype>(std::min<qint64>(count, text.size())));
}

QString strDel(const QString& text, qint64 start, qint64 count)
{
    // Unlike subStr, a start outside 1..length leaves the text as it is instead of being moved.
    // "Hello" with start 2 and count 3 gives "Ho".
    if (start < 1 || start > text.size() || count <= 0)
        return text;
    QString out = text;
    out.remove(static_cast<qsizetype>(start - 1), static_cast<qsizetype>(std::min<qint64>(count, text.size())));
    return out;
}

QString strIns(const QString& insert, const QString& target, qint64 position)
{
    if (position < 1)
        position = 1;
    // Any position up to 1 puts `insert` first, and any position past the end appends it.
    // Inserting "X" into "abc" at 2 gives "aXbc".
    if (position > target.size())
        return target + insert;
    QString out = target;
    out.insert(static_cast<qsizetype>(position - 1), insert);
    return out;
}

QString strUpper(const QString& text)
{
    return mapEach(text, true);
}
QString strLower(const QString& text)
{
    return mapEach(text, false);
}

bool wantsCaseSensitive(const QString& options)
{
    // This is a substring test, so "CaseSensitive" anywhere in the options text, in any case,
    // counts.
    return options.contains(QLatin1String("CaseSensitive"), Qt::CaseInsensitive);
}

qint64 searchStr(const QString& find, const QString& text, SearchOptions options)
{
    // A literal text is compared as it is; upper-casing only the other side
    // could then never match it, so a literal on either side makes the whole
    // comparison case-sensitive.
    const bool exact = options.caseSensitive || options.findLiteral || options.textLiteral;
    const qsizetype at = exact ? indexIn(text, find, 0) : indexIn(strUpper(text), strUpper(find), 0);
    // indexIn's 0-based index becomes 1-based, and -1 (not found) becomes 0.
    return at < 0 ? 0 : at + 1;
}

QString strReplace(const QString& text, const QString& find, const QString& replacement, bool caseSensitive)
{
    // An empty `find` leaves nothing to replace, and an empty text has nothing to search, so both
    // return the text unchanged.
    if (find.isEmpty() || text.isEmpty())
        return text;
    const QString haystack = caseSensitive ? text : strUpper(text);
    const QString needle = caseSensitive ? find : strUpper(find);
    qsizetype at = indexIn(haystack, needle, 0);
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (at >= 0) {
        // Pieces are copied from the original `text`; the upper-cased haystack is used only for
        // finding, which works because both have the same length.
        out.append(QStringView(text).mid(from, at - from));
        out.append(replacement);
        // The next search starts after the whole match, so matches never overlap: "aaa" with "aa"
        // replaced by "b" gives "ba".
        from = at + needle.size();
        at = indexIn(haystack, needle, from);
    }
    out.append(QStringView(text).mid(from));
    return out;
}

qint64 strReplaceLength(const QString& text, const QString& find, const QString& replacement, bool caseSensitive)
{
    // These are the same early cases as strReplace, which returns the text unchanged for them.
    if (find.isEmpty() || text.isEmpty())
        return text.size();
    const QString haystack = caseSensitive ? text : strUpper(text);
    const QString needle = caseSensitive ? find : strUpper(find);
    qint64 found = 0;
    for (qsizetype at = indexIn(haystack, needle, 0); at >= 0; at = indexIn(haystack, needle, at + needle.size()))
        ++found;
    // Counts the same non-overlapping matches as strReplace. With "aaa", "aa" and "xyz", one match
    // gives 3 + 1 × (3 − 2) = 4, the length of "xyza". The arithmetic is in qint64, so a large
    // result cannot overflow an int.
    return qint64(text.size()) + found * (qint64(replacement.size()) - qint64(needle.size()));
}

QStringList strParse(const QString& text, const QString& delimiter)
{
    // An empty delimiter would match everywhere, so the whole text is the only piece, even when it
    // is empty.
    if (delimiter.isEmpty())
        return {text};
    QStringList pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(delimiter, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        pieces.append(text.mid(from, at - from));  // empty pieces between delimiters count
        from = at + delimiter.size();
    }
    // Example: "a,,b," with "," gives "a", "" and "b". An empty text gives no pieces at all.
    if (from < text.size())
        pieces.append(text.mid(from));  // an empty rest is no piece
    return pieces;
}

QString extractFilePath(const QString& path)
{
    return PathResolver::folderPart(path);
}
QString extractFileName(const QString& path)
{
    return PathResolver::fileNamePart(path);
}
QString extractFileExt(const QString& path)
{
    return PathResolver::extensionPart(path);
}
QString extractFileDrive(const QString& path)
{
    return PathResolver::drivePart(path);
}

QString changeFileExt(const QString& path, const QString& extension)
{
    // Drops as many trailing characters as PathResolver's extension part has, then appends
    // `extension`; with no extension part this is a plain append.
    return path.left(path.size() - PathResolver::extensionPart(path).size()) + extension;
}

}  // namespace tavrin
