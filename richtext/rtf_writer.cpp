/*
 * Writes a QTextDocument out as RTF. Writer walks the document's blocks once, writing paragraph,
 * list and character formats and text straight into out_ while it gathers font families and
 * colours into lists as they are met. Because those indices are only known after the body is
 * written, run builds the header with the font and colour tables last and puts it in front. Tables
 * are written row by row. Runs of fragments that share a field id, or one anchor href, are wrapped
 * in a single field group, which is closed again at the end of each block.
 */
#include "richtext/rtf_writer.h"

#include <QtCore/QBuffer>
#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <QtGui/QTextTable>

#include "platform/code_page.h"
#include "richtext/rich_text_format.h"
#include "richtext/rtf_field.h"
#include "richtext/rtf_picture.h"
#include "richtext/rtf_units.h"

namespace tavrin::richtext {
namespace {

// Holds the state of a single pass: run appends to out_, fonts_ and colors_, so each Writer yields
// one document.
class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) {}
    QByteArray run();

private:
    void writeTable(QTextTable* table);
    void writeBlock(const QTextBlock& block, bool inTable);
    void writeParagraphFormat(const QTextBlock& block, bool inTable);
    void writeListFormat(const QTextBlock& block);
    void writeFragment(const QTextFragment& fragment);
    void writeCharFormat(const QTextCharFormat& f);
    void writeText(const QString& text);
    void writePicture(const QTextImageFormat& f);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& c);

    const QTextDocument& doc_;
    QByteArray out_;
    QStringList fonts_;
    QList<QColor> colors_;
    int openField_ = 0;  // the FieldId (or synthetic id) of the open field group
    // Lets consecutive fragments of the same field-less anchor share one synthetic field group
    // instead of opening a group per fragment.
    QString openHref_;   // for anchors that carry no field of their own
    // Counts down, so each field-less anchor gets a fresh negative id (the first is -2);
    // writeFragment treats openField_ < 0 as a synthetic group.
    int syntheticField_ = -1;
};

// Climbs every parent frame and keeps the last table met, so a cell of a nested table maps to the
// top-level table; a null table gives null.
QTextTable* outermostTable(QTextTable* table)
{
    QTextTable* result = table;
    for (QTextFrame* f = table ? table->parentFrame() : nullptr; f; f = f->parentFrame())
        if (auto* t = qobject_cast<QTextTable*>(f))
            result = t;
    return result;
}

QByteArray Writer::run()
{
    bool first = true;
    // The block is advanced by hand because a table is written whole and the loop then jumps past
    // all of its blocks.
    for (QTextBlock block = doc_.begin(); block.isValid();) {
        QTextCursor at(block);
        QTextTable* table = outermostTable(at.currentTable());
        // A table starts a block of its own: no \par between a paragraph
        // and the table after it.
        if (!first && !table)
            out_ += "\\par\n";
        first = false;
        if (table) {
            writeTable(table);
            // The block just after the table; when the table ends the document this block is
            // invalid and the loop stops.
            block = doc_.findBlock(table->lastPosition() + 1);
            // The row mark ends the table; the next block needs no \par.
            first = true;
            continue;
        }
        writeBlock(block, false);
        block = block.next();
    }
    if (openField_)
        out_ += "}}";

    // Built after the body because fontIndex and colorIndex fill fonts_ and colors_ while the body
    // is written.
    QByteArray head = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
    head += "{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        head += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        // writeText only appends to out_, so the body is set aside while each font name is
        // escaped, then put back.
        QByteArray saved = std::move(out_);
        out_.clear();
        writeText(fonts_[i]);
        head += out_ + ";}";
        out_ = std::move(saved);
    }
    // The empty first entry is colour 0, the automatic colour, which is why colorIndex adds one.
    head += "}{\\colortbl;";
    for (const QColor& c : colors_)
        head += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
            QByteArray::number(c.blue()) + ";";
    head += "}\n";
    return head + out_ + "}";
}

