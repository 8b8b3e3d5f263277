// Writing documents as RTF: what is read comes back unchanged when the
// written RTF is read again.
#include <gtest/gtest.h>

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include "richtext/rich_text_format.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "richtext_fixtures.h"

namespace {

using namespace tavrin::richtext;
using tavrin::test::describe;
using tavrin::test::readDocument;

// Every fragment's character format, every block's format and list, and
// every table's shape.
void expectSameDocument(const QTextDocument& a, const QTextDocument& b)
{
    // The describe strings are compared with EXPECT so a difference prints in full; plain text and
    // block count use ASSERT because the walk below pairs blocks and fragments one to one and is
    // meaningless once they differ.
    EXPECT_EQ(describe(a), describe(b));
    ASSERT_EQ(a.toPlainText(), b.toPlainText());
    ASSERT_EQ(a.blockCount(), b.blockCount());
    // Both documents are walked in step; the counts are already equal, so neither iterator runs
    // out before the other.
    for (QTextBlock x = a.begin(), y = b.begin(); x.isValid() && y.isValid(); x = x.next(), y = y.next()) {
        // Labels every failure inside this iteration with the text of the block it happened in.
        SCOPED_TRACE(x.text().toStdString());
        EXPECT_TRUE(x.blockFormat() == y.blockFormat());
        // Presence is compared on its own so that a list on only one side is reported, and the
        // format checks below run only when both pointers are non-null.
        EXPECT_EQ(x.textList() != nullptr, y.textList() != nullptr);
        if (x.textList() && y.textList()) {
            EXPECT_EQ(x.textList()->format().style(), y.textList()->format().style());
            EXPECT_EQ(x.textList()->format().indent(), y.textList()->format().indent());
            // The item number catches a list that was split in two or renumbered, even when style
            // and indent still match.
            EXPECT_EQ(x.textList()->itemNumber(x), y.textList()->itemNumber(y));
        }
        // A cursor at the block's start finds the table enclosing that position, or null outside
        // any table.
        QTextTable* tx = QTextCursor(x).currentTable();
        QTextTable* ty = QTextCursor(y).currentTable();
        EXPECT_EQ(tx != nullptr, ty != nullptr);
        if (tx && ty) {
            EXPECT_EQ(tx->rows(), ty->rows());
            EXPECT_EQ(tx->columns(), ty->columns());
            // Column width constraints are where the cell boundaries of the source end up, so a
            // table with the right shape but wrong widths fails here.
            EXPECT_EQ(tx->format().columnWidthConstraints(), ty->format().columnWidthConstraints());
        }
        auto i = x.begin(), j = y.begin();
        for (; !i.atEnd() && !j.atEnd(); ++i, ++j) {
            EXPECT_EQ(i.fragment().text(), j.fragment().text());
            EXPECT_TRUE(i.fragment().charFormat() == j.fragment().charFormat()) << i.fragment().text().toStdString();
        }
        // Both fragment iterators must end together: if either block has an extra fragment, the
        // loop stops early and this check fails.
        EXPECT_TRUE(i.atEnd() && j.atEnd());
    }
}

// Each entry is one complete RTF source; two adjacent raw string literals on consecutive lines
// join into a single entry, so each line pair counts once. The entries cover character formats,
// font and colour tables, breaks, special characters, escaped and Unicode characters, a code page,
// paragraph formats and tabs, lists, tables, fields, hidden text and bookmarks.
const char* kRoundTrips[] = {
    R"({\rtf1 Hello})",
    R"({\rtf1 a\b b\b0 c\i d\i0\ul u\ulnone n\uldb d\ul0 x\strike s\strike0\super p\sub q\nosupersub\protect r})",
    R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\froman Times New Roman;}}\f0\fs20 a\f1\fs32 b\f0\fs17 c})",
    R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue255;}\cf1 r\cf2\cb1 x\cf0 d})",
    R"({\rtf1 one\par two\line three\par\par})",
    R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\-\_\{\}\\\tab.})",
    R"({\rtf1\ansi caf\'e9 \'80\'93 \u8364? \u-10179?\u-8704? \u1055?})",
    R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})",
    R"({\rtf1 \qc\li1440\ri300\fi-150\sb60\sa120 a\par\pard\qr b\par\pard\qj\sl360\slmult1 c\par)"
    R"(\pard\sl-300\slmult0 d\par\pard\sl280\slmult0 e\par\pard\tx720\tqc\tx2880\tqr\tx4320\tqdec\tx5000 f})",
    R"({\rtf1{\*\pn\pnlvlblt}\li720 one\par{\*\pn\pnlvlblt}\li720 two\par\pard three\par{\*\pn\pnlvlbody\pndec}1st\par)"
    R"({\*\pn\pnlvlbody\pndec}2nd\par{\*\pn\pnlvlbody\pnucrm}I\par{\*\pn\pnlvlbody\pnlcltr}a})",
    R"({\rtf1 before\par\trowd\cellx1440\cellx4320\intbl a\cell \b b\b0\par b2\cell\row)"
    R"(\trowd\cellx1440\cellx4320\intbl c\cell d\cell\row\pard after})",
    R"({\rtf1\trowd\cellx1000\cellx2000\intbl x\cell\cell\row\pard})",
    R"({\rtf1 {\field{\*\fldinst HYPERLINK "http://x.org/?a=\\"b\\""}{\fldrslt \ul click}} after)"
    R"({\field{\*\fldinst HYPERLINK \\l "Intro"}{\fldrslt go}}{\field{\*\fldinst PAGE}{\fldrslt 7}}})",
    R"({\rtf1 {\field{\*\fldinst MERGEFIELD "[NAME]"}{\fldrslt 12}}{\field{\*\fldinst MERGEFIELD "[NAME]"}{\fldrslt 12}}})",
    R"({\rtf1 \uldb More\v GotoPage "Two"\'b6x\plain  end a{\v secret}b})",
    R"({\rtf1 a{\*\bkmkstart Intro}b{\*\bkmkend Intro}c})",
};

