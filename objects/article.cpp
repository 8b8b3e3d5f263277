/*
 * Implements the article objects whose text is shown in an inner TSpecialWPRichText that is
 * created on page enter (or after load when the article is on the current page) and deleted on
 * page leave. view_ is a QPointer, so it becomes null once the control is deleted, and each method
 * checks it before using it. TBaseArticle builds and lays out that control, wires its hyperlink,
 * mouse and copy-menu callbacks, and reports the variable field names through dependentTexts.
 * TTavrinArticle loads the text file into the control, keeps the first visible line across page
 * visits, jumps to bookmarks, and refreshes fields or reloads the file when variables change.
 */
#include "objects/article.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>

#include "description/object_properties.h"
#include "description/publication_settings.h"
#include "objects/object_context.h"
#include "objects/object_painting.h"
#include "objects/object_window.h"
#include "objects/rich_text_view.h"
#include "objects/text_support.h"
#include "richtext/variable_fields.h"
#include "variables/substitution.h"

namespace tavrin {

namespace P = property;

// --- shared by the articles ---------------------------------------------------------

TBaseArticle::~TBaseArticle() = default;

void TBaseArticle::updateTabStop()
{
    // Only an article inside the visible page area takes part in tab order.
    setFocusPolicy(isInVisiblePageArea() ? Qt::TabFocus : Qt::NoFocus);
}

QString TBaseArticle::selectedText() const
{
    return view_ ? richtext::visibleText(view_->textCursor()) : QString();
}

QString TBaseArticle::resolvedFileName() const
{
    const QString file = text(P::TextFile);
    // Without a context no substitution is done; only surrounding white space is removed.
    return context() ? substituteFileName(context()->variables(), file) : file.trimmed();
}

TSpecialWPRichText* TBaseArticle::makeControl(bool wordWrap, bool scrollBars)
{
    auto* v = new TSpecialWPRichText(this);  // owned by this object; released on page leave
    v->setWordWrap(wordWrap);
    v->setScrollBars(scrollBars);
    v->setLeftOffset(4);
    if (ObjectContext* c = context(); c && c->window())
        v->setLinkColour(colourFromValue(quint32(c->window()->settings().linkColor)));
    v->onHyperlink = [this](const richtext::Hyperlink& link) { hyperlinkClicked(link); };
    v->onMouseEnter = [this] { mouseEntered(); };
    // The control reports leaving itself, but mouseLeft is sent only when the pointer is also
    // outside this object, for example not over its border.
    v->onMouseLeave = [this] {
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            mouseLeft();
    };
    view_ = v;
    // The geometry and the copy settings are set before the control is shown.
    realign();
    updateCopyMenu();
    v->show();
    return v;
}

void TBaseArticle::releaseControl()
{
    if (!view_)
        return;
    view_->hide();
    // Deleting the control makes the QPointer view_ null, so later calls see no control.
    delete view_.data();  // its menu goes with it
}

void TBaseArticle::realign()
{
    if (view_)
        view_->setGeometry(clientRect());
}

void TBaseArticle::updateCopyMenu()
{
    if (!view_)
        return;
    const bool copy = value(P::AllowCopy).toBool();
    view_->setBlockSelection(copy);
    view_->setContextMenuPolicy(copy ? Qt::CustomContextMenu : Qt::NoContextMenu);
    // Earlier menu connections are removed first, so repeated calls (each AllowCopy change, each
    // load) never connect the menu twice.
    QObject::disconnect(view_, &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (copy)
        QObject::connect(view_, &QWidget::customContextMenuRequested, view_,
                         [this](const QPoint& at) { showCopyMenu(at); });
    // Without copying, the text keeps the object's own cursor; hot spots use the context's
    // hotSpotCursor, or a pointing hand without a context.
    const QCursor normal = copy ? QCursor(Qt::IBeamCursor) : cursor();
    view_->setCursors(normal, context() ? context()->hotSpotCursor : QCursor(Qt::PointingHandCursor));
}

void TBaseArticle::showCopyMenu(const QPoint& at)
{
    if (!view_)
        return;
    const ObjectWindow* host = context() ? context()->window() : nullptr;
    auto caption = [host](const char* key, const char* fallback) {
        // A caption comes from the window's texts by key; a missing or empty entry falls back to
        // the built-in English text.
        const QString t = host ? host->settings().texts.value(QString::fromLatin1(key)) : QString();
        return t.isEmpty() ? QString::fromLatin1(fallback) : t;
    };
    QMenu menu(view_);
    QAction* copy = menu.addAction(caption("L_COPY", "&Copy"));
    copy->setEnabled(view_->textCursor().hasSelection());
    QAction* all = menu.addAction(caption("L_SELECTALL", "Select &All"));
    QAction* chosen = menu.exec(view_->viewport()->mapToGlobal(at));
    // exec runs its own event loop, during which the control can be deleted (the page left); the
    // QPointer is null then and nothing more is done.
    if (!view_)
        return;
    if (chosen == copy) {
        // Without hidden text (link targets, bookmark placeholders).
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(selectedText());
    } else if (chosen == all) {
        view_->selectAll();
    }
}

void TBaseArticle::setFieldNames(const QStringList& names)
{
    fields_ = names;
    // refreshDependencies sees the new names through dependentTexts, which appends fields_.
    refreshDependencies();
}

QStringList TBaseArticle::dependentTexts() const
{
    QStringList texts = TTavrinObj::dependentTexts();
    texts.append(fields_);
    return texts;
}

void TBaseArticle::hyperlinkClicked(const richtext::Hyperlink& link)
{
    // Only a link that yields a bookmark name scrolls this article to it.
    if (const std::optional<QString> bookmark = followHyperlink(*this, link, true))
        jumpToBookmark(*bookmark);
}

void TBaseArticle::propertyApplied(QByteArrayView p)
{
    // While reading, nothing is applied; before the control exists updateCopyMenu does nothing,
    // and makeControl applies AllowCopy when it builds one.
    if (!reading() && p == P::AllowCopy)
        updateCopyMenu();
}

void TBaseArticle::drawShape(QPainter& painter, const ShapeStyle& s)
{
    drawRectangleShape(painter, rect(), s);
    // The focus rectangle on the client rectangle.
    const bool focused = view_ && (view_->hasFocus() || hasFocus());
    if (focused && context() && context()->showMarquee() && lineWidth() > 0) {
        QRect r = rect();
        // With LineWidth 6 the marquee is inset by 3 on each side, into the middle of the border;
        // widths 1 and 2 draw it on the outer edge.
        if (lineWidth() > 2)
            r.adjust(lineWidth() / 2, lineWidth() / 2, -(lineWidth() / 2), -(lineWidth() / 2));
        drawFocusMarquee(painter, r);
    }
}

void TBaseArticle::lineChanged()
{
    // A new line width changes the client rectangle, which the inner control must fill.
    realign();
}

void TBaseArticle::resizeEvent(QResizeEvent* e)
{
    TTavrinObj::resizeEvent(e);
    realign();
}

void TBaseArticle::focusInEvent(QFocusEvent* e)
{
    TTavrinObj::focusInEvent(e);
    // The keyboard works in the text (arrow keys scroll).
    if (view_)
        view_->setFocus(e->reason());
}

// --- the scrolling article ------------------------------------------------------------

void TTavrinArticle::createControl()
{
    // The control is built only once per page visit.
    if (view_)
        return;
    makeControl(value(P::WordWrap).toBool(), value(P::ScrollBars).toBool());
    // With an empty TextFile the control stays empty.
    if (!text(P::TextFile).isEmpty())
        loadText(false);
}

void TTavrinArticle::loadText(bool reset)
{
    // A reset forgets the saved position, so the text opens at its first line.
    if (reset)
        savedLine_ = 0;
    if (!view_)
        return;
    TSpecialWPRichText& v = *view_;
    QTextDocument& doc = *v.document();
    doc.setDefaultFont(documentFont(*this));
    // The document is cleared before reading, so a failed read leaves it empty instead of showing
    // the previous text.
    doc.clear();
    const QString file = resolvedFileName();
    if (const std::optional<QByteArray> bytes = readPublicationTextFile(*this, text(P::TextFile))) {
        if (loadTextFileInto(v, file, *bytes, value(P::WordWrap).toBool(), publicationCodePage(*this))) {
            // The article's font is added over the loaded styles only after a successful load.
            if (value(P::OverrideFont).toBool())
                applyFontToDocument(doc, documentFont(*this), FontStyleMode::Add);
        }
    }
    v.setDefaultTextColour(textColour());
    // The fields are collected from each load, so names from an earlier file are replaced.
    setFieldNames(makeVariableFields(*this, doc));
    // Also when loading failed: the caret to the start, the saved position back.
    QTextCursor start(&doc);
    v.setTextCursor(start);
    // Restores the line saved at page leave; it is 0 after a reset.
    v.setFirstVisibleLine(savedLine_);
    updateCopyMenu();
    update();
}

void TTavrinArticle::jumpToBookmark(const QString& name)
{
    if (!view_)
        return;
    const int at = richtext::findBookmark(*view_->document(), name);
    if (at < 0)
        return;
    QTextCursor c(view_->document());
    c.setPosition(at);
    view_->setTextCursor(c);
    // The bookmark's line becomes the first visible line.
    view_->setFirstVisibleLine(view_->lineOfPosition(at));
}

void TTavrinArticle::propertyApplied(QByteArrayView p)
{
    TBaseArticle::propertyApplied(p);
    if (reading())
        return;
    if (p == P::TextFile) {
        loadText(false);
    } else if (p == P::ScrollBars || p == P::WordWrap) {
        if (view_) {
            view_->setScrollBars(value(P::ScrollBars).toBool());
            view_->setWordWrap(value(P::WordWrap).toBool());
        }
        // New scroll bars or wrapping change the line layout, so the saved line would point
        // elsewhere; the text reloads from the top.
        loadText(true);
    }
}

void TTavrinArticle::notice(ObjectNotice n, const QString& text)
{
    TBaseArticle::notice(n, text);
    switch (n) {
    case ObjectNotice::PageEnter: createControl(); break;
    case ObjectNotice::AfterLoad:
        // Only an article already on the shown page builds its control here; the others wait for
        // PageEnter.
        if (onCurrentPage(*this))
            createControl();
        break;
    case ObjectNotice::PageLeave:
        // The position is saved before the control is deleted, and the next createControl's
        // loadText restores it.
        if (view_)
            savedLine_ = view_->firstVisibleLine();
        releaseControl();
        break;
    case ObjectNotice::ContainerResized: realign(); break;
    default: break;
    }
}

void TTavrinArticle::variableChanged(const QString& name, const QString& value)
{
    // A variable in the file name reloads the whole file from the top; both sides are upper-cased
    // for the match.
    if (fileUsesVariables() && text(P::TextFile).toUpper().contains(name.toUpper())) {
        loadText(true);
        return;
    }
    if (!view_)
        return;
    // Otherwise only the fields showing that variable are refreshed; a transparent article
    // repaints at once, others schedule an update.
    if (refreshVariableField(*this, *view_->document(), name)) {
        if (isTransparent())
            repaint();
        else
            update();
    }
    Q_UNUSED(value);
}

}  // namespace tavrin
