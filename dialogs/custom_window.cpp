#include "dialogs/custom_window.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPalette>
#include <QtGui/QWindow>

namespace tavrin {

int CustomWindowOptions::flags() const
{
    return (exclusive ? 2 : 0) | (noCloseButton ? 4 : 0) | (fixedPosition ? 8 : 0) | (persistent ? 16 : 0);
}

CustomWindowOptions parseCustomWindowOptions(const QString& text)
{
    CustomWindowOptions o;
    const auto has = [&text](const char* word) { return text.contains(QLatin1String(word), Qt::CaseInsensitive); };
    if (has("FIXEDPOS")) {
        o.fixedPosition = true;
        return o;
    }
    // One border: the first of the words in this order.
    if (has("NoBorder"))
        o.border = CustomWindowOptions::Border::None;
    else if (has("ToolWindow"))
        o.border = CustomWindowOptions::Border::Tool;
    else if (has("Sizeable"))
        o.border = CustomWindowOptions::Border::Sizeable;
    o.exclusive = has("Exclusive");
    o.noCloseButton = has("NoCloseBtn");
    o.persistent = text.contains(u'@');
    return o;
}

namespace {

Qt::WindowFlags windowFlagsFor(const CustomWindowOptions& o)
{
    if (o.fixedPosition)
        return Qt::Widget;
    Qt::WindowFlags f = Qt::Window;
    switch (o.border) {
    case CustomWindowOptions::Border::None: f |= Qt::FramelessWindowHint; break;
    case CustomWindowOptions::Border::Tool: f = Qt::Tool; break;
    case CustomWindowOptions::Border::Sizeable:
    case CustomWindowOptions::Border::Dialog: break;
    }
    if (o.noCloseButton)
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    else
        f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (o.border == CustomWindowOptions::Border::Sizeable && !o.noCloseButton)
        f |= Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    return f | Qt::WindowStaysOnTopHint;
}

}  // namespace

CustomWindowForm::CustomWindowForm(const QString& name, const CustomWindowOptions& options, CustomWindowSite& site,
                                   QWidget* parent)
    : QWidget(parent, windowFlagsFor(options)), name_(name), options_(options), site_(site)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The window's page surface in the button-face colour.
    surface_ = new QWidget(this);
    surface_->setAutoFillBackground(true);
    QPalette pal = surface_->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    surface_->setPalette(pal);
}

CustomWindowForm::~CustomWindowForm()
{
    // A window destroyed without a close (its parent went) still gives the
    // object back when its surface is there.
    giveBack();
}

void CustomWindowForm::lift(QWidget* object)
{
    if (!object || object_)
        return;
    object_ = object;
    formerParent_ = object->parentWidget();
    formerGeometry_ = object->geometry();
    formerVisible_ = site_.objectVisible(object);
    formerAbove_ = nullptr;
    if (formerParent_) {
        // The child list is the stacking order, bottom first.
        const QObjectList& siblings = formerParent_->children();
        const qsizetype at = siblings.indexOf(object);
        for (qsizetype i = at + 1; at >= 0 && i < siblings.size(); ++i)
            if (auto* w = qobject_cast<QWidget*>(siblings.at(i)); w && !w->isWindow()) {
                formerAbove_ = w;
                break;
            }
    }
    const QSize size = object->size();
    // Told while still on its page, so its inner controls are made when
    // that page is not the one shown.
    site_.objectMoved(object, true);
    object->setParent(surface_);
    object->move(0, 0);
    resize(size);
    surface_->setGeometry(rect());
    if (site_.fillsParent(object))
        object->setGeometry(surface_->rect());
    if (options_.border == CustomWindowOptions::Border::None && !options_.fixedPosition &&
        site_.isGroupOrContainer(object))
        object->installEventFilter(this);
    site_.setObjectVisible(object, true);
    object->show();
}

void CustomWindowForm::giveBack()
{
    if (!object_)
        return;
    QPointer<QWidget> object = object_;
    object_ = nullptr;
    object->removeEventFilter(this);
    if (!formerParent_) {
        // Its page is gone (the publication ended): it goes with the window.
        delete object.data();
        return;
    }
    object->hide();
    object->setParent(formerParent_);
    object->setGeometry(formerGeometry_);
    if (formerAbove_ && formerAbove_->parentWidget() == formerParent_)
        object->stackUnder(formerAbove_);
    site_.objectMoved(object, false);
    // Shown again when its surface is (its page is the current page, or the
    // master page shown under it).
    site_.setObjectVisible(object, formerVisible_);
    object->setVisible(formerVisible_);
}

void CustomWindowForm::setStayOnTop(bool on)
{
    if (options_.fixedPosition || bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing the flags hides a window.
    if (shown)
        show();
}

quint64 CustomWindowForm::handle()
{
    // A fixed window is a child of the main window: it gets a native window
    // of its own, never its ancestors.
    if (options_.fixedPosition)
        setAttribute(Qt::WA_DontCreateNativeAncestors);
    return quint64(winId());
}

void CustomWindowForm::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    if (onClose)
        onClose(*this);
    giveBack();
    closed_ = true;
    event->accept();
}

void CustomWindowForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        site_.help();
        return;
    }
    if (site_.hotKey(surface_, event))
        return;
    QWidget::keyPressEvent(event);
}

void CustomWindowForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    surface_->setGeometry(rect());
    if (object_ && object_->parentWidget() == surface_)
        site_.alignObjects(surface_, surface_->rect());
}

bool CustomWindowForm::eventFilter(QObject* watched, QEvent* event)
{
    // A borderless window is moved by dragging its group or container.
    if (watched == object_.data()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                dragging_ = true;
                dragStart_ = e->globalPosition().toPoint() - pos();
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_)
                move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragStart_);
            break;
        case QEvent::MouseButtonRelease: dragging_ = false; break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tavrin
