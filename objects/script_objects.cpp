/*
 * Adapts page objects to the ScriptObject interface through LayerObject. LayerObject holds its
 * object by QPointer, so once the object is deleted each operation does nothing or returns an
 * empty result. It dispatches on objType() or on dynamic_cast to the concrete object classes for
 * geometry, focus, refresh, info queries, fonts, captions, file names and list or combo items.
 * Each item edit ends in itemsChanged, which keeps the object's stored text and sort order in step
 * with the items. ObjectLookup::find resolves a name without regard to case: custom-window objects
 * first, then the current page, then the lowest page with a match. Page -1 marks a custom-window
 * object.
 */
#include "objects/script_objects.h"

#include <QtCore/QPointer>
#include <QtGui/QTextCursor>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QPlainTextEdit>

#include "description/object_properties.h"
#include "dialogs/custom_window.h"
#include "hosts/browser_control.h"
#include "hosts/movie_host.h"
#include "imaging/image_cache.h"
#include "objects/article.h"
#include "objects/linked_article.h"
#include "objects/object_context.h"
#include "objects/object_families.h"
#include "objects/object_window.h"
#include "objects/program_host.h"
#include "objects/text_object.h"
#include "window/page_list.h"

namespace tavrin {

namespace P = property;
using T = ObjectType;

namespace {

// A null object never matches; names compare without regard to case.
bool named(const TTavrinObj* o, const QString& name)
{
    return o && o->name().compare(name, Qt::CaseInsensitive) == 0;
}

// The search starts at the parent, so w itself is never returned. It walks up to the nearest
// CustomWindowForm, or gives null if none encloses w.
CustomWindowForm* customWindowOf(const QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* form = dynamic_cast<CustomWindowForm*>(p))
            return form;
    return nullptr;
}

class LayerObject final : public ScriptObject {
public:
    LayerObject(TTavrinObj& object, ObjectHostWindow* window, int page) : o_(&object), window_(window), page_(page) {}

    // A deleted object reports Rectangle as its type.
    ObjectType type() const override { return o_ ? o_->objType() : T::Rectangle; }
    QString name() const override { return o_ ? o_->name() : QString(); }
    QObject* qtObject() const override { return o_.data(); }
    // A negative page is how find marks objects shown in custom windows.
    bool inCustomWindow() const override { return page_ < 0; }
    int page() const override { return page_; }
    bool onScreen() const override;

    bool visible() const override { return o_ && o_->visibleState(); }
    void setVisible(bool on) override
    {
        if (o_)
            o_->setVisibleState(on);
    }
    bool enabled() const override { return o_ && o_->enabledState(); }
    void setEnabled(bool on) override
    {
        if (o_)
            o_->setEnabledState(on);
    }
    // pageOffset plus pos gives page coordinates; moveTo subtracts the same offset to go back.
    QRect bounds() const override { return o_ ? QRect(o_->pageOffset() + o_->pos(), o_->size()) : QRect(); }
    int lineWidth() const override { return o_ ? o_->lineWidth() : 0; }
    int lineStyle() const override { return o_ ? int(o_->lineStyle()) : 0; }
    std::optional<QPoint> windowPosition() const override;
    void moveTo(QPoint topLeft) override;
    void resizeTo(QSize size) override;

    void toFront() override
    {
        if (o_)
            o_->raise();
    }
    void toBack() override
    {
        if (o_)
            o_->lower();
    }
    void focus() override;
    void refresh() override;
    quint64 handle() const override;
    QString info(ObjectInfo which) const override;

    void setFillColour(quint32 colour) override
    {
        if (o_)
            o_->setFillColor(colour);
    }
    void setFillPattern(int pattern) override
    {
        if (o_)
            o_->setFillPattern(pattern);
    }
    void setTransparent(bool on) override
    {
        if (o_)
            o_->setTransparent(on);
    }
    void setLineColour(quint32 colour) override
    {
        if (o_)
            o_->setLineColor(colour);
    }
    void setLineWidth(int width) override
    {
        if (o_)
            o_->setLineWidth(width);
    }
    void setLineStyle(int style) override
    {
        if (o_)
            o_->setLineStyle(style);
    }
    void setFont(const FontChange& change) override;
    bool setCaption(const QString& text) override;
    bool setFileName(const QString& file) override;

