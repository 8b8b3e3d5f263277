// Printing for real: small publications played by the driver print into
// PDF files, which poppler-utils read back (pdfinfo for the page count and
// size, pdftotext for the text, the header and the footer, pdftoppm for
// what the page looks like at a low resolution).
#include <gtest/gtest.h>

#include <cstdlib>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "support/temp_folder.h"
#include "tools/pack/packer.h"

namespace tavrin::test {
namespace {

// A tool of poppler-utils; the test fails naming the package when it is
// missing.
QString poppler(const char* tool)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (path.isEmpty())
        ADD_FAILURE() << tool << " not found: install the Debian package poppler-utils";
    return path;
}

QString runTool(const QString& program, const QStringList& args, const QString& folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(program) << " " << qPrintable(args.join(u' ')) << " failed: "
                      << p.readAllStandardError().constData();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// One field of pdfinfo's report ("Pages", "Page size").
QString pdfInfo(const QString& folder, const QString& file, const QString& field)
{
    const QString tool = poppler("pdfinfo");
    if (tool.isEmpty())
        return {};
    const QString report = runTool(tool, {file}, folder);
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(report).captured(1).trimmed();
}

QString pdfText(const QString& folder, const QString& file)
{
    const QString tool = poppler("pdftotext");
    return tool.isEmpty() ? QString() : runTool(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")}, folder);
}

// The first page at `dpi` pixels per inch.
QImage pdfImage(const QString& folder, const QString& file, int dpi)
{
    const QString tool = poppler("pdftoppm");
    if (tool.isEmpty())
        return {};
    runTool(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"),
                   QStringLiteral("-singlefile"), QStringLiteral("-png"), file, QStringLiteral("page")},
            folder);
    return QImage(folder + QStringLiteral("/page.png")).convertToFormat(QImage::Format_RGB32);
}

// The pixels close to `colour` (each channel within 60).
int pixelsLike(const QImage& image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - colour.red()) <= 60 && std::abs(qGreen(p) - colour.green()) <= 60 &&
                std::abs(qBlue(p) - colour.blue()) <= 60)
                ++n;
        }
    return n;
}

// The bounding box of what is not white.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

class PdfPrinting : public ::testing::Test {
protected:
    // Packs the publication (its description and files) and plays it with
    // `scenario`; the transcript.
    QString play(const QString& description, const QString& scenario,
                 const QList<std::pair<QString, QByteArray>>& files = {})
    {
        folder.write(QStringLiteral("source/RUNTIME.PUB"), description.toUtf8());
        for (const auto& [name, data] : files)
            folder.write(QStringLiteral("source/") + name, data);
        pack::PackOptions options;
        options.sourceDir = folder.file(QStringLiteral("source"));
        options.output = folder.file(QStringLiteral("case.pkg"));
        QString error;
        if (!pack::packFolder(options, &error)) {
            ADD_FAILURE() << "packing failed: " << qPrintable(error);
            return {};
        }
        const QString scenarioFile = folder.write(QStringLiteral("scenario.txt"), scenario.toUtf8());
        QProcess run;
        run.setWorkingDirectory(folder.path());
        run.start(QStringLiteral(TAVRIN_DRIVE), {scenarioFile, options.output});
        if (!run.waitForFinished(110000)) {
            ADD_FAILURE() << "the driver did not finish";
            return {};
        }
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
        return QString::fromUtf8(run.readAllStandardOutput());
    }

    bool exists(const QString& file) const { return QFileInfo::exists(folder.file(file)); }

    TempFolder folder;
};

// A publication of 240 by 160 with one page: a red box, a text object and
// the Run menu's items, each one line of script.
QString publication(const QStringList& menuScripts, const QString& header = QString())
{
    QString pub = QStringLiteral("Title=Printing\r\nScreenWidth=240\r\nScreenHeight=160\r\nShowErrors=No\r\n") + header +
                  QStringLiteral("MENUBEGIN\r\nMENUNAME=Run\r\nMENUTEXT=Run\r\nMENUBEGIN\r\n");
    for (qsizetype i = 0; i < menuScripts.size(); ++i)
        pub += QStringLiteral("MENUNAME=M%1\r\nMENUTEXT=M%1\r\nMENUACTION=%2\r\n").arg(i + 1).arg(menuScripts.at(i));
    pub += QStringLiteral(
        "MENUEND\r\nMENUEND\r\nMASTERPAGE\r\n"
        "NEWPAGE=First\r\n"
        "OBJECTTYPE=5\r\nNAME=Box\r\nX=10\r\nY=10\r\nW=100\r\nH=60\r\nFILLCOLOR=255\r\n"
        "OBJECTTYPE=8\r\nNAME=Words\r\nX=120\r\nY=20\r\nW=110\r\nH=40\r\nFONT=DejaVu Sans\r\nFONTSIZE=12\r\n"
        "TEXT={\\rtf1 Printed words}\r\n"
        "NEWPAGE=Second\r\n"
        "OBJECTTYPE=6\r\nNAME=Ring\r\nX=60\r\nY=30\r\nW=100\r\nH=100\r\nFILLCOLOR=16711680\r\n"
        "NEWPAGE=Third\r\n");
    return pub;
}

