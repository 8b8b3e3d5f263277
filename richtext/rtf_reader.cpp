#include "richtext/rtf_reader.h"

#include <algorithm>

#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include "platform/code_page.h"
#include "richtext/rich_text_format.h"
#include "richtext/rtf_control_words.h"
#include "richtext/rtf_field.h"
#include "richtext/rtf_tokenizer.h"
#include "richtext/rtf_units.h"

namespace tavrin::richtext {
namespace {

// Tables nested deeper than this in each other's cells are read into the
// cells of the deepest one.
constexpr int kMaxTableDepth = 8;

// \fcharset values and the code pages they stand for. The Johab sets (82,
// 130) have no code page a codec here reads: they keep the document's.
constexpr struct {
    int charset;
    int codePage;
} kCharsets[] = {
    {0, 1252},    // ANSI
    {77, 10000},  // Mac Roman
    {78, 10001},  // Mac Japanese
    {79, 10003},  // Mac Korean
    {80, 10008},  // Mac simplified Chinese
    {81, 10002},  // Mac traditional Chinese
    {83, 10005},  // Mac Hebrew
    {84, 10004},  // Mac Arabic
    {85, 10006},  // Mac Greek
    {86, 10081},  // Mac Turkish
    {87, 10021},  // Mac Thai
    {88, 10029},  // Mac Central European
    {89, 10007},  // Mac Cyrillic
    {128, 932},   // Shift JIS
    {129, 949},   // Korean
    {134, 936},   // simplified Chinese
    {136, 950},   // traditional Chinese
    {161, 1253},  // Greek
    {162, 1254},  // Turkish
    {163, 1258},  // Vietnamese
    {177, 1255},  // Hebrew
    {178, 1256},  // Arabic
    {179, 1256},  // Arabic traditional
    {180, 1256},  // Arabic user
    {181, 1255},  // Hebrew user
    {186, 1257},  // Baltic
    {204, 1251},  // Cyrillic
    {222, 874},   // Thai
    {238, 1250},  // Central European
    {254, 437},   // PC 437
    {255, 437},   // OEM
};

// Codecs for code pages that the codec registry may not know by number.
// Where no codec of the code page itself exists, the nearest one that does
// (`exact` false): the Mac East Asian pages are extensions of Shift_JIS,
// Big5, EUC-KR and GB2312; the Mac Hebrew, Arabic and Thai letters sit where
// Windows-1255, ISO-8859-6 and Windows-874 have them; the other Mac Latin
// pages differ from Mac Roman in a few letters.
constexpr struct {
    int codePage;
    const char* codec;
    bool exact;
} kCodecSubstitutes[] = {
    {10000, "macintosh", true},   {10001, "Shift_JIS", false},     {10002, "Big5", false},
    {10003, "EUC-KR", false},     {10004, "ISO-8859-6", false},    {10005, "windows-1255", false},
    {10006, "x-mac-greek", true}, {10007, "x-mac-cyrillic", true}, {10008, "GB2312", false},
    {10010, "macintosh", false},  {10017, "x-MacUkraine", true},   {10021, "windows-874", false},
    {10029, "x-mac-ce", true},    {10079, "macintosh", false},     {10081, "x-mac-turkish", true},
    {10082, "macintosh", false},  {65001, "UTF-8", true},
};

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Text with every surrogate that is not half of a pair replaced by U+FFFD,
// so that the document holds well-formed UTF-16 whatever \uN gave.
QString wellFormed(QString s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!isSurrogate(c.unicode()))
            continue;
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else
            s[i] = QChar::ReplacementCharacter;
    }
    return s;
}

// C0 control characters are not text (a NUL even ends strings further on);
// the tab is kept, as the tab character \tab stands for.
bool isControl(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t');
}

int codePageOfCharset(int charset)
{
    for (const auto& c : kCharsets)
        if (c.charset == charset)
            return c.codePage;
    return 0;  // symbol and unknown sets: the document's code page
}

enum class Dest { Text, FontTable, ColorTable, Picture, FieldInstruction, Numbering, Bookmark, NestedRow, Skip };

struct CharState {
    bool bold = false, italic = false, strike = false, hidden = false, protect = false, shadow = false;
    quint8 underline = 0;  // 0 none, 1 single, 2 double
    quint8 vertical = 0;   // 0 normal, 1 super, 2 sub
    int halfPoints = 24;
    int font = -1;
    int foreground = -1, background = -1;
    int field = 0;  // the field whose result this text is
    bool operator==(const CharState&) const = default;
};

size_t qHash(const CharState& c, size_t seed = 0)
{
    const uint flags = uint(c.bold) | uint(c.italic) << 1 | uint(c.strike) << 2 | uint(c.hidden) << 3 |
        uint(c.protect) << 4 | uint(c.shadow) << 5 | uint(c.underline) << 6 | uint(c.vertical) << 8;
    return qHashMulti(seed, flags, c.halfPoints, c.font, c.foreground, c.background, c.field);
}

struct ParaState {
    int align = ParaLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0;
    int lineSpacing = 0;
    bool lineMultiple = false;
    bool inTable = false;
    int nesting = 0;  // \itap: 1 in a table's cell, 2 in a table nested in one ...
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTab = QTextOption::LeftTab;
    int listStyle = 0;  // a QTextListFormat::Style, 0 for none
    int listLevel = 0;
};

struct PictureState {
    PictureKind kind = PictureKind::None;
    int width = 0, height = 0, goalWidth = 0, goalHeight = 0, scaleX = 100, scaleY = 100;
};

