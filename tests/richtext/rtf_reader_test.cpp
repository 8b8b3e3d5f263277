// What the RTF reader makes of each construct: character formats, code
// pages and escapes, skipped destinations, paragraphs, lists, tables,
// pictures, fields, hidden text and bookmarks.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include "richtext/rich_text_format.h"
#include "richtext/rtf_reader.h"
#include "richtext_fixtures.h"

namespace {

using namespace tavrin::richtext;
using tavrin::test::describe;
using tavrin::test::readDocument;

// One row of a table-driven reader test: the name labels the generated test and any failure, and
// the RTF is the input. In the expected value, "|" separates runs and braces after a run's text
// hold its formats, as in "b{b}".
struct Case {
    const char* name;
    const char* rtf;
    const char* expected;  // describe() of the result, UTF-8
};

const Case kRuns[] = {
    {"plain", R"({\rtf1 Hello})", "Hello"},
    {"bold and italic toggle", R"({\rtf1 a\b b\b0 c\i d\i0})", "a|b{b}|c|d{i}"},
    {"underlines", R"({\rtf1 \ul u\ulnone n\uldb d\ul0 x})", "u{u}|n|d{uu}|x"},
    {"groups restore formatting", R"({\rtf1 a{\b b}c})", "a|b{b}|c"},
    {"fonts and sizes", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\froman Times New Roman;}}\f0\fs20 a\f1\fs32 b})",
     "a{fs20 f:Arial}|b{fs32 f:Times New Roman}"},
    {"font table without inner groups", R"({\rtf1{\fonttbl\f0\fswiss Arial;\f1 Courier;}\f1 x})", "x{f:Courier}"},
    {"default font", R"({\rtf1\deff1{\fonttbl{\f0 Arial;}{\f1 Courier;}}x})", "x{f:Courier}"},
    {"a space after a group is text", R"({\rtf1{\b a} b})", "a{b}| b"},
    {"colours", R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 r\cf2\cb1 x\cf0 d})",
     "r{c:#ff0000}|x{c:#0000ff bg:#ff0000}|d{bg:#ff0000}"},
    // The reader keeps the formats it made; a colour table read again still
    // gives a state it has seen before its new colours.
    {"a colour table read again",
     R"({\rtf1{\colortbl;\red255\green0\blue0;}\cf1 a\b c\b0{\colortbl;\red0\green0\blue255;}\cf1 d})",
     "a{c:#ff0000}|c{b c:#0000ff}|d{c:#0000ff}"},
    {"colour index outside the table", R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf7 x})", "x"},
    {"plain resets", R"({\rtf1 \b\i\fs40 x\plain y})", "x{b i fs40}|y"},
    {"vertical, strike, protect", R"({\rtf1 \super a\nosupersub\sub b\sub0\strike c\strike0\protect d})",
     "a{sup}|b{sub}|c{s}|d{prot}"},
    {"paragraphs and line breaks", R"({\rtf1 one\par two\line three})", "one\ntwo\u2028three"},
    {"backslash before a line end is a paragraph", "{\\rtf1 one\\\ntwo}", "one\ntwo"},
    {"line ends in the source are nothing", "{\\rtf1 on\r\ne}", "one"},
    {"special characters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\{\}\\\tab.})",
     "—–•‘’“”\u00A0{}\\\t."},
    {"Windows-1252 bytes", R"({\rtf1\ansi caf\'e9 \'80\'93})", "café €“"},
    {"another code page", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})", "При"},
    {"font character set", R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}}\f1 \'b9\f0 \'b9})",
     "ą{f:Arial CE}|¹{f:Arial}"},
    {"unicode with its fallback", R"({\rtf1 \u8364?x})", "€x"},
    {"unicode with two fallback characters", R"({\rtf1\uc2 \u8364??x})", "€x"},
    {"negative unicode", R"({\rtf1 \u-4064?})", "\uF020"},
    {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", "😀"},
    {"fallback given as hex byte", R"({\rtf1 \u8364\'80x})", "€x"},
    {"fallback given as control word", R"({\rtf1 \u8364\bullet x})", "€x"},
    {"skip count is scoped to its group", R"({\rtf1 {\uc2\u8364 ab}\u8364 cd})", "€€d"},
    {"a group end stops the skip", R"({\rtf1 {\u8364}x})", "€x"},
    {"unknown words are skipped", R"({\rtf1 a\foo b\bar12 c})", "abc"},
    {"unknown ignorable destinations are skipped", R"({\rtf1 a{\*\unknown skip {nested} me}b{\*\generator x;}c})",
     "abc"},
    {"known destinations without text", R"({\rtf1{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}}x})", "x"},
    {"number text of lists is skipped", R"({\rtf1{\pntext\'b7\tab}x{\listtext 1.}})", "x"},
    {"alternative picture is skipped", R"({\rtf1{\*\nonshppict{\pict\wmetafile8 0102}}x})", "x"},
    {"hyperlink field", R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.org/"}{\fldrslt \ul click}} after})",
     "click{u link:http://x.org/}| after"},
    {"hyperlink to a bookmark", R"({\rtf1 {\field{\*\fldinst {HYPERLINK \\l "Intro"}}{\fldrslt go}}})",
     "go{link:#Intro}"},
    {"merge field", R"({\rtf1 {\field{\*\fldinst MERGEFIELD "[NAME]"}{\fldrslt 12}}})", "12{field:[NAME]}"},
    {"plain inside a field result keeps the field",
     R"({\rtf1 {\field{\*\fldinst HYPERLINK x}{\fldrslt \b a\plain b}}})", "a{b link:x}|b{link:x}"},
    {"double underline then hidden text is a link", R"({\rtf1 \uldb More\v GotoPage "Two"\'b6x\plain  end})",
     "More{uu link:GotoPage \"Two\"¶x}|{h:GotoPage \"Two\"¶x uu}| end"},
    {"hidden text alone", R"({\rtf1 a{\v secret}b})", "a|{h:secret}|b"},
    {"bookmarks", R"({\rtf1 a{\*\bkmkstart Intro}b{\*\bkmkend Intro}c})", "a|{bm:Intro}|b|{bmend:Intro}|c"},
    // The ignorable mark only marks a destination that opens its group.
    {"ignorable mark inside a group marks nothing", R"({\rtf1\ansi {\b0\*\cs7 Hello}\par})", "Hello\n"},
    {"ignorable mark after text marks nothing", R"({\rtf1 {a\*\foo b}c})", "abc"},
    {"ignorable mark after spaces still opens its group", R"({\rtf1 a{ \*\foo skip}b})", "a b"},
    {"ignorable mark does not reach past its group", R"({\rtf1 {\*}\foo x})", "x"},
    // A font's own code page wins over its character set.
    {"font code page", R"({\rtf1\ansi{\fonttbl{\f0\fcharset0\cpg65001 F;}}\f0 caf\'c3\'a9 \'e2\'82\'ac})",
     "café €{f:F}"},
    {"font code page before the character set", R"({\rtf1{\fonttbl{\f0\cpg1251\fcharset0 F;}}\f0 \'cf\'f0})",
     "Пр{f:F}"},
    {"font code page decodes the font name", R"({\rtf1{\fonttbl{\f0\cpg65001 Caf\'c3\'a9;}}\f0 x})", "x{f:Café}"},
    {"font code page applies to its font only", R"({\rtf1{\fonttbl{\f0 A;}{\f1\cpg65001 U;}}\f1\'c3\'a9\f0\'c3\'a9})",
     "é{f:U}|Ã©{f:A}"},
    // Mac code pages, directly or by character set.
    {"Mac Japanese code page", R"({\rtf1\mac\ansicpg10001 \'82\'a0\'93\'fa})", "あ日"},
    {"Mac Roman character set", R"({\rtf1{\fonttbl{\f0\fcharset77 F;}}\f0 \'8e})", "é{f:F}"},
    {"Mac Japanese character set", R"({\rtf1{\fonttbl{\f0\fcharset78 F;}}\f0 \'82\'a0})", "あ{f:F}"},
    {"Mac Korean character set", R"({\rtf1{\fonttbl{\f0\fcharset79 F;}}\f0 \'b0\'a1})", "가{f:F}"},
    {"Mac simplified Chinese character set", R"({\rtf1{\fonttbl{\f0\fcharset80 F;}}\f0 \'d6\'d0})", "中{f:F}"},
    {"Mac traditional Chinese character set", R"({\rtf1{\fonttbl{\f0\fcharset81 F;}}\f0 \'a4\'a4})", "中{f:F}"},
    {"Mac Hebrew character set", R"({\rtf1{\fonttbl{\f0\fcharset83 F;}}\f0 \'e0})", "א{f:F}"},
    {"Mac Arabic character set", R"({\rtf1{\fonttbl{\f0\fcharset84 F;}}\f0 \'c7})", "ا{f:F}"},
    {"Mac Greek character set", R"({\rtf1{\fonttbl{\f0\fcharset85 F;}}\f0 \'e1})", "α{f:F}"},
    {"Mac Turkish character set", R"({\rtf1{\fonttbl{\f0\fcharset86 F;}}\f0 \'da})", "Ğ{f:F}"},
    {"Mac Thai character set", R"({\rtf1{\fonttbl{\f0\fcharset87 F;}}\f0 \'a1})", "ก{f:F}"},
    {"Mac Central European character set", R"({\rtf1{\fonttbl{\f0\fcharset88 F;}}\f0 \'81})", "Ā{f:F}"},
    {"Mac Cyrillic character set", R"({\rtf1{\fonttbl{\f0\fcharset89 F;}}\f0 \'80})", "А{f:F}"},
    // Control characters are not text; a tab byte is the tab \tab gives.
    {"control bytes are dropped", R"({\rtf1 a\'00b\'01c\'0d\'0ad\'1fe})", "abcde"},
    {"tab byte is a tab", R"({\rtf1 a\'09b})", "a\tb"},
    {"raw control bytes are dropped",
     "{\\rtf1 a\x01"
     "b\x1f"
     "c\x0b"
     "d\x09"
     "e}",
     "abcd\te"},
    {"control characters by number are dropped", R"({\rtf1 a\u0?b\u31?c\u9?d})", "abc\td"},
    // Destinations skipped wherever they appear, with the ignorable mark or without.
    {"list definition outside a list table",
     R"({\rtf1{\list\listtemplateid1{\listlevel{\leveltext\'02\'00.;}{\levelnumbers\'01;}}{\listname Bullets;}}x})",
     "x"},
    {"level text alone", R"({\rtf1 a{\leveltext\'01\u-3913 ?;}b})", "ab"},
    {"list name alone", R"({\rtf1 a{\listname L;}b})", "ab"},
    {"generator without the ignorable mark", R"({\rtf1{\generator Riched20 10.0.19041}x})", "x"},
    {"alternative font name", R"({\rtf1{\fonttbl{\f0 Arial{\falt Helvetica};}}\f0 x})", "x{f:Arial}"},
    {"fallback of nested tables", R"({\rtf1 x{\nonesttables\par y\tab z\par}})", "x"},
    // Halves of a surrogate pair that have no partner become U+FFFD.
    {"lone high surrogate", R"({\rtf1 a\u-10179?b})", "a\uFFFDb"},
    {"lone low surrogate", R"({\rtf1 a\u-8704?b})", "a\uFFFDb"},
    {"high surrogate before a pair", R"({\rtf1 \u-10179?\u-10179?\u-8704?})", "\uFFFD😀"},
    {"high surrogate ending a paragraph", R"({\rtf1 \u-10179?\par x})", "\uFFFD\nx"},
    {"halves split by a format change", R"({\rtf1 \u-10179?\b\u-8704?})", "\uFFFD|\uFFFD{b}"},
    {"lone surrogate in hidden text", R"({\rtf1 {\v \u-8704?}})", "{h:\uFFFD}"},
    {"lone surrogate in a link target", R"({\rtf1 {\field{\*\fldinst HYPERLINK "a\u-10179?"}{\fldrslt x}}})",
     "x{link:a\uFFFD}"},
};

