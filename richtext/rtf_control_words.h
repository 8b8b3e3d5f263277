#pragma once
// The one table of the RTF control words the reader understands: each word
// maps to what it does (its kind) and a value that the kind's handler uses.
// Words not in the table are skipped; so are destinations marked with \*
// (the mark counts only as the first thing in a group).
#include <QtCore/QByteArrayView>

namespace tavrin::richtext {

enum class RtfKind {
    Destination,  // value: RtfDestination
    CharFlag,     // value: RtfCharFlag; a parameter of 0 switches it off
    CharValue,    // value: RtfCharValue; the parameter is the value
    ParaFlag,     // value: RtfParaFlag
    ParaValue,    // value: RtfParaValue
    Character,    // value: the Unicode character it stands for
    Special,      // value: RtfSpecial
    Numbering,    // value: RtfNumbering (old-style \pn paragraph numbering)
    Picture,      // value: RtfPicture
    DocCodePage,  // value: the code page (\ansi, \mac, \pc ...); \ansicpg takes the parameter
};

enum RtfDestination {
    DestFontTable,
    DestColorTable,
    DestPicture,
    DestField,
    DestFieldInstruction,
    DestFieldResult,
    DestNumbering,
    DestBookmarkStart,
    DestBookmarkEnd,
    DestSkip,         // known destinations whose content is not text (\info, \stylesheet ...)
    DestPassThrough,  // known wrappers whose content is ordinary text (\shppict)
    DestNestedRow,    // a nested table's row properties, which end with its \nestrow
};

enum RtfCharFlag {
    FlagBold,
    FlagItalic,
    FlagStrike,
    FlagHidden,
    FlagProtect,
    FlagUnderline,
    FlagDoubleUnderline,
    FlagNoUnderline,
    FlagSuper,
    FlagSub,
    FlagNoSuperSub,
    FlagShadow
};
enum RtfCharValue { ValueFontSize, ValueFont, ValueForeground, ValueBackground, ValueUnicodeSkip };
enum RtfParaFlag {
    ParaReset,
    ParaLeft,
    ParaCenter,
    ParaRight,
    ParaJustify,
    ParaInTable,
    TabCenter,
    TabRight,
    TabDecimal
};
enum RtfParaValue {
    ParaLeftIndent,
    ParaRightIndent,
    ParaFirstIndent,
    ParaSpaceBefore,
    ParaSpaceAfter,
    ParaLineSpacing,
    ParaLineMultiple,
    ParaTabStop,
    ParaListOverride,
    ParaListLevel,
    ParaNesting
};
enum RtfSpecial {
    SpecialPar,
    SpecialLine,
    SpecialTab,
    SpecialPlain,
    SpecialUnicode,
    SpecialRowDefaults,
    SpecialCellEdge,
    SpecialCell,
    SpecialRow,
    SpecialRed,
    SpecialGreen,
    SpecialBlue,
    SpecialCharset,
    SpecialDefaultFont,
    SpecialCodePage,
    SpecialFontCodePage,
    SpecialNestedCell,
    SpecialNestedRow,
    SpecialIgnorableMark
};
enum RtfNumbering {
    NumBullet,
    NumBody,
    NumContinue,
    NumDecimal,
    NumUpperLetter,
    NumLowerLetter,
    NumUpperRoman,
    NumLowerRoman
};
enum RtfPicture {
    PicPng,
    PicJpeg,
    PicDib,
    PicWindowsBitmap,
    PicMetafile,
    PicWidth,
    PicHeight,
    PicGoalWidth,
    PicGoalHeight,
    PicScaleX,
    PicScaleY
};

struct RtfControlWord {
    const char* word;
    RtfKind kind;
    int value;
};

// The entry for a control word, or nullptr when the reader does not know it.
const RtfControlWord* findControlWord(QByteArrayView word);

}  // namespace tavrin::richtext
