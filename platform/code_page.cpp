/*
 * Converts between publication bytes and QString for one code page. Windows-1252 is handled
 * without Qt, through a 256-entry table built once per CodePage: Latin-1 with the 0x80..0x9F block
 * replaced. A reverse map of that block is shared by all instances. Any other page found by name
 * goes through a QTextCodec, and the table then holds what each byte decodes to on its own. The
 * constructor picks the page and then builds the table, so character() is valid on every instance.
 */
#include "platform/code_page.h"

#include <QtCore5Compat/QTextCodec>
#include <QtCore/QHash>

namespace tavrin {
namespace {

// 0x80..0x9F of Windows-1252; the rest of the page is Latin-1. The five
// undefined codes map to the C1 control of the same value, as Windows does.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Built on first use, this maps each character of the 0x80..0x9F block back to its byte, for
// example U+20AC to 0x80.
const QHash<char16_t, unsigned char>& cp1252Reverse()
{
    static const QHash<char16_t, unsigned char> reverse = [] {
        QHash<char16_t, unsigned char> r;
        for (int i = 0; i < 32; ++i)
            r.insert(kCp1252High[i], static_cast<unsigned char>(0x80 + i));
        return r;
    }();
    return reverse;
}

}  // namespace

CodePage::CodePage() : name_(QStringLiteral("windows-1252"))
{
    buildTable();
}

CodePage::CodePage(const QString& name)
{
    QString n = name.trimmed();
    bool numeric = false;
    // A bare number becomes a Windows name: "1251" gives "windows-1251", which is then looked up
    // as a codec.
    int number = n.toInt(&numeric);
    if (numeric)
        n = QStringLiteral("windows-%1").arg(number);
    if (n.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0 ||
        n.compare(QLatin1String("cp1252"), Qt::CaseInsensitive) == 0 || n.isEmpty()) {
        name_ = QStringLiteral("windows-1252");
    } else if (QTextCodec* c = QTextCodec::codecForName(n.toLatin1())) {
        codec_ = c;
        name_ = n;
        singleByte_ = false;
    } else {
        name_ = QStringLiteral("windows-1252");
        ok_ = false;
    }
    buildTable();
}

void CodePage::buildTable()
{
    for (int i = 0; i < 256; ++i) {
        // Each byte is decoded alone, so a byte that does not give exactly one character, such as
        // a lead byte of a multi-byte page, reads as U+FFFD.
        if (codec_) {
            const char byte = static_cast<char>(i);
            QString s = codec_->toUnicode(&byte, 1);
            table_[i] = s.size() == 1 ? s.at(0) : QChar(0xFFFD);
        } else if (i >= 0x80 && i < 0xA0) {
            table_[i] = QChar(kCp1252High[i - 0x80]);
        } else {
            table_[i] = QChar(static_cast<char16_t>(i));
        }
    }
}

QString CodePage::decode(QByteArrayView bytes) const
{
    if (codec_)
        return codec_->toUnicode(bytes.data(), static_cast<int>(bytes.size()));
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = table_[static_cast<unsigned char>(bytes[i])];
    return out;
}

QByteArray CodePage::encode(const QString& text, bool* lossless) const
{
    if (codec_) {
        QTextCodec::ConverterState state(QTextCodec::DefaultConversion);
        QByteArray out = codec_->fromUnicode(text.constData(), static_cast<int>(text.size()), &state);
        if (lossless)
            *lossless = state.invalidChars == 0;
        return out;
    }
    QByteArray out(text.size(), Qt::Uninitialized);
    bool all = true;
    const auto& reverse = cp1252Reverse();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Characters below 0x80 and from 0xA0 to 0xFF have the same value as their byte.
        if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
            out[i] = static_cast<char>(c);
        } else if (auto it = reverse.constFind(c); it != reverse.constEnd()) {
            out[i] = static_cast<char>(*it);
        } else if (c >= 0x80 && c < 0xA0 && table_[c] == QChar(c)) {
            out[i] = static_cast<char>(c);  // the five undefined codes round-trip
        } else {
            out[i] = '?';
            all = false;
        }
    }
    if (lossless)
        *lossless = all;
    return out;
}

const CodePage& CodePage::windows1252()
{
    static const CodePage page;
    return page;
}

}  // namespace tavrin
