/*
 * Loads bytes into a QTextDocument, either through the RTF reader or as plain text, and reads text
 * back from a document as it is shown. loadText picks RTF from the kind or from looksLikeRtf;
 * otherwise it decodes the bytes and turns every kind of line end into "\n". visibleRange is the
 * shared walker: it goes block by block and fragment by fragment, keeping only the characters
 * between two positions that are neither non-image objects nor field marks. visibleText and
 * hyperlinkAt both rely on it, while findBookmark and hyperlinkAt read the bookmark and anchor
 * properties of fragment formats.
 */
#include "richtext/text_loading.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include "platform/code_page.h"
#include "richtext/rich_text_format.h"

namespace tavrin::richtext {

LoadResult loadText(QTextDocument& document, QByteArrayView bytes, TextKind kind, const RtfReadOptions& options)
{
    LoadResult result;
    // Automatic looks at the bytes; an explicit Rtf kind sends them to the reader without that
    // check, and Plain never does.
    const bool rtf = kind == TextKind::Rtf || (kind == TextKind::Automatic && looksLikeRtf(bytes));
    if (rtf) {
        const RtfReadResult r = readRtf(bytes, document, options);
        result.ok = r.ok;
        result.wasRtf = true;
        result.error = r.error;
        result.warnings = r.warnings;
        return result;
    }
    QString text;
    // The three bytes are the UTF-8 byte order mark: they are cut off, and the code page of the
    // options is then ignored.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.sliced(3));
    else
        text = (options.codePage == 1252 ? CodePage() : CodePage(QString::number(options.codePage))).decode(bytes);
    // CR LF has to be replaced before lone CR, or "\r\n" would become two line ends; for example
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    document.setPlainText(text);
    result.ok = true;
    return result;
}

namespace {

// from is the first position taken and to is one past the last character taken.
QString visibleRange(const QTextDocument& document, int from, int to)
{
    QString out;
    for (QTextBlock b = document.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
        // A block that starts inside the range adds the break before it, so the first block gets
        // none and no "\n" follows the last. For example, blocks "ab" at 0 and "cd" at 3 over 0..5
        // give "ab\ncd".
        if (b.position() > from && b.position() <= to)
            out += QLatin1Char('\n');
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            // Object characters other than images are skipped whole; an image fragment passes
            // here, but its object character is removed below, so it adds no text.
            if (frag.charFormat().objectType() != QTextFormat::NoObject && !frag.charFormat().isImageFormat())
                continue;
            const int s = qMax(from, frag.position());
            const int e = qMin(to, frag.position() + frag.length());
            // The fragment lies outside the range or only touches one of its ends.
            if (s >= e)
                continue;
            QString t = frag.text().mid(s - frag.position(), e - s);
            t.remove(QChar::ObjectReplacementCharacter);
            // The mark an empty variable field shows is not text.
            if (frag.charFormat().hasProperty(FieldName))
                t.remove(QChar(0x200B));
            // Soft line breaks inside a paragraph come out as line ends too.
            t.replace(QChar::LineSeparator, QLatin1Char('\n'));
            out += t;
        }
    }
    return out;
}

}  // namespace

QString visibleText(const QTextDocument& document)
{
    // characterCount is one past the last position, so the whole document is covered.
    return visibleRange(document, 0, document.characterCount());
}

QString visibleText(const QTextCursor& selection)
{
    // Without a document or a selection the result is empty, not the whole text.
    if (!selection.document() || !selection.hasSelection())
        return {};
    return visibleRange(*selection.document(), selection.selectionStart(), selection.selectionEnd());
}

// Scans every fragment in document order, so with duplicate names the first start mark wins; end
// marks carry the same object type and are told apart by BookmarkEnd.
int findBookmark(const QTextDocument& document, const QString& name)
{
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() == BookmarkObject && !f.boolProperty(BookmarkEnd) &&
                f.stringProperty(BookmarkName).compare(name, Qt::CaseInsensitive) == 0)
                return it.fragment().position();
        }
    }
    return -1;
}

Hyperlink hyperlinkAt(const QTextDocument& document, int position)
{
    Hyperlink link;
    const QTextBlock block = document.findBlock(position);
    // A position outside the document finds no block, and the link keeps start -1.
    if (!block.isValid())
        return link;
    // The link is the run of fragments around the position with the same
    // target; a hidden fragment inside a link still belongs to it.
    QList<QTextFragment> fragments;
    int hit = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        // The position must fall inside a fragment; the paragraph end of the block belongs to
        // none, so there hit stays -1.
        if (position >= f.position() && position < f.position() + f.length())
            hit = int(fragments.size());
        fragments.append(f);
    }
    if (hit < 0)
        return link;
    const QTextCharFormat hf = fragments[hit].charFormat();
    // An anchor without a target is not treated as a link.
    if (!hf.isAnchor() || hf.anchorHref().isEmpty())
        return link;
    link.target = hf.anchorHref();
    int first = hit, last = hit;
    auto same = [&](int i) {
        return fragments[i].charFormat().isAnchor() && fragments[i].charFormat().anchorHref() == link.target;
    };
    // Widening stops only at a fragment that is not an anchor or points elsewhere, so hidden
    // fragments with the same target join the link.
    while (first > 0 && same(first - 1))
        --first;
    while (last + 1 < fragments.size() && same(last + 1))
        ++last;
    link.start = fragments[first].position();
    // end is exclusive: fragments "go " at 10..13 and "here" at 13..17 with one target give start
    // 10 and end 17 for any position from 10 to 16.
    link.end = fragments[last].position() + fragments[last].length();
    // The text comes from visibleRange, so hidden parts and marks inside the link drop out.
    link.text = visibleRange(document, link.start, link.end);
    return link;
}

}  // namespace tavrin::richtext