struct GroupState {
    Dest dest = Dest::Text;
    CharState ch;
    ParaState para;
    PictureState picture;
    int unicodeSkip = 1;
    int fieldGroup = 0;  // the \field this group belongs to
    bool bookmarkEnd = false;
};

struct FontEntry {
    QString name;
    int charsetCodePage = 0;  // from \fcharset
    int codePage = 0;         // from \cpg, which wins over the character set
};

struct FieldInfo {
    QString instruction;
};

class Reader {
public:
    Reader(QTextDocument& doc, const RtfReadOptions& options) : doc_(doc), cursor_(&doc), options_(options) {}
    RtfReadResult run(QByteArrayView rtf);

private:
    GroupState& state() { return stack_.back(); }
    void controlWord(const RtfToken& t);
    void controlSymbol(char symbol);
    void text(QByteArrayView bytes);
    void hexByte(unsigned char byte);
    void unicodeChar(int code);
    void beginDestination(int dest);
    void endGroup();

    // Text into the document.
    void addBytes(QByteArrayView bytes);
    void addString(const QString& s);
    void syncRun();
    void flushBytes();
    void flushRun();
    void insertRun(const QString& text, const CharState& ch);
    QTextCharFormat charFormat(const CharState& ch) const;
    const QTextCharFormat& cachedCharFormat(const CharState& ch);
    void endParagraph();
    void applyBlockFormat();
    void ensureTableContext();
    bool takeCells(qint64 cells);
    void tableCell();
    int tableDepth() const;
    void openTable(int level);
    void enterNextCell(int level);
    void closeTablesFrom(int level);
    void nestedCell();
    void nestedRow();
    void finishPicture();
    void addBookmark(bool end);

    const CodePage& codePage(int number);
    int codePageOfFont(int font) const;
    QString decodeName(const QByteArray& bytes, int font);
    void appendCapped(QByteArray& buffer, QByteArrayView bytes) const;
    void appendInstruction(const QString& s)
    {
        const int field = state().fieldGroup;
        if (field > 0 && fields_[field].instruction.size() < options_.maxNameLength)
            fields_[field].instruction += s;
    }
    void warn(const QString& w)
    {
        if (!result_.warnings.contains(w))
            result_.warnings << w;
    }

    QTextDocument& doc_;
    QTextCursor cursor_;
    const RtfReadOptions& options_;
    RtfReadResult result_;
    QList<GroupState> stack_;
    int overflowDepth_ = 0;
    bool ignorableNext_ = false;
    bool groupOpened_ = false;  // nothing read yet in the innermost group
    int skipChars_ = 0;
    int documentCodePage_ = 1252;
    int defaultFont_ = -1;
    QHash<int, CodePage> codePages_;
    QHash<int, FontEntry> fonts_;
    int fontInTable_ = -1;
    QByteArray nameBytes_;  // font name, bookmark name
    QList<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorSet_ = false;
    QList<FieldInfo> fields_{FieldInfo{}};  // index 0: no field
    QByteArray pictureBytes_;
    int pictureNibble_ = -1;
    qint64 pictureTotal_ = 0;
    int pictureCount_ = 0;

    struct FormatEntry {
        QString fontName;
        QColor foreground, background;
        QString instruction;
        QTextCharFormat format;
    };
    QHash<CharState, FormatEntry> formats_;

    QString pendingText_;
    QByteArray pendingBytes_;
    int pendingCodePage_ = 0;
    CharState pendingChar_;
    bool pendingValid_ = false;
    int linkStart_ = -1, lastRunEnd_ = -1;
    bool lastRunDouble_ = false;
    int openBookmarks_ = 0;  // bookmark starts without their end yet

    // The open tables, the document's own first and each one nested in a
    // cell of the one before.
    struct TableLevel {
        QTextTable* table = nullptr;
        int row = 0, column = 0;
        bool rowPending = false;
        bool cellPending = false;
    };
    QList<TableLevel> tables_;
    bool tablesDisabled_ = false;
    qint64 cellsUsed_ = 0;
    QList<int> cellEdges_;  // of the document's own table; nested ones grow as cells arrive
};