// Failures name the case instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// An empty fixture that binds Case as the parameter type of the tests below.
class RunCase : public testing::TestWithParam<Case> {};

// Each case must read without error and must describe exactly as expected; the raw RTF goes to the
// output on a mismatch.
TEST_P(RunCase, GivesTheRuns)
{
    // Filled in by readDocument; ok reports whether the input was accepted as RTF.
    RtfReadResult r;
    auto doc = readDocument(GetParam().rtf, &r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(describe(*doc), QString::fromUtf8(GetParam().expected)) << GetParam().rtf;
}

// gtest only accepts letters, digits and underscores in parameter names, so every other byte
// becomes '_'. For example, "vertical, strike, protect" becomes "vertical__strike__protect". Two
// case names that differ only in punctuation would collide.
INSTANTIATE_TEST_SUITE_P(Reader, RunCase, testing::ValuesIn(kRuns), [](const auto& info) {
    std::string n = info.param.name;
    // The cast keeps isalnum defined for bytes above 127, which UTF-8 case names could contain.
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

// The inputs cover no input at all, text with no group, a misspelled header word and a header
// without its backslash; each must fail and carry a message.
TEST(RtfReader, RejectsWhatIsNotRtf)
{
    for (const char* text : {"", "hello", "{\\rtx1 a}", "{rtf1}"}) {
        RtfReadResult r;
        auto doc = readDocument(text, &r);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_FALSE(r.error.isEmpty());
    }
    // Leading spaces and a CR LF before the header still count as RTF.
    EXPECT_TRUE(looksLikeRtf("  \r\n{\\rtf1}"));
}

// A code page read through a near relative is reported; one read through
// another name of the same codec is not.
TEST(RtfReader, ReportsCodePagesReadAsAnother)
{
    // The warnings are joined with ';' and compared as one string, so order and count both matter.
    const struct {
        const char* rtf;
        const char* warning;  // empty: none
    } cases[] = {
        {R"({\rtf1\ansi\ansicpg10001 \'82\'a0})", "code page 10001 is not available; Shift_JIS was used"},
        {R"({\rtf1{\fonttbl{\f0\fcharset84 F;}}\f0 \'c7})", "code page 10004 is not available; ISO-8859-6 was used"},
        {R"({\rtf1{\fonttbl{\f0\cpg65001 F;}}\f0 \'c3\'a9})", ""},
        {R"({\rtf1\mac \'8e})", ""},
        {R"({\rtf1\ansicpg9999 \'8e})", "code page 9999 is not available; Windows-1252 was used"},
    };
    // The returned document is not used; only the warnings are checked.
    for (const auto& c : cases) {
        RtfReadResult r;
        readDocument(c.rtf, &r);
        EXPECT_EQ(r.warnings.join(QLatin1Char(';')), QString::fromUtf8(c.warning)) << c.rtf;
    }
}

// Reading into a document that already holds text must leave only the new content, not append to
// it.
TEST(RtfReader, ReplacesTheDocumentsContent)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("old text"));
    readRtf("{\\rtf1 new}", doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("new"));
}

// Loading is no edit: nothing of it can be undone, and the document's own
// undo setting is kept (on or off) for the edits after it.
TEST(RtfReader, LoadingLeavesNothingToUndo)
{
    // The loop runs with undo on and then off. After the load, one typed "x" may be undoable only
    // when undo was enabled.
    for (const bool undo : {true, false}) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(undo);
        doc.setPlainText(QStringLiteral("old text"));
        readRtf("{\\rtf1 new {\\b bold} text\\par second}", doc);
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("new bold text\nsecond")) << undo;
        EXPECT_FALSE(doc.isUndoAvailable()) << undo;
        EXPECT_EQ(doc.isUndoRedoEnabled(), undo);
        QTextCursor(&doc).insertText(QStringLiteral("x"));
        EXPECT_EQ(doc.isUndoAvailable(), undo);
    }
}

