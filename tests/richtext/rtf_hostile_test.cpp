// Hostile RTF: the reader never crashes, never recurses without bound, keeps
// what it can and says what it dropped.
#include <gtest/gtest.h>

#include <QtCore/QRandomGenerator>
#include <QtCore/QtEndian>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextTable>

#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "richtext_fixtures.h"

namespace {

using namespace tavrin::richtext;
using tavrin::test::describe;
using tavrin::test::readDocument;

// The 100000 nested groups around "x" lie beyond the reader's depth limit, so their content is
// dropped rather than followed. The text on either side, "a" and "b", is still read, and the first
// warning names the depth.
TEST(RtfHostile, DeepNestingIsDroppedNotFollowed)
{
    const int depth = 100000;
    const QByteArray rtf = "{\\rtf1 a" + QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + "b}";
    RtfReadResult r;
    auto doc = readDocument(rtf, &r);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("ab"));
    ASSERT_FALSE(r.warnings.isEmpty());
    EXPECT_TRUE(r.warnings.first().contains(QLatin1String("deeper")));
}

// With the limit raised to 50, 40 levels of nesting are well inside it and their text is kept.
TEST(RtfHostile, NestingWithinTheLimitIsRead)
{
    RtfReadOptions options;
    options.maxGroupDepth = 50;
    auto doc = readDocument("{\\rtf1 " + QByteArray(40, '{') + "x" + QByteArray(40, '}') + "}", nullptr, options);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("x"));
}

// For each row, rtf is the input, text the plain text expected and warned whether any warning is
// expected. The first row closes the document's group and then has stray closers and a "b": that
// text is dropped and gives no warning, while input that ends with groups still open does give
// one.
TEST(RtfHostile, UnbalancedGroups)
{
    const struct {
        const char* rtf;
        const char* text;
        bool warned;
    } cases[] = {
        {"{\\rtf1 a}}}}b", "a", false},  // the document ends with its group
        {"{\\rtf1 {{{a", "a", true},     // never closed
        {"{\\rtf1 {\\b a", "a", true},
        {"{\\rtf1 {\\pict\\pngblip 89504e", "", true},  // a picture cut off
        {"{\\rtf1 {\\fonttbl{\\f0 Ari", "", true},
        {"{\\rtf1 a\\", "a", true},  // a lone backslash at the end
    };
    for (const auto& c : cases) {
        RtfReadResult r;
        auto doc = readDocument(c.rtf, &r);
        EXPECT_TRUE(r.ok) << c.rtf;
        EXPECT_EQ(doc->toPlainText(), QString::fromUtf8(c.text)) << c.rtf;
        EXPECT_EQ(!r.warnings.isEmpty(), c.warned) << c.rtf;
    }
}

TEST(RtfHostile, HugeNumbersAreClamped)
{
    const char* cases[] = {
        "{\\rtf1 \\fs99999999999999999999999 x}",
        "{\\rtf1 \\fs-2147483648 x}",
        "{\\rtf1 \\li-99999999999\\fi99999999999\\sl99999999999 x}",
        "{\\rtf1 \\u99999999999?x}",
        "{\\rtf1 \\u-99999999999?x}",
        "{\\rtf1 \\uc999999999\\u65 x}",
        "{\\rtf1 \\cf2147483647\\cb-5\\f-1 x}",
        "{\\rtf1 \\trowd\\cellx99999999999\\intbl x\\cell\\row}",
        "{\\rtf1 \\ansicpg99999999 \\'e9x}",
        "{\\rtf1 \\tx99999999999\\tx-5 x}",
    };
    for (const char* rtf : cases) {
        RtfReadResult r;
        auto doc = readDocument(rtf, &r);
        EXPECT_TRUE(r.ok) << rtf;
        EXPECT_TRUE(doc->toPlainText().contains(QLatin1Char('x')) || QByteArray(rtf).contains("uc9")) << rtf;
        QTextCursor c(doc.get());
        c.movePosition(QTextCursor::End);
        EXPECT_LE(c.charFormat().fontPointSize(), 1638.0) << rtf;
        EXPECT_LE(qAbs(doc->firstBlock().blockFormat().leftMargin()), 5000.0) << rtf;
    }
}

// An escape \' with fewer than two hex digits after it gives no byte, and a non-hex character that
// follows is kept as text. The last input turns 20000 backslashes into 10000 "\'" escapes in a
// row; none of them is followed by hex, so only "x" remains.
TEST(RtfHostile, TruncatedHexGivesNoByte)
{
    EXPECT_EQ(readDocument("{\\rtf1 a\\'4}")->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(readDocument("{\\rtf1 a\\'4z}")->toPlainText(), QStringLiteral("az"));
    EXPECT_EQ(readDocument("{\\rtf1 a\\'")->toPlainText(), QStringLiteral("a"));
    EXPECT_EQ(readDocument("{\\rtf1 " + QByteArray(20000, '\\').replace("\\\\", "\\'") + "x}")->toPlainText(),
              QStringLiteral("x"));
}

// A control word of 100000 letters matches no known word and is skipped up to its delimiting
// blank, leaving "ac".
TEST(RtfHostile, OverLongControlWordsMatchNothing)
{
    EXPECT_EQ(readDocument("{\\rtf1 a\\" + QByteArray(100000, 'b') + " c}")->toPlainText(), QStringLiteral("ac"));
}

// Builds a 40-byte little-endian bitmap info header (size, width, height, one plane, bit count)
// and appends 16 zero bytes as pixel data.
QByteArray dibHeader(qint32 width, qint32 height, quint16 bits)
{
    QByteArray h(40, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, h.data() + at); };
    put32(0, 40);
    put32(4, quint32(width));
    put32(8, quint32(height));
    qToLittleEndian<quint16>(1, h.data() + 12);
    qToLittleEndian<quint16>(bits, h.data() + 14);
    return h + QByteArray(16, '\0');
}

