/*
 * Hosts the pop-ups and floating windows a publication opens. Balloons, sticky notes, pop-up
 * images and menus run modally through runPopup. Image, text and custom windows stay open and are
 * tracked in floating_. Positions are relative to a page area (the pageArea_ callback, or the work
 * area of the screen under the mouse), and kCentred centres. Each floating_ entry holds a kind (0
 * image, 1 text, 3 custom), a name compared case-insensitively, a persistent flag and option
 * flags; prune drops closed or closing entries before lookups. Custom windows are tied to the
 * interpreter through handle variables, _OnOpen and _OnClose subroutines and debugger messages,
 * and ending_ suppresses close subroutines during closeAll.
 */
#include "dialogs/qt_popup_host.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextBrowser>

#include "dialogs/balloon.h"
#include "dialogs/custom_window.h"
#include "dialogs/hover_release.h"
#include "dialogs/popup_menu.h"
#include "dialogs/sticky_note.h"
#include "language/interpreter.h"
#include "richtext/text_loading.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

QRect workArea(QPoint near)
{
    // The screen under the point is used, else the primary one; without any screen a 1024 by 768
    // area is assumed.
    const QScreen* screen = QGuiApplication::screenAt(near);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The pop-up image: the picture with its mask (the transparent colour). With
// an effect, the window first shows the screen behind it, and once shown
// the effect turns that into the picture laid over it.
class PopupImage : public PopupWindow {
public:
    explicit PopupImage(const QPixmap& picture) : picture_(picture)
    {
        resize(picture_.size());
        // The picture's mask, when it has one, cuts the transparent parts out of the window's
        // shape.
        if (!picture_.mask().isNull())
            setMask(picture_.mask());
    }
    PopupImage(const QPixmap& picture, const QImage& behind, std::function<void(PopupImage&)> play)
        : play_(std::move(play))
    {
        // before_ is the screen behind, after_ is that copy with the picture painted over it, and
        // the window starts out showing before_.
        before_ = behind;
        QPixmap shown = QPixmap::fromImage(behind);
        {
            // The painter is scoped so painting has finished before the copy is converted to
            // after_.
            QPainter p(&shown);
            p.drawPixmap(0, 0, picture);
        }
        after_ = shown.toImage();
        picture_ = QPixmap::fromImage(before_);
        resize(picture.size());
    }
    const QImage& before() const { return before_; }
    const QImage& after() const { return after_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, picture_);
    }
    void showEvent(QShowEvent* event) override
    {
        PopupWindow::showEvent(event);
        if (!play_)
            return;
        // The effect plays once the window is on the screen.
        QTimer::singleShot(0, this, [this] {
            // play_ is moved out and cleared first, so the effect runs only once even if the
            // window is shown again.
            const auto play = std::move(play_);
            play_ = nullptr;
            play(*this);
            // Whatever the effect drew, the window ends with the finished composite.
            picture_ = QPixmap::fromImage(after_);
            update();
        });
    }

private:
    QPixmap picture_;
    QImage before_, after_;
    std::function<void(PopupImage&)> play_;
};