void Writer::writeTable(QTextTable* table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    for (int r = 0; r < table->rows(); ++r) {
        out_ += "\\trowd\\trgaph30";
        // Cell edges are cumulative from the row's left side. Fixed widths are converted to twips
        // and any other width counts as 1440 twips; columns of 100 px fixed and 20% give
        // \cellx1500\cellx2940.
        int edge = 0;
        for (int c = 0; c < table->columns(); ++c) {
            const bool fixed = c < widths.size() && widths[c].type() == QTextLength::FixedLength;
            edge += fixed ? pixelsToTwips(widths[c].rawValue()) : 1440;
            out_ += "\\cellx" + QByteArray::number(edge);
        }
        out_ += "\n";
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns the spanning cell for every position it covers, so content is written
            // only at its top-left position; covered positions get an empty cell, which keeps
            // columns() \cell marks in each row.
            if (cell.row() == r && cell.column() == c) {
                // Blocks of the cell in order; a table nested in it is flattened.
                bool firstBlock = true;
                // A nested table's blocks lie inside the cell's range, so they are written here as
                // ordinary \intbl paragraphs.
                for (QTextBlock b = doc_.findBlock(cell.firstPosition());
                     b.isValid() && b.position() <= cell.lastPosition(); b = b.next()) {
                    if (!firstBlock)
                        out_ += "\\par\n";
                    firstBlock = false;
                    writeBlock(b, true);
                }
            } else {
                out_ += "\\pard\\intbl ";
            }
            if (openField_) {
                out_ += "}}";
                openField_ = 0;
            }
            out_ += "\\cell\n";
        }
        out_ += "\\row\n";
    }
}

void Writer::writeBlock(const QTextBlock& block, bool inTable)
{
    writeParagraphFormat(block, inTable);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    // Closing the field here keeps its braces inside the paragraph, before the \par or \cell that
    // follows.
    if (openField_) {
        out_ += "}}";
        openField_ = 0;
    }
}

void Writer::writeParagraphFormat(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat f = block.blockFormat();
    out_ += "\\pard";
    if (inTable)
        out_ += "\\intbl";
    writeListFormat(block);
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        out_ += "\\qc";
    else if (a & Qt::AlignJustify)
        out_ += "\\qj";
    else if (a & Qt::AlignRight)
        out_ += "\\qr";
    else
        out_ += "\\ql";
    // Zero values are left out, since zero is the RTF default for each of these words.
    auto twips = [&](const char* word, qreal px) {
        if (px != 0)
            out_ += QByteArray(word) + QByteArray::number(pixelsToTwips(px));
    };
    twips("\\li", f.leftMargin());
    twips("\\ri", f.rightMargin());
    twips("\\fi", f.textIndent());
    twips("\\sb", f.topMargin());
    twips("\\sa", f.bottomMargin());
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // Proportional height is a percentage and \sl counts 240 per single line: 150% becomes
        // \sl360\slmult1.
        out_ += "\\sl" + QByteArray::number(qRound(f.lineHeight() * 240 / 100)) + "\\slmult1";
        break;
    case QTextBlockFormat::MinimumHeight:
        out_ += "\\sl" + QByteArray::number(pixelsToTwips(f.lineHeight())) + "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        // A negative \sl with \slmult0 means exactly that height, which is how applyLineSpacing
        // reads it back.
        out_ += "\\sl-" + QByteArray::number(pixelsToTwips(f.lineHeight())) + "\\slmult0";
        break;
    default: break;
    }
    for (const QTextOption::Tab& tab : f.tabPositions()) {
        // Left tabs get no type word, since left is the default tab kind.
        if (tab.type == QTextOption::CenterTab)
            out_ += "\\tqc";
        else if (tab.type == QTextOption::RightTab)
            out_ += "\\tqr";
        else if (tab.type == QTextOption::DelimiterTab)
            out_ += "\\tqdec";
        out_ += "\\tx" + QByteArray::number(pixelsToTwips(tab.position));
    }
    // The space ends the last control word so that following text cannot run into it.
    out_ += ' ';
}