// Each picture is refused from its header alone, and the text after it is kept with exactly one
// warning. 60000 by 60000 is 3.6 billion pixels, and a width of 1000000 on one row fails the same
// size check. The last row is the 40-byte header alone with 8 bits per pixel, so the palette such
// an image needs is not in the data.
TEST(RtfHostile, GiganticPicturesAreRefusedBeforeDecoding)
{
    const struct {
        const char* name;
        QByteArray rtf;
        const char* warning;
    } cases[] = {
        {"huge dib", "{\\rtf1 {\\pict\\dibitmap0 " + dibHeader(60000, 60000, 32).toHex() + "}x}", "too large"},
        {"wide dib", "{\\rtf1 {\\pict\\dibitmap0 " + dibHeader(1000000, 1, 32).toHex() + "}x}", "too large"},
        {"header size beyond data", "{\\rtf1 {\\pict\\dibitmap0 ffffff7f0000000000000000}x}", "invalid"},
        {"palette beyond data", "{\\rtf1 {\\pict\\dibitmap0 " + dibHeader(2, 2, 8).left(40).toHex() + "}x}", "palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RtfReadResult r;
        auto doc = readDocument(c.rtf, &r);
        EXPECT_EQ(doc->toPlainText(), QStringLiteral("x"));
        ASSERT_EQ(r.warnings.size(), 1);
        EXPECT_TRUE(r.warnings.first().contains(QLatin1String(c.warning))) << r.warnings.first().toStdString();
    }
}

// The encoded PNG is larger than the 100-byte limit set here, so it is refused with a single
// warning that names the limit.
TEST(RtfHostile, PictureBytesAreCapped)
{
    RtfReadOptions options;
    options.maxPictureBytes = 100;
    const QByteArray png = tavrin::test::pngBytes(20, 20, qRgb(9, 9, 9));
    ASSERT_GT(png.size(), 100);
    RtfReadResult r;
    auto doc = readDocument("{\\rtf1 {\\pict\\pngblip " + png.toHex() + "}x}", &r, options);
    EXPECT_EQ(doc->toPlainText(), QStringLiteral("x"));
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings.first().contains(QLatin1String("limit")));
    // A \bin count beyond the input takes what is there and no more.
    auto bin = readDocument("{\\rtf1 a{\\pict\\pngblip\\bin2147483647 abc}x}");
    EXPECT_EQ(bin->toPlainText(), QStringLiteral("a"));
}

// 1000 \cellx marks are given, but the table keeps 63 columns, and all 1000 cell texts are still
// in the document. The table may start in the first block or the second, so both are tried.
TEST(RtfHostile, TableColumnsAreCapped)
{
    QByteArray rtf = "{\\rtf1\\trowd";
    for (int i = 1; i <= 1000; ++i)
        rtf += "\\cellx" + QByteArray::number(i * 10);
    rtf += "\\intbl ";
    for (int i = 0; i < 1000; ++i)
        rtf += "c\\cell ";
    rtf += "\\row}";
    auto doc = readDocument(rtf);
    QTextTable* t = QTextCursor(doc->begin().next()).currentTable();
    if (!t)
        t = QTextCursor(doc->begin()).currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columns(), 63);
    EXPECT_EQ(doc->toPlainText().count(QLatin1Char('c')), 1000) << "nothing of the text is lost";
}

// 1000 rows of two cells make 2000 cells against a cap of 100. There is one warning; the rows past
// the cap stay as text, and the final "end" after \pard is kept.
TEST(RtfHostile, TableCellsAreCapped)
{
    RtfReadOptions options;
    options.maxTableCells = 100;
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 1000; ++i)
        rtf += "\\trowd\\cellx100\\cellx200\\intbl a\\cell b\\cell\\row ";
    rtf += "\\pard end}";
    RtfReadResult r;
    auto doc = readDocument(rtf, &r, options);
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_TRUE(r.warnings.first().contains(QLatin1String("cells")));
    const QString text = doc->toPlainText();
    EXPECT_EQ(text.count(QLatin1Char('a')), 1000) << "rows past the cap are kept as text";
    EXPECT_EQ(text.count(QLatin1Char('b')), 1000);
    EXPECT_TRUE(text.endsWith(QLatin1String("end")));
    QTextTable* t = QTextCursor(doc->begin()).currentTable();
    if (!t)
        t = QTextCursor(doc->begin().next()).currentTable();
    ASSERT_NE(t, nullptr);
    EXPECT_LE(t->rows() * t->columns(), 100);
}

