#include "richtext/rtf_tokenizer.h"

#include <limits>

namespace tavrin::richtext {
namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

RtfToken RtfTokenizer::next()
{
    RtfToken t;
    const qsizetype n = input_.size();
    // Line ends between tokens mean nothing in RTF.
    while (pos_ < n && (input_[pos_] == '\r' || input_[pos_] == '\n'))
        ++pos_;
    if (pos_ >= n)
        return t;
    const char c = input_[pos_];
    if (c == '{') {
        ++pos_;
        t.kind = RtfToken::GroupStart;
        return t;
    }
    if (c == '}') {
        ++pos_;
        t.kind = RtfToken::GroupEnd;
        return t;
    }
    if (c != '\\') {
        const qsizetype start = pos_;
        while (pos_ < n) {
            const char d = input_[pos_];
            if (d == '\\' || d == '{' || d == '}' || d == '\r' || d == '\n')
                break;
            ++pos_;
        }
        t.kind = RtfToken::Text;
        t.bytes = input_.sliced(start, pos_ - start);
        return t;
    }
    // A backslash.
    ++pos_;
    if (pos_ >= n)
        return t;  // a lone backslash at the end: nothing more
    const char s = input_[pos_];
    if (isLetter(s))
        return controlWord();
    if (s == '\'') {
        ++pos_;
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < n) {
            const int h = hexValue(input_[pos_]);
            if (h < 0)
                break;
            value = value * 16 + h;
            ++digits;
            ++pos_;
        }
        if (digits < 2) {
            // A truncated escape stands for no byte: an unknown symbol the
            // reader ignores.
            t.kind = RtfToken::ControlSymbol;
            t.symbol = '\'';
            return t;
        }
        t.kind = RtfToken::HexByte;
        t.byte = static_cast<unsigned char>(value);
        return t;
    }
    ++pos_;
    t.kind = RtfToken::ControlSymbol;
    // A backslash before a line end is a paragraph mark.
    t.symbol = (s == '\r' || s == '\n') ? '\n' : s;
    return t;
}

RtfToken RtfTokenizer::controlWord()
{
    RtfToken t;
    t.kind = RtfToken::ControlWord;
    const qsizetype n = input_.size();
    const qsizetype start = pos_;
    while (pos_ < n && isLetter(input_[pos_]))
        ++pos_;
    const qsizetype length = pos_ - start;
    // An over-long name becomes an empty word that matches nothing.
    t.bytes = length <= kMaxWordLength ? input_.sliced(start, length) : QByteArrayView("~");
    if (pos_ < n && (input_[pos_] == '-' || isDigit(input_[pos_]))) {
        bool negative = false;
        qsizetype p = pos_;
        if (input_[p] == '-') {
            negative = true;
            ++p;
        }
        if (p < n && isDigit(input_[p])) {
            qint64 value = 0;
            while (p < n && isDigit(input_[p])) {
                // Huge numbers saturate instead of overflowing.
                if (value <= std::numeric_limits<qint32>::max())
                    value = value * 10 + (input_[p] - '0');
                ++p;
            }
            if (negative)
                value = -value;
            value =
                qBound(qint64(std::numeric_limits<qint32>::min()), value, qint64(std::numeric_limits<qint32>::max()));
            t.hasParameter = true;
            t.parameter = static_cast<qint32>(value);
            pos_ = p;
        }
    }
    if (pos_ < n && input_[pos_] == ' ')
        ++pos_;  // the delimiting space belongs to the word
    if (t.bytes == QByteArrayView("bin")) {
        // \binN: N raw bytes follow; a count beyond the input takes the rest.
        const qint64 count = t.hasParameter ? qMax<qint64>(0, t.parameter) : 0;
        const qsizetype take = static_cast<qsizetype>(qMin<qint64>(count, n - pos_));
        t.kind = RtfToken::Binary;
        t.bytes = input_.sliced(pos_, take);
        pos_ += take;
    }
    return t;
}

}  // namespace tavrin::richtext
