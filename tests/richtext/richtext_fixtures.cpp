/*
 * Shared helpers for the rich-text tests. readDocument reads RTF into a fresh QTextDocument and
 * can hand back the reader's result. describe turns a document into one compact line per block,
 * built from its fragments, so a test can compare a whole document against a single string.
 * pngBytes and jpegBytes give the encoded bytes of a solid-colour image, for embedding as picture
 * data.
 */
#include "richtext_fixtures.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextList>

#include "richtext/rich_text_format.h"

namespace tavrin::test {

using namespace tavrin::richtext;

// The result pointer may be null; the document comes back either way, whatever the reader
// reported.
std::unique_ptr<QTextDocument> readDocument(const QByteArray& rtf, RtfReadResult* result, const RtfReadOptions& options)
{
    auto doc = std::make_unique<QTextDocument>();
    RtfReadResult r = readRtf(rtf, *doc, options);
    if (result)
        *result = r;
    return doc;
}

QString describe(const QTextDocument& doc)
{
    QStringList lines;
    // Blocks are joined by newlines and fragments within a block by "|".
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QStringList runs;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            QStringList a;
            QString text = frag.text();
            // For images, hidden-text objects and bookmark marks, the fragment's own text is
            // cleared, so only the tag stands for it. The formats that follow are still listed.
            if (f.isImageFormat()) {
                const QTextImageFormat img = f.toImageFormat();
                a << QStringLiteral("img:%1x%2").arg(img.width()).arg(img.height());
                text.clear();
            } else if (f.objectType() == HiddenTextObject) {
                a << QStringLiteral("h:") + f.stringProperty(HiddenText);
                text.clear();
            } else if (f.objectType() == BookmarkObject) {
                // A bookmark's end mark and its start mark share the name, and the prefix tells
                // them apart.
                a << (f.boolProperty(BookmarkEnd) ? QStringLiteral("bmend:") : QStringLiteral("bm:")) +
                        f.stringProperty(BookmarkName);
                text.clear();
            }
            // Anything at or above Bold counts, so a heavier weight is also reported as "b".
            if (f.fontWeight() >= QFont::Bold)
                a << QStringLiteral("b");
            if (f.fontItalic())
                a << QStringLiteral("i");
            // Double underline takes the place of "u", so a run never shows both tags.
            if (f.boolProperty(DoubleUnderline))
                a << QStringLiteral("uu");
            else if (f.fontUnderline())
                a << QStringLiteral("u");
            if (f.fontStrikeOut())
                a << QStringLiteral("s");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                a << QStringLiteral("sup");
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                a << QStringLiteral("sub");
            if (f.boolProperty(ProtectedText))
                a << QStringLiteral("prot");
            // Only sizes other than 12 points are listed, in half points: a run at 10.5 points is
            // written "fs21".
            if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() != 12)
                a << QStringLiteral("fs%1").arg(qRound(f.fontPointSize() * 2));
            // Only the first font family is named.
            const QStringList fam = f.fontFamilies().toStringList();
            if (!fam.isEmpty())
                a << QStringLiteral("f:") + fam.first();
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                a << QStringLiteral("c:") + f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                a << QStringLiteral("bg:") + f.background().color().name();
            if (f.isAnchor())
                a << QStringLiteral("link:") + f.anchorHref();
            if (f.hasProperty(FieldName))
                a << QStringLiteral("field:") + f.stringProperty(FieldName);
            // A run with no attributes is just its text; otherwise, as an example, bold italic "x"
            // is written "x{b i}".
            runs << text +
                    (a.isEmpty() ? QString() : QStringLiteral("{") + a.join(QLatin1Char(' ')) + QStringLiteral("}"));
        }
        lines << runs.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {
// The image is solid RGB32 in one colour. JPEG is lossy, so decoded JPEG pixels need not match
// that colour exactly.
QByteArray encoded(int w, int h, QRgb colour, const char* format)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
}  // namespace

QByteArray pngBytes(int w, int h, QRgb colour)
{
    return encoded(w, h, colour, "PNG");
}
QByteArray jpegBytes(int w, int h, QRgb colour)
{
    return encoded(w, h, colour, "JPEG");
}

}  // namespace tavrin::test