// Lengths come in twips and are expected in pixels at 15 twips each. \li1440 gives 96, \ri300
// gives 20, \fi-150 gives -10, \sb60 gives 4, \sa120 gives 8 and \tx720 gives 48. \sl360 with
// \slmult1 becomes a proportional height of 150, which is 360/240 as a percentage. \sl-300 with
// \slmult0 becomes a fixed height of 20, so the sign is not kept.
TEST(RtfReader, ParagraphFormats)
{
    auto doc =
        readDocument(R"({\rtf1 \qc\li1440\ri300\fi-150\sb60\sa120 a\par\pard\qr b\par\pard\qj\sl360\slmult1 c\par)"
                     R"(\pard\sl-300\slmult0 d\par\pard\tx720\tqc\tx2880\tqr\tx4320\tqdec\tx5000 e})");
    QTextBlock b = doc->begin();
    QTextBlockFormat f = b.blockFormat();
    // Only the horizontal bits of the alignment are compared, so other alignment flags the reader
    // may add do not matter.
    EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(f.leftMargin(), 96);
    EXPECT_DOUBLE_EQ(f.rightMargin(), 20);
    EXPECT_DOUBLE_EQ(f.textIndent(), -10);
    EXPECT_DOUBLE_EQ(f.topMargin(), 4);
    EXPECT_DOUBLE_EQ(f.bottomMargin(), 8);
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), 0) << "\\pard resets the indent";
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    EXPECT_EQ(b.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 150);
    b = b.next();
    EXPECT_EQ(b.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(b.blockFormat().lineHeight(), 20);
    b = b.next();
    // \tqc, \tqr and \tqdec each set the kind of the \tx that follows them; the first \tx has no
    // kind word and so is a left tab.
    const QList<QTextOption::Tab> tabs = b.blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 4);
    EXPECT_DOUBLE_EQ(tabs[0].position, 48);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_EQ(tabs[1].type, QTextOption::CenterTab);
    EXPECT_EQ(tabs[2].type, QTextOption::RightTab);
    EXPECT_EQ(tabs[3].type, QTextOption::DelimiterTab);
}

