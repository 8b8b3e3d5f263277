/*
 * Wraps QTextEdit as a read-only, frameless view with no background of its own, so the owner's
 * painting shows through. loadBytes fills the document through richtext::loadText and then
 * recolours its hyperlinks. The line methods convert between laid-out line numbers and the
 * vertical scroll bar value, with lineTops as the shared table of line positions. Mouse events go
 * one of two ways. If ownerTakesMouse answers true and a press misses every hyperlink, that press
 * and the moves and release that follow are re-sent to the parent widget, and passing_ tracks
 * this. Otherwise a left press and release close together on the same link fire onHyperlink.
 */
#include "objects/rich_text_view.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtGui/QTextObjectInterface>
#include <QtWidgets/QScrollBar>

#include "objects/tavrin_obj.h"
#include "richtext/rich_text_format.h"
#include "richtext/rtf_writer.h"

namespace tavrin {

namespace {

// Hidden text and bookmark marks: no size, nothing drawn.
class InvisibleObject : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    // Zero size lets these marks sit in the text without taking room, so lines break as if the
    // marks were absent.
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {0, 0}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

// Every call returns the same instance, so both object types and every prepared document share one
// handler; it holds no state.
InvisibleObject* invisibleObject()
{
    static InvisibleObject handler;  // stateless, shared by every document
    return &handler;
}

}  // namespace

void TSpecialWPRichText::prepareDocument(QTextDocument& document)
{
    // With no margin, the text starts at the viewport's edge, and the only left indent is the
    // viewport margin that setLeftOffset sets.
    document.setDocumentMargin(0);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    layout->registerHandler(richtext::HiddenTextObject, invisibleObject());
    layout->registerHandler(richtext::BookmarkObject, invisibleObject());
}

TSpecialWPRichText::TSpecialWPRichText(QWidget* owner) : QTextEdit(owner)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    // The view never takes focus by itself; keys reach it only if a caller gives it focus.
    setFocusPolicy(Qt::NoFocus);
    setUndoRedoEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Transparent: the owner's painting shows through the view.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Window, Qt::transparent);
    setPalette(p);
    // The palette alone may not clear the background under a style, so the style sheet also makes
    // it transparent.
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    // Tracking on the viewport is needed for mouseMoveEvent to arrive with no button held, which
    // keeps the link cursor up to date while hovering.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    prepareDocument(*document());
    // Starts with no text interaction, so a click neither places a caret nor selects text.
    setBlockSelection(false);
    setScrollBars(false);
}

void TSpecialWPRichText::setWordWrap(bool on)
{
    // WidgetWidth wraps lines at the viewport width; NoWrap lets long lines run off to the right.
    setLineWrapMode(on ? WidgetWidth : NoWrap);
}

void TSpecialWPRichText::setScrollBars(bool on)
{
    // Both bars follow one policy; AsNeeded shows a bar only when the content overflows.
    const Qt::ScrollBarPolicy policy = on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void TSpecialWPRichText::setLeftOffset(int pixels)
{
    // Negative values clamp to 0. For example, -5 stores 0, and no viewport margin is set.
    leftOffset_ = qMax(0, pixels);
    setViewportMargins(leftOffset_, 0, 0, 0);
}

void TSpecialWPRichText::setBlockSelection(bool on)
{
    blockSelection_ = on;
    // Turning block selection off removes every interaction flag, including keyboard selection,
    // rather than only mouse selection.
    setTextInteractionFlags(on ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard : Qt::NoTextInteraction);
}

void TSpecialWPRichText::setDefaultTextColour(const QColor& colour)
{
    QPalette p = palette();
    // The Text role colours only characters whose own format sets no foreground.
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void TSpecialWPRichText::colourLinks()
{
    // A default-constructed QColor is invalid, so links keep the colours the loaded text gave them
    // until setLinkColour receives a valid colour.
    if (!linkColour_.isValid())
        return;
    QTextCursor c(document());
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Only anchor fragments that are ordinary text are coloured; object characters such as
            // hidden-text or bookmark marks are skipped even when they carry an anchor.
            if (!f.charFormat().isAnchor() || f.charFormat().objectType() != QTextFormat::NoObject)
                continue;
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            QTextCharFormat colour;
            colour.setForeground(linkColour_);
            colour.setUnderlineColor(linkColour_);
            // Merging changes only the foreground and underline colour and leaves the rest of the
            // fragment's format as loaded. The cursor selects exactly the fragment's span.
            c.mergeCharFormat(colour);
        }
    }
}