    QStringList items() const override;
    bool multiSelect() const override;
    void insertItem(int row, const QString& text) override;
    void removeItem(int row) override;
    void clearItems() override;
    void removeSelectedItems() override;
    void changeItem(int row, const QString& text) override;
    void moveItem(int from, int to) override;
    void sortItems(std::optional<bool> keep) override;

    bool hostProgramWindow(quint64 window) override
    {
        // Timer objects never host a program window.
        return o_ && o_->objType() != T::Timer && tavrin::hostProgramWindow(*o_, window);
    }
    void releaseProgramWindow() override
    {
        if (o_)
            tavrin::releaseProgramWindow(*o_);
    }

    void setTrackBarBound(bool upper, int value) override
    {
        if (o_ && o_->objType() == T::TrackBar)
            o_->applyProperty(upper ? P::Maximum : P::Minimum, value);
    }
    void jumpToAnchor(const QString& anchor) override
    {
        if (auto* article = dynamic_cast<TBaseArticle*>(o_.data()))
            article->jumpToBookmark(anchor);
    }
    void playAnimation(int loops) override
    {
        if (auto* gif = dynamic_cast<TTavrinAnimator*>(o_.data()))
            gif->play(loops);
    }
    void stopAnimation() override
    {
        if (auto* gif = dynamic_cast<TTavrinAnimator*>(o_.data()))
            gif->stop();
    }
    void magnify(int percent) override
    {
        if (auto* picture = dynamic_cast<TTavrinPicture*>(o_.data()))
            picture->setZoomFactor(percent);
    }
    void startTimer(qint64 ms) override
    {
        if (auto* timer = dynamic_cast<TTavrinTimer*>(o_.data()))
            timer->startTicking(ms);
    }
    void stopTimer() override
    {
        if (auto* timer = dynamic_cast<TTavrinTimer*>(o_.data()))
            timer->stopTicking();
    }
    void mediaPlayer(MediaPlayerOperation operation) override;
    // The browser library's object carries the browser's operations.
    BrowserControl* browser() override { return dynamic_cast<BrowserControl*>(o_.data()); }
    FlashControl* flash() override { return dynamic_cast<FlashControl*>(o_.data()); }

private:
    QListWidget* list() const
    {
        auto* l = dynamic_cast<TTavrinListBox*>(o_.data());
        return l ? l->listWidget() : nullptr;
    }
    QComboBox* combo() const
    {
        auto* c = dynamic_cast<TTavrinComboBox*>(o_.data());
        return c ? c->comboBox() : nullptr;
    }
    void itemsChanged();
    void moveLine(TTavrinLine& line, QRect window);
    // The control that takes the focus and gives the handle; null when it
    // does not exist.
    QWidget* innerControl() const;

