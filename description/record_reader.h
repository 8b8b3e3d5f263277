#pragma once
// The description's records: CR LF lines cut out of a byte stream fed in
// chunks, split into key and value on the raw bytes, and converted by the
// key's type. The description is never held whole: only the unfinished line
// is kept, and a line longer than the cap is dropped and reported.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <functional>

#include "description/key_table.h"

namespace tavrin {
class CodePage;
}

namespace tavrin::description {

// One raw line (without its CR LF) and its 1-based line number.
struct RawLine {
    QByteArrayView bytes;
    qint64 line = 0;
    // The line was longer than the cap; `bytes` holds only its beginning.
    bool overlong = false;
};

constexpr qsizetype kDefaultMaxLineBytes = 16 * 1024 * 1024;

class LineSplitter {
public:
    using Sink = std::function<bool(const RawLine&)>;  // false stops the reading
    explicit LineSplitter(qsizetype maxLineBytes = kDefaultMaxLineBytes) : max_(maxLineBytes) {}
    // Cuts every complete line out of the bytes fed so far. Returns false
    // when the sink stopped.
    bool feed(QByteArrayView chunk, const Sink& sink);
    // The last line when it lacks CR LF.
    bool finish(const Sink& sink);
    qint64 linesSeen() const { return line_; }

private:
    qsizetype max_;
    QByteArray pending_;
    qsizetype scanFrom_ = 0;
    qint64 line_ = 0;
    bool skipping_ = false;  // inside an overlong line, dropping bytes to its CR LF
    QByteArray overlongHead_;
};

// A record after splitting and conversion.
struct RecordValue {
    qint64 line = 0;
    const KeyRow* row = nullptr;  // nullptr: a key the table does not hold
    QString key;                  // the key as written, trimmed (with its "=")
    bool marker = false;          // no "=" on the line
    QString text;                 // type 1 (and the text of types 2 and 3), converted
    qint32 integer = 0;
    bool boolean = false;
};

enum class RecordStatus {
    Ok,
    Empty,       // empty line, or empty value: skipped
    UnknownKey,  // skipped
    BadBytes,    // bytes the code page cannot decode (or a zero byte): skipped
};

// Splits and converts one line. `out.row` is set for known keys.
RecordStatus readRecord(QByteArrayView line, qint64 lineNumber, const CodePage& codePage, RecordValue& out);

// Integer values: leading blanks, an optional sign, "$", "x", "X", "0x" or "0X"
// for hexadecimal, else decimal; reading stops at the first character that is
// not a digit or before the number overflows 32 bits. The sign counts only
// when the whole value was read.
qint32 readInteger(QByteArrayView text);
qint32 readInteger(const QString& text);
// "Yes" in any case.
bool readBoolean(QByteArrayView text);
// A bracketed variable reference: "Name" -> "[Name]", "[[A]" -> "[[A]]".
QString normalizeVariableName(const QString& name);
// 0xB6 -> CR LF, on the raw bytes before decoding.
QByteArray expandJoins(QByteArrayView bytes);
// A page palette: decimal colours each followed by one blank; 256 entries,
// the ones without a number black.
std::array<quint32, 256> parsePagePalette(const QString& text);

}  // namespace tavrin::description
