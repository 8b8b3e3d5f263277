/*
 * Holds the reader's table of RTF control words and looks words up in it. findControlWord builds a
 * sorted index of pointers into kWords on first use and binary-searches it. The table itself can
 * therefore stay grouped by purpose in any order.
 */
#include "richtext/rtf_control_words.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavrin::richtext {
namespace {

using K = RtfKind;

// Each entry holds the word as written after the backslash without its parameter, its kind, and a
// value read by that kind's handler. Several words share a value so the reader treats them alike:
// \par, \sect and \page all end a paragraph, the six underline styles all become FlagUnderline,
// and \cb, \chcbpat and \highlight all set the background. DocCodePage entries carry the code page
// itself, while \ansicpg is Special because its code page is the parameter. Words are matched
// exactly and case-sensitively, and each should appear once, since a duplicate makes the lookup
// return either entry.
constexpr RtfControlWord kWords[] = {
    // Destinations.
    {"fonttbl", K::Destination, DestFontTable},
    {"colortbl", K::Destination, DestColorTable},
    {"pict", K::Destination, DestPicture},
    {"field", K::Destination, DestField},
    {"fldinst", K::Destination, DestFieldInstruction},
    {"fldrslt", K::Destination, DestFieldResult},
    {"pn", K::Destination, DestNumbering},
    {"bkmkstart", K::Destination, DestBookmarkStart},
    {"bkmkend", K::Destination, DestBookmarkEnd},
    {"shppict", K::Destination, DestPassThrough},
    {"stylesheet", K::Destination, DestSkip},
    {"info", K::Destination, DestSkip},
    {"header", K::Destination, DestSkip},
    {"headerl", K::Destination, DestSkip},
    {"headerr", K::Destination, DestSkip},
    {"headerf", K::Destination, DestSkip},
    {"footer", K::Destination, DestSkip},
    {"footerl", K::Destination, DestSkip},
    {"footerr", K::Destination, DestSkip},
    {"footerf", K::Destination, DestSkip},
    {"footnote", K::Destination, DestSkip},
    {"annotation", K::Destination, DestSkip},
    {"pntext", K::Destination, DestSkip},  // the number as drawn; the list draws its own
    {"listtext", K::Destination, DestSkip},
    {"nonshppict", K::Destination, DestSkip},  // a second copy of a \shppict picture
    {"object", K::Destination, DestSkip},
    {"xe", K::Destination, DestSkip},
    {"tc", K::Destination, DestSkip},
    {"rxe", K::Destination, DestSkip},
    {"txe", K::Destination, DestSkip},
    {"pnseclvl", K::Destination, DestSkip},
    {"listtable", K::Destination, DestSkip},
    {"listoverridetable", K::Destination, DestSkip},
    {"revtbl", K::Destination, DestSkip},
    {"filetbl", K::Destination, DestSkip},
    {"template", K::Destination, DestSkip},
    {"fldpriv", K::Destination, DestSkip},
    // Character formatting.
    {"b", K::CharFlag, FlagBold},
    {"i", K::CharFlag, FlagItalic},
    {"strike", K::CharFlag, FlagStrike},
    {"striked", K::CharFlag, FlagStrike},
    {"v", K::CharFlag, FlagHidden},
    {"protect", K::CharFlag, FlagProtect},
    {"ul", K::CharFlag, FlagUnderline},
    {"ulw", K::CharFlag, FlagUnderline},
    {"uld", K::CharFlag, FlagUnderline},
    {"uldash", K::CharFlag, FlagUnderline},
    {"ulth", K::CharFlag, FlagUnderline},
    {"ulwave", K::CharFlag, FlagUnderline},
    {"uldb", K::CharFlag, FlagDoubleUnderline},
    {"ulnone", K::CharFlag, FlagNoUnderline},
    {"super", K::CharFlag, FlagSuper},
    {"sub", K::CharFlag, FlagSub},
    {"nosupersub", K::CharFlag, FlagNoSuperSub},
    {"shad", K::CharFlag, FlagShadow},
    {"fs", K::CharValue, ValueFontSize},
    {"f", K::CharValue, ValueFont},
    {"cf", K::CharValue, ValueForeground},
    {"cb", K::CharValue, ValueBackground},
    {"chcbpat", K::CharValue, ValueBackground},
    {"highlight", K::CharValue, ValueBackground},
    {"uc", K::CharValue, ValueUnicodeSkip},
    // Paragraph formatting.
    {"pard", K::ParaFlag, ParaReset},
    {"ql", K::ParaFlag, ParaLeft},
    {"qc", K::ParaFlag, ParaCenter},
    {"qr", K::ParaFlag, ParaRight},
    {"qj", K::ParaFlag, ParaJustify},
    {"intbl", K::ParaFlag, ParaInTable},
    {"tqc", K::ParaFlag, TabCenter},
    {"tqr", K::ParaFlag, TabRight},
    {"tqdec", K::ParaFlag, TabDecimal},
    {"li", K::ParaValue, ParaLeftIndent},
    {"ri", K::ParaValue, ParaRightIndent},
    {"fi", K::ParaValue, ParaFirstIndent},
    {"sb", K::ParaValue, ParaSpaceBefore},
    {"sa", K::ParaValue, ParaSpaceAfter},
    {"sl", K::ParaValue, ParaLineSpacing},
    {"slmult", K::ParaValue, ParaLineMultiple},
    {"tx", K::ParaValue, ParaTabStop},
    {"tb", K::ParaValue, ParaTabStop},
    {"ls", K::ParaValue, ParaListOverride},
    {"ilvl", K::ParaValue, ParaListLevel},
    // Characters written as words.
    {"emdash", K::Character, 0x2014},
    {"endash", K::Character, 0x2013},
    {"emspace", K::Character, 0x2003},
    {"enspace", K::Character, 0x2002},
    {"qmspace", K::Character, 0x2005},
    {"bullet", K::Character, 0x2022},
    {"lquote", K::Character, 0x2018},
    {"rquote", K::Character, 0x2019},
    {"ldblquote", K::Character, 0x201C},
    {"rdblquote", K::Character, 0x201D},
    {"zwj", K::Character, 0x200D},
    {"zwnj", K::Character, 0x200C},
    // Structure and everything else.
    {"par", K::Special, SpecialPar},
    {"sect", K::Special, SpecialPar},
    {"page", K::Special, SpecialPar},
    {"line", K::Special, SpecialLine},
    {"tab", K::Special, SpecialTab},
    {"plain", K::Special, SpecialPlain},
    {"u", K::Special, SpecialUnicode},
    {"trowd", K::Special, SpecialRowDefaults},
    {"cellx", K::Special, SpecialCellEdge},
    {"cell", K::Special, SpecialCell},
    {"row", K::Special, SpecialRow},
    {"red", K::Special, SpecialRed},
    {"green", K::Special, SpecialGreen},
    {"blue", K::Special, SpecialBlue},
    {"fcharset", K::Special, SpecialCharset},
    {"deff", K::Special, SpecialDefaultFont},
    {"ansicpg", K::Special, SpecialCodePage},
    {"ansi", K::DocCodePage, 1252},
    {"mac", K::DocCodePage, 10000},
    {"pc", K::DocCodePage, 437},
    {"pca", K::DocCodePage, 850},
    // Old-style paragraph numbering inside {\*\pn ...}.
    {"pnlvlblt", K::Numbering, NumBullet},
    {"pnlvlbody", K::Numbering, NumBody},
    {"pnlvlcont", K::Numbering, NumContinue},
    {"pndec", K::Numbering, NumDecimal},
    {"pnucltr", K::Numbering, NumUpperLetter},
    {"pnlcltr", K::Numbering, NumLowerLetter},
    {"pnucrm", K::Numbering, NumUpperRoman},
    {"pnlcrm", K::Numbering, NumLowerRoman},
    // Pictures.
    {"pngblip", K::Picture, PicPng},
    {"jpegblip", K::Picture, PicJpeg},
    {"dibitmap", K::Picture, PicDib},
    {"wbitmap", K::Picture, PicWindowsBitmap},
    {"wmetafile", K::Picture, PicMetafile},
    {"emfblip", K::Picture, PicMetafile},
    {"macpict", K::Picture, PicMetafile},
    {"picw", K::Picture, PicWidth},
    {"pich", K::Picture, PicHeight},
    {"picwgoal", K::Picture, PicGoalWidth},
    {"pichgoal", K::Picture, PicGoalHeight},
    {"picscalex", K::Picture, PicScaleX},
    {"picscaley", K::Picture, PicScaleY},
};

// Pointers into kWords sorted by word, so lookup can binary-search without reordering the table.
struct Index {
    // One slot per table entry; std::size keeps the count in step with kWords.
    std::array<const RtfControlWord*, std::size(kWords)> sorted{};
    Index()
    {
        for (std::size_t i = 0; i < std::size(kWords); ++i)
            sorted[i] = &kWords[i];
        // Orders by string_view comparison, the same ordering the lookup's comparator uses;
        // lower_bound needs both to agree or it can miss entries.
        std::sort(sorted.begin(), sorted.end(),
                  [](auto* a, auto* b) { return std::string_view(a->word) < std::string_view(b->word); });
    }
};

}  // namespace

// Returns the entry whose word equals word exactly, or nullptr. Example: "ulx" has no entry,
// lower_bound stops at "v", the first word ordered after it, and the equality check rejects it.
const RtfControlWord* findControlWord(QByteArrayView word)
{
    // Built once, on the first call; later calls reuse the sorted array.
    static const Index index;
    // word need not end in a null byte; the view takes its size.
    const std::string_view key(word.data(), static_cast<std::size_t>(word.size()));
    auto it =
        std::lower_bound(index.sorted.begin(), index.sorted.end(), key,
                         [](const RtfControlWord* w, std::string_view k) { return std::string_view(w->word) < k; });
    // lower_bound gives the first word not less than key, and only an exact match counts. A key
    // that is just a prefix of table words, such as "uldas", is therefore rejected.
    if (it == index.sorted.end() || std::string_view((*it)->word) != key)
        return nullptr;
    return *it;
}

}  // namespace tavrin::richtext