// Old-style \pn groups pick the list style: \pnlvlblt gives a disc, \pndec gives decimal and
// \pnucrm gives upper Roman. A bare \ls1 also yields a disc list. The \pntext groups hold the
// visible bullet and must not reach the block text.
TEST(RtfReader, BulletsAndNumbering)
{
    auto doc = readDocument(
        R"({\rtf1{\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}\li720 one\par{\pntext\'b7\tab}{\*\pn\pnlvlblt}\li720 two\par)"
        R"(\pard three\par{\*\pn\pnlvlbody\pndec}1st\par{\*\pn\pnlvlbody\pnucrm}I\par\pard\ls1 modern})");
    QTextBlock b = doc->begin();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(b.text(), QStringLiteral("one"));
    EXPECT_EQ(b.next().textList(), b.textList()) << "consecutive bullets form one list";
    b = b.next().next();
    EXPECT_EQ(b.text(), QStringLiteral("three"));
    EXPECT_EQ(b.textList(), nullptr) << "\\pard ends the list";
    b = b.next();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDecimal);
    b = b.next();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListUpperRoman);
    b = b.next();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.textList()->format().style(), QTextListFormat::ListDisc);
}

// Walks the blocks in document order and returns the table around the first block that lies in
// one, or null when no block does.
QTextTable* firstTable(QTextDocument& doc)
{
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (QTextTable* t = QTextCursor(b).currentTable())
            return t;
    return nullptr;
}

