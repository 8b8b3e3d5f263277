/*
 * Linked articles that share one TextFile form a chain of frames across all pages. buildChains
 * collects them once in component order, links prev_ and next_, and flows each chain whose first
 * frame has no text yet. flow reads the file into a cached source document, refreshes its variable
 * fields and loads it into the first frame. The text that does not fit below each frame's bottom
 * is cut and inserted at the start of the next frame. Frames without a control get one only for
 * the flow and keep their part as RTF in their text, while variable changes either patch fields in
 * place or post a reflow.
 */
#include "objects/linked_article.h"

#include <QtCore/QHash>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include "description/object_properties.h"
#include "objects/flow_progress.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "objects/repositor.h"
#include "objects/rich_text_view.h"
#include "objects/text_support.h"
#include "richtext/rtf_reader.h"
#include "richtext/rtf_writer.h"
#include "richtext/variable_fields.h"
#include "window/page_list.h"
#include "window/page_surface.h"

namespace tavrin {

namespace P = property;

namespace {

// The linked articles under `root` in component order, into groups,
// containers and any other holder (an explicit stack: nesting comes from
// the description).
void collectFrames(QWidget* root, QList<TTavrinLinkedArticle*>& out)
{
    auto widgetsOf = [](QObject* parent) {
        QList<QWidget*> widgets;
        for (QObject* c : parent->children())
            if (auto* w = qobject_cast<QWidget*>(c))
                widgets.append(w);
        return widgets;
    };
    QList<QWidget*> stack = widgetsOf(root);
    // Reversed so that takeLast yields the first child first; inner lists are pushed in reverse
    // for the same reason, keeping a depth-first walk in child order.
    std::reverse(stack.begin(), stack.end());
    while (!stack.isEmpty()) {
        QWidget* w = stack.takeLast();
        // A frame is collected and its own children are not searched.
        if (auto* frame = dynamic_cast<TTavrinLinkedArticle*>(w)) {
            out.append(frame);
            continue;
        }
        // Inner controls of objects hold no frames.
        if (dynamic_cast<TTavrinObj*>(w) && !dynamic_cast<TTavrinRepositor*>(w))
            continue;
        // Only holders that are not objects, and repositors, are entered.
        const QList<QWidget*> inner = widgetsOf(w);
        for (auto it = inner.crbegin(); it != inner.crend(); ++it)
            stack.append(*it);
    }
}

QString rtfText(const QTextDocument& document)
{
    // writeRtf's bytes are taken as Latin-1, the same encoding loadTxtInto and createControl use
    // to read txt() back.
    return QString::fromLatin1(richtext::writeRtf(document));
}

}  // namespace

TTavrinLinkedArticle::~TTavrinLinkedArticle() = default;

TTavrinLinkedArticle* TTavrinLinkedArticle::firstFrame()
{
    TTavrinLinkedArticle* f = this;
    // The chain is a list built once; the bound guards against a cycle.
    for (int guard = 0; f->prev_ && guard < 100000; ++guard)
        f = f->prev_;
    return f;
}

QList<TTavrinLinkedArticle*> TTavrinLinkedArticle::chain()
{
    QList<TTavrinLinkedArticle*> frames;
    // The same 100000 bound keeps a cycle in next_ from giving an endless list.
    for (TTavrinLinkedArticle* f = firstFrame(); f && frames.size() < 100000; f = f->next_)
        frames.append(f);
    return frames;
}

QSize TTavrinLinkedArticle::frameArea() const
{
    // The control fills the client area; the text starts 4 pixels in.
    const QRect c = clientRect();
    // A client area of 200 by 300 gives a text area of 196 by 300; neither side goes below 1.
    return QSize(qMax(1, c.width() - 4), qMax(1, c.height()));
}

void TTavrinLinkedArticle::loadTxtInto(QTextDocument& document) const
{
    TSpecialWPRichText::prepareDocument(document);
    document.setDefaultFont(documentFont(*this));
    // An empty text clears the document instead of being parsed.
    if (txt().isEmpty()) {
        document.clear();
        return;
    }
    richtext::RtfReadOptions options;
    options.codePage = publicationCodePage(*this);
    richtext::loadText(document, txt().toLatin1(), richtext::TextKind::Automatic, options);
}

void TTavrinLinkedArticle::createControl()
{
    // An existing control is kept; createControl never replaces one.
    if (view_)
        return;
    TSpecialWPRichText* v = makeControl(true, false);
    v->document()->setDefaultFont(documentFont(*this));
    if (!txt().isEmpty())
        v->loadBytes(txt().toLatin1(), publicationCodePage(*this));
    v->setDefaultTextColour(textColour());
    v->scrollToTop();
}

void TTavrinLinkedArticle::saveAndRelease()
{
    if (!view_)
        return;
    // The text is saved as RTF before the control is released, so leaving the page keeps what
    // flowed into the frame.
    setTxt(rtfText(*view_->document()));
    releaseControl();
}

// --- chains ------------------------------------------------------------------------------

void TTavrinLinkedArticle::buildChains()
{
    // The first call marks every frame it finds, so the AfterLoad notices of the other frames
    // return here.
    if (chainBuilt_)
        return;
    QList<TTavrinLinkedArticle*> frames;
    const ObjectWindow* host = context() ? context()->window() : nullptr;
    // With a page list every page's surface is searched, not only the current one, so chains cross
    // pages.
    if (host && host->pages()) {
        const TTVPageList* pages = host->pages();
        for (int i = 0; i < pages->pageCount(); ++i)
            if (TTVPage* p = pages->pageAt(i))
                collectFrames(p->surface(), frames);
    } else {
        collectFrames(window(), frames);
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QHash<QString, TTavrinLinkedArticle*> lastOfFile;
    QList<TTavrinLinkedArticle*> firsts;
    for (TTavrinLinkedArticle* f : frames) {
        // Frames without a TextFile are marked but stay unlinked.
        f->chainBuilt_ = true;
        // Names are compared upper-cased, so "Story.rtf" and "STORY.RTF" join one chain, linked in
        // collection order.
        const QString file = f->text(P::TextFile).toUpper();
        if (file.isEmpty())
            continue;
        TTavrinLinkedArticle*& last = lastOfFile[file];
        if (last) {
            f->prev_ = last;
            last->next_ = f;
        } else {
            firsts.append(f);
        }
        last = f;
    }
    // Only chains whose first frame has no stored text are flowed; stored text is kept as it is.
    for (TTavrinLinkedArticle* first : firsts)
        if (first->txt().isEmpty())
            first->flow(false);
    QGuiApplication::restoreOverrideCursor();
}

void TTavrinLinkedArticle::loadText(bool reset)
{
    // Any frame may be asked; the flow always starts at the chain's first frame.
    firstFrame()->flow(reset);
}

void TTavrinLinkedArticle::flow(bool reset)
{
    // flowing_ stops a flow started during a running flow, such as one from a resize it causes.
    if (flowing_)
        return;
    // A frame without a control gets one for the flow and releases it at the end.
    const bool ownControl = !view_;
    createControl();
    const QList<TTavrinLinkedArticle*> frames = chain();
    // Every frame is emptied before the new text is placed.
    for (TTavrinLinkedArticle* f : frames) {
        f->setTxt(QString());
        if (f->view_)
            f->view_->document()->clear();
    }
    std::unique_ptr<FlowProgress> progress;
    // Progress is only shown for chains of two or more frames.
    if (frames.size() > 1) {
        progress = makeFlowProgress();
        progress->start(int(frames.size()));
    }

    const QString file = resolvedFileName();
    if (!text(P::TextFile).isEmpty()) {
        if (const std::optional<QByteArray> bytes = readPublicationTextFile(*this, text(P::TextFile))) {
            // The source is read again when asked, when first made, and when
            // the file name (with its variables) now names another file.
            const bool fresh = !source_ || reset || file.compare(sourceFile_, Qt::CaseInsensitive) != 0;
            if (fresh) {
                source_ = std::make_unique<QTextDocument>();
                TSpecialWPRichText::prepareDocument(*source_);
                source_->setDefaultFont(documentFont(*this));
                sourceFile_ = file;
                // Variable fields and the font override are only applied when the file loads into
                // the source.
                if (loadTextFileInto(*source_, file, *bytes, true, publicationCodePage(*this))) {
                    makeVariableFields(*this, *source_);
                    if (value(P::OverrideFont).toBool())
                        applyFontToDocument(*source_, documentFont(*this), FontStyleMode::Add);
                }
            }
            // Fields show the values of now, whatever changed since loading.
            const QStringList names = richtext::fieldNames(*source_);
            for (const QString& n : names)
                richtext::refreshField(*source_, n, variableFieldText(*this, n));
            // hasVariables_ is 1 when no field was found and 0 when there are fields;
            // variableChanged returns early on any value other than 0.
            hasVariables_ = names.isEmpty() ? 1 : 0;
            for (TTavrinLinkedArticle* f : frames)
                f->setFieldNames(names);
            // The first frame receives the whole source as RTF; what does not fit is cut below.
            view_->loadBytes(richtext::writeRtf(*source_), publicationCodePage(*this));
        }
    }
    view_->setDefaultTextColour(textColour());

    flowing_ = true;
    std::optional<QTextDocumentFragment> overflow;
    // Only frames with a next frame are cut, so the last frame keeps all the text that reaches it.
    if (next_)
        overflow = cutOverflow(*view_->document(), frameArea());
    if (overflow && progress)
        progress->advance();
    // Each further frame takes the previous overflow at its start and cuts its own; the loop ends
    // once nothing is left over.
    for (qsizetype i = 1; i < frames.size() && overflow; ++i) {
        TTavrinLinkedArticle* f = frames[i];
        const bool temporary = !f->view_;
        f->createControl();
        QTextCursor start(f->view_->document());
        start.insertFragment(*overflow);
        f->view_->setDefaultTextColour(f->textColour());
        overflow.reset();
        if (f->next_)
            overflow = cutOverflow(*f->view_->document(), f->frameArea());
        if (overflow && progress)
            progress->advance();
        // A frame with a temporary control stores its part and drops the control at once.
        if (temporary)
            f->saveAndRelease();
    }
    flowing_ = false;
    for (TTavrinLinkedArticle* f : frames)
        if (f->view_)
            f->view_->scrollToTop();
    if (ownControl)
        saveAndRelease();
    ++flowCount_;
}

std::optional<QTextDocumentFragment> TTavrinLinkedArticle::cutOverflow(QTextDocument& document, QSize area)
{
    // The width is fixed first so lines wrap as they will in the frame.
    document.setTextWidth(area.width());
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->documentSize();  // lays the document out
    int cut = -1;
    for (QTextBlock b = document.begin(); b.isValid() && cut < 0; b = b.next()) {
        const QRectF box = layout->blockBoundingRect(b);
        const QTextLayout* l = b.layout();
        // A block without lines is cut as a whole when its box passes the bottom.
        if (!l || l->lineCount() == 0) {
            if (box.bottom() > area.height())
                cut = b.position();
            continue;
        }
        for (int i = 0; i < l->lineCount(); ++i) {
            const QTextLine line = l->lineAt(i);
            // The first line whose bottom passes the area's height marks the cut: in a frame 300
            // pixels high, a line from 290 to 305 starts the overflow.
            if (box.top() + line.y() + line.height() > area.height()) {
                cut = b.position() + line.textStart();
                break;
            }
        }
    }
    if (cut < 0)
        return std::nullopt;
    // characterCount includes the final paragraph mark, so end excludes it; a cut at or past end
    // leaves nothing to move.
    const int end = document.characterCount() - 1;
    if (cut >= end)
        return std::nullopt;
    QTextCursor c(&document);
    c.setPosition(cut);
    c.setPosition(end, QTextCursor::KeepAnchor);
    QTextDocumentFragment overflow = c.selection();
    c.removeSelectedText();
    // A cut at a paragraph start leaves the paragraph mark before it: the
    // frame ends with the previous paragraph, not with an empty one.
    if (cut > 0 && c.atBlockStart() && c.block().length() == 1)
        c.deletePreviousChar();
    return overflow;
}

void TTavrinLinkedArticle::requestReflow()
{
    TTavrinLinkedArticle* first = firstFrame();
    // Requests are counted, so several posted in one turn of the event loop lead to a single flow,
    // run by the last posted call when the count reaches 0.
    ++first->pendingReflow_;
    QPointer<TTavrinLinkedArticle> guard(first);
    QMetaObject::invokeMethod(
        first,
        [guard] {
            if (!guard)
                return;
            if (--guard->pendingReflow_ > 0)
                return;
            guard->pendingReflow_ = 0;
            guard->flow(false);
        },
        Qt::QueuedConnection);
}

// --- notices -----------------------------------------------------------------------------

void TTavrinLinkedArticle::notice(ObjectNotice n, const QString& text)
{
    TBaseArticle::notice(n, text);
    switch (n) {
    case ObjectNotice::AfterLoad:
        // Only a frame on the current page gets a control at load; the others get one on
        // PageEnter.
        if (onCurrentPage(*this))
            createControl();
        buildChains();
        break;
    case ObjectNotice::PageEnter: createControl(); break;
    case ObjectNotice::PageLeave: saveAndRelease(); break;
    case ObjectNotice::ContainerResized: realign(); break;
    default: break;
    }
}

void TTavrinLinkedArticle::variableChanged(const QString& name, const QString&)
{
    // A variable used in the TextFile name reflows the whole chain, and the file is read again
    // when its resolved name now differs.
    if (fileUsesVariables() && text(P::TextFile).toUpper().contains(name.toUpper())) {
        requestReflow();
        return;
    }
    TTavrinLinkedArticle* first = firstFrame();
    // The first frame's hasVariables_ is 0 only when its source has fields, so otherwise every
    // frame returns here.
    if (first->hasVariables_ != 0)
        return;
    // The frame's own control is searched first, else the first frame's source document.
    QTextDocument* where = view_ ? view_->document() : first->source_.get();
    if (!where)
        return;
    const QString field = richtext::findFieldContaining(*where, name);
    if (field.isEmpty())
        return;
    const QString shown = variableFieldText(*this, field);
    // A change of shown length can move line breaks, so the chain reflows: "9" to "10" reflows,
    // while "9" to "8" is patched in place.
    if (richtext::fieldText(*where, field).size() != shown.size()) {
        requestReflow();
        return;
    }
    // Same length: the layout stays, the text changes in place.
    if (view_) {
        richtext::refreshField(*view_->document(), field, shown);
        // A transparent frame is repainted at once, an opaque one on the next update.
        if (isTransparent())
            repaint();
        else
            update();
    } else if (!txt().isEmpty()) {
        // Without a control the stored RTF is loaded, patched and written back, but only when the
        // field was found.
        QTextDocument doc;
        loadTxtInto(doc);
        if (richtext::refreshField(doc, field, shown))
            setTxt(rtfText(doc));
    }
    // The source is patched as well, so it matches the value shown.
    if (first->source_)
        richtext::refreshField(*first->source_, field, shown);
}

void TTavrinLinkedArticle::propertyApplied(QByteArrayView p)
{
    // A new TextFile is stored only; the chain keeps its links.
    TBaseArticle::propertyApplied(p);
}

void TTavrinLinkedArticle::lineChanged()
{
    TBaseArticle::lineChanged();
    // Only once chains exist; no reflow is posted during reading.
    if (!reading() && chainBuilt_)
        requestReflow();
}

void TTavrinLinkedArticle::resizeEvent(QResizeEvent* e)
{
    TBaseArticle::resizeEvent(e);
    // Only linked frames reflow on a resize, and never while a flow is running.
    if (!reading() && chainBuilt_ && !flowing_ && (prev_ || next_))
        requestReflow();
}

// --- bookmarks ---------------------------------------------------------------------------

void TTavrinLinkedArticle::jumpToBookmark(const QString& name)
{
    // Frames are searched in chain order, and the first one holding the bookmark is shown.
    for (TTavrinLinkedArticle* f : chain()) {
        int at = -1;
        if (f->view_) {
            at = richtext::findBookmark(*f->view_->document(), name);
        } else {
            // A frame without a control is searched in a document loaded from its stored text.
            QTextDocument doc;
            f->loadTxtInto(doc);
            at = richtext::findBookmark(doc, name);
        }
        if (at < 0)
            continue;
        // Posted: the window shows the frame's page when it gets there.
        QPointer<TTavrinLinkedArticle> frame(f);
        QMetaObject::invokeMethod(
            f,
            [frame] {
                if (frame)
                    frame->showOwnPage();
            },
            Qt::QueuedConnection);
        return;
    }
}

void TTavrinLinkedArticle::showOwnPage()
{
    ObjectWindow* host = context() ? context()->window() : nullptr;
    TTavrinBackground* surface = ownerPage();
    if (!host || !host->pages() || !surface)
        return;
    const TTVPageList* pages = host->pages();
    // Pages are searched from index 1 upward, and a page already shown is not shown again.
    for (int i = 1; i < pages->pageCount(); ++i) {
        if (pages->pageAt(i) && pages->pageAt(i)->surface() == surface) {
            if (pages->pageIndex() != i)
                host->showPage(i);
            return;
        }
    }
}

}  // namespace tavrin
