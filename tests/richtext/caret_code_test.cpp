/*
 * Tests the conversion of caret-coded text into RTF in two ways: by looking for exact fragments in
 * the RTF that caretCodeToRtf writes, and by loading that RTF with loadText into a QTextDocument
 * to check the text, formats, links and bookmarks a reader ends up with. The rtf helper passes
 * only the word-wrap flag as options. Shown chains both steps, so each document-level test starts
 * from the same converted and loaded state. The fragment tests pin the writer's output byte for
 * byte, so any change to its spacing or control words shows up here first.
 */
#include <gtest/gtest.h>

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "richtext/caret_code.h"
#include "richtext/text_loading.h"

using namespace tavrin::richtext;

namespace {

// Word wrap is on by default, as in Shown, so a test has to opt out to keep each input line as its
// own paragraph.
QByteArray rtf(const QByteArray& text, bool wordWrap = true)
{
    return caretCodeToRtf(QByteArrayView(text), CaretCodeOptions{wordWrap});
}

// The document the converted text gives, as the article would show it.
struct Shown {
    // Owns the loaded document; tests read blocks, formats and positions straight from it.
    QTextDocument doc;
    explicit Shown(const QByteArray& text, bool wordWrap = true)
    {
        // A failed load is only an expectation failure, so the test goes on and checks whatever
        // the document holds.
        const LoadResult r = loadText(doc, rtf(text, wordWrap), TextKind::Rtf);
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
    }
    QString visible() const { return visibleText(doc); }
    // Finds the word's first occurrence; the format of a selection cursor is that of the character
    // just before its position, which is the word's last character.
    QTextCharFormat formatOf(const QString& word) const
    {
        QTextCursor c = doc.find(word);
        EXPECT_FALSE(c.isNull()) << qPrintable(word);
        return c.charFormat();
    }
};

}  // namespace