    QPointer<TTavrinObj> o_;
    ObjectHostWindow* window_;
    int page_;
};

// Custom-window objects always count as on screen. A page object is on screen when its page is
// current, or when it sits on master page 0 and the current later page shows the master page.
// Example: page_ 0, current page 3 with showMasterPage set, gives true.
bool LayerObject::onScreen() const
{
    if (page_ < 0)
        return true;
    TTVPageList* pages = window_ ? window_->pages() : nullptr;
    // Without a page list, no page object counts as shown.
    if (!pages)
        return false;
    const int current = pages->pageIndex();
    if (page_ == current)
        return true;
    const TTVPage* shown = pages->pageAt(current);
    return page_ == 0 && current > 0 && shown && shown->surface()->showMasterPage;
}

std::optional<QPoint> LayerObject::windowPosition() const
{
    // Only custom-window objects have a window position, and only when the enclosing form carries
    // the object's own name.
    if (!o_ || page_ >= 0)
        return std::nullopt;
    CustomWindowForm* form = customWindowOf(o_);
    if (!form || form->name().compare(o_->name(), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    QMainWindow* main = window_ ? window_->mainWindow() : nullptr;
    // The origin is the top-left of the main window's central widget, or of the main window
    // itself, so the result is relative to that client area. Without a main window the origin is
    // (0, 0) and the form's global position comes back unchanged.
    QWidget* client = main && main->centralWidget() ? main->centralWidget() : main;
    const QPoint origin = client ? client->mapToGlobal(QPoint()) : QPoint();
    return form->mapToGlobal(QPoint()) - origin;
}

void LayerObject::moveLine(TTavrinLine& line, QRect window)
{
    // The end points go to two opposite corners of the new window less its
    // margin, so that the line keeps its direction.
    const QPoint a(line.value(P::X1).toInt(), line.value(P::Y1).toInt());
    // The pad is at least 1, so hairlines keep a one-pixel margin. The old rectangle shrinks by
    // the same pad so endpoints are classed against the area they were placed in.
    const QPoint b(line.value(P::X2).toInt(), line.value(P::Y2).toInt());
    const int pad = qMax(1, line.lineWidth());
    const QRect old = line.geometry().adjusted(pad, pad, -pad, -pad);
    const QRect inner = window.adjusted(pad, pad, -pad, -pad);
    const auto place = [&](QPoint p) {
        // Doubling the point avoids halving the edges. Example: old left 10 and right 30, x 20
        // gives 40 <= 40, so the point counts as left.
        const bool left = p.x() * 2 <= old.left() + old.right();
        const bool upper = p.y() * 2 <= old.top() + old.bottom();
        // qMax keeps the right or bottom edge from falling before the left or top edge when the
        // new window is smaller than twice the pad.
        return QPoint(left ? inner.left() : qMax(inner.left(), inner.right()),
                      upper ? inner.top() : qMax(inner.top(), inner.bottom()));
    };
    QPoint na = place(a), nb = place(b);
    // Vertical and horizontal lines would otherwise split across opposite edges; both ends go to
    // the same left or top edge instead.
    if (a.x() == b.x())
        na.setX(inner.left()), nb.setX(inner.left());
    if (a.y() == b.y())
        na.setY(inner.top()), nb.setY(inner.top());
    line.applyProperty(P::X1, na.x());
    line.applyProperty(P::Y1, na.y());
    line.applyProperty(P::X2, nb.x());
    line.applyProperty(P::Y2, nb.y());  // places the window
}

void LayerObject::moveTo(QPoint topLeft)
{
    if (!o_)
        return;
    // Converts page coordinates to the parent's, the reverse of bounds().
    const QPoint inParent = topLeft - o_->pageOffset();
    if (auto* line = dynamic_cast<TTavrinLine*>(o_.data())) {
        // The whole line moves: both end points by the same distance.
        const QPoint d = inParent - line->pos();
        // d is the distance from the line's current widget position to the requested one; each
        // endpoint shifts by it.
        const QPoint a(line->value(P::X1).toInt() + d.x(), line->value(P::Y1).toInt() + d.y());
        const QPoint b(line->value(P::X2).toInt() + d.x(), line->value(P::Y2).toInt() + d.y());
        line->applyProperty(P::X1, a.x());
        line->applyProperty(P::Y1, a.y());
        line->applyProperty(P::X2, b.x());
        line->applyProperty(P::Y2, b.y());
        return;
    }
    o_->move(inParent);
}

void LayerObject::resizeTo(QSize size)
{
    if (!o_)
        return;
    if (auto* line = dynamic_cast<TTavrinLine*>(o_.data())) {
        // The new size keeps the line's current top-left.
        moveLine(*line, QRect(line->pos(), size));
        return;
    }
    o_->resize(size);
}

QWidget* LayerObject::innerControl() const
{
    if (!o_)
        return nullptr;
    switch (o_->objType()) {
    case T::EditField:
    case T::ListBox:
    // The static casts rely on objType() matching the object's class.
    case T::ComboBox: return static_cast<TTavrinInput*>(o_.data())->innerControl();
    case T::Article:
    case T::LinkedArticle: return static_cast<TBaseArticle*>(o_.data())->richText();
    case T::Timer: return nullptr;
    case T::WebBrowser: return static_cast<TTavrinWebBrowser*>(o_.data())->control();
    case T::Flash: {
        MovieControl* control = static_cast<TTavrinFlash*>(o_.data())->control();
        return control ? control->widget() : nullptr;
    }
    // Other types are their own control. Timers have none.
    default: return o_;
    }
}

void LayerObject::focus()
{
    if (!o_)
        return;
    // The window holding the object is activated first: the custom window form or the main window.
    // This happens even when the object is hidden and then gets no focus.
    if (CustomWindowForm* form = page_ < 0 ? customWindowOf(o_) : nullptr)
        form->activateWindow();
    else if (QWidget* main = window_ ? window_->mainWindow() : nullptr)
        main->activateWindow();
    if (!o_->visibleState())
        return;
    QWidget* target = nullptr;
    switch (o_->objType()) {
    case T::EditField:
    case T::ListBox:
    case T::ComboBox:
    case T::Article:
    case T::WebBrowser:
    // These types focus their inner control. LinkedArticle falls under the no-focus cases below.
    case T::Flash: target = innerControl(); break;
    // A picture gives focus only to its scroll area, and only when that area accepts focus.
    case T::Picture:
        // Its scroll area, when that is a tab stop.
        if (QScrollArea* box = static_cast<TTavrinPicture*>(o_.data())->scrollBox();
            box && box->focusPolicy() != Qt::NoFocus)
            target = box;
        break;
    case T::Text:
    case T::Polygon:
    case T::Animator:
    case T::Timer:
    case T::TrackBar:
    case T::LinkedArticle: break;
    default:
        // Remaining types take focus themselves only when their focus policy allows it.
        if (o_->focusPolicy() != Qt::NoFocus)
            target = o_;
        break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

void LayerObject::refresh()
{
    if (!o_)
        return;
    // Each type reloads or repaints its own content. Timers and track bars do nothing, and
    // unlisted types repaint both the main window and the object.
    switch (o_->objType()) {
    case T::Text: static_cast<TTavrinText*>(o_.data())->refreshText(); break;
    case T::Article:
    case T::LinkedArticle: static_cast<TBaseArticle*>(o_.data())->loadText(false); break;
    case T::Timer:
    case T::TrackBar: break;
    case T::MediaPlayer: static_cast<TTavrinMediaPlayer*>(o_.data())->openMedia(); break;
    case T::WebBrowser: static_cast<TTavrinWebBrowser*>(o_.data())->reloadPage(); break;
    case T::Flash: static_cast<TTavrinFlash*>(o_.data())->refreshMovie(); break;
    case T::ListBox:
    case T::ComboBox:
    case T::EditField:
    case T::Rectangle:
    case T::Polygon: o_->update(); break;
    case T::Picture: static_cast<TTavrinPicture*>(o_.data())->refresh(); break;
    case T::Animator: static_cast<TTavrinAnimator*>(o_.data())->load(); break;
    default:
        if (QWidget* main = window_ ? window_->mainWindow() : nullptr)
            main->update();
        o_->update();
        break;
    }
}

quint64 LayerObject::handle() const
{
    // The native window the control draws in: the object never becomes a
    // native window of its own for it.
    QWidget* control = innerControl();
    // A deleted object, a timer or a missing control gives handle 0.
    return control ? quint64(control->effectiveWinId()) : 0;
}

void LayerObject::mediaPlayer(MediaPlayerOperation operation)
{
    auto* player = dynamic_cast<TTavrinMediaPlayer*>(o_.data());
    if (!player)
        return;
    // Each operation maps to one player call; objects that are not media players ignore it.
    switch (operation) {
    case MediaPlayerOperation::Play: player->playMedia(true); break;
    case MediaPlayerOperation::Stop: player->stopPlayback(); break;
    case MediaPlayerOperation::Pause: player->pauseMedia(); break;
    case MediaPlayerOperation::Rewind: player->rewindMedia(); break;
    }
}

QString LayerObject::info(ObjectInfo which) const
{
    if (!o_)
        return QString();
    const T type = o_->objType();
    switch (which) {
    case ObjectInfo::FileName:
        switch (type) {
        case T::Picture:
        case T::Polygon:
        // Each type reports the property its file is set through, the same one setFileName writes.
        case T::Animator: return o_->text(P::ImageFile);
        case T::Article:
        case T::LinkedArticle: return o_->text(P::TextFile);
        case T::MediaPlayer:
        case T::Flash: return o_->text(P::FileName);
        case T::WebBrowser: return static_cast<TTavrinWebBrowser*>(o_.data())->currentAddress();
        case T::PushButton: {
            const int style = o_->value(P::ImageStyle).toInt();
            // Style 1 reads LibImage and style 2 reads UpImage; other styles have no file.
            return style == 1 ? o_->text(P::LibImage) : style == 2 ? o_->text(P::UpImage) : QString();
        }
        default: return QString();
        }
    case ObjectInfo::SelectedText:
        if (auto* edit = dynamic_cast<TTavrinEditField*>(o_.data())) {
            if (QPlainTextEdit* e = edit->multiLineEdit())
                return e->textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"));
            if (QLineEdit* e = edit->lineEdit())
                return e->selectedText();
            return QString();
        }
        if (auto* article = dynamic_cast<TBaseArticle*>(o_.data()))
            return article->selectedText();
        return QString();
    case ObjectInfo::CursorPosition:
        if (auto* edit = dynamic_cast<TTavrinEditField*>(o_.data())) {
            if (QPlainTextEdit* e = edit->multiLineEdit()) {
                const QTextCursor c = e->textCursor();
                // QTextCursor returns U+2029 between paragraphs, which the selected-text case
                // above turns into CRLF. Positions are 1-based from the selection's end. Example:
                // a caret at 0 with no selection gives "1".
                return QString::number(c.selectionEnd() + 1);
            }
            if (QLineEdit* e = edit->lineEdit()) {
                // The line edit's end is the selection start plus its length, plus 1 for 1-based
                // counting. Example: a selection starting at 2 with 3 characters gives "6".
                const int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
                return QString::number(start + int(e->selectedText().size()) + 1);
            }
        }
        return QString();
    case ObjectInfo::ImageWidth:
    case ObjectInfo::ImageHeight: {
        auto* picture = dynamic_cast<TTavrinPicture*>(o_.data());
        if (!picture)
            return QString();
        return QString::number(which == ObjectInfo::ImageWidth ? picture->imageWidth() : picture->imageHeight());
    }
    case ObjectInfo::MediaLength:
        if (auto* player = dynamic_cast<TTavrinMediaPlayer*>(o_.data()))
            return QString::number(player->mediaLength());
        if (auto* flash = dynamic_cast<TTavrinFlash*>(o_.data()))
            return QString::number(flash->frameCount());
        // Objects without a length report "0" rather than an empty string.
        return QStringLiteral("0");
    case ObjectInfo::Caption:
        switch (type) {
        case T::EditField: return static_cast<TTavrinEditField*>(o_.data())->editText();
        case T::ListBox:
        // Items join with '|', the separator setCaption splits on.
        case T::ComboBox: return items().join(u'|');
        case T::Text:
            // A text object with a rich view reports the plain text as shown; otherwise it reports
            // the stored text.
            if (TSpecialWPRichText* view = static_cast<TTavrinText*>(o_.data())->richText())
                return view->toPlainText();
            return o_->txt();
        case T::PushButton:
        case T::CheckBox:
        case T::RadioButton: return o_->txt();
        default: return QString();
        }
    }
    return QString();
}

void LayerObject::setFont(const FontChange& change)
{
    if (!o_)
        return;
    TTavrinObj* target = o_;
    // A linked article's font is the font of the text it shows.
    if (auto* linked = dynamic_cast<TTavrinLinkedArticle*>(target))
        target = linked->firstFrame();
    // Only the parts of the change that are set are applied. Inside faceAndStyle, an empty face or
    // a size below 1 leaves that part as it was.
    if (change.colour)
        target->applyProperty(P::FontColor, qlonglong(*change.colour));
    if (change.faceAndStyle) {
        if (!change.face.isEmpty())
            target->applyProperty(P::FontName, change.face);
        if (change.size >= 1)
            target->applyProperty(P::FontSize, change.size);
        target->applyProperty(P::FontStyle, change.style);
        if (change.charset)
            target->applyProperty(P::FontCharset, *change.charset);
    }
    // Text-bearing objects show the text again in the new font.
    if (auto* text = dynamic_cast<TTavrinText*>(target)) {
        // A face or style change re-applies the font; a colour-only change just refreshes the
        // text.
        if (change.faceAndStyle)
            text->applyFont(2);
        else
            text->refreshText();
    } else if (auto* article = dynamic_cast<TBaseArticle*>(target)) {
        article->loadText(false);
    }
    target->update();
}

bool LayerObject::setCaption(const QString& caption)
{
    // A deleted object counts as handled. Types without a caption return false.
    if (!o_)
        return true;
    switch (o_->objType()) {
    case T::EditField: {
        auto* edit = static_cast<TTavrinEditField*>(o_.data());
        // The stored text keeps CRLF line ends; the multi-line editor gets LF only.
        o_->setTxt(caption);
        if (QPlainTextEdit* e = edit->multiLineEdit())
            e->setPlainText(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        else if (QLineEdit* e = edit->lineEdit())
            e->setText(caption);
        return true;
    }
    case T::Text:
        o_->setTxt(caption);
        static_cast<TTavrinText*>(o_.data())->refreshText();
        return true;
    case T::ListBox:
    case T::ComboBox:
        clearItems();
        // An empty caption leaves the box empty, because splitting it would give one empty item.
        // Otherwise each '|'-separated part becomes an item in order.
        if (!caption.isEmpty()) {
            int row = 0;
            for (const QString& item : caption.split(u'|'))
                insertItem(row++, item);
        }
        return true;
    case T::PushButton:
    case T::CheckBox:
    case T::RadioButton:
        o_->setTxt(caption);
        o_->repaint();
        return true;
    default: return false;
    }
}

bool LayerObject::setFileName(const QString& file)
{
    // Returns true for handled types and for a deleted object, false for types that take no file;
    // only handled types are repainted.
    if (!o_)
        return true;
    switch (o_->objType()) {
    case T::Picture:
    case T::Polygon:
    case T::Animator: o_->applyProperty(P::ImageFile, file); break;
    case T::Article:
    case T::LinkedArticle: o_->applyProperty(P::TextFile, file); break;
    case T::MediaPlayer:
    case T::Flash: o_->applyProperty(P::FileName, file); break;
    case T::WebBrowser: o_->applyProperty(P::DefaultURL, file); break;
    case T::PushButton: {
        // Image styles without a file ignore it.
        const int style = o_->value(P::ImageStyle).toInt();
        if (style == 1)
            o_->applyProperty(P::LibImage, file);
        else if (style == 2)
            o_->applyProperty(P::UpImage, file);
        break;
    }
    default: return false;
    }
    o_->update();
    return true;
}

// --- list and combo boxes ---------------------------------------------------------

QStringList LayerObject::items() const
{
    if (auto* l = dynamic_cast<TTavrinListBox*>(o_.data()))
        return l->items();
    if (auto* c = dynamic_cast<TTavrinComboBox*>(o_.data()))
        return c->items();
    return {};
}

bool LayerObject::multiSelect() const
{
    auto* l = dynamic_cast<TTavrinListBox*>(o_.data());
    return l && l->multiSelect();
}

void LayerObject::itemsChanged()
{
    if (!o_)
        return;
    // A list box with Sorted set sorts again after every edit, so an inserted or moved item lands
    // in sorted order.
    if (QListWidget* l = list(); l && o_->value(P::Sorted).toBool())
        l->sortItems();  // a list box that keeps itself sorted
    // The text follows the items, so that a rebuild (a variable the text
    // showed changed) keeps them.
    o_->setTxt(items().join(QStringLiteral("\r\n")));
    // The stored text joins items with CRLF, unlike the '|' of the caption; the object is then
    // told its items changed.
    if (auto* l = dynamic_cast<TTavrinListBox*>(o_.data()))
        l->itemsChanged();
    else if (auto* c = dynamic_cast<TTavrinComboBox*>(o_.data()))
        c->itemsChanged();
    o_->update();
}

void LayerObject::insertItem(int row, const QString& text)
{
    // Row clamps into range. Example: with 3 items, row 9 appends at 3 and row -1 inserts at 0.
    row = qBound(0, row, int(items().size()));
    if (QListWidget* l = list())
        l->insertItem(row, text);
    else if (QComboBox* c = combo())
        c->insertItem(row, text);
    else
        return;
    itemsChanged();
}

void LayerObject::removeItem(int row)
{
    // Rows out of range are ignored, with no change notice.
    if (row < 0 || row >= items().size())
        return;
    // takeItem hands the item to the caller, so it is deleted here.
    if (QListWidget* l = list())
        delete l->takeItem(row);
    else if (QComboBox* c = combo())
        c->removeItem(row);
    else
        return;
    itemsChanged();
}

void LayerObject::clearItems()
{
    if (QListWidget* l = list())
        l->clear();
    else if (QComboBox* c = combo())
        c->clear();
    else
        return;
    itemsChanged();
}

void LayerObject::removeSelectedItems()
{
    QListWidget* l = list();
    if (!l)
        return;
    // Walking backwards keeps the rows not yet visited at their indices as items are removed.
    // Combo boxes have no multi-selection, so only list boxes take part.
    for (int i = l->count() - 1; i >= 0; --i)
        if (l->item(i)->isSelected())
            delete l->takeItem(i);
    itemsChanged();
}

void LayerObject::changeItem(int row, const QString& text)
{
    if (row < 0 || row >= items().size())
        return;
    if (QListWidget* l = list())
        l->item(row)->setText(text);
    else if (QComboBox* c = combo())
        c->setItemText(row, text);
    else
        return;
    itemsChanged();
}

void LayerObject::moveItem(int from, int to)
{
    const int count = int(items().size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    if (QListWidget* l = list()) {
        // The item's selection is saved before it moves and restored afterwards. For a combo box,
        // the current index follows the moved item.
        const bool selected = l->item(from)->isSelected();
        QListWidgetItem* item = l->takeItem(from);
        l->insertItem(to, item);
        item->setSelected(selected);
    } else if (QComboBox* c = combo()) {
        const QString text = c->itemText(from);
        const bool current = c->currentIndex() == from;
        c->removeItem(from);
        c->insertItem(to, text);
        if (current)
            c->setCurrentIndex(to);
    } else {
        return;
    }
    itemsChanged();
}

void LayerObject::sortItems(std::optional<bool> keep)
{
    // A set keep switches the Sorted property; an unset keep sorts once. Combo boxes always sort
    // their model's column 0 and ignore keep.
    if (QListWidget* l = list()) {
        if (keep)
            o_->applyProperty(P::Sorted, *keep);  // sorts when switched on
        else
            l->sortItems();
    } else if (QComboBox* c = combo()) {
        c->model()->sort(0);
    } else {
        return;
    }
    itemsChanged();
}

}  // namespace

// The holder itself is checked first, then every descendant widget in findChildren order; the
// first name match wins.
TTavrinObj* findObjectIn(QWidget* holder, const QString& name)
{
    auto* o = dynamic_cast<TTavrinObj*>(holder);
    if (named(o, name))
        return o;
    for (QWidget* child : holder->findChildren<QWidget*>())
        if (auto* inner = dynamic_cast<TTavrinObj*>(child); named(inner, name))
            return inner;
    return nullptr;
}

std::unique_ptr<ScriptObject> scriptObject(TTavrinObj& object, ObjectHostWindow* window, int page)
{
    return std::make_unique<LayerObject>(object, window, page);
}

std::unique_ptr<ScriptObject> ObjectLookup::find(const QString& name)
{
    if (!window_)
        return nullptr;
    // 1. The objects shown in custom windows, in opening order.
    for (QWidget* shown : window_->customWindowObjects())
        if (TTavrinObj* o = shown ? findObjectIn(shown, name) : nullptr)
            return scriptObject(*o, window_, -1);
    // 2. The current page (its groups and containers too), 3. every page
    // from the master page on. Objects lifted into custom windows have no
    // page now.
    TTVPageList* pages = window_->pages();
    // Without a page list, page 0 is treated as current.
    const int current = pages ? pages->pageIndex() : 0;
    // One pass in record order: the first match on the current page wins
    // at once; otherwise the first match of the lowest page (the records
    // come in page order, but the lowest page is what counts).
    TTavrinObj* other = nullptr;
    int otherPage = 0;
    for (const ObjectHostWindow::PageObject& r : window_->pageObjects()) {
        auto* o = dynamic_cast<TTavrinObj*>(r.widget);
        // Objects with no owner page have been lifted into custom windows and are skipped here.
        if (!named(o, name) || !o->ownerPage())
            continue;
        if (r.page == current)
            return scriptObject(*o, window_, r.page);
        // Example: matches on page 4 and then page 2 leave page 2. A later match on an equal page
        // does not replace the first.
        if (!other || r.page < otherPage) {
            other = o;
            otherPage = r.page;
        }
    }
    if (other)
        return scriptObject(*other, window_, otherPage);
    return nullptr;
}

}  // namespace tavrin