RtfReadResult Reader::run(QByteArrayView rtf)
{
    doc_.clear();
    cursor_ = QTextCursor(&doc_);
    documentCodePage_ = options_.codePage;
    stack_.append(GroupState{});
    RtfTokenizer tokens(rtf);
    bool closed = false;
    cursor_.beginEditBlock();
    for (RtfToken t = tokens.next(); t.kind != RtfToken::End; t = tokens.next()) {
        if (t.kind == RtfToken::GroupStart) {
            skipChars_ = 0;
            if (overflowDepth_ > 0 || stack_.size() > options_.maxGroupDepth) {
                ++overflowDepth_;
                warn(QStringLiteral("groups nested deeper than %1 were dropped").arg(options_.maxGroupDepth));
                continue;
            }
            stack_.append(stack_.back());
            groupOpened_ = true;
            ignorableNext_ = false;
            continue;
        }
        if (t.kind == RtfToken::GroupEnd) {
            skipChars_ = 0;
            groupOpened_ = false;
            ignorableNext_ = false;
            if (overflowDepth_ > 0) {
                --overflowDepth_;
                continue;
            }
            if (stack_.size() <= 1)
                continue;              // a stray closing brace
            if (stack_.size() == 2) {  // the document's group is closed
                closed = true;
                break;
            }
            endGroup();
            stack_.removeLast();
            continue;
        }
        if (overflowDepth_ > 0 || stack_.size() <= 1)
            continue;  // dropped, or outside the document
        const bool firstInGroup = groupOpened_;
        // Spaces between "{" and \* do not make the mark a mid-group one.
        if (t.kind != RtfToken::Text || t.bytes.trimmed().size() > 0)
            groupOpened_ = false;
        if (t.kind == RtfToken::ControlSymbol && t.symbol == '*') {
            // \* marks the destination that opens its group; elsewhere it
            // marks nothing (writers put it before style words mid-group).
            ignorableNext_ = firstInGroup;
            continue;
        }
        switch (t.kind) {
        case RtfToken::ControlWord: controlWord(t); break;
        case RtfToken::ControlSymbol: controlSymbol(t.symbol); break;
        case RtfToken::Text: text(t.bytes); break;
        case RtfToken::HexByte: hexByte(t.byte); break;
        case RtfToken::Binary:
            if (skipChars_ > 0) {
                --skipChars_;
            } else if (state().dest == Dest::Picture) {
                appendCapped(pictureBytes_, t.bytes);
            }
            break;
        default: break;
        }
    }
    if (!closed)
        warn(QStringLiteral("the document ends inside %1 open groups").arg(stack_.size() - 1));
    // Whatever was open at the end is closed as if its braces were there;
    // the last paragraph takes the document group's paragraph format.
    while (stack_.size() > 2) {
        endGroup();
        stack_.removeLast();
    }
    flushRun();
    if (std::any_of(tables_.cbegin(), tables_.cend(),
                    [](const TableLevel& t) { return t.rowPending || t.cellPending; })) {
        // A table that ends the document: the last row or cell mark opens
        // nothing more.
        closeTablesFrom(0);
    } else {
        ensureTableContext();
    }
    applyBlockFormat();
    cursor_.endEditBlock();
    result_.ok = true;
    return result_;
}