void Writer::writeListFormat(const QTextBlock& block)
{
    if (QTextList* list = block.textList()) {
        const QTextListFormat lf = list->format();
        // \ilvl is zero-based while QTextListFormat::indent starts at 1; an indent of 1 gives
        // \ilvl0, and smaller values are held at 0.
        out_ += "\\ls1\\ilvl" + QByteArray::number(qMax(0, lf.indent() - 1)) + "{\\*\\pn";
        switch (lf.style()) {
        case QTextListFormat::ListDecimal: out_ += "\\pnlvlbody\\pndec"; break;
        case QTextListFormat::ListLowerAlpha: out_ += "\\pnlvlbody\\pnlcltr"; break;
        case QTextListFormat::ListUpperAlpha: out_ += "\\pnlvlbody\\pnucltr"; break;
        case QTextListFormat::ListLowerRoman: out_ += "\\pnlvlbody\\pnlcrm"; break;
        case QTextListFormat::ListUpperRoman: out_ += "\\pnlvlbody\\pnucrm"; break;
        default: out_ += "\\pnlvlblt"; break;
        }
        out_ += "}";
    }
}

void Writer::writeFragment(const QTextFragment& fragment)
{
    const QTextCharFormat f = fragment.charFormat();
    // Fields: one group around the runs of one field. Anchors without a
    // field of their own (from elsewhere than RTF) are written as
    // HYPERLINK fields; double-underlined links carry their target as
    // hidden text instead.
    int field = f.property(FieldId).toInt();
    QString instruction = f.stringProperty(FieldInstruction);
    if (!field && f.isAnchor() && !f.anchorHref().isEmpty() && !f.boolProperty(DoubleUnderline) &&
        f.objectType() == QTextFormat::NoObject) {
        // The open synthetic group continues only when the href is the same; any other anchor gets
        // a new id, which forces the old group closed below.
        if (openField_ < 0 && openHref_ == f.anchorHref())
            field = openField_;
        else
            field = --syntheticField_;
        instruction = hyperlinkInstruction(f.anchorHref());
    }
    // Any change of field, including to no field, closes the open group before the fragment is
    // written.
    if (openField_ && field != openField_) {
        out_ += "}}";
        openField_ = 0;
    }
    if (field && !openField_) {
        out_ += "{\\field{\\*\\fldinst ";
        writeText(instruction);
        out_ += "}{\\fldrslt ";
        openField_ = field;
        openHref_ = f.anchorHref();
    }

    if (f.isImageFormat()) {
        // Each object replacement character is one picture, so a fragment of length n writes the
        // picture n times.
        for (int i = 0; i < fragment.length(); ++i)
            writePicture(f.toImageFormat());
        return;
    }
    if (f.objectType() == BookmarkObject) {
        for (int i = 0; i < fragment.length(); ++i) {
            out_ += f.boolProperty(BookmarkEnd) ? "{\\*\\bkmkend " : "{\\*\\bkmkstart ";
            writeText(f.stringProperty(BookmarkName));
            out_ += "}";
        }
        return;
    }
    if (f.objectType() == HiddenTextObject) {
        for (int i = 0; i < fragment.length(); ++i) {
            out_ += "{\\v";
            writeCharFormat(f);
            out_ += ' ';
            writeText(f.stringProperty(HiddenText));
            out_ += "}";
        }
        return;
    }
    out_ += '{';
    writeCharFormat(f);
    // When writeCharFormat added nothing, the output ends in the brace and no delimiting space is
    // needed; a space there would become text.
    if (!out_.endsWith('{'))
        out_ += ' ';  // the delimiter of the last control word
    writeText(fragment.text());
    out_ += '}';
}