// The stay-on-top style of a floating window; changing a window's flags
// hides it, so a shown one is shown again.
void setStayOnTop(QWidget& window, bool on)
{
    // Custom windows handle their own stay-on-top.
    if (auto* custom = dynamic_cast<CustomWindowForm*>(&window)) {
        custom->setStayOnTop(on);
        return;
    }
    // When the flag already matches, nothing changes and the window is not hidden and reshown.
    if (bool(window.windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = window.isVisible();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        window.show();
}

}  // namespace

QtPopupHost::QtPopupHost() = default;

QtPopupHost::~QtPopupHost()
{
    // Every floating window closes with the host, persistent ones included.
    closeAll();
}

QRect QtPopupHost::pageArea() const
{
    // The pageArea_ callback is used when set, otherwise the work area of the screen under the
    // mouse.
    if (pageArea_)
        return pageArea_();
    return workArea(QCursor::pos());
}

QPoint QtPopupHost::pagePoint(int left, int top, QSize size) const
{
    const QRect page = pageArea();
    // Coordinates are page-relative, and kCentred centres the size in the page. A 200-wide box in
    // an 800-wide page at x 100 goes to 100 + 300 = 400; left 20 goes to 120.
    return {left == kCentred ? page.left() + (page.width() - size.width()) / 2 : page.left() + left,
            top == kCentred ? page.top() + (page.height() - size.height()) / 2 : page.top() + top};
}

QSize QtPopupHost::imageSize(const QString& file) const
{
    // The size is empty when there is no loader.
    return look_.loadImage ? look_.loadImage(file).size() : QSize();
}

int QtPopupHost::runPopup(PopupWindow& popup, QPoint at, int displayTime)
{
    // Each modal pop-up first leaves hovered widgets and runs the beforePopup_ callback, then
    // takes the host's hover mode.
    leaveHoveredWidgets();
    if (beforePopup_)
        beforePopup_();
    popup.setHoverMode(hover_);
    return popup.run(at, displayTime);
}

int QtPopupHost::balloon(const QString& text, int left, int top, int displayTime)
{
    TTavrinBalloon balloon(text, look_);
    const QRect page = pageArea();
    const QPoint mouse = QCursor::pos();
    // Unlike in pagePoint, kCentred here means the mouse position, not the page centre.
    const QPoint anchor(left == kCentred ? mouse.x() : page.left() + left,
                        top == kCentred ? mouse.y() : page.top() + top);
    const QPoint at = balloon.placeFor(anchor, workArea(anchor));
    return runPopup(balloon, at, displayTime);
}

int QtPopupHost::stickyNote(int left, int top, const QString& text, int displayTime)
{
    const QRect area = workArea(pageArea().center());
    // The note is given the width of the work area that holds the page centre.
    TTavrinStickyNote note(text, look_, area.width());
    QPoint at = pagePoint(left, top, note.size());
    // Only the left and top edges are clamped, to 0.
    at.setX(qMax(0, at.x()));
    at.setY(qMax(0, at.y()));
    return runPopup(note, at, displayTime);
}

PopUpImageOutcome QtPopupHost::popUpImage(int left, int top, const QString& file, int displayTime,
                                          const QString& effect, int speed)
{
    // Only one pop-up image is shown at a time; a second call while one is open returns
    // AlreadyOpen.
    if (imageOpen_)
        return PopUpImageOutcome::AlreadyOpen;
    const QPixmap picture = look_.loadImage ? look_.loadImage(file) : QPixmap();
    if (picture.isNull())
        return PopUpImageOutcome::NotLoaded;
    imageOpen_ = true;
    // The guard clears imageOpen_ on every return after this point.
    const auto reset = qScopeGuard([this] { imageOpen_ = false; });
    const QPoint at = pagePoint(left, top, picture.size());
    // A blank effect name, or no effect player, shows the image without an effect.
    if (effect.trimmed().isEmpty() || !effectPlayer_) {
        // Without an effect the image is drawn directly, with its
        // transparent colour as the window's shape.
        PopupImage popup(picture);
        runPopup(popup, at, displayTime);
        return PopUpImageOutcome::Shown;
    }
    // The screen behind the pop-up is copied into it first; the effect
    // draws the image over that copy ("Transparent" shows it at once with
    // its transparent colour).
    QImage behind;
    QScreen* screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // grabWindow takes screen-relative coordinates, so a pop-up at x 2000 on a screen starting at
    // 1920 grabs from x 80.
    if (screen)
        behind = screen->grabWindow(0, at.x() - screen->geometry().x(), at.y() - screen->geometry().y(),
                                    picture.width(), picture.height())
                     .toImage();
    // A failed or clipped grab, with part of the image off the screen, is replaced by a white
    // background of the picture's size.
    if (behind.size() != picture.size()) {
        behind = QImage(picture.size(), QImage::Format_RGB32);
        behind.fill(Qt::white);
    }
    // The lambda keeps its own copy of the player, effect and speed for when it runs after the
    // window is shown.
    EffectPlayer player = effectPlayer_;
    PopupImage popup(picture, behind, [player, effect, speed](PopupImage& window) {
        player(window, window.before(), window.after(), effect, speed);
    });
    runPopup(popup, at, displayTime);
    return PopUpImageOutcome::Shown;
}

int QtPopupHost::menu(int left, int top, const QStringList& items)
{
    // A menu call while another menu is open cancels that menu and returns 0 instead of opening a
    // second one.
    if (openMenu_) {
        openMenu_->cancel();
        return 0;
    }
    const QRect area = workArea(pageArea().center());
    PopupMenu menu(items, look_, area.height());
    // openMenu_ points at this stack object only while it lives; the guard clears it before menu
    // is destroyed.
    openMenu_ = &menu;
    const auto reset = qScopeGuard([this] { openMenu_ = nullptr; });
    // -1 centres the menu in the main window's client area (the page area here).
    runPopup(menu, pagePoint(left, top, menu.size()), 0);
    return menu.chosen();
}

void QtPopupHost::prune()
{
    // This drops entries whose window is gone or hidden, and custom windows that are closing.
    floating_.removeIf([](const Floating& f) {
        if (f.window.isNull() || f.window->isHidden())
            return true;
        const auto* custom = dynamic_cast<const CustomWindowForm*>(f.window.data());
        return custom && custom->closing();
    });
}

QWidget* QtPopupHost::findWindow(const QString& name) const
{
    // Image and text windows are named by their file.
    for (const Floating& f : floating_)
        if (f.window && !f.window->isHidden() && f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.window;
    return nullptr;
}

QList<QWidget*> QtPopupHost::customWindowObjects() const
{
    QList<QWidget*> objects;
    for (const Floating& f : floating_) {
        const auto* custom = dynamic_cast<const CustomWindowForm*>(f.window.data());
        if (custom && !custom->closing() && custom->object())
            objects.append(custom->object());
    }
    return objects;
}

bool QtPopupHost::exclusiveOpen() const
{
    for (const Floating& f : floating_)
        if (f.window && !f.window->isHidden() && (f.flags & 2))
            return true;
    return false;
}

int QtPopupHost::openWindowCount() const
{
    int n = 0;
    for (const Floating& f : floating_)
        if (f.window && !f.window->isHidden())
            ++n;
    return n;
}

void QtPopupHost::placeFloating(QWidget& window, int left, int top)
{
    const QRect area = workArea(pageArea().center());
    // The window is first shrunk to fit the work area.
    QRect frame(QPoint(0, 0), window.size().boundedTo(area.size()));
    window.resize(frame.size());
    const QPoint at = pagePoint(left, top, frame.size());
    // kCentred centres in the work area; other values are page-relative through pagePoint.
    frame.moveTopLeft(QPoint(left == kCentred ? area.left() + (area.width() - frame.width()) / 2 : at.x(),
                             top == kCentred ? area.top() + (area.height() - frame.height()) / 2 : at.y()));
    // Only the right and bottom edges are pulled back into the area: a 400-wide window at x 1700
    // in an area ending at 1919 moves to 1520.
    if (frame.right() > area.right())
        frame.moveRight(area.right());
    if (frame.bottom() > area.bottom())
        frame.moveBottom(area.bottom());
    window.move(frame.topLeft());
}

bool QtPopupHost::imageWindow(const QString& title, int left, int top, const QString& file)
{
    prune();
    // An open window for the same file is restored and raised instead of being opened twice.
    if (QWidget* open = findWindow(file)) {
        open->showNormal();
        open->raise();
        return true;
    }
    const QPixmap picture = look_.loadImage ? look_.loadImage(file) : QPixmap();
    if (picture.isNull())
        return false;
    auto* window = new QScrollArea;
    // Closing deletes the window, and prune then drops its entry.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(title);
    window->setFrameShape(QFrame::NoFrame);
    auto* label = new QLabel;
    label->setPixmap(picture);
    window->setWidget(label);
    window->resize(picture.size());
    // The window cannot grow beyond the picture.
    window->setMaximumSize(picture.size());
    placeFloating(*window, left, top);
    floating_.append({window, file, 0, false, 0});
    // While an exclusive window is open, a new window is not stay-on-top.
    if (exclusiveOpen())
        setStayOnTop(*window, false);
    window->show();
    return true;
}

bool QtPopupHost::textWindow(const QString& title, int left, int top, int width, int height, const QString& file,
                             const QString& options)
{
    prune();
    if (QWidget* open = findWindow(file)) {
        open->showNormal();
        open->raise();
        return true;
    }
    QByteArray data;
    // The look's file loader is used when set, otherwise the file is read from disk; either
    // failure returns false.
    if (look_.loadFile) {
        if (!look_.loadFile(file, data))
            return false;
    } else {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        data = in.readAll();
    }
    auto* window = new QTextBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    window->setWindowTitle(title);
    window->setFrameShape(QFrame::NoFrame);
    window->setTextInteractionFlags(Qt::LinksAccessibleByMouse);  // copying not allowed
    QPalette pal = window->palette();
    pal.setColor(QPalette::Base, Qt::white);
    window->setPalette(pal);
    // RTF or plain text, as the article reads it, through the rich-text engine.
    richtext::loadText(*window->document(), data);
    window->setLineWrapMode(options.contains(QLatin1String("WORDWRAP"), Qt::CaseInsensitive) ? QTextEdit::WidgetWidth
                                                                                             : QTextEdit::NoWrap);
    window->document()->adjustSize();
    const QSizeF natural = window->document()->size();
    // A width or height below 1 means natural size, and the width adds the vertical scroll bar
    // plus 8: a natural width of 400 with a 17-pixel bar gives 425.
    const int w = width >= 1 ? width : int(natural.width()) + window->verticalScrollBar()->sizeHint().width() + 8;
    const int h = height >= 1 ? height : int(natural.height());
    window->resize(w, h);
    placeFloating(*window, left, top);
    floating_.append(
        {window, file, 1, false, options.contains(QLatin1String("WORDWRAP"), Qt::CaseInsensitive) ? 1 : 0});
    if (exclusiveOpen())
        setStayOnTop(*window, false);
    window->show();
    return true;
}

void QtPopupHost::runSubroutine(const QString& label)
{
    // Called as by GoSub when the publication has the label; nothing else.
    if (interpreter_)
        interpreter_->guarded([&] { interpreter_->runSubroutine(label, 0); });
}

void QtPopupHost::restackFloating()
{
    // While exclusive windows are open the other floating windows are not
    // stay-on-top; when the last one has closed they all are again.
    const bool exclusive = exclusiveOpen();
    // The loop runs over a copy, so changes to floating_ meanwhile cannot disturb it; exclusive
    // windows themselves keep their style.
    for (const Floating& f : QList<Floating>(floating_))
        if (f.window && !f.window->isHidden() && !(f.flags & 2))
            setStayOnTop(*f.window, !exclusive);
}

void QtPopupHost::placeCustom(CustomWindowForm& window, int left, int top)
{
    // Windows without a fixed position are placed like the other floating windows.
    if (!window.options().fixedPosition) {
        placeFloating(window, left, top);
        return;
    }
    // Relative to the main window's client area less its scroll position;
    // -1 centres in the page area.
    QWidget* main = window.parentWidget();
    // Fixed windows are positioned in the main window's coordinates: an origin of (0, -200) with
    // top 50 puts the window at y -150.
    const QPoint origin = site_ ? site_->fixedOrigin() : QPoint();
    const QRect page = main ? QRect(main->mapFromGlobal(pageArea().topLeft()), pageArea().size()) : QRect();
    window.move(left == kCentred ? page.left() + (page.width() - window.width()) / 2 : origin.x() + left,
                top == kCentred ? page.top() + (page.height() - window.height()) / 2 : origin.y() + top);
}

CustomWindowOutcome QtPopupHost::customWindow(const QString& title, int left, int top, const QString& objectName,
                                              const QString& optionText)
{
    prune();
    // A reused window is brought back and, with an exclusive window open, loses stay-on-top.
    if (QWidget* open = findWindow(objectName)) {
        open->showNormal();
        open->raise();
        if (exclusiveOpen())
            setStayOnTop(*open, false);
        return CustomWindowOutcome::Reused;
    }
    // This needs a site and a non-empty name, so site_ is non-null below whenever object is found.
    QWidget* object = site_ && !objectName.isEmpty() ? site_->findPageObject(objectName) : nullptr;
    if (!object)
        return CustomWindowOutcome::NoSuchObject;

    const CustomWindowOptions options = parseCustomWindowOptions(optionText);
    // Fixed-position windows are children of the main window; the others are top-level.
    QWidget* parent = options.fixedPosition ? site_->mainWindow() : nullptr;
    auto* window = new CustomWindowForm(objectName, options, *site_, parent);
    // The subroutines below can close and delete the window, and guard then turns null.
    const QPointer<CustomWindowForm> guard(window);
    // Tool-bordered windows get a space before the title.
    window->setWindowTitle(options.border == CustomWindowOptions::Border::Tool ? u' ' + title : title);
    window->lift(object);
    window->onClose = [this](CustomWindowForm& w) { customWindowClosing(w); };
    // This is kind 3; persistent windows survive closeWindow and closeCustomWindow, but not
    // closeAll.
    floating_.append({window, objectName, 3, options.persistent, options.flags()});
    // customWindowClosing clears this handle variable again.
    if (interpreter_)
        interpreter_->variables().assignVariable(objectName + QStringLiteral(".WinHandle"),
                                                 QString::number(window->handle()));
    placeCustom(*window, left, top);
    // Windows that are neither sizeable nor fixed-position keep the size placement gave them.
    if (options.border != CustomWindowOptions::Border::Sizeable && !options.fixedPosition)
        window->setFixedSize(window->size());
    if (options.exclusive)
        window->setWindowModality(Qt::ApplicationModal);
    else if (exclusiveOpen())
        window->setStayOnTop(false);
    window->show();
    // A debugger (test runs) hears of every floating window with its handle.
    if (interpreter_)
        interpreter_->services().debugger->windowMessage(debug_message::FloatingWindow, qint64(window->handle()));
    // Counted as open once shown: the others lose stay-on-top now.
    if (options.exclusive)
        restackFloating();

    // Shown: the open subroutine, then the track sizes it may have set.
    runSubroutine(objectName + QStringLiteral("_OnOpen"));
    // _OnOpen may have closed the window, and then nothing more is done.
    if (!guard || guard->closing())
        return CustomWindowOutcome::Opened;
    if (interpreter_ && options.border == CustomWindowOptions::Border::Sizeable) {
        VariableStore& v = interpreter_->variables();
        // This reads variables such as Name_MinWidth and Name_MaxHeight; missing or non-numeric
        // values read as 0.
        const auto size = [&](const char* which) {
            const QString prefix = objectName + u'_' + QLatin1String(which);
            return QSize(
                v.lookupVariable(v.normalizeVariableName(prefix + QStringLiteral("Width"))).trimmed().toInt(),
                v.lookupVariable(v.normalizeVariableName(prefix + QStringLiteral("Height"))).trimmed().toInt());
        };
        const QSize least = size("Min"), most = size("Max");
        // A limit is set when its two values add up to more than 0: MinWidth 300 with no MinHeight
        // gives a 300 by 0 minimum, and negative values are clamped to 0.
        if (least.width() + least.height() > 0)
            window->setMinimumSize(least.expandedTo(QSize(0, 0)));
        // A maximum of 0 in one direction leaves that direction unlimited.
        if (most.width() + most.height() > 0)
            window->setMaximumSize(QSize(most.width() > 0 ? most.width() : QWIDGETSIZE_MAX,
                                         most.height() > 0 ? most.height() : QWIDGETSIZE_MAX));
    }
    if (options.exclusive) {
        // The action waits until the window has closed (or was hidden).
        const auto isOpen = [guard] { return guard && !guard->closing() && !guard->isHidden(); };
        // The exclusiveWait_ callback waits when set. Otherwise a local event loop runs until the
        // window closes or hides, or the application shuts down.
        if (exclusiveWait_) {
            exclusiveWait_(*window, isOpen);
        } else {
            while (isOpen() && !QCoreApplication::closingDown())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        // Hidden by CloseWindow: the modal display is over, the window closes.
        if (guard && !guard->closing())
            guard->close();
    }
    return CustomWindowOutcome::Opened;
}

void QtPopupHost::customWindowClosing(CustomWindowForm& window)
{
    // The close subroutine runs first (not when the publication ends), then
    // the handle variable is cleared and the window leaves the list; the
    // window gives its object back after this.
    const QString name = window.name();
    if (!ending_)
        runSubroutine(name + QStringLiteral("_OnClose"));
    if (interpreter_) {
        interpreter_->variables().assignVariable(name + QStringLiteral(".WinHandle"), QString());
        interpreter_->services().debugger->windowMessage(debug_message::FloatingWindow, 0);
    }
    // This also removes entries whose window has already gone.
    floating_.removeIf([&window](const Floating& f) { return f.window.data() == &window || f.window.isNull(); });
    // Restacking happens only when an exclusive window closes, and not during closeAll.
    if (window.options().exclusive && !ending_)
        restackFloating();
}

void QtPopupHost::closeWindow(const QString& name)
{
    prune();
    for (const Floating& f : QList<Floating>(floating_)) {
        if (!f.window || f.persistent)
            continue;
        // An empty name closes all image and text windows (kinds 0 and 1); a given name closes a
        // window of any kind with that name. Persistent windows are skipped either way.
        if (name.isEmpty() ? f.kind <= 1 : f.name.compare(name, Qt::CaseInsensitive) == 0)
            f.window->close();
    }
    // Pruning again removes the windows just closed from the list.
    prune();
}

void QtPopupHost::closeCustomWindow(const QString& name)
{
    prune();
    for (const Floating& f : QList<Floating>(floating_)) {
        // Only custom windows are affected, and an empty name closes every non-persistent one.
        if (!f.window || f.persistent || f.kind != 3)
            continue;
        if (name.isEmpty() || f.name.compare(name, Qt::CaseInsensitive) == 0)
            f.window->close();
    }
    prune();
}

void QtPopupHost::closeAll()
{
    // ending_ makes customWindowClosing skip the close subroutines and restacking while everything
    // closes.
    ending_ = true;
    for (const Floating& f : QList<Floating>(floating_))
        if (f.window)
            f.window->close();
    // Entries are dropped whether or not closing removed them.
    floating_.clear();
    ending_ = false;
}

}  // namespace tavrin
