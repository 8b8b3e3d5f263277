/*
 * Converts the text parameters of the object actions into numbers and colours, never throwing and
 * never failing the script. Colour and character-set names are matched against the two tables
 * below through one case-insensitive lookup, `named`. Anything a table does not hold falls back to
 * integer reading through `wholeNumber`, which also gives fill patterns and charsets their
 * defaults. Callers do their own range checks: SetObjectFill accepts patterns 0 to 48 only, and a
 * missing colour leaves that colour unchanged.
 */
#include "actions/object_values.h"

#include <QtCore/QStringList>

#include <array>

namespace tavrin::object_values {

namespace {

// One table entry: the identifier matched without regard to case, and the number it stands for.
struct NamedValue {
    const char* name;
    quint32 value;
};

// The colour identifiers without "cl": the sixteen standard colours and
// their aliases, the extra named colours, and the system colours
// (0xFF000000 + the system colour index).
// clang-format off
constexpr std::array<NamedValue, 52> kColours = {{
    {"Black", 0x000000}, {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000}, {"Purple", 0x800080}, {"Teal", 0x808000}, {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF}, {"Lime", 0x00FF00}, {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000}, {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
    {"LtGray", 0xC0C0C0}, {"DkGray", 0x808080},
    {"MoneyGreen", 0xC0DCC0}, {"SkyBlue", 0xF0CAA6}, {"Cream", 0xF0FBFF}, {"MedGray", 0xA4A0A0},
    {"ScrollBar", 0xFF000000}, {"Background", 0xFF000001}, {"ActiveCaption", 0xFF000002},
    {"InactiveCaption", 0xFF000003}, {"Menu", 0xFF000004}, {"Window", 0xFF000005},
    {"WindowFrame", 0xFF000006}, {"MenuText", 0xFF000007}, {"WindowText", 0xFF000008},
    {"CaptionText", 0xFF000009}, {"ActiveBorder", 0xFF00000A}, {"InactiveBorder", 0xFF00000B},
    {"AppWorkSpace", 0xFF00000C}, {"Highlight", 0xFF00000D}, {"HighlightText", 0xFF00000E},
    {"BtnFace", 0xFF00000F}, {"BtnShadow", 0xFF000010}, {"GrayText", 0xFF000011},
    {"BtnText", 0xFF000012}, {"InactiveCaptionText", 0xFF000013}, {"BtnHighlight", 0xFF000014},
    {"3DDkShadow", 0xFF000015}, {"3DLight", 0xFF000016}, {"InfoText", 0xFF000017},
    {"InfoBk", 0xFF000018}, {"HotLight", 0xFF00001A}, {"GradientActiveCaption", 0xFF00001B},
    {"GradientInactiveCaption", 0xFF00001C}, {"MenuHighlight", 0xFF00001D}, {"MenuBar", 0xFF00001E},
}};

constexpr std::array<NamedValue, 19> kCharsets = {{
    {"ANSI_CHARSET", 0}, {"DEFAULT_CHARSET", 1}, {"SYMBOL_CHARSET", 2}, {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},
    {"GB2312_CHARSET", 134}, {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178}, {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222}, {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255},
}};
// clang-format on

template <size_t N>
std::optional<quint32> named(const std::array<NamedValue, N>& table, const QString& name)
{
    // A linear scan in which the first match wins. Text is not trimmed here, so callers trim
    // before the lookup.
    for (const NamedValue& v : table)
        if (name.compare(QLatin1String(v.name), Qt::CaseInsensitive) == 0)
            return v.value;
    return std::nullopt;
}

}  // namespace

// The text is trimmed and then read as a base-10 int. " 12 " gives 12, while "12px", "1.5", an
// empty text or a value beyond int range give the fallback.
int wholeNumber(const QString& text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

std::optional<quint32> colour(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // A text starting with a letter only ever takes the named route. "clRed" misses the first
    // lookup and then finds "Red" after its two letters are cut. "Foo" gives no colour rather than
    // being read as numbers.
    if (t.at(0).isLetter()) {
        // "clRed" is written "Red"; the full identifier is accepted too.
        if (auto v = named(kColours, t))
            return v;
        if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
            return named(kColours, t.mid(2));
        return std::nullopt;
    }
    // Each part fills one byte, red lowest. "255,128" gives 255 | 128<<8 = 0x80FF, with blue left
    // 0. "1,2,3,4" is rejected for having too many parts, and "0,0,300" for being out of range. An
    // empty part such as "255,,0" also fails the integer check and gives no colour.
    const QStringList parts = t.split(u',');
    if (parts.size() > 3)
        return std::nullopt;
    quint32 value = 0;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int c = parts.at(i).trimmed().toInt(&ok);
        if (!ok || c < 0 || c > 255)
            return std::nullopt;
        value |= quint32(c) << (8 * i);
    }
    return value;
}

int fillPattern(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("Solid"), Qt::CaseInsensitive) == 0)
        return 0;
    if (t.compare(QLatin1String("Hollow"), Qt::CaseInsensitive) == 0)
        return 1;
    // Any other text is read as a number, with -1 when it is not one, so SetObjectFill's 0 to 48
    // check skips a pattern that cannot be read.
    return wholeNumber(t, -1);
}

int fontStyle(const QString& words)
{
    // Each word is a substring test, and every match ORs its bit in. "Bold Italic" gives 1 | 2 =
    // 3, and a text with none of the words gives 0.
    int style = 0;
    const struct {
        const char* word;
        int bit;
    } kWords[] = {{"BOLD", 1}, {"ITALIC", 2}, {"UNDERLINE", 4}, {"STRIKEOUT", 8}};
    for (const auto& w : kWords)
        if (words.contains(QLatin1String(w.word), Qt::CaseInsensitive))
            style |= w.bit;
    return style;
}

int charset(const QString& text)
{
    // Names are tried first, on the trimmed text. Otherwise the number is taken as written with no
    // range check, so "204" gives 204 and "x" gives 1.
    if (auto v = named(kCharsets, text.trimmed()))
        return int(*v);
    return wholeNumber(text, 1);
}

}  // namespace tavrin::object_values
