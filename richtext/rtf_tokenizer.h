#pragma once
// Splits RTF bytes into tokens: groups, control words and symbols, text runs,
// \'hh bytes and \bin data. Every token is a view into the input, so the
// tokenizer allocates nothing however hostile the input is.
#include <QtCore/QByteArrayView>

namespace tavrin::richtext {

struct RtfToken {
    enum Kind { End, GroupStart, GroupEnd, ControlWord, ControlSymbol, Text, HexByte, Binary };
    Kind kind = End;
    // Control word name, text run or \bin data.
    QByteArrayView bytes;
    bool hasParameter = false;
    // Clamped to the 32-bit range; RTF writers use more than the 16 bits
    // the format once promised (twips of wide tables, colour values).
    qint32 parameter = 0;
    char symbol = 0;         // ControlSymbol
    unsigned char byte = 0;  // HexByte
};

class RtfTokenizer {
public:
    explicit RtfTokenizer(QByteArrayView input) : input_(input) {}
    RtfToken next();
    qsizetype position() const { return pos_; }
    // Longest control word kept; longer names are read whole but never match.
    static constexpr int kMaxWordLength = 32;

private:
    RtfToken controlWord();
    QByteArrayView input_;
    qsizetype pos_ = 0;
};

}  // namespace tavrin::richtext
