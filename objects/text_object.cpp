/*
 * Runs the text object's inner rich-text control, which exists only between page enter (or
 * after-load on the shown page) and page leave, while Txt stays the one store of the text.
 * refreshText loads Txt into the control's document, applies a remembered font mode, rebuilds the
 * variable fields and realigns. applyFont rewrites Txt itself as RTF and then refreshes.
 * releaseControl, realign and refreshText do nothing without a control, applyFont only remembers
 * its mode, and variableChanged passes to the base.
 */
#include "objects/text_object.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QScrollBar>

#include "description/object_limits.h"
#include "description/object_properties.h"
#include "description/publication_settings.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "objects/rich_text_view.h"
#include "objects/text_support.h"
#include "platform/code_page.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "richtext/variable_fields.h"

namespace tavrin {

namespace P = property;

TTavrinText::~TTavrinText() = default;

namespace {

// Cuts a document to the characters a text object lays out.
void cutToLayoutLimit(QTextDocument& document)
{
    if (document.characterCount() <= kMaxLaidOutTextLength)
        return;
    // Positions count from 0, so the cursor at the limit keeps the first kMaxLaidOutTextLength
    // positions and selecting to End drops the rest.
    QTextCursor cut(&document);
    cut.setPosition(int(kMaxLaidOutTextLength));
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

}  // namespace

void TTavrinText::loadTxtInto(QTextDocument& document) const
{
    const QString t = txt();
    // The description holds RTF as text in the publication's code page.
    const QByteArray bytes = CodePage(QString::number(publicationCodePage(*this))).encode(t);
    // The RTF test runs on the encoded bytes because the reader takes bytes, not the QString.
    if (richtext::looksLikeRtf(bytes)) {
        richtext::RtfReadOptions options;
        options.codePage = publicationCodePage(*this);
        // The length test is on the RTF source, so a short source skips the scratch document and
        // the cut.
        if (t.size() <= kMaxLaidOutTextLength) {
            richtext::readRtf(bytes, document, options);
            return;
        }
        // Read and cut apart from the view, so the view never lays out
        // more than it shows.
        QTextDocument whole;
        // The scratch document takes the target's default font so runs with no font of their own
        // read as they would in the view.
        whole.setDefaultFont(document.defaultFont());
        richtext::readRtf(bytes, whole, options);
        cutToLayoutLimit(whole);
        document.clear();
        // Clearing first makes the inserted fragment replace the content instead of adding to it.
        QTextCursor(&document).insertFragment(QTextDocumentFragment(&whole));
    } else {
        QString plain = t.left(kMaxLaidOutTextLength);
        // CRLF is turned into LF before lone CRs, so "a\r\nb\rc" becomes three lines; the other
        // order would make the CRLF two breaks.
        plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        document.setPlainText(plain);
    }
}

void TTavrinText::createControl()
{
    // Repeated page-enter and after-load notices make only one control.
    if (view_)
        return;
    view_ = new TSpecialWPRichText(this);  // owned by this object; released on page leave
    view_->setWordWrap(true);              // WordWrap is stored but always on
    view_->setScrollBars(false);
    view_->setBlockSelection(false);
    view_->setLeftOffset(0);
    // The link colour is set only when a window exists; otherwise the view keeps its own.
    if (ObjectContext* c = context(); c && c->window())
        view_->setLinkColour(colourFromValue(quint32(c->window()->settings().linkColor)));
    // Clicked links run as deferred scripts; bookmarks are off, so a ":" target runs as a script
    // too.
    view_->onHyperlink = [this](const richtext::Hyperlink& link) { followHyperlink(*this, link, false); };
    view_->ownerTakesMouse = [this] { return canDrag(); };
    updateCursor();
    view_->show();
    // Last, because refreshText needs view_ set and the view configured.
    refreshText();
}

void TTavrinText::releaseControl()
{
    if (!view_)
        return;
    view_->hide();
    // The QPointer reads null after the delete, so every method then sees no control.
    delete view_.data();  // Txt keeps the text
}

void TTavrinText::realign()
{
    if (!view_)
        return;
    const int h = value(P::HorzMargin).toInt(), v = value(P::VertMargin).toInt();
    // Example: LineWidth 2 on a 100x50 object gives a client rectangle at 2,2 of 96x46; margins 4
    // and 3 leave 6,5 and 88x40.
    view_->setGeometry(clientRect().adjusted(h, v, -h, -v));
}

void TTavrinText::refreshText()
{
    if (!view_)
        return;
    QTextDocument& doc = *view_->document();
    doc.setDefaultFont(documentFont(*this));
    loadTxtInto(doc);
    // A mode applyFont remembered while there was no control is applied to the freshly loaded
    // document.
    if (pendingFont_ == 1 || pendingFont_ == 2)
        applyFontToDocument(doc, documentFont(*this), FontStyleMode(pendingFont_));
    view_->colourLinks();
    view_->setDefaultTextColour(textColour());
    realign();
    // Fields are rebuilt from the new document before refreshDependencies, which reads them
    // through dependentTexts.
    fields_ = makeVariableFields(*this, doc);
    refreshDependencies();
    view_->scrollToTop();
    update();
}

void TTavrinText::applyFont(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    if (!view_) {
        pendingFont_ = mode;
        return;
    }
    // The change is made on a scratch copy of Txt, so Txt itself keeps it after the control is
    // released.
    QTextDocument doc;
    doc.setDefaultFont(documentFont(*this));
    loadTxtInto(doc);
    applyFontToDocument(doc, documentFont(*this), FontStyleMode(mode));
    setTxt(QString::fromLatin1(richtext::writeRtf(doc)));  // the writer's output is 7-bit
    refreshText();
}

void TTavrinText::propertyApplied(QByteArrayView p)
{
    // While reading, margins are only stored; the control is laid out later.
    if (!reading() && (p == P::HorzMargin || p == P::VertMargin))
        realign();
}

void TTavrinText::notice(ObjectNotice n, const QString& text)
{
    TTavrinDragObj::notice(n, text);
    switch (n) {
    case ObjectNotice::PageEnter: createControl(); break;
    case ObjectNotice::PageLeave: releaseControl(); break;
    case ObjectNotice::AfterLoad:
        // The page shown at load gets no page-enter notice, so its objects make their control
        // here.
        if (!view_ && onCurrentPage(*this))
            createControl();
        if (view_) {
            fields_ = makeVariableFields(*this, *view_->document());
            refreshDependencies();
            view_->scrollToTop();
            update();
        }
        break;
    case ObjectNotice::ContainerResized: realign(); break;
    default: break;
    }
}

void TTavrinText::variableChanged(const QString& name, const QString& value)
{
    if (!view_) {
        TTavrinDragObj::variableChanged(name, value);
        return;
    }
    // Only a field that was found and refreshed causes a repaint.
    if (refreshVariableField(*this, *view_->document(), name)) {
        // A transparent object shows the page through it: repaint at once.
        if (isTransparent())
            repaint();
        else
            update();
    }
}

void TTavrinText::drawShape(QPainter& painter, const ShapeStyle& s)
{
    // The fill and border; the inner control draws the text over them.
    drawRectangleShape(painter, rect(), s);
}

void TTavrinText::fillChanged()
{
    update();
}

void TTavrinText::lineChanged()
{
    // A new LineWidth changes the client rectangle the control fills.
    realign();
}

void TTavrinText::resizeEvent(QResizeEvent* e)
{
    TTavrinDragObj::resizeEvent(e);
    realign();
}

QStringList TTavrinText::dependentTexts() const
{
    QStringList texts = TTavrinDragObj::dependentTexts();
    // Field names are added so the dependency index follows variables shown inside the text.
    texts.append(fields_);
    return texts;
}

void TTavrinText::updateCursor()
{
    TTavrinDragObj::updateCursor();
    // The hot-spot cursor comes from the context, so both the view and a context are needed.
    if (view_ && context())
        view_->setCursors(cursor(), context()->hotSpotCursor);
}

}  // namespace tavrin
