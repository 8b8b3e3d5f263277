/*
 * Runs pack::checkPublication on a source folder, on the same folder packed into a container and
 * on input it cannot read, and captures its report line by line. The return value is the number of
 * problems, or -1 with error text when the input cannot be read. The report names the file and
 * line of each problem and ends with a summary line, and a folder and its packed container give
 * the same report.
 */
#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "tools/pack/check.h"
#include "tools/pack/packer.h"

using namespace tavrin;

namespace {

// problems is -1 when the input cannot be read; error then holds the reason.
struct Checked {
    int problems = 0;
    QStringList lines;
    QString error;
};

// The report is written into a QString through a QTextStream. flush is needed before splitting so
// buffered text reaches the string, and SkipEmptyParts drops the empty piece after the final line
// break.
Checked check(const QString& path)
{
    Checked c;
    QString text;
    QTextStream out(&text);
    c.problems = pack::checkPublication(path, false, out, &c.error);
    out.flush();
    c.lines = text.split(u'\n', Qt::SkipEmptyParts);
    return c;
}

}  // namespace

TEST(PackCheck, ListsProblemsWithLineNumbers)
{
    test::TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"),
            "TITLE=Check\nBOGUS=1\nPAGECOLOR=1\nNEWPAGE=One\nOBJECTTYPE=4\nFILENAME=images\\pic.png\n"
            "NEWPAGE=One\nOBJECTTYPE=4\nFILENAME=missing.png\nINTERVAL=4\nGROUPEND\nFILENAME=[Dir]x.png\n"
            "OBJECTTYPE=14\nFILENAME=http://example.org/\n");
    t.write(QStringLiteral("src/images/pic.png"), "x");
    const Checked folder = check(t.file(QStringLiteral("src")));
    // On a wrong count the error and the whole report are printed.
    ASSERT_EQ(folder.problems, 6) << qPrintable(folder.error) << qPrintable(folder.lines.join(u'\n'));
    const QStringList want = {
        "RUNTIME.PUB:2: unknown key",
        "RUNTIME.PUB:3: page key \"PAGECOLOR=\" before any page",
        "RUNTIME.PUB:7: page name \"One\" is used already; the page is named \"One1\"",
        "RUNTIME.PUB:9: \"FILENAME=\" names \"missing.png\"",
        "RUNTIME.PUB:10: \"INTERVAL=\" is not a key of TTavrinPicture",
        "RUNTIME.PUB:11: \"GROUPEND\" without a group or container begin",
    };
    // Only the start of each line is compared, so the text after it can carry more detail.
    for (int i = 0; i < want.size(); ++i)
        EXPECT_TRUE(folder.lines[i].startsWith(want[i])) << qPrintable(folder.lines[i]);
    EXPECT_TRUE(folder.lines.last().endsWith(QStringLiteral("6 problems")));

    // The same from the packed container.
    pack::PackOptions o;
    o.sourceDir = t.file(QStringLiteral("src"));
    o.output = t.file(QStringLiteral("out.pkg"));
    ASSERT_TRUE(pack::packFolder(o, nullptr));
    // The packed container must give the very same lines, summary included.
    EXPECT_EQ(check(o.output).lines, folder.lines);
}

TEST(PackCheck, CleanPublicationAndUnreadableInput)
{
    test::TempFolder t;
    t.write(QStringLiteral("src/RUNTIME.PUB"),
            "TITLE=Fine\r\nMASTERPAGE\r\nNEWPAGE=One\r\nOBJECTTYPE=3\r\nNAME=Go\r\n");
    const Checked clean = check(t.file(QStringLiteral("src")));
    EXPECT_EQ(clean.problems, 0);
    EXPECT_EQ(clean.lines, QStringList{"5 lines, 1 pages, 1 objects: no problems found"});
    t.write(QStringLiteral("junk.pkg"), "not a container");
    const Checked junk = check(t.file(QStringLiteral("junk.pkg")));
    // Text that is no container fails to open, and so does a path that does not exist.
    EXPECT_EQ(junk.problems, -1);
    EXPECT_FALSE(junk.error.isEmpty());
    EXPECT_EQ(check(t.file(QStringLiteral("nowhere"))).problems, -1);
}