QString cellText(QTextTable* t, int r, int c)
{
    QTextCursor cur = t->cellAt(r, c).firstCursorPosition();
    cur.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cur.selectedText();
}

// \cellx gives each cell's right edge in twips. The widths are therefore 1440/15 = 96 and (4320 -
// 1440)/15 = 192. The \par inside the second cell makes a second paragraph there, not a new row.
TEST(RtfReader, SimpleTable)
{
    auto doc = readDocument(R"({\rtf1 before\par\trowd\cellx1440\cellx4320\intbl a\cell \b b\b0\par b2\cell\row)"
                            R"(\trowd\cellx1440\cellx4320\intbl c\cell d\cell\row\pard after})");
    QTextTable* t = firstTable(*doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 2);
    EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("a"));
    EXPECT_EQ(cellText(t, 0, 1), QStringLiteral("b\u2029b2"));
    EXPECT_EQ(cellText(t, 1, 0), QStringLiteral("c"));
    EXPECT_EQ(cellText(t, 1, 1), QStringLiteral("d"));
    const QList<QTextLength> widths = t->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 96);
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 192);
    EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("before"));
    EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("after"));
}

// A row with three \cellx after a row with one must grow the table to three columns. The test only
// looks at the last cell of the wider row.
TEST(RtfReader, TableRowsWithMoreCellsWidenTheTable)
{
    auto doc = readDocument(
        R"({\rtf1\trowd\cellx100\intbl a\cell\row\trowd\cellx100\cellx200\cellx300\intbl b\cell c\cell d\cell\row})");
    QTextTable* t = firstTable(*doc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rows(), 2);
    EXPECT_EQ(t->columns(), 3);
    EXPECT_EQ(cellText(t, 1, 2), QStringLiteral("d"));
}

// The cells' text, "|" between cells and "/" between rows.
QString tableText(QTextTable* t)
{
    // For example, a two-by-two table holding a1, a2, b1 and b2 gives "a1|a2/b1|b2"; empty cells
    // leave nothing between the separators.
    QStringList rows;
    for (int r = 0; r < t->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columns(); ++c)
            cells << cellText(t, r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char('/'));
}