void Writer::writeCharFormat(const QTextCharFormat& f)
{
    if (f.fontWeight() >= QFont::DemiBold)
        out_ += "\\b";
    if (f.fontItalic())
        out_ += "\\i";
    if (f.fontStrikeOut())
        out_ += "\\strike";
    if (f.boolProperty(DoubleUnderline))
        out_ += "\\uldb";
    else if (f.fontUnderline())
        out_ += "\\ul";
    if (f.boolProperty(ProtectedText))
        out_ += "\\protect";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out_ += "\\super";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out_ += "\\sub";
    if (f.hasProperty(QTextFormat::FontPointSize))
        out_ += "\\fs" + QByteArray::number(qBound(2, qRound(f.fontPointSize() * 2), 3276));
    // Only the first family is written; an empty first family writes no \f.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        out_ += "\\f" + QByteArray::number(fontIndex(families.first()));
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        out_ += "\\cf" + QByteArray::number(colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        out_ += "\\cb" + QByteArray::number(colorIndex(f.background().color()));
}

void Writer::writeText(const QString& text)
{
    const CodePage& cp1252 = CodePage::windows1252();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // Backslash and both braces are escaped first, because left bare they would start control
        // words or groups.
        if (u == '\\' || u == '{' || u == '}') {
            out_ += '\\';
            out_ += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            out_ += char(u);
        } else if (u == '\t') {
            out_ += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out_ += "\\line ";
        } else if (u == 0x00A0) {
            out_ += "\\~";
        } else if (u == 0x00AD) {
            out_ += "\\-";
        } else if (u == 0x2011) {
            out_ += "\\_";
        } else if (u == '\r' || u == '\n' || u == QChar::ParagraphSeparator || u == QChar::ObjectReplacementCharacter) {
            // Structure, written elsewhere.
        } else {
            bool lossless = false;
            const QByteArray b = cp1252.encode(QString(c), &lossless);
            // Characters that cp1252 holds as one byte above 0x7F are written as \'hh: é becomes
            // \'e9.
            if (lossless && b.size() == 1 && u >= 0x80) {
                out_ += "\\'" + QByteArray::number(uchar(b[0]), 16).rightJustified(2, '0');
            } else {
                out_ += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
}

void Writer::writePicture(const QTextImageFormat& f)
{
    QByteArray data = f.property(PictureData).toByteArray();
    QString kind = f.stringProperty(PictureFormat);
    QImage image;
    const QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    // Stored picture bytes are reused when their format is known; otherwise the document's image
    // resource is re-encoded as PNG.
    if (data.isEmpty() || pictureKindFromName(kind) == PictureKind::None) {
        if (image.isNull())
            return;  // a picture the document cannot show has nothing to write
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = QStringLiteral("png");
    }
    out_ += "{\\pict";
    // Any kind other than jpeg or dib is written as PNG.
    out_ += kind == QLatin1String("jpeg") ? "\\jpegblip" : kind == QLatin1String("dib") ? "\\dibitmap0" : "\\pngblip";
    if (!image.isNull())
        out_ += "\\picw" + QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height());
    // The goal size comes from the format's width and height when set, else from the image's
    // pixels.
    const qreal w = f.width() > 0 ? f.width() : image.width();
    const qreal h = f.height() > 0 ? f.height() : image.height();
    out_ += "\\picwgoal" + QByteArray::number(pixelsToTwips(w)) + "\\pichgoal" + QByteArray::number(pixelsToTwips(h)) +
        "\n";
    const QByteArray hex = data.toHex();
    // 128 hex characters per line, 64 picture bytes each.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out_ += hex.mid(i, 128);
        out_ += '\n';
    }
    out_ += "}";
}

int Writer::fontIndex(const QString& family)
{
    qsizetype i = fonts_.indexOf(family);
    if (i < 0) {
        fonts_.append(family);
        i = fonts_.size() - 1;
    }
    return int(i);
}

int Writer::colorIndex(const QColor& c)
{
    // Alpha is dropped, so colours differing only in alpha share one table entry.
    const QColor rgb = QColor(c.red(), c.green(), c.blue());
    qsizetype i = colors_.indexOf(rgb);
    if (i < 0) {
        colors_.append(rgb);
        i = colors_.size() - 1;
    }
    return int(i) + 1;  // entry 0 is the automatic colour
}

}  // namespace

QByteArray writeRtf(const QTextDocument& document)
{
    Writer writer(document);
    return writer.run();
}

}  // namespace tavrin::richtext