// Nesting levels 2 to 100 give 99 nested cells, plus one more at level 2147483647, which makes 100
// "c"s, and every one must survive. Counting table frames from each block up to the root, the
// deepest block sits in 8 tables.
TEST(RtfHostile, TableNestingIsCapped)
{
    QByteArray rtf = "{\\rtf1 \\trowd\\cellx100";
    for (int depth = 2; depth <= 100; ++depth)
        rtf += "\\pard\\intbl\\itap" + QByteArray::number(depth) + " c\\nestcell ";
    rtf += "\\pard\\intbl\\itap2147483647 c\\nestcell\\nestrow\\pard\\intbl\\itap1\\cell\\row\\pard end}";
    RtfReadResult r;
    auto doc = readDocument(rtf, &r);
    EXPECT_TRUE(r.ok);
    const QString text = doc->toPlainText();
    EXPECT_EQ(text.count(QLatin1Char('c')), 100) << "nothing of the text is lost";
    EXPECT_TRUE(text.endsWith(QLatin1String("end")));
    int deepest = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        int depth = 0;
        for (QTextFrame* f = QTextCursor(b).currentFrame(); f; f = f->parentFrame())
            depth += qobject_cast<QTextTable*>(f) ? 1 : 0;
        deepest = qMax(deepest, depth);
    }
    EXPECT_EQ(deepest, 8);
}

// Without \itap, each \nestcell still ends a cell with a tab and \nestrow ends the row with a
// newline, giving "a\tb\t\nc".
TEST(RtfHostile, NestedCellMarksWithoutNesting)
{
    // Cells stay apart even when the writer gives no nesting level.
    EXPECT_EQ(readDocument("{\\rtf1 a\\nestcell b\\nestcell\\nestrow c}")->toPlainText(), QStringLiteral("a\tb\t\nc"));
}

// Outside a table, \cell, \row and \cellx add nothing, so only the letters remain.
TEST(RtfHostile, CellAndRowMarksOutsideTables)
{
    EXPECT_EQ(readDocument("{\\rtf1 a\\cell b\\row c\\cellx5 d}")->toPlainText(), QStringLiteral("abcd"));
}

// Mutations of a document that uses every construct: a cheap, fixed-seed
// relative of the fuzz target, run with the tests.
TEST(RtfHostile, MutatedDocumentsDoNotCrash)
{
    const QByteArray png = tavrin::test::pngBytes(2, 2, qRgb(1, 2, 3));
    // The sample combines font and colour tables, code pages, Unicode escapes, a field, a hidden
    // link, bookmarks, a list, a table with a nested table, a character style and a PNG picture.
    const QByteArray sample =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 "
        "X;}{\\f2\\cpg65001 U;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\*\\generator g}{\\f2 \\'c3\\'a9\\'00}\\uc1\\pard\\qc\\li720\\b bold\\b0 \\u8364? caf\\'e9 "
        "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt l}}"
        "\\uldb L\\v t\\plain {\\*\\bkmkstart B}{\\*\\bkmkend B}\\par{\\*\\pn\\pnlvlblt} item\\par"
        "\\trowd\\cellx500\\cellx900\\intbl a\\cell\\pard\\intbl\\itap2 n\\nestcell m\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}{\\nonesttables n\\par}\\pard\\intbl\\itap1 b\\cell\\row"
        "\\pard\\u-10179?{\\b0\\*\\cs7 s} {\\pict\\pngblip " +
        png.toHex() + "} end}";
    // The seed is fixed, so every run tries the same 3000 mutated documents.
    QRandomGenerator rng(12345);
    for (int round = 0; round < 3000; ++round) {
        QByteArray m = sample;
        // Each round makes 1 to 8 edits. An edit overwrites a byte, removes up to 19 bytes,
        // inserts one character taken from the short string of RTF syntax, or copies a slice of up
        // to 39 bytes from elsewhere in the document.
        const int edits = 1 + int(rng.bounded(8));
        for (int e = 0; e < edits; ++e) {
            const int at = int(rng.bounded(quint32(m.size())));
            switch (rng.bounded(4)) {
            case 0: m[at] = char(rng.bounded(256)); break;
            case 1: m.remove(at, int(rng.bounded(20))); break;
            case 2: m.insert(at, "{}\\'\\*\\u-1\\bin9 "[rng.bounded(14)]); break;
            case 3: m.insert(at, m.mid(int(rng.bounded(quint32(m.size()))), int(rng.bounded(40)))); break;
            }
        }
        QTextDocument doc;
        readRtf(m, doc);
        // What was read can always be written and read again.
        QTextDocument again;
        // Whatever was read from the damaged input has to be written back out and read again
        // without failing.
        EXPECT_TRUE(readRtf(writeRtf(doc), again).ok);
    }
}

}  // namespace
