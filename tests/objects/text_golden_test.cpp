// Golden images of formatted text: a text object with fonts, sizes, styles,
// colours and alignment (opaque, and transparent over a gradient page), and
// an article showing converted caret-code text with a hidden bookmark and a
// hyperlink. The shipped fonts only.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "object_fixture.h"
#include "objects/article.h"
#include "objects/object_painting.h"
#include "objects/text_object.h"
#include "support/golden_image.h"

namespace tavrin::test {
namespace {

// RTF sample for the golden image. Two fonts come from the font table. The colour table's first
// entry is empty, so \cf1 and \cf2 pick the red and blue entries. There are three paragraphs
// (centred, left and right) with \fs sizes in half-points, so \fs28 is 14 pt. Inline groups cover
// bold, italic, underline and strike.
const char kFormatted[] = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}{\\f1 Liberation Sans;}}"
                          "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}"
                          "\\pard\\qc\\f0\\fs28\\b Heading\\b0\\par"
                          "\\pard\\ql\\f1\\fs20 Plain, {\\b bold}, {\\i italic}, {\\ul underlined}, {\\strike struck}, "
                          "{\\cf1 red} and {\\cf2 blue} words wrap inside the box.\\par"
                          "\\pard\\qr\\f0\\fs16 right aligned\\par}";

TEST(TextGolden, FormattedTextObject)
{
    setDrawingMode(DrawingMode::Smooth);
    ObjectFixture f;
    // White page with a horizontal gradient; the transparent frame is there to show this gradient
    // through its text.
    TestPage page({420, 130}, 0x00FFFFFF);
    page.gradient = true;
    page.gradientEnd = 0x0080C0FF;
    page.verticalGradient = false;
    const QString rtf = QString::fromLatin1(kFormatted);
    TTavrinObj* opaque = f.make(8, &page, {6, 6, 200, 118},
                                {{"Txt", rtf},
                                 {"FillColor", 0x00E0FFFF},
                                 {"LineColor", 0x00800000},
                                 {"HorzMargin", 4},
                                 {"VertMargin", 2},
                                 {"Font.Name", QStringLiteral("DejaVu Sans")},
                                 {"Font.Size", 10}});
    // FillPattern 1 with LineWidth 0 gives a frame with neither fill nor border, as the hollow
    // circle in the shape tests.
    TTavrinObj* clear = f.make(8, &page, {214, 6, 200, 118},
                               {{"Txt", rtf},
                                {"FillPattern", 1},
                                {"LineWidth", 0},
                                {"HorzMargin", 4},
                                {"Font.Name", QStringLiteral("DejaVu Sans")},
                                {"Font.Size", 10}});
    // Objects have no inner text control until PageEnter; without this notice the grab would show
    // the frames without their text.
    for (TTavrinObj* o : {opaque, clear})
        o->notice(ObjectNotice::PageEnter, {});
    // page.grab() renders the page with its child controls; on failure the result's message says
    // how the image differed from the golden.
    const GoldenResult r = compareWithGolden(page.grab().toImage(), QStringLiteral("text_formatted"), 24, 60);
    EXPECT_TRUE(r.ok) << qPrintable(r.message);
}

TEST(TextGolden, CaretCodeArticle)
{
    setDrawingMode(DrawingMode::Smooth);
    ObjectFixture f;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // In caret code a single CRLF joins lines with a space and a blank line starts a new
    // paragraph. ^M…^m marks a hidden bookmark, and ^L…^l with "=:Mark" is a link that jumps to
    // it.
    file.write("^C^F14^BWelcome^b\r\n\r\n^cThis is ^Iconverted^i caret-code text with a ^LLink=:Mark^l and\r\n"
               "a ^P9red^p word.^MMark^m The bookmark above is hidden.\r\n\r\n^G^F8small right^f\r\n");
    file.close();
    TestPage page({260, 150}, 0x00F0F0F0);
    // Scroll bars are off, so the captured image holds only the laid-out text.
    TTavrinObj* a = f.make(2, &page, {5, 5, 250, 140},
                           {{"TextFile", path},
                            {"FillColor", 0x00FFFFFF},
                            {"ScrollBars", false},
                            {"Font.Name", QStringLiteral("DejaVu Sans")},
                            {"Font.Size", 10},
                            {"OverrideFont", true}});
    // The article reads its text file and builds its control on PageEnter.
    a->notice(ObjectNotice::PageEnter, {});
    const GoldenResult r = compareWithGolden(page.grab().toImage(), QStringLiteral("text_caret_code_article"), 24, 60);
    EXPECT_TRUE(r.ok) << qPrintable(r.message);
}

}  // namespace
}  // namespace tavrin::test