void Reader::controlWord(const RtfToken& t)
{
    const bool ignorable = ignorableNext_;
    ignorableNext_ = false;
    if (skipChars_ > 0) {  // a control word counts as one of the characters after \uN
        --skipChars_;
        return;
    }
    GroupState& s = state();
    if (s.dest == Dest::Skip)
        return;
    const RtfControlWord* w = findControlWord(t.bytes);
    if (s.dest == Dest::NestedRow) {
        // Only the row mark counts: a nested table takes its columns from
        // its cells, which come before these row properties.
        if (w && w->kind == RtfKind::Special && w->value == SpecialNestedRow)
            nestedRow();
        return;
    }
    if (!w || (ignorable && w->kind != RtfKind::Destination)) {
        if (ignorable)
            s.dest = Dest::Skip;  // an unknown {\*\destination}
        return;
    }
    const int p = t.parameter;
    const bool on = !t.hasParameter || p != 0;
    switch (w->kind) {
    case RtfKind::Destination: beginDestination(w->value); break;
    case RtfKind::CharFlag:
        switch (w->value) {
        case FlagBold: s.ch.bold = on; break;
        case FlagItalic: s.ch.italic = on; break;
        case FlagStrike: s.ch.strike = on; break;
        case FlagHidden: s.ch.hidden = on; break;
        case FlagProtect: s.ch.protect = on; break;
        case FlagUnderline: s.ch.underline = on ? 1 : 0; break;
        case FlagDoubleUnderline: s.ch.underline = on ? 2 : 0; break;
        case FlagNoUnderline: s.ch.underline = 0; break;
        case FlagSuper: s.ch.vertical = on ? 1 : 0; break;
        case FlagSub: s.ch.vertical = on ? 2 : 0; break;
        case FlagNoSuperSub: s.ch.vertical = 0; break;
        case FlagShadow: s.ch.shadow = on; break;
        }
        break;
    case RtfKind::CharValue:
        switch (w->value) {
        case ValueFontSize: s.ch.halfPoints = t.hasParameter ? qBound(2, p, 3276) : 24; break;
        case ValueFont:
            if (s.dest == Dest::FontTable) {
                fontInTable_ = p;
                nameBytes_.clear();
            } else {
                s.ch.font = p;
            }
            break;
        case ValueForeground: s.ch.foreground = p; break;
        case ValueBackground: s.ch.background = p; break;
        case ValueUnicodeSkip: s.unicodeSkip = qBound(0, p, 16); break;
        }
        break;
    case RtfKind::ParaFlag:
        switch (w->value) {
        case ParaReset: {
            // \pard does not leave the table; \intbl follows it in every row.
            s.para = ParaState{};
            break;
        }
        case ParaLeft:
        case ParaCenter:
        case ParaRight:
        case ParaJustify: s.para.align = w->value; break;
        case ParaInTable: s.para.inTable = true; break;
        case TabCenter: s.para.nextTab = QTextOption::CenterTab; break;
        case TabRight: s.para.nextTab = QTextOption::RightTab; break;
        case TabDecimal: s.para.nextTab = QTextOption::DelimiterTab; break;
        }
        break;
    case RtfKind::ParaValue: {
        const int twips = clampTwips(p);
        switch (w->value) {
        case ParaLeftIndent: s.para.left = twips; break;
        case ParaRightIndent: s.para.right = twips; break;
        case ParaFirstIndent: s.para.first = twips; break;
        case ParaSpaceBefore: s.para.before = twips; break;
        case ParaSpaceAfter: s.para.after = twips; break;
        case ParaLineSpacing: s.para.lineSpacing = twips; break;
        case ParaLineMultiple: s.para.lineMultiple = p != 0; break;
        case ParaTabStop:
            if (s.para.tabs.size() < 64) {
                QTextOption::Tab tab(twipsToPixels(qMax(0, twips)), s.para.nextTab);
                if (tab.type == QTextOption::DelimiterTab)
                    tab.delimiter = QLatin1Char('.');
                s.para.tabs.append(tab);
            }
            s.para.nextTab = QTextOption::LeftTab;
            break;
        case ParaListOverride:
            if (!s.para.listStyle)
                s.para.listStyle = QTextListFormat::ListDisc;
            break;
        case ParaListLevel: s.para.listLevel = qBound(0, p, 8); break;
        case ParaNesting: s.para.nesting = qBound(0, p, kMaxTableDepth); break;
        }
        break;
    }
    case RtfKind::Character: addString(QString(QChar(char16_t(w->value)))); break;
    case RtfKind::Numbering: {
        // {\*\pn ...} describes the paragraph that holds it: write to the
        // nearest enclosing group outside the numbering destination.
        ParaState* para = nullptr;
        for (qsizetype i = stack_.size() - 1; i >= 1 && !para; --i)
            if (stack_[i].dest != Dest::Numbering)
                para = &stack_[i].para;
        if (!para)
            break;
        switch (w->value) {
        case NumBullet: para->listStyle = QTextListFormat::ListDisc; break;
        case NumBody:
        case NumContinue:
            if (!para->listStyle)
                para->listStyle = QTextListFormat::ListDecimal;
            break;
        case NumDecimal: para->listStyle = QTextListFormat::ListDecimal; break;
        case NumUpperLetter: para->listStyle = QTextListFormat::ListUpperAlpha; break;
        case NumLowerLetter: para->listStyle = QTextListFormat::ListLowerAlpha; break;
        case NumUpperRoman: para->listStyle = QTextListFormat::ListUpperRoman; break;
        case NumLowerRoman: para->listStyle = QTextListFormat::ListLowerRoman; break;
        }
        break;
    }
    case RtfKind::Picture: {
        if (s.dest != Dest::Picture)
            break;
        PictureState& pic = s.picture;
        switch (w->value) {
        case PicPng: pic.kind = PictureKind::Png; break;
        case PicJpeg: pic.kind = PictureKind::Jpeg; break;
        case PicDib: pic.kind = PictureKind::Dib; break;
        case PicWindowsBitmap:
        case PicMetafile: pic.kind = PictureKind::Unsupported; break;
        case PicWidth: pic.width = qBound(0, p, 100000); break;
        case PicHeight: pic.height = qBound(0, p, 100000); break;
        case PicGoalWidth: pic.goalWidth = clampTwips(p); break;
        case PicGoalHeight: pic.goalHeight = clampTwips(p); break;
        case PicScaleX: pic.scaleX = qBound(1, p, 1000); break;
        case PicScaleY: pic.scaleY = qBound(1, p, 1000); break;
        }
        break;
    }
    case RtfKind::DocCodePage: documentCodePage_ = w->value; break;
    case RtfKind::Special:
        switch (w->value) {
        case SpecialPar:
            if (s.dest == Dest::Text)
                endParagraph();
            break;
        case SpecialLine: addString(QString(QChar::LineSeparator)); break;
        case SpecialTab: addString(QStringLiteral("\t")); break;
        case SpecialPlain: {
            const int field = s.ch.field;
            s.ch = CharState{};
            s.ch.font = defaultFont_;
            s.ch.field = field;  // \plain resets formatting, not the field the text belongs to
            break;
        }
        case SpecialUnicode: unicodeChar(p); break;
        case SpecialRowDefaults: cellEdges_.clear(); break;
        case SpecialCellEdge:
            if (cellEdges_.size() < options_.maxTableColumns)
                cellEdges_.append(clampTwips(p));
            break;
        case SpecialCell:
            if (s.dest == Dest::Text)
                tableCell();
            break;
        case SpecialRow:
            if (s.dest == Dest::Text && !tables_.isEmpty()) {
                flushRun();
                tables_[0].rowPending = true;
                tables_[0].cellPending = false;
            }
            break;
        case SpecialNestedCell:
            if (s.dest == Dest::Text)
                nestedCell();
            break;
        case SpecialNestedRow:
            if (s.dest == Dest::Text)
                nestedRow();
            break;
        case SpecialRed:
            red_ = qBound(0, p, 255);
            colorSet_ = true;
            break;
        case SpecialGreen:
            green_ = qBound(0, p, 255);
            colorSet_ = true;
            break;
        case SpecialBlue:
            blue_ = qBound(0, p, 255);
            colorSet_ = true;
            break;
        case SpecialCharset:
            if (s.dest == Dest::FontTable && fontInTable_ >= 0 && fonts_.size() < 4096)
                fonts_[fontInTable_].charsetCodePage = codePageOfCharset(p);
            break;
        case SpecialFontCodePage:
            if (s.dest == Dest::FontTable && fontInTable_ >= 0 && fonts_.size() < 4096 && p > 0 && p < 65536)
                fonts_[fontInTable_].codePage = p;
            break;
        case SpecialDefaultFont:
            defaultFont_ = p;
            s.ch.font = p;
            break;
        case SpecialCodePage:
            if (p > 0 && p < 65536)
                documentCodePage_ = p;
            break;
        }
        break;
    }
}