TEST_F(PdfPrinting, APageAsShownIsOnePdfPageFittedAndCentred)
{
    const QString transcript = play(publication({QStringLiteral(R"(PrintPage "" "")")}, QStringLiteral("BypassPrintDlg=Yes\r\n")),
                                    QStringLiteral("menu Run/M1\n"));
    EXPECT_TRUE(transcript.contains(QLatin1String("printed print-1.pdf 1\n"))) << qPrintable(transcript);
    // No dialog: the driver prints without one even when not bypassed.
    EXPECT_FALSE(transcript.contains(QLatin1String("dialog"))) << qPrintable(transcript);
    EXPECT_EQ(pdfInfo(folder.path(), QStringLiteral("print-1.pdf"), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_TRUE(pdfInfo(folder.path(), QStringLiteral("print-1.pdf"), QStringLiteral("Page size")).contains(QLatin1String("(A4)")));
    // The red box of the page, fitted to the width of the paper: the page
    // is 240 pixels wide, the box 100 by 60, so the box covers about a
    // tenth of the ink's box.
    const QImage page = pdfImage(folder.path(), QStringLiteral("print-1.pdf"), 20);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBox(page);
    EXPECT_GT(ink.width(), page.width() * 3 / 4);
    EXPECT_NEAR(ink.center().x(), page.width() / 2, page.width() / 10);
    const int red = pixelsLike(page, Qt::red);
    EXPECT_GT(red, ink.width() * ink.width() / 24);
    EXPECT_EQ(pixelsLike(page, Qt::blue), 0);
}

// The final mode draws each object by its own painting: the text of text
// objects and articles comes from their documents and stays text (on the
// current page and on one that is not shown); as shown, a page is a picture.
TEST_F(PdfPrinting, TheFinalModeKeepsTextAsText)
{
    QString pub = publication({QStringLiteral(R"(PrintPage "Current" "Final")"), QStringLiteral(R"(PrintPage "" "")"),
                               QStringLiteral(R"(PrintPage "Second" "Final")")});
    pub.replace(QStringLiteral("NEWPAGE=Second\r\n"),
                QStringLiteral("OBJECTTYPE=2\r\nNAME=Story\r\nX=10\r\nY=100\r\nW=220\r\nH=40\r\nFONT=DejaVu Sans\r\n"
                               "FONTSIZE=10\r\nFILENAME=story.txt\r\n"
                               "NEWPAGE=Second\r\n"
                               "OBJECTTYPE=8\r\nNAME=Caption\r\nX=10\r\nY=140\r\nW=220\r\nH=20\r\nFONT=DejaVu Sans\r\n"
                               "FONTSIZE=10\r\nTEXT={\\rtf1 Ring of blue}\r\n"));
    const QString transcript = play(pub, QStringLiteral("menu Run/M1\nmenu Run/M2\nmenu Run/M3\npage\n"),
                                    {{QStringLiteral("story.txt"), QByteArray("An article of its own")}});
    EXPECT_TRUE(transcript.contains(QLatin1String("printed print-1.pdf 1\nprinted print-2.pdf 1\nprinted print-3.pdf 1\npage=First\n")))
        << qPrintable(transcript);
    // The text object wraps its two words as on the screen.
    const QString drawnText = pdfText(folder.path(), QStringLiteral("print-1.pdf")).simplified();
    EXPECT_TRUE(drawnText.contains(QLatin1String("Printed words"))) << qPrintable(drawnText);
    EXPECT_TRUE(drawnText.contains(QLatin1String("An article of its own"))) << qPrintable(drawnText);
    // As shown, the page is a picture: no text to select.
    EXPECT_EQ(pdfText(folder.path(), QStringLiteral("print-2.pdf")).simplified(), QString());
    EXPECT_TRUE(pdfText(folder.path(), QStringLiteral("print-3.pdf")).contains(QLatin1String("Ring of blue")));
    // Drawn object by object, the page looks as it does as shown (and a
    // job after a final one is not drawn with its scale).
    const QImage drawn = pdfImage(folder.path(), QStringLiteral("print-1.pdf"), 20);
    const QImage shown = pdfImage(folder.path(), QStringLiteral("print-2.pdf"), 20);
    EXPECT_GT(pixelsLike(drawn, Qt::red), 0);
    EXPECT_NEAR(pixelsLike(drawn, Qt::red), pixelsLike(shown, Qt::red), pixelsLike(shown, Qt::red) / 10 + 4);
    EXPECT_NEAR(inkBox(drawn).width(), inkBox(shown).width(), 3);
    const QImage other = pdfImage(folder.path(), QStringLiteral("print-3.pdf"), 20);
    EXPECT_GT(pixelsLike(other, Qt::blue), 0);
    EXPECT_EQ(pixelsLike(other, Qt::red), 0);
}

TEST_F(PdfPrinting, AllPagesAndAListOfNames)
{
    const QString transcript =
        play(publication({QStringLiteral(R"(PrintPage "All" "")"),
                          QStringLiteral(R"(PrintPage "third|Nowhere|First" "")")}),
             QStringLiteral("menu Run/M1\nmenu Run/M2\nvar LastError\npage\n"));
    EXPECT_TRUE(transcript.contains(QLatin1String(
        "printed print-1.pdf 1\nprinted print-2.pdf 1\nprinted print-3.pdf 1\nprinted print-4.pdf 1\n")))
        << qPrintable(transcript);
    EXPECT_FALSE(exists(QStringLiteral("print-5.pdf")));
    EXPECT_TRUE(transcript.contains(QLatin1String("This page does not exist."))) << qPrintable(transcript);
    // Pages printed that are not the current one leave it as it was.
    EXPECT_TRUE(transcript.contains(QLatin1String("page=First"))) << qPrintable(transcript);
    // Each job is its own page: the second holds the blue ring and not the
    // first page's red box.
    const QImage second = pdfImage(folder.path(), QStringLiteral("print-2.pdf"), 20);
    EXPECT_GT(pixelsLike(second, Qt::blue), 0);
    EXPECT_EQ(pixelsLike(second, Qt::red), 0);
    const QImage first = pdfImage(folder.path(), QStringLiteral("print-1.pdf"), 20);
    EXPECT_GT(pixelsLike(first, Qt::red), 0);
    EXPECT_EQ(pixelsLike(first, Qt::blue), 0);
}

QByteArray redPicture(int width, int height, bool alpha = false)
{
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.fill(alpha ? QColor(255, 0, 0, 128) : QColor(Qt::red));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

TEST_F(PdfPrinting, PictureSizes)
{
    const QString transcript = play(
        publication({QStringLiteral(R"(PrintImageFileWH "pic.png" "4" "0")"),
                     QStringLiteral(R"(PrintImageFileWH "pic.png" "0" "1,5")"),
                     QStringLiteral(R"(PrintImageFile "pic.png" "0")"),
                     QStringLiteral(R"(SetPrinterOrientation "Landscape")")
                         + QStringLiteral(R"(¶PrintImageFile "pic.png" "0")")},
                    QStringLiteral("BypassPrintDlg=Yes\r\n")),
        QStringLiteral("menu Run/M1\nmenu Run/M2\nmenu Run/M3\nmenu Run/M4\n"),
        {{QStringLiteral("pic.png"), redPicture(40, 20)}});
    EXPECT_TRUE(transcript.contains(QLatin1String("printed print-4.pdf 1"))) << qPrintable(transcript);
    // At 72 pixels per inch: 4 by 2 inches, then 3 by 1.5, both centred.
    const struct {
        const char* file;
        QSize inches72;
    } cases[] = {{"print-1.pdf", {288, 144}}, {"print-2.pdf", {216, 108}}};
    for (const auto& c : cases) {
        const QImage page = pdfImage(folder.path(), QString::fromLatin1(c.file), 72);
        const QRect ink = inkBox(page);
        EXPECT_NEAR(ink.width(), c.inches72.width(), 2) << c.file;
        EXPECT_NEAR(ink.height(), c.inches72.height(), 2) << c.file;
        EXPECT_NEAR(ink.center().x(), page.width() / 2, 2) << c.file;
        EXPECT_NEAR(ink.center().y(), page.height() / 2, 2) << c.file;
    }
    // Scale 0: as wide as the printable width of the A4 page allows.
    const QImage fitted = pdfImage(folder.path(), QStringLiteral("print-3.pdf"), 72);
    const QRect ink = inkBox(fitted);
    EXPECT_GT(ink.width(), fitted.width() * 9 / 10);
    EXPECT_NEAR(ink.width(), ink.height() * 2, 3);
    const QString landscape = pdfInfo(folder.path(), QStringLiteral("print-4.pdf"), QStringLiteral("Page size"));
    // pdfinfo gives "842 x 595 pts (A4)" or with decimals, by its version.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^([0-9.]+) x ([0-9.]+) pts")).match(landscape);
    ASSERT_TRUE(size.hasMatch()) << qPrintable(landscape);
    EXPECT_NEAR(size.captured(1).toDouble(), 841.89, 1) << qPrintable(landscape);
    EXPECT_NEAR(size.captured(2).toDouble(), 595.28, 1) << qPrintable(landscape);
}

TEST_F(PdfPrinting, PicturesThatCannotBePrintedSetLastError)
{
    const QString transcript = play(
        publication({QStringLiteral(R"(PrintImageFile "missing.png" "0")"),
                     QStringLiteral(R"(PrintImageFileWH "pic.png" "0.0001" "0")"),
                     QStringLiteral(R"(PrintImageFile "glass.png" "5000")")},
                    QStringLiteral("BypassPrintDlg=Yes\r\n")),
        QStringLiteral("menu Run/M1\nvar LastError\nmenu Run/M2\nvar LastError\nmenu Run/M3\nvar LastError\n"),
        {{QStringLiteral("pic.png"), redPicture(40, 20)}, {QStringLiteral("glass.png"), redPicture(40, 20, true)}});
    EXPECT_TRUE(transcript.contains(QLatin1String("LastError=Cannot load the picture missing.png.\n")))
        << qPrintable(transcript);
    EXPECT_TRUE(transcript.contains(QLatin1String("LastError=Nothing to print: the width or height is zero.\n")))
        << qPrintable(transcript);
    // A picture with an alpha channel prints, blended onto the paper.
    EXPECT_TRUE(transcript.contains(QLatin1String("printed print-1.pdf 1\nLastError=\n"))) << qPrintable(transcript);
    const QImage page = pdfImage(folder.path(), QStringLiteral("print-1.pdf"), 72);
    const QRgb middle = page.pixel(page.width() / 2, page.height() / 2);
    EXPECT_NEAR(qRed(middle), 255, 3);
    EXPECT_NEAR(qGreen(middle), 127, 10);
}

TEST_F(PdfPrinting, ATextFileIsPaginatedWithItsHeaderAndFooter)
{
    QByteArray text;
    for (int i = 1; i <= 120; ++i)
        text += "Line number " + QByteArray::number(i) + "\r\n";
    const QString transcript =
        play(publication({QStringLiteral(R"(PrintTextFile "&f" "Page &p of &n" "docs\notes.rtf")")},
                         QStringLiteral("BypassPrintDlg=Yes\r\n")),
             QStringLiteral("menu Run/M1\nvar LastError\n"), {{QStringLiteral("docs/notes.rtf"), text}});
    EXPECT_TRUE(transcript.contains(QLatin1String("printed print-1.pdf 2\nLastError=\n"))) << qPrintable(transcript);
    EXPECT_EQ(pdfInfo(folder.path(), QStringLiteral("print-1.pdf"), QStringLiteral("Pages")), QStringLiteral("2"));
    const QString words = pdfText(folder.path(), QStringLiteral("print-1.pdf"));
    const QStringList pages = words.split(QChar(u'\f'));
    ASSERT_GE(pages.size(), 2) << qPrintable(words);
    EXPECT_TRUE(pages.at(0).contains(QLatin1String("notes.rtf"))) << qPrintable(pages.at(0));
    EXPECT_TRUE(pages.at(0).contains(QLatin1String("Page 1 of 2"))) << qPrintable(pages.at(0));
    EXPECT_TRUE(pages.at(0).contains(QLatin1String("Line number 1\n"))) << qPrintable(pages.at(0));
    EXPECT_TRUE(pages.at(1).contains(QLatin1String("Page 2 of 2"))) << qPrintable(pages.at(1));
    EXPECT_TRUE(pages.at(1).contains(QLatin1String("Line number 120"))) << qPrintable(pages.at(1));
    // Every line is printed once.
    EXPECT_EQ(words.count(QStringLiteral("Line number 77\n")), 1);
}

TEST_F(PdfPrinting, ATextFileThatCannotBeOpenedIsAnExceptionReport)
{
    const QString transcript =
        play(publication({QStringLiteral(R"(PrintTextFile "" "" "nowhere.txt")")}, QStringLiteral("BypassPrintDlg=Yes\r\n")),
             QStringLiteral("menu Run/M1\n"));
    EXPECT_TRUE(transcript.contains(QLatin1String("Cannot open file nowhere.txt."))) << qPrintable(transcript);
    EXPECT_FALSE(exists(QStringLiteral("print-1.pdf")));
}

TEST_F(PdfPrinting, PrintSetupAnswersWithoutADialogInTheDriver)
{
    const QString transcript = play(publication({QStringLiteral(R"(PrintSetup "[Ok]")")}),
                                    QStringLiteral("menu Run/M1\nvar Ok\n"));
    EXPECT_TRUE(transcript.contains(QLatin1String("Ok=True\n"))) << qPrintable(transcript);
}

}  // namespace
}  // namespace tavrin::test