// The first table nested in the cell.
QTextTable* nestedTable(QTextDocument& doc, QTextTable* outer, int row, int column)
{
    // Scans the blocks whose start lies within the cell and returns the first table found that is
    // not the outer one. currentTable() gives the innermost table at a position, so the outer
    // table is skipped explicitly.
    const QTextTableCell cell = outer->cellAt(row, column);
    for (QTextBlock b = doc.findBlock(cell.firstPosition()); b.isValid() && b.position() <= cell.lastPosition();
         b = b.next())
        if (QTextTable* t = QTextCursor(b).currentTable(); t && t != outer)
            return t;
    return nullptr;
}

// A table nested in a cell is a table in that cell; the fallback that a
// writer adds for readers without nested tables is not read as well.
TEST(RtfReader, NestedTables)
{
    // Each nested text goes into a fixed outer table as the content of its second cell. A
    // \nonesttables fallback group follows it, and that group must leave no trace.
    const struct {
        const char* name;
        const char* nested;  // the second outer cell's content
        const char* cells;   // tableText() of the table nested there
    } cases[] = {
        {"two rows",
         R"(a1\nestcell a2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})"
         R"(\pard\intbl\itap2 b1\nestcell b2\nestcell{\*\nesttableprops\trowd\cellx1000\cellx2000\nestrow})",
         "a1|a2/b1|b2"},
        {"empty cells", R"(\nestcell x\nestcell\nestcell{\*\nesttableprops\trowd\cellx900\nestrow})", "|x|"},
        {"row mark outside its properties", R"(a1\nestcell a2\nestcell\nestrow b1\nestcell\nestrow)", "a1|a2/b1|"},
        {"paragraphs in a nested cell", R"(p\par q\nestcell r\nestcell{\*\nesttableprops\nestrow})", "p\u2029q|r"},
        {"formatted nested cells", R"({\b a}\nestcell\i b\nestcell{\*\nesttableprops\nestrow})", "a|b"},
    };
    // The outer row has two cells, ending at 2000 and 4000 twips, with "A" in the first. \itap2
    // opens the nested level in the second cell, and \itap1 returns to the outer level to end that
    // cell and the row before "after".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = QByteArray(R"({\rtf1 \trowd\cellx2000\cellx4000\pard\intbl A\cell\pard\intbl\itap2 )") +
            c.nested + R"({\nonesttables fallback\tab text\par}\pard\intbl\itap1\cell\row\pard after})";
        auto doc = readDocument(rtf);
        QTextTable* t = firstTable(*doc);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->rows(), 1);
        EXPECT_EQ(t->columns(), 2);
        EXPECT_EQ(cellText(t, 0, 0), QStringLiteral("A"));
        // The first cell holds only text, so no second table may be found there.
        EXPECT_EQ(nestedTable(*doc, t, 0, 0), nullptr);
        QTextTable* nested = nestedTable(*doc, t, 0, 1);
        ASSERT_NE(nested, nullptr);
        EXPECT_EQ(tableText(nested), QString::fromUtf8(c.cells));
        // The fallback group's words must not appear anywhere in the document.
        EXPECT_FALSE(doc->toPlainText().contains(QLatin1String("fallback")));
        EXPECT_EQ(doc->lastBlock().text(), QStringLiteral("after"));
    }
}

// Three levels set by \itap1, \itap2 and \itap3. The middle table has "x" in its first cell and
// the innermost table in its second cell, and the outer cell goes on with "y" after the middle
// table.
TEST(RtfReader, TablesNestedTwice)
{
    auto doc = readDocument(
        R"({\rtf1 \trowd\cellx3000\pard\intbl\itap2 x\nestcell\pard\intbl\itap3 d1\nestcell d2\nestcell)"
        R"({\*\nesttableprops\nestrow}\pard\intbl\itap2\nestcell{\*\nesttableprops\nestrow}\pard\intbl\itap1 y\cell\row})");
    QTextTable* outer = firstTable(*doc);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->rows(), 1);
    EXPECT_EQ(outer->columns(), 1);
    QTextTable* middle = nestedTable(*doc, outer, 0, 0);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->rows(), 1);
    ASSERT_EQ(middle->columns(), 2);
    EXPECT_EQ(cellText(middle, 0, 0), QStringLiteral("x"));
    QTextTable* inner = nestedTable(*doc, middle, 0, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(tableText(inner), QStringLiteral("d1|d2"));
    EXPECT_TRUE(cellText(outer, 0, 0).endsWith(QLatin1String("y")))
        << "the outer cell goes on after its nested table: " << cellText(outer, 0, 0).toStdString();
}