void Reader::controlSymbol(char symbol)
{
    if (skipChars_ > 0) {
        --skipChars_;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        const char c[1] = {symbol};
        text(QByteArrayView(c, 1));
        break;
    }
    case '~': addString(QString(QChar(0x00A0))); break;
    case '-': addString(QString(QChar(0x00AD))); break;
    case '_': addString(QString(QChar(0x2011))); break;
    case '\t': addString(QStringLiteral("\t")); break;
    case '\n':
        if (state().dest == Dest::Text)
            endParagraph();
        break;
    default: break;  // \: \| and others: index and formula marks we do not show
    }
}

void Reader::text(QByteArrayView bytes)
{
    if (skipChars_ > 0) {
        const qsizetype n = qMin<qsizetype>(skipChars_, bytes.size());
        skipChars_ -= int(n);
        bytes = bytes.sliced(n);
        if (bytes.isEmpty())
            return;
    }
    GroupState& s = state();
    switch (s.dest) {
    case Dest::Text: addBytes(bytes); break;
    case Dest::FontTable:
        for (char c : bytes) {
            if (c == ';') {
                if (fontInTable_ >= 0 && fonts_.size() < 4096)
                    fonts_[fontInTable_].name = decodeName(nameBytes_, fontInTable_);
                nameBytes_.clear();
            } else {
                appendCapped(nameBytes_, QByteArrayView(&c, 1));
            }
        }
        break;
    case Dest::ColorTable:
        for (char c : bytes) {
            if (c != ';')
                continue;
            // An entry without colour words is the "automatic" colour.
            if (colors_.size() < 4096)
                colors_.append(colorSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colorSet_ = false;
        }
        break;
    case Dest::Picture:
        for (char c : bytes) {
            int v = -1;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            if (v < 0)
                continue;
            if (pictureNibble_ < 0) {
                pictureNibble_ = v;
            } else {
                const char b = char(pictureNibble_ * 16 + v);
                pictureNibble_ = -1;
                appendCapped(pictureBytes_, QByteArrayView(&b, 1));
            }
        }
        break;
    case Dest::FieldInstruction: appendInstruction(codePage(documentCodePage_).decode(bytes)); break;
    case Dest::Bookmark: appendCapped(nameBytes_, bytes); break;
    case Dest::Numbering:
    case Dest::NestedRow:
    case Dest::Skip: break;
    }
}

void Reader::hexByte(unsigned char byte)
{
    if (skipChars_ > 0) {
        --skipChars_;
        return;
    }
    const char c = char(byte);
    const Dest d = state().dest;
    if (d == Dest::Text) {
        addBytes(QByteArrayView(&c, 1));
    } else if (d == Dest::FontTable || d == Dest::Bookmark) {
        text(QByteArrayView(&c, 1));
    } else if (d == Dest::FieldInstruction) {
        text(QByteArrayView(&c, 1));
    }
}

void Reader::unicodeChar(int code)
{
    // \uN is a signed 16-bit number; surrogate pairs arrive as two words.
    const char16_t unit = char16_t(code < 0 ? code + 65536 : code);
    const Dest d = state().dest;
    // A control character is not text; its fallback is skipped all the same.
    if (!isControl(QChar(unit))) {
        if (d == Dest::Text)
            addString(QString(QChar(unit)));
        else if (d == Dest::FieldInstruction)
            appendInstruction(QString(QChar(unit)));
    }
    skipChars_ = state().unicodeSkip;
}

void Reader::beginDestination(int dest)
{
    GroupState& s = state();
    if (s.dest != Dest::Text) {
        // Only text may hold destinations; inside tables and instructions
        // they are dropped.
        s.dest = Dest::Skip;
        return;
    }
    switch (dest) {
    case DestFontTable:
        s.dest = Dest::FontTable;
        fontInTable_ = -1;
        nameBytes_.clear();
        break;
    case DestColorTable:
        s.dest = Dest::ColorTable;
        colors_.clear();
        colorSet_ = false;
        break;
    case DestPicture:
        flushRun();
        s.dest = Dest::Picture;
        s.picture = PictureState{};
        pictureBytes_.clear();
        pictureNibble_ = -1;
        break;
    case DestField:
        if (fields_.size() < 100000) {
            fields_.append(FieldInfo{});
            s.fieldGroup = int(fields_.size() - 1);
        } else {
            s.fieldGroup = 0;
        }
        break;
    case DestFieldInstruction: s.dest = Dest::FieldInstruction; break;
    case DestFieldResult:
        if (s.fieldGroup > 0) {
            fields_[s.fieldGroup].instruction = wellFormed(fields_[s.fieldGroup].instruction.simplified());
            s.ch.field = s.fieldGroup;
        }
        break;
    case DestNumbering: s.dest = Dest::Numbering; break;
    case DestBookmarkStart:
    case DestBookmarkEnd:
        s.dest = Dest::Bookmark;
        s.bookmarkEnd = dest == DestBookmarkEnd;
        nameBytes_.clear();
        break;
    case DestPassThrough: break;
    case DestNestedRow: s.dest = Dest::NestedRow; break;
    default: s.dest = Dest::Skip; break;
    }
}

void Reader::endGroup()
{
    const GroupState& s = stack_.back();
    const GroupState& parent = stack_[stack_.size() - 2];
    if (s.dest == parent.dest)
        return;
    switch (s.dest) {
    case Dest::Picture: finishPicture(); break;
    case Dest::FontTable:
        if (fontInTable_ >= 0 && !nameBytes_.isEmpty() && fonts_.size() < 4096)
            fonts_[fontInTable_].name = decodeName(nameBytes_, fontInTable_);
        nameBytes_.clear();
        break;
    case Dest::Bookmark: addBookmark(s.bookmarkEnd); break;
    default: break;
    }
}

// ---- text into the document ----

void Reader::addBytes(QByteArrayView bytes)
{
    syncRun();
    const int cp = codePageOfFont(state().ch.font);
    if (!pendingBytes_.isEmpty() && cp != pendingCodePage_)
        flushBytes();
    pendingCodePage_ = cp;
    pendingBytes_.append(bytes.data(), bytes.size());
}

void Reader::addString(const QString& s)
{
    if (state().dest == Dest::FieldInstruction) {
        appendInstruction(s);
        return;
    }
    if (state().dest != Dest::Text)
        return;
    syncRun();
    flushBytes();
    pendingText_ += s;
}

void Reader::syncRun()
{
    if (pendingValid_ && !(pendingChar_ == state().ch))
        flushRun();
    if (!pendingValid_) {
        pendingChar_ = state().ch;
        pendingValid_ = true;
    }
}

void Reader::flushBytes()
{
    if (pendingBytes_.isEmpty())
        return;
    QString text = codePage(pendingCodePage_).decode(pendingBytes_);
    text.removeIf(isControl);
    pendingText_ += text;
    pendingBytes_.clear();
}

void Reader::flushRun()
{
    flushBytes();
    if (!pendingText_.isEmpty())
        insertRun(pendingText_, pendingChar_);
    pendingText_.clear();
    pendingValid_ = false;
}

// A document alternates between a few character states (plain, bold, a link
// ...): their formats are kept and reused while what they were made of (the
// font's name, the colours, the field's instruction) is unchanged, instead of
// being built property by property for every run.
const QTextCharFormat& Reader::cachedCharFormat(const CharState& ch)
{
    const auto font = fonts_.constFind(ch.font);
    const QString fontName = font != fonts_.cend() ? font->name : QString();
    const auto colour = [this](int index) {
        return index > 0 && index < colors_.size() ? colors_[index] : QColor();
    };
    const QColor foreground = colour(ch.foreground), background = colour(ch.background);
    const QString instruction = ch.field > 0 && ch.field < fields_.size() ? fields_[ch.field].instruction : QString();
    const auto it = formats_.find(ch);
    if (it != formats_.end() && it->fontName == fontName && it->foreground == foreground &&
        it->background == background && it->instruction == instruction)
        return it->format;
    if (formats_.size() >= 1024)
        formats_.clear();  // a document of very many states: start over
    return formats_.insert(ch, FormatEntry{fontName, foreground, background, instruction, charFormat(ch)})->format;
}

QTextCharFormat Reader::charFormat(const CharState& ch) const
{
    QTextCharFormat f;
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontStrikeOut(ch.strike);
    f.setFontUnderline(ch.underline != 0);
    if (ch.underline == 2)
        f.setProperty(DoubleUnderline, true);
    if (ch.protect)
        f.setProperty(ProtectedText, true);
    if (ch.vertical == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (ch.vertical == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    f.setFontPointSize(ch.halfPoints / 2.0);
    const auto font = fonts_.constFind(ch.font);
    if (font != fonts_.cend() && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    if (ch.foreground > 0 && ch.foreground < colors_.size() && colors_[ch.foreground].isValid())
        f.setForeground(colors_[ch.foreground]);
    if (ch.background > 0 && ch.background < colors_.size() && colors_[ch.background].isValid())
        f.setBackground(colors_[ch.background]);
    if (ch.field > 0 && ch.field < fields_.size())
        applyField(f, fields_[ch.field].instruction, ch.field);
    return f;
}

void Reader::insertRun(const QString& run, const CharState& ch)
{
    ensureTableContext();
    QTextCharFormat f = cachedCharFormat(ch);
    const QString text = wellFormed(run);
    // Shadowed text inside a bookmark is the placeholder the caret-code
    // converter writes there ("<B>"): it is bookmark text, which the
    // display hides. Shadowed text elsewhere stays visible.
    if (ch.shadow && openBookmarks_ > 0 && !ch.hidden) {
        f.setObjectType(HiddenTextObject);
        f.setProperty(HiddenText, text);
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
        lastRunDouble_ = false;
        return;
    }
    if (ch.hidden) {
        const int at = cursor_.position();
        f.setObjectType(HiddenTextObject);
        f.setProperty(HiddenText, text);
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
        // Double-underlined text followed by hidden text is a hyperlink whose
        // target is the hidden text.
        if (lastRunDouble_ && lastRunEnd_ == at && linkStart_ < at) {
            QTextCursor link(&doc_);
            link.setPosition(linkStart_);
            link.setPosition(at, QTextCursor::KeepAnchor);
            QTextCharFormat anchor;
            anchor.setAnchor(true);
            anchor.setAnchorHref(text);
            link.mergeCharFormat(anchor);
        }
        lastRunDouble_ = false;
        return;
    }
    const int at = cursor_.position();
    const bool isDouble = ch.underline == 2 && ch.field == 0;
    // A link's text may be several runs (a bold word inside it).
    if (!(isDouble && lastRunDouble_ && lastRunEnd_ == at))
        linkStart_ = at;
    cursor_.insertText(text, f);
    lastRunEnd_ = cursor_.position();
    lastRunDouble_ = isDouble;
}

void Reader::endParagraph()
{
    flushRun();
    ensureTableContext();
    applyBlockFormat();
    cursor_.insertBlock();
    lastRunDouble_ = false;
}

void Reader::applyBlockFormat()
{
    const ParaState& p = state().para;
    QTextBlockFormat bf;
    static constexpr Qt::Alignment kAlign[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    bf.setAlignment(kAlign[qBound(0, p.align - ParaLeft, 3)]);
    if (p.left)
        bf.setLeftMargin(twipsToPixels(p.left));
    if (p.right)
        bf.setRightMargin(twipsToPixels(p.right));
    if (p.first)
        bf.setTextIndent(twipsToPixels(p.first));
    if (p.before)
        bf.setTopMargin(twipsToPixels(p.before));
    if (p.after)
        bf.setBottomMargin(twipsToPixels(p.after));
    if (p.lineSpacing)
        applyLineSpacing(bf, p.lineSpacing, p.lineMultiple);
    if (!p.tabs.isEmpty())
        bf.setTabPositions(p.tabs);
    cursor_.setBlockFormat(bf);
    // A new block inherits the list of the block it was split from; it stays
    // only when its own paragraph asks for the same list.
    QTextBlock block = cursor_.block();
    auto matches = [&](QTextList* l) {
        return l && p.listStyle && l->format().style() == p.listStyle && l->format().indent() == p.listLevel + 1;
    };
    if (QTextList* current = block.textList(); current && !matches(current))
        current->remove(block);
    if (p.listStyle && !block.textList()) {
        QTextList* previous = block.previous().isValid() ? block.previous().textList() : nullptr;
        if (matches(previous)) {
            previous->add(block);
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(p.listStyle));
            lf.setIndent(p.listLevel + 1);
            cursor_.createList(lf);
        }
    }
}

bool Reader::takeCells(qint64 cells)
{
    if (cellsUsed_ + cells <= options_.maxTableCells) {
        cellsUsed_ += cells;
        return true;
    }
    warn(QStringLiteral("tables beyond %1 cells were read as paragraphs").arg(options_.maxTableCells));
    tablesDisabled_ = true;
    closeTablesFrom(0);
    return false;
}

int Reader::tableDepth() const
{
    const ParaState& p = stack_.back().para;
    if (tablesDisabled_ || (!p.inTable && p.nesting <= 0))
        return 0;
    return qBound(1, p.nesting, kMaxTableDepth);
}

void Reader::ensureTableContext()
{
    const int depth = tableDepth();
    closeTablesFrom(depth);
    for (int level = 0; level < depth; ++level) {
        if (level == tables_.size())
            openTable(level);
        else if (tables_[level].rowPending || tables_[level].cellPending)
            enterNextCell(level);
        if (level >= tables_.size())
            return;  // the cell cap was reached
    }
}

void Reader::openTable(int level)
{
    // The document's own table has its cell edges before its cells; a
    // nested table's row properties come after its cells, so it starts
    // with one column and grows.
    const QList<int> edges = level == 0 ? cellEdges_ : QList<int>{};
    const int columns = int(qBound(qsizetype(1), edges.size(), qsizetype(options_.maxTableColumns)));
    if (!takeCells(columns))
        return;
    QTextTableFormat tf;
    tf.setBorder(1);
    tf.setCellPadding(2);
    tf.setCellSpacing(0);
    QList<QTextLength> widths;
    for (int i = 0, previous = 0; i < edges.size() && i < columns; ++i) {
        widths.append(QTextLength(QTextLength::FixedLength, twipsToPixels(qMax(1, edges[i] - previous))));
        previous = edges[i];
    }
    if (widths.size() == columns)
        tf.setColumnWidthConstraints(widths);
    TableLevel t;
    t.table = cursor_.insertTable(1, columns, tf);
    tables_.append(t);
}

void Reader::enterNextCell(int level)
{
    closeTablesFrom(level + 1);  // what was nested in the cell that ended
    TableLevel& t = tables_[level];
    QTextTable* table = t.table;
    const qsizetype edges = level == 0 ? cellEdges_.size() : 0;
    if (t.rowPending) {
        t.rowPending = false;
        t.cellPending = false;
        const qint64 wanted = qMax<qint64>(table->columns(), qMin<qsizetype>(edges, options_.maxTableColumns));
        if (!takeCells(wanted + qint64(table->rows()) * (wanted - table->columns())))
            return;
        if (edges > table->columns())
            table->appendColumns(int(qMin<qsizetype>(edges, options_.maxTableColumns)) - table->columns());
        table->appendRows(1);
        ++t.row;
        t.column = 0;
        cursor_ = table->cellAt(t.row, 0).firstCursorPosition();
        return;
    }
    t.cellPending = false;
    if (t.column + 1 >= table->columns()) {
        if (table->columns() >= options_.maxTableColumns) {
            // Cells beyond the cap run on in the last cell.
            cursor_.insertText(QStringLiteral(" "));
            return;
        }
        if (!takeCells(table->rows()))
            return;
        table->appendColumns(1);
    }
    ++t.column;
    cursor_ = table->cellAt(t.row, t.column).firstCursorPosition();
}

void Reader::closeTablesFrom(int level)
{
    if (level >= tables_.size())
        return;
    if (level == 0)
        cursor_.movePosition(QTextCursor::End);
    else  // the paragraph after the nested table, still in the outer cell
        cursor_.setPosition(tables_[level].table->lastPosition() + 1);
    tables_.resize(level);
}

void Reader::tableCell()
{
    flushRun();
    const ParaState& p = state().para;
    if (!p.inTable && p.nesting <= 0)
        return;  // \cell outside a table row means nothing
    if (tablesDisabled_) {
        addString(QStringLiteral("\t"));  // cells of a table past the cap stay apart
        return;
    }
    ensureTableContext();
    applyBlockFormat();
    // The next cell is entered when something arrives for it, so that the
    // last \cell of a row adds no column.
    if (!tables_.isEmpty())
        tables_[0].cellPending = true;
}

void Reader::nestedCell()
{
    flushRun();
    const int depth = tableDepth();
    if (depth < 2) {
        // A nested cell without its nesting level (or past the cell cap):
        // its cells stay apart in the cell that holds them.
        addString(QStringLiteral("\t"));
        return;
    }
    ensureTableContext();
    applyBlockFormat();
    if (tables_.size() >= depth)
        tables_[depth - 1].cellPending = true;
}

void Reader::nestedRow()
{
    flushRun();
    const int depth = tableDepth();
    if (depth < 2) {
        endParagraph();
        return;
    }
    if (tables_.size() >= depth) {
        tables_[depth - 1].rowPending = true;
        tables_[depth - 1].cellPending = false;
    }
}

void Reader::finishPicture()
{
    const PictureState& pic = state().picture;
    QByteArray data = std::move(pictureBytes_);
    pictureBytes_.clear();
    if (pic.kind == PictureKind::None || pic.kind == PictureKind::Unsupported) {
        warn(QStringLiteral("a picture in an unsupported format was dropped"));
        return;
    }
    if (data.size() >= options_.maxPictureBytes || pictureTotal_ + data.size() > options_.maxTotalPictureBytes) {
        warn(QStringLiteral("a picture larger than the limit was dropped"));
        return;
    }
    QString error;
    const QImage image = decodePicture(data, pic.kind, options_.picture, &error);
    if (image.isNull()) {
        warn(QStringLiteral("a picture was dropped: %1").arg(error));
        return;
    }
    pictureTotal_ += data.size();
    ensureTableContext();
    const QString name = QStringLiteral("%1:%2").arg(QLatin1String(kPictureScheme)).arg(++pictureCount_);
    doc_.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // The displayed size is the goal size in twips, scaled; without one the
    // picture's own pixels.
    const qreal w = pic.goalWidth > 0 ? twipsToPixels(pic.goalWidth) : image.width();
    const qreal h = pic.goalHeight > 0 ? twipsToPixels(pic.goalHeight) : image.height();
    f.setWidth(w * pic.scaleX / 100.0);
    f.setHeight(h * pic.scaleY / 100.0);
    f.setProperty(PictureData, data);
    f.setProperty(PictureFormat, pictureKindName(pic.kind));
    cursor_.insertImage(f);
    lastRunDouble_ = false;
}

void Reader::addBookmark(bool end)
{
    const QString name = decodeName(nameBytes_, -1).trimmed();
    nameBytes_.clear();
    if (name.isEmpty())
        return;
    flushRun();
    ensureTableContext();
    QTextCharFormat f;
    f.setObjectType(BookmarkObject);
    f.setProperty(BookmarkName, name);
    if (end)
        f.setProperty(BookmarkEnd, true);
    openBookmarks_ = end ? qMax(0, openBookmarks_ - 1) : openBookmarks_ + 1;
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), f);
    lastRunDouble_ = false;
}

// ---- code pages ----

const CodePage& Reader::codePage(int number)
{
    auto it = codePages_.find(number);
    if (it == codePages_.end()) {
        CodePage page = number == 1252 ? CodePage() : CodePage(QString::number(number));
        for (const auto& sub : kCodecSubstitutes) {
            if (page.ok() || sub.codePage != number)
                continue;
            page = CodePage(QString::fromLatin1(sub.codec));
            if (page.ok() && !sub.exact)
                warn(QStringLiteral("code page %1 is not available; %2 was used").arg(number).arg(page.name()));
        }
        if (!page.ok())
            warn(QStringLiteral("code page %1 is not available; Windows-1252 was used").arg(number));
        it = codePages_.insert(number, page);
    }
    return *it;
}

int Reader::codePageOfFont(int font) const
{
    const auto it = fonts_.constFind(font);
    if (it != fonts_.cend() && it->codePage > 0)
        return it->codePage;
    if (it != fonts_.cend() && it->charsetCodePage > 0)
        return it->charsetCodePage;
    return documentCodePage_;
}

QString Reader::decodeName(const QByteArray& bytes, int font)
{
    return codePage(codePageOfFont(font)).decode(bytes).trimmed();
}

void Reader::appendCapped(QByteArray& buffer, QByteArrayView bytes) const
{
    const qsizetype cap = &buffer == &pictureBytes_ ? options_.maxPictureBytes : options_.maxNameLength;
    const qsizetype room = cap - buffer.size();
    if (room > 0)
        buffer.append(bytes.data(), qMin(room, bytes.size()));
}

}  // namespace

bool looksLikeRtf(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

RtfReadResult readRtf(QByteArrayView rtf, QTextDocument& document, const RtfReadOptions& options)
{
    if (!looksLikeRtf(rtf)) {
        RtfReadResult r;
        r.error = QStringLiteral("not RTF: the text does not start with {\\rtf");
        return r;
    }
    // Loading is no edit: with undo on, every insertion would also be kept as
    // an undo command (about a third of the time of a large document) and the
    // whole load would be one step a user could undo. Clearing the document
    // forgets its undo history either way.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    Reader reader(document, options);
    RtfReadResult result = reader.run(rtf);
    document.setUndoRedoEnabled(undo);
    return result;
}

}  // namespace tavrin::richtext
