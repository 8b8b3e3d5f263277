// Reading, laying out and writing a 1 MB RTF document made of formatted
// paragraphs (fonts, sizes, colours, bold and italic runs, \'hh and \uN
// characters, hyperlink fields, caret-style links with hidden targets),
// a small table every 40 paragraphs and a picture every 200. Reports MB/s
// of RTF.
#include <benchmark/benchmark.h>

#include <QtCore/QBuffer>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <vector>

#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"

using namespace tavrin::richtext;

namespace {

// Builds the benchmark's RTF once, on first call, and returns the same bytes after that.
// Paragraphs are appended until the size reaches 1 MiB, so the result overshoots by at most one
// paragraph plus any table or picture added in that step.
const QByteArray& document()
{
    static const QByteArray rtf = [] {
        // A solid 32x24 image encoded as PNG in memory, embedded later as hex in each picture
        // group.
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(qRgb(30, 120, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");

        QByteArray out =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}"
            "{\\f2\\fmodern Courier New;}}{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;"
            "\\red0\\green120\\blue0;\\red0\\green0\\blue255;}\\uc1\n";
        // The size is checked before each paragraph, so the loop stops after the first paragraph
        // that takes the total to 1,048,576 bytes or more.
        for (int p = 0; out.size() < 1024 * 1024; ++p) {
            // Indent cycles through 0, 360, 720 and 1080 twips, the font through f0 to f2, and the
            // size through \fs20 to \fs28. For example, p = 7 gives \li1080, \f1 and \fs24.
            out += "\\pard\\ql\\li" + QByteArray::number((p % 4) * 360) + "\\sa120\\f" + QByteArray::number(p % 3) +
                "\\fs" + QByteArray::number(20 + (p % 5) * 2) + " Paragraph " + QByteArray::number(p) +
                " with {\\b bold}, {\\i italic} and {\\cf2 red} words, caf\\'e9 \\u8364? and a "
                "{\\field{\\*\\fldinst HYPERLINK \"http://example.org/" +
                QByteArray::number(p) + "\"}{\\fldrslt {\\ul\\cf4 link}}} plus {\\uldb More\\v GotoPage \"P" +
                QByteArray::number(p) +
                "\"}. The quick brown fox jumps over the lazy dog; the quick brown fox jumps over the lazy dog "
                "again, and once more for a line that wraps.\\par\n";
            // After paragraphs 39, 79 and so on comes a 3x3 table with cell right edges at 2000,
            // 4000 and 6000 twips. The trailing \pard leaves table mode.
            if (p % 40 == 39) {
                for (int r = 0; r < 3; ++r) {
                    out += "\\trowd\\cellx2000\\cellx4000\\cellx6000\n";
                    for (int c = 0; c < 3; ++c)
                        out += "\\pard\\intbl cell " + QByteArray::number(r * 3 + c) + "\\cell ";
                    out += "\\row\n";
                }
                out += "\\pard\n";
            }
            // After paragraphs 199, 399 and so on comes the PNG as a \pngblip picture.
            if (p % 200 == 199)
                out += "{\\pict\\pngblip\\picw32\\pich24 " + png.toHex() + "}\\par\n";
        }
        return out + "}";
    }();
    return rtf;
}

void BM_ReadRtf(benchmark::State& state)
{
    const QByteArray& rtf = document();
    for (auto _ : state) {
        QTextDocument doc;
        readRtf(rtf, doc);
        // Using the character count keeps the read from being optimised away.
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Bytes are counted on the RTF input, so the reported rate is MB/s of RTF read.
    state.SetBytesProcessed(state.iterations() * rtf.size());
    state.counters["rtf_bytes"] = double(rtf.size());
}
BENCHMARK(BM_ReadRtf)->Unit(benchmark::kMillisecond);

// The reference: the document's text in its character formats (runs taken
// from a read of the same document, every fragment of every block in
// order, tables flattened to their cells' paragraphs), inserted into a new
// document through a text cursor with undo off. What the document itself
// costs, whatever reads RTF into it.
struct Run {
    QString text;
    QTextCharFormat format;
    bool newBlock = false;
};

const std::vector<Run>& referenceRuns()
{
    // Built once, from a single read, outside any timed loop.
    static const std::vector<Run> runs = [] {
        std::vector<Run> out;
        QTextDocument doc;
        readRtf(document(), doc);
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            // A marker run that carries the block's character format and starts a new block.
            out.push_back(Run{QString(), b.charFormat(), true});
            for (auto it = b.begin(); !it.atEnd(); ++it)
                out.push_back(Run{it.fragment().text(), it.fragment().charFormat(), false});
        }
        return out;
    }();
    return runs;
}

void BM_ReadRtfReference(benchmark::State& state)
{
    const std::vector<Run>& runs = referenceRuns();
    for (auto _ : state) {
        QTextDocument doc;
        doc.setUndoRedoEnabled(false);
        QTextCursor cursor(&doc);
        cursor.beginEditBlock();
        bool first = true;
        // Blocks are opened with a default block format, so indents and spacing are not
        // reproduced; only character formats are.
        for (const Run& r : runs) {
            if (r.newBlock) {
                // The first marker is skipped because a new QTextDocument already holds one empty
                // block.
                if (!first)
                    cursor.insertBlock(QTextBlockFormat(), r.format);
                first = false;
            } else {
                cursor.insertText(r.text, r.format);
            }
        }
        cursor.endEditBlock();
        benchmark::DoNotOptimize(doc.characterCount());
    }
    // Counted against the RTF size, so the rate compares directly with BM_ReadRtf.
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(BM_ReadRtfReference)->Unit(benchmark::kMillisecond);

void BM_ReadAndLayout(benchmark::State& state)
{
    const QByteArray& rtf = document();
    for (auto _ : state) {
        QTextDocument doc;
        readRtf(rtf, doc);
        // A fixed width of 640 px makes the long paragraphs wrap during layout.
        doc.setTextWidth(640);
        // documentSize() lays out every block.
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
        // Overwritten on every iteration, so the counter reports the height from the last layout.
        state.counters["height_px"] = doc.size().height();
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadAndLayout)->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State& state)
{
    QTextDocument doc;
    // The document is read once, outside the timed loop; only writeRtf is measured.
    readRtf(document(), doc);
    qint64 written = 0;
    for (auto _ : state) {
        const QByteArray out = writeRtf(doc);
        written = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The rate is computed from the size of the last output, so it measures MB/s of RTF written,
    // not read.
    state.SetBytesProcessed(state.iterations() * written);
    state.counters["written_bytes"] = double(written);
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Offscreen is set only when no platform is already chosen, so a caller can still pick another
    // one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