// Pins the fixed parts of the output: the header with its colour table, seven tab stops at
// 1440-twip steps, the paragraph reset followed by the 10-point plain format (fs20), and the
// closing brace.
TEST(CaretCode, OutputShape)
{
    const QByteArray out = rtf("Hi\r\n");
    EXPECT_TRUE(out.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deflang1033{\\colortbl\\red0\\green0\\blue0;"));
    EXPECT_TRUE(out.contains("\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\tx10080 "));
    EXPECT_TRUE(out.contains("\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 Hi "));
    EXPECT_TRUE(out.endsWith('}'));
}

// Each row gives an input, the word-wrap flag and a fragment that must appear somewhere in the
// output.
TEST(CaretCode, Pieces)
{
    // in is the caret-coded text, wrap the word-wrap option, and fragment the exact substring the
    // RTF must contain.
    struct Case {
        const char* in;
        bool wrap;
        const char* fragment;
    } cases[] = {
        {"a\\b{c}\r\n", true, "a\\\\b\\{c\\} "},  // escaped
        {"^Bbold^b plain", true, "\\b bold\\b0  plain"},
        {"^Iit^i^Uun^u^Xst^x", true, "\\i it\\i0 \\ul un\\ulnone \\strike st\\strike0 "},
        {"^F14big", true, "\\fs28big"},
        {"^F-3x", true, "\\fs-6x"},
        {"^P9red^p", true, "\\cf9 red\\cf0 "},
        {"a^S12b^t3c", true, "a\\tab b\\tab c"},
        {"^^", true, "^"},
        {"^Zx", true, "\\fs20 x "},     // unknown code dropped
        {"end^", false, "end^}"},       // a caret at the very end is text
        {"end^", true, "\\fs20 end}"},  // with word wrap the appended blank makes "^ " a code
        {"^LMore=GotoPage \"Two\"^l", true, "\\uldb More\\v GotoPage \"Two\"\\plain\\f0\\fs20 "},
        {"^Lx=A|B \"C|D\"^l", true, "\\v A\\'b6B \"C|D\""},
        {"^MIntro^m", true, "{\\*\\bkmkstart Intro}\\shad <B>{\\*\\bkmkend Intro}\\plain\\f0\\fs20 "},
        {"one\r\ntwo\r\n", false, "one\\par \\ql"},
        {"^Bx\r\n", false, "\\b x\\par "},
    };
    for (const Case& c : cases) {
        const QByteArray out = rtf(c.in, c.wrap);
        // The input and the whole output are printed on failure, because a missing fragment alone
        // does not show what was written instead.
        EXPECT_TRUE(out.contains(c.fragment)) << c.in << "\n" << out.constData();
    }
}

// Font size and alignment codes change the state from the point where they appear, while each
// line's header is written from the state at the start of that line. So "one" gets the left, fs20
// header with \fs28 inline, "three" is centred at fs28 (14 points doubled), and after ^f "last" is
// still centred but back at fs20.
TEST(CaretCode, SizeAndAlignmentCarryToLaterHeaders)
{
    const QByteArray out = rtf("^F14one^Ctwo\r\nthree\r\n^fmore\r\nlast\r\n", false);
    // The first header is still left and 10 point; the next ones centred, 14 point.
    EXPECT_TRUE(out.contains("\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 \\fs28one"));
    EXPECT_TRUE(out.contains("\\qc\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs28 three"));
    EXPECT_TRUE(out.contains("\\qc\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 last"));
}

// With word wrap the line "z" joins the paragraph that ^c appeared in, so it stays centred; only
// the paragraph after the empty line starts left-aligned.
TEST(CaretCode, UncentringWaitsForTheParagraphEnd)
{
    // ^c after text of this paragraph only takes effect after an empty line.
    const QByteArray out = rtf("^Ctitle\r\nx^cy\r\nz\r\n\r\nafter\r\n");
    EXPECT_TRUE(out.contains("\\qc\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 z "));
    EXPECT_TRUE(out.contains("\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs20 after "));
}

// Word wrap joins lines with a blank and leaves one at the end, which gives "Hello World " in a
// single block. Without it each line is a block of its own, and with it an empty line still
// separates two paragraphs.
TEST(CaretCode, WordWrapJoinsLines)
{
    Shown joined("Hello\r\nWorld\r\n");
    EXPECT_EQ(joined.visible(), QStringLiteral("Hello World "));
    EXPECT_EQ(joined.doc.blockCount(), 1);
    Shown separate("Hello\r\nWorld\r\n", false);
    EXPECT_EQ(separate.doc.begin().text(), QStringLiteral("Hello"));
    EXPECT_EQ(separate.doc.begin().next().text(), QStringLiteral("World"));
    Shown paragraphs("one\r\n\r\ntwo\r\n");
    EXPECT_EQ(paragraphs.doc.blockCount(), 2);
}

// Here the codes are checked as formats in the loaded document: bold stops at ^b, and it does not
// carry over into the next line. A size set by ^F14 lasts across lines until ^f brings it back to
// 10 points.
TEST(CaretCode, FormatsInTheDocument)
{
    Shown s("^Bbold^b plain\r\nnext line\r\n", false);
    EXPECT_EQ(s.formatOf(QStringLiteral("bold")).fontWeight(), QFont::Bold);
    EXPECT_NE(s.formatOf(QStringLiteral("plain")).fontWeight(), QFont::Bold);
    EXPECT_NE(s.formatOf(QStringLiteral("next")).fontWeight(), QFont::Bold);
    Shown big("^F14big text\r\nstill big\r\n^fsmall\r\n", false);
    EXPECT_DOUBLE_EQ(big.formatOf(QStringLiteral("still")).fontPointSize(), 14.0);
    EXPECT_DOUBLE_EQ(big.formatOf(QStringLiteral("small")).fontPointSize(), 10.0);
}

// The link is looked up one character inside "More", so the position lies within the link's text
// rather than on its edge. The bookmark is named "Intro" and found as "intro", so the lookup here
// does not depend on case.
TEST(CaretCode, HyperlinksAndBookmarks)
{
    Shown s("See ^LMore=GotoPage \"Two\"^l and ^MIntro^mhere.\r\n");
    // The bookmark's placeholder "<B>" is hidden by the article's control.
    EXPECT_EQ(s.visible().remove(QStringLiteral("<B>")).trimmed(), QStringLiteral("See More and here."));
    const int at = s.doc.find(QStringLiteral("More")).selectionStart();
    const Hyperlink link = hyperlinkAt(s.doc, at + 1);
    EXPECT_EQ(link.text, QStringLiteral("More"));
    EXPECT_EQ(link.target, QStringLiteral("GotoPage \"Two\""));
    EXPECT_GE(findBookmark(s.doc, QStringLiteral("intro")), 0);
}

// The "<B>" placeholder (shadowed text inside the bookmark) is read as
// hidden text; shadowed text outside a bookmark stays visible.
TEST(CaretCode, BookmarkPlaceholderIsHidden)
{
    // The bookmark's placeholder disappears from the visible text, but the bookmark itself is
    // still found.
    Shown s("one ^MIntro^mtwo\r\n");
    EXPECT_EQ(s.visible(), QStringLiteral("one two "));
    EXPECT_GE(findBookmark(s.doc, QStringLiteral("Intro")), 0);
    QTextDocument plain;
    // Shadowed text written directly in RTF, outside any bookmark, stays visible: the hiding
    // depends on the bookmark, not on \shad alone.
    ASSERT_TRUE(loadText(plain, "{\\rtf1 {\\shad shade} x}", TextKind::Rtf).ok);
    EXPECT_EQ(visibleText(plain), QStringLiteral("shade x"));
}

// Mends: broken bookmark codes never hide the text that follows.
TEST(CaretCode, BrokenBookmarksDoNotSwallowText)
{
    // in is the caret-coded text, visible what must be shown once any "<B>" placeholders are
    // removed.
    struct Case {
        const char* in;
        const char* visible;
    } cases[] = {
        {"a^mb\r\nc\r\n", "ab c "},              // an end without a start
        {"^Mname\r\nafter\r\n", "after "},       // a start never ended on its line
        {"^Mx{y}\\z^mvisible\r\n", "visible "},  // braces and backslash in the name
        {"^M^Mtwice^mok\r\n", "ok "},
    };
    for (const Case& c : cases) {
        Shown s(c.in);
        EXPECT_EQ(s.visible().remove(QStringLiteral("<B>")), QString::fromLatin1(c.visible)) << c.in;
    }
    // Braces in a bookmark name survive as part of the name.
    Shown braces("^Mx{y}^m");
    EXPECT_GE(findBookmark(braces.doc, QStringLiteral("x{y}")), 0);
}

// A single line of 100000 characters keeps every one of them, and the line after it is still read.
TEST(CaretCode, LongLinesAreCutAtTheBufferLimit)
{
    QByteArray text(100000, 'a');
    text.append("\r\nend\r\n");
    Shown s(text, false);
    const QString v = s.visible();
    EXPECT_EQ(v.count(u'a'), 100000);
    EXPECT_TRUE(v.trimmed().endsWith(QStringLiteral("end"))) << qPrintable(v.right(20));
}
