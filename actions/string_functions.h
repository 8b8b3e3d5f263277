#pragma once
// The string actions' results. Positions count characters from 1; case
// changes map each character to one character, so positions found in an
// upper-cased copy hold in the original.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace tavrin {

// A script's integer: optional surrounding blanks and sign, then decimal
// digits or "$"/"0x" hexadecimal, within 32 bits; nothing otherwise.
std::optional<qint64> parseInteger(const QString& text);
// parseInteger, with 0 for a text that is not an integer.
qint64 integerOrZero(const QString& text);

QString strLen(const QString& text);
QString subStr(const QString& text, qint64 start, qint64 count);
QString strDel(const QString& text, qint64 start, qint64 count);
QString strIns(const QString& insert, const QString& target, qint64 position);
QString strUpper(const QString& text);
QString strLower(const QString& text);

struct SearchOptions {
    bool caseSensitive = false;  // "CaseSensitive" in the options
    bool findLiteral = false;    // the text to find was marked literal
    bool textLiteral = false;    // the searched text was marked literal
};
// True when the options text asks for a case-sensitive comparison.
bool wantsCaseSensitive(const QString& options);

// SearchStr: the 1-based position of `find` in `text`, 0 when absent.
qint64 searchStr(const QString& find, const QString& text, SearchOptions options);
// StrReplace: every occurrence replaced, left to right, never rescanning
// replaced text; case-insensitive unless `caseSensitive`.
QString strReplace(const QString& text, const QString& find, const QString& replacement, bool caseSensitive);
// The length strReplace's result would have, found without building it, so
// that a replacement that would grow past what a variable holds is refused
// before anything is allocated.
qint64 strReplaceLength(const QString& text, const QString& find, const QString& replacement, bool caseSensitive);
// StrParse: the pieces between delimiters (case-sensitive).
QStringList strParse(const QString& text, const QString& delimiter);

// The path-part actions, on the text alone.
QString extractFilePath(const QString& path);
QString extractFileName(const QString& path);
QString extractFileExt(const QString& path);
QString extractFileDrive(const QString& path);
QString changeFileExt(const QString& path, const QString& extension);

}  // namespace tavrin