// The fixture holds no state; the parameter is the RTF source of one entry of kRoundTrips.
class RoundTrip : public testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ReadingWhatWasWrittenGivesTheSameDocument)
{
    auto first = readDocument(GetParam());
    const QByteArray rtf = writeRtf(*first);
    // Casting to uchar first matters: a plain char may be signed, so a byte of 0x80 or more would
    // compare as negative and slip past the check.
    for (char c : rtf)
        ASSERT_TRUE(uchar(c) < 0x80) << "the output is 7-bit";
    auto second = readDocument(rtf);
    expectSameDocument(*first, *second);
    // Writing again gives the same bytes: nothing drifts.
    EXPECT_EQ(writeRtf(*second), rtf);
}

// ValuesIn makes one test instance per array entry, so adding an entry is all a new round-trip
// case needs.
INSTANTIATE_TEST_SUITE_P(Writer, RoundTrip, testing::ValuesIn(kRoundTrips));

TEST(RtfWriter, PicturesKeepTheirBytes)
{
    const QByteArray png = tavrin::test::pngBytes(3, 2, qRgb(200, 0, 0));
    const QByteArray jpeg = tavrin::test::jpegBytes(4, 4, qRgb(0, 200, 0));
    // The image bytes are embedded as hex inside picture groups, the way RTF carries pictures;
    // only the PNG has goal sizes, so both a sized and an unsized picture go through the writer.
    auto first = readDocument("{\\rtf1 a{\\pict\\pngblip\\picwgoal1500\\pichgoal300 " + png.toHex() +
                              "}b{\\pict\\jpegblip " + jpeg.toHex() + "}c}");
    const QByteArray rtf = writeRtf(*first);
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    EXPECT_TRUE(rtf.contains("\\jpegblip"));
    // A copy is made because replace works in place and rtf is const; newlines are removed so the
    // check holds even if the writer splits the hex over several lines. Finding the exact input
    // hex shows the JPEG bytes were kept.
    EXPECT_TRUE(QByteArray(rtf).replace("\n", "").contains(jpeg.toHex())) << "the JPEG is not re-encoded";
    auto second = readDocument(rtf);
    expectSameDocument(*first, *second);
}

TEST(RtfWriter, DocumentsMadeElsewhere)
{
    // A document built through Qt (not read from RTF): its anchors become
    // hyperlink fields, its images are written as PNG.
    QTextDocument doc;
    QImage image(5, 5, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The image is registered under the URL the HTML's img tag names, so the document can resolve
    // it.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:blue")), image);
    doc.setHtml(QStringLiteral("<p>see <a href=\"http://a.b/\">here</a> and <b>bold</b> <img src=\"mem:blue\"></p>"));
    const QByteArray rtf = writeRtf(doc);
    EXPECT_TRUE(rtf.contains("HYPERLINK \"http://a.b/\"")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\pngblip"));
    auto back = readDocument(rtf);
    EXPECT_EQ(back->toPlainText(), doc.toPlainText()) << rtf.constData();
    QTextCursor c(back.get());
    // "see " takes positions 0 to 3 and "here" 4 to 7; a cursor's char format is that of the
    // character before it, so position 6 reads the format of the second "e" of the link.
    c.setPosition(6);
    EXPECT_EQ(c.charFormat().anchorHref(), QStringLiteral("http://a.b/"));
}

TEST(RtfWriter, EmptyDocument)
{
    QTextDocument doc;
    // A new document has one empty block; reading its RTF back must give exactly that, with no
    // block added.
    auto back = readDocument(writeRtf(doc));
    EXPECT_TRUE(back->toPlainText().isEmpty());
    EXPECT_EQ(back->blockCount(), 1);
}

}  // namespace