void TSpecialWPRichText::setCursors(const QCursor& normal, const QCursor& overLink)
{
    normalCursor_ = normal;
    linkCursor_ = overLink;
    viewport()->setCursor(normal);
}

richtext::LoadResult TSpecialWPRichText::loadBytes(QByteArrayView bytes, int codePage)
{
    richtext::RtfReadOptions options;
    options.codePage = codePage;
    // TextKind::Automatic leaves the choice between RTF and plain text to loadText. colourLinks
    // runs afterwards, so the link colour overrides colours the text set on its links.
    richtext::LoadResult r = richtext::loadText(*document(), bytes, richtext::TextKind::Automatic, options);
    colourLinks();
    return r;
}

QByteArray TSpecialWPRichText::saveRtf() const
{
    return richtext::writeRtf(*document());
}

// --- lines and scrolling ----------------------------------------------------------

QList<qreal> TSpecialWPRichText::lineTops() const
{
    // Each block adds its bounding-rect top plus each line's y inside the block. A block with no
    // layout or no lines adds its top once, so every block counts as at least one line, the same
    // count lineOfPosition uses. Example: a block at 0 with lines at y 0 and 15, then a one-line
    // block at 30, gives [0, 15, 30].
    QList<qreal> tops;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        const qreal top = layout->blockBoundingRect(b).top();
        if (!l || l->lineCount() == 0) {
            tops.append(top);
            continue;
        }
        for (int i = 0; i < l->lineCount(); ++i)
            tops.append(top + l->lineAt(i).y());
    }
    return tops;
}

int TSpecialWPRichText::firstVisibleLine() const
{
    const QList<qreal> tops = lineTops();
    const qreal y = verticalScrollBar()->value();
    int line = 0;
    // The first line whose top is at or below the top edge (half a pixel of slack).
    while (line + 1 < tops.size() && tops[line] < y - 0.5)
        ++line;
    return line;
}

void TSpecialWPRichText::setFirstVisibleLine(int line)
{
    const QList<qreal> tops = lineTops();
    if (tops.isEmpty())
        return;
    verticalScrollBar()->setValue(qRound(tops[qBound(0, line, int(tops.size()) - 1)]));
}

void TSpecialWPRichText::scrollLines(int delta)
{
    // Only the lower end is clamped here; setFirstVisibleLine clamps the upper end.
    setFirstVisibleLine(qMax(0, firstVisibleLine() + delta));
}

void TSpecialWPRichText::scrollToTop()
{
    // Loading leaves the control's own cursor at the end of the text.
    setTextCursor(QTextCursor(document()));
    // The cursor is reset first because setting it can scroll the view to show it; the scroll
    // values set afterwards then win.
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

int TSpecialWPRichText::lineOfPosition(int position) const
{
    int line = 0;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* l = b.layout();
        // Counts at least one line per block, which matches lineTops.
        const int count = l ? qMax(1, l->lineCount()) : 1;
        // A block's length includes its separator, so the position just after a block's last
        // character still belongs to that block.
        if (position < b.position() + b.length()) {
            if (l && l->lineCount() > 0) {
                // lineForTextPosition takes a position relative to the block, so the block's start
                // is subtracted.
                const QTextLine hit = l->lineForTextPosition(position - b.position());
                if (hit.isValid())
                    return line + hit.lineNumber();
            }
            // When the layout gives no line for the position, the block's first line is used.
            return line;
        }
        line += count;
    }
    // A position beyond the last block maps to the last line. Example: with 3 lines in all, the
    // result is 2. An empty count gives 0.
    return qMax(0, line - 1);
}

void TSpecialWPRichText::printVisible(QPainter& painter) const
{
    const QWidget* port = viewport();
    const int dx = horizontalScrollBar()->value(), dy = verticalScrollBar()->value();
    painter.save();
    // Moving to the viewport's place inside the widget puts the text where the view shows it, left
    // offset included.
    painter.translate(port->pos());
    painter.setClipRect(QRect(QPoint(0, 0), port->size()), Qt::IntersectClip);
    // After clipping in viewport terms, the document shifts so that its scrolled-in part lands at
    // the origin.
    painter.translate(-dx, -dy);
    QAbstractTextDocumentLayout::PaintContext context;
    // The clip is in document coordinates and limits drawing to the visible rectangle. The context
    // sets no selections, so none are drawn.
    context.clip = QRectF(dx, dy, port->width(), port->height());
    // The palette supplies the default text colour set by setDefaultTextColour.
    context.palette = palette();
    document()->documentLayout()->draw(&painter, context);
    painter.restore();
}

// --- mouse and keys -------------------------------------------------------------------

