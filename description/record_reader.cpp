#include "description/record_reader.h"

#include <QtCore/QStringList>

#include <cstring>

#include "platform/code_page.h"

namespace tavrin::description {
namespace {

constexpr char kJoin = char(0xB6);

// Blanks are every byte up to the space, as the authoring tool trims them.
QByteArrayView trimmed(QByteArrayView v)
{
    qsizetype b = 0, e = v.size();
    while (b < e && static_cast<unsigned char>(v[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(v[e - 1]) <= ' ')
        --e;
    return v.sliced(b, e - b);
}

int digitValue(char c, int base)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

bool LineSplitter::feed(QByteArrayView chunk, const Sink& sink)
{
    pending_.append(chunk.data(), chunk.size());
    qsizetype start = 0;
    qsizetype from = scanFrom_;
    bool go = true;
    while (go) {
        const qsizetype at = pending_.indexOf("\r\n", from);
        if (at < 0)
            break;
        ++line_;
        RawLine raw;
        raw.line = line_;
        if (skipping_) {
            raw.bytes = overlongHead_;
            raw.overlong = true;
            skipping_ = false;
        } else if (at - start > max_) {
            raw.bytes = QByteArrayView(pending_).sliced(start, std::min<qsizetype>(64, at - start));
            raw.overlong = true;
        } else {
            raw.bytes = QByteArrayView(pending_).sliced(start, at - start);
        }
        start = at + 2;
        from = start;
        go = sink(raw);
    }
    pending_.remove(0, start);
    // A CR at the end may pair with an LF at the start of the next chunk.
    scanFrom_ = std::max<qsizetype>(0, pending_.size() - 1);
    if (go && pending_.size() > max_) {
        // The unfinished line is over the cap: keep its beginning for the
        // report and drop the rest up to its CR LF.
        if (!skipping_)
            overlongHead_ = pending_.left(64);
        skipping_ = true;
        pending_ = pending_.right(1);
        scanFrom_ = 0;
    }
    return go;
}

bool LineSplitter::finish(const Sink& sink)
{
    bool go = true;
    if (skipping_) {
        go = sink(RawLine{overlongHead_, ++line_, true});
    } else if (!pending_.isEmpty()) {
        go = sink(RawLine{pending_, ++line_, pending_.size() > max_});
    }
    pending_.clear();
    overlongHead_.clear();
    skipping_ = false;
    scanFrom_ = 0;
    return go;
}

qint32 readInteger(QByteArrayView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int base = 10;
    if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Hexadecimal reads the full 32 bits ($FF00000F is a system colour);
    // decimal stops before leaving the signed range.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 v = 0;
    bool stopped = false;
    for (; i < n; ++i) {
        const int d = digitValue(s[i], base);
        const quint64 next = v * quint64(base) + quint64(d < 0 ? 0 : d);
        if (d < 0 || next > limit) {
            stopped = true;
            break;
        }
        v = next;
    }
    const quint32 u = quint32(v);
    // Reading that stopped early drops the sign, as the authoring tool's
    // reader did.
    if (stopped || !negative)
        return qint32(u);
    return qint32(0u - u);
}

qint32 readInteger(const QString& text)
{
    return readInteger(QByteArrayView(text.toLatin1()));
}

bool readBoolean(QByteArrayView t)
{
    return t.size() == 3 && (t[0] | 0x20) == 'y' && (t[1] | 0x20) == 'e' && (t[2] | 0x20) == 's';
}

QString normalizeVariableName(const QString& name)
{
    QString s = name;
    if (!s.startsWith(u'['))
        s.prepend(u'[');
    if (!s.endsWith(u']') || s.size() == 1)
        s.append(u']');
    const qsizetype open = s.count(u'[');
    const qsizetype close = QStringView(s).mid(1).count(u']');
    if (open > close)
        s.append(u']');
    else if (open < close)
        s.prepend(u'[');
    return s;
}

QByteArray expandJoins(QByteArrayView bytes)
{
    const qsizetype joins = bytes.count(kJoin);
    if (joins == 0)
        return bytes.toByteArray();
    QByteArray out;
    out.reserve(bytes.size() + joins);
    for (char c : bytes) {
        if (c == kJoin)
            out.append("\r\n", 2);
        else
            out.append(c);
    }
    return out;
}

std::array<quint32, 256> parsePagePalette(const QString& text)
{
    std::array<quint32, 256> palette{};
    const QStringList numbers = text.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < numbers.size() && i < qsizetype(palette.size()); ++i)
        palette[size_t(i)] = quint32(readInteger(numbers[i])) & 0x00FFFFFFu;
    return palette;
}

RecordStatus readRecord(QByteArrayView line, qint64 lineNumber, const CodePage& codePage, RecordValue& out)
{
    out = RecordValue{};
    out.line = lineNumber;
    const qsizetype eq = line.indexOf('=');
    QByteArrayView key, value;
    if (eq < 0) {
        key = trimmed(line);
        if (key.isEmpty())
            return RecordStatus::Empty;
        out.marker = true;
    } else {
        value = line.sliced(eq + 1);
        if (value.isEmpty())
            return RecordStatus::Empty;
        // The key keeps its "="; blanks before the "=" are trimmed off.
        key = trimmed(line.first(eq));
    }
    out.key = codePage.decode(key);
    if (out.marker) {
        out.row = findKey(key);
    } else {
        out.key.append(u'=');
        // Looked up on the bytes; a key too long for the buffer is in no table.
        char buf[32];
        if (key.size() < qsizetype(sizeof buf)) {
            std::memcpy(buf, key.data(), size_t(key.size()));
            buf[key.size()] = '=';
            out.row = findKey(QByteArrayView(buf, key.size() + 1));
        }
    }
    if (!out.row)
        return RecordStatus::UnknownKey;
    if (line.contains('\0'))
        return RecordStatus::BadBytes;
    if (out.marker)
        return RecordStatus::Ok;

    const KeyRow& row = *out.row;
    out.text = codePage.decode(row.conversion == Conversion::Joins ? QByteArrayView(expandJoins(value)) : value);
    // Only a multi-byte code page or a converter-backed one reports bytes it
    // cannot decode; Windows-1252 maps every byte.
    if (out.text.contains(QChar(0xFFFD)) && !QByteArrayView(value).contains("\xEF\xBF\xBD"))
        return RecordStatus::BadBytes;
    switch (row.type) {
    case ValueType::Integer: out.integer = readInteger(value); break;
    case ValueType::Boolean: out.boolean = readBoolean(value); break;
    case ValueType::Text:
        if (row.conversion == Conversion::VariableName)
            out.text = normalizeVariableName(out.text);
        break;
    case ValueType::Marker: break;
    }
    return RecordStatus::Ok;
}

}  // namespace tavrin::description