// Builds "{\rtf1 a{\pict<kind><extra> <hex>}b}", with the picture data written as hex after one
// space. A kept picture therefore describes as "a|{img:WxH}|b".
QByteArray pictureRtf(const char* kind, const QByteArray& data, const char* extra = "")
{
    return QByteArray("{\\rtf1 a{\\pict") + kind + extra + " " + data.toHex() + "}b}";
}

// Encodes the image with Qt's BMP writer, so the bytes that remain are the bitmap header and
// pixels that \dibitmap0 expects.
QByteArray dibOf(const QImage& image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bmp.mid(14);  // a DIB is a BMP without its file header
}

// Goal sizes are in twips: 1500 and 300 give 100x20. \picscalex50 and \picscaley200 turn 4x4 into
// 2x8. The JPEG case has a pixel of 0 because its colours are not exact after compression, so its
// pixel check is skipped.
TEST(RtfReader, Pictures)
{
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const struct {
        const char* name;
        QByteArray rtf;
        const char* expected;
        QRgb pixel;
    } cases[] = {
        {"png", pictureRtf("\\pngblip", tavrin::test::pngBytes(3, 2, qRgb(255, 0, 0))), "a|{img:3x2}|b",
         qRgb(255, 0, 0)},
        {"png with goal size",
         pictureRtf("\\pngblip", tavrin::test::pngBytes(3, 2, qRgb(0, 0, 255)), "\\picwgoal1500\\pichgoal300"),
         "a|{img:100x20}|b", qRgb(0, 0, 255)},
        {"png scaled",
         pictureRtf("\\pngblip", tavrin::test::pngBytes(4, 4, qRgb(0, 0, 255)), "\\picscalex50\\picscaley200"),
         "a|{img:2x8}|b", qRgb(0, 0, 255)},
        {"jpeg", pictureRtf("\\jpegblip", tavrin::test::jpegBytes(8, 8, qRgb(0, 255, 0))), "a|{img:8x8}|b", 0},
        {"dib", pictureRtf("\\dibitmap0", dibOf(red)), "a|{img:3x2}|b", qRgb(255, 0, 0)},
        {"metafile is dropped", pictureRtf("\\wmetafile8", "\x01\x02"), "ab", 0},
        {"damaged png is dropped", pictureRtf("\\pngblip", "\x89PNG garbage"), "ab", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtfReadResult r;
        auto doc = readDocument(c.rtf, &r);
        EXPECT_EQ(describe(*doc), QString::fromUtf8(c.expected));
        // Only cases whose expected text holds an image look the image up; the others must have
        // dropped the picture.
        if (QString::fromUtf8(c.expected).contains(QLatin1String("img"))) {
            QTextCursor cur(doc.get());
            // charFormat() gives the format of the character before the cursor. Position 2
            // therefore reads the image, which sits right after "a".
            cur.setPosition(2);
            const QTextImageFormat f = cur.charFormat().toImageFormat();
            // The image format's name is the URL under which the document holds the picture as a
            // resource.
            const QImage image = doc->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            ASSERT_FALSE(image.isNull());
            // Masking with 0xFFFFFF compares only the colour and ignores the alpha byte.
            if (c.pixel) {
                EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.pixel & 0xFFFFFF);
            }
            EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join(QLatin1Char(';')).toStdString();
        } else {
            // A picture that is not kept must still leave a warning behind.
            EXPECT_FALSE(r.warnings.isEmpty()) << "a dropped picture is reported";
        }
    }
}

// \bin followed by a count makes the reader take exactly that many raw bytes after the space. The
// brace after them must close the picture group. The picture comes first, so the description
// starts with the image and then "x".
TEST(RtfReader, PictureAsBinaryData)
{
    const QByteArray png = tavrin::test::pngBytes(2, 2, qRgb(1, 2, 3));
    const QByteArray rtf = "{\\rtf1 {\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}x}";
    auto doc = readDocument(rtf);
    EXPECT_EQ(describe(*doc), QStringLiteral("{img:2x2}|x"));
}

}  // namespace