richtext::Hyperlink TSpecialWPRichText::linkAt(QPoint viewportPoint) const
{
    // Adds the scroll offsets to turn viewport coordinates into document coordinates.
    const QPointF docPoint(viewportPoint.x() + horizontalScrollBar()->value(),
                           viewportPoint.y() + verticalScrollBar()->value());
    // ExactHit yields -1 away from text, so empty space beside a short line is not a link.
    const int position = document()->documentLayout()->hitTest(docPoint, Qt::ExactHit);
    if (position < 0)
        return {};
    // Callers read a start below 0 as "no link".
    return richtext::hyperlinkAt(*document(), position);
}

void TSpecialWPRichText::passToOwner(QMouseEvent* e)
{
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The event is rebuilt at the same global point in the owner's coordinates, so the owner sees
    // the pointer where it really is.
    const QPointF local = owner->mapFromGlobal(e->globalPosition());
    QMouseEvent passed(e->type(), local, e->scenePosition(), e->globalPosition(), e->button(), e->buttons(),
                       e->modifiers(), e->pointingDevice());
    // sendEvent delivers at once. Accepting the original event marks it handled so it goes no
    // further.
    QCoreApplication::sendEvent(owner, &passed);
    e->accept();
}

void TSpecialWPRichText::mousePressEvent(QMouseEvent* e)
{
    // A press on a link always stays with the view, even while the owner is draggable. An empty
    // ownerTakesMouse counts as false.
    if (ownerTakesMouse && ownerTakesMouse() && linkAt(e->position().toPoint()).start < 0) {
        passing_ = true;
        passToOwner(e);
        return;
    }
    passing_ = false;
    // Only a left press arms the click test in mouseReleaseEvent; pressedAt_ records where it
    // began.
    pressed_ = e->button() == Qt::LeftButton;
    pressedAt_ = e->position().toPoint();
    QTextEdit::mousePressEvent(e);
}

void TSpecialWPRichText::mouseReleaseEvent(QMouseEvent* e)
{
    // While passing, every release goes to the owner. Passing ends only when no button remains
    // held.
    if (passing_) {
        if (e->buttons() == Qt::NoButton)
            passing_ = false;
        passToOwner(e);
        return;
    }
    const bool wasPressed = pressed_;
    pressed_ = false;
    QTextEdit::mouseReleaseEvent(e);
    // The base class handles the release first. A click needs a left release that follows a press
    // this view kept.
    if (!wasPressed || e->button() != Qt::LeftButton)
        return;
    // One click: a press and release on the same link, without a drag.
    if ((e->position().toPoint() - pressedAt_).manhattanLength() > 4)
        return;
    // Releases more than 4 pixels (Manhattan distance) from the press count as drags. For example,
    // a move of (3, 2) has length 5, so no click fires.
    const richtext::Hyperlink link = linkAt(e->position().toPoint());
    // Comparing starts requires the press and the release to be on the same link.
    if (link.start >= 0 && linkAt(pressedAt_).start == link.start && onHyperlink)
        onHyperlink(link);
}

void TSpecialWPRichText::mouseMoveEvent(QMouseEvent* e)
{
    // Only moves with a button held go to the owner; hover moves fall through so the cursor still
    // updates.
    if (passing_ && e->buttons() != Qt::NoButton) {
        passToOwner(e);
        return;
    }
    QTextEdit::mouseMoveEvent(e);
    // The cursor is set on the viewport because the viewport is where QTextEdit shows the mouse.
    viewport()->setCursor(linkAt(e->position().toPoint()).start >= 0 ? linkCursor_ : normalCursor_);
}

void TSpecialWPRichText::keyPressEvent(QKeyEvent* e)
{
    // Up and Down scroll by one laid-out line rather than moving a caret; with Shift they go to
    // QTextEdit for selection.
    if ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !(e->modifiers() & Qt::ShiftModifier)) {
        scrollLines(e->key() == Qt::Key_Up ? -1 : 1);
        return;
    }
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
        // Ignoring Tab lets Qt pass the key on to the parent widget.
        e->ignore();
        return;
    }
    QTextEdit::keyPressEvent(e);
}

void TSpecialWPRichText::enterEvent(QEnterEvent* e)
{
    // The callback runs after the base class has handled the event.
    QTextEdit::enterEvent(e);
    if (onMouseEnter)
        onMouseEnter();
}

void TSpecialWPRichText::leaveEvent(QEvent* e)
{
    QTextEdit::leaveEvent(e);
    if (onMouseLeave)
        onMouseLeave();
}

}  // namespace tavrin

#include "rich_text_view.moc"
