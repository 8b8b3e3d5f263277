#include "objects/drag_object.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <functional>

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "objects/script_objects.h"
#include "variables/variable_store.h"
#include "window/page_surface.h"

namespace tavrin {

namespace P = property;

// The image that moves while a drag runs: the object as it was painted,
// white see-through, over the object's parent. While the drag runs it
// watches the mouse events of its window before any widget gets them (an
// application event filter, so no platform grab is needed and a hidden
// object's drag goes on), takes the moves and hands the left button's
// release to its object; the release then goes on to Qt, which ends its own
// press there.
class DragImageOverlay final : public QWidget {
public:
    DragImageOverlay(QWidget* parent, TTavrinDragObj* owner, QImage image)
        : QWidget(parent), owner_(owner), image_(std::move(image))
    {
        resize(image_.size());
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        qApp->installEventFilter(this);
    }
    // The drag has ended: nothing more is handed on.
    void finish()
    {
        owner_ = nullptr;
        qApp->removeEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image_);
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!owner_ || !watched->isWindowType() || watched != window()->windowHandle())
            return false;
        switch (e->type()) {
        case QEvent::MouseMove: owner_->dragMovedTo(static_cast<QMouseEvent*>(e)->globalPosition().toPoint()); return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return true;
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::LeftButton)
                owner_->dragReleasedAt(m->globalPosition().toPoint());
            return false;
        }
        default: return false;
        }
    }

private:
    QPointer<TTavrinDragObj> owner_;
    QImage image_;
};

QRect allowedDragRect(QSize parent, QSize object, QPoint hotSpot)
{
    const int left = hotSpot.x(), top = hotSpot.y();
    // An object wider or taller than its parent would give a right edge
    // left of the left one; it is held at the parent's left or top instead.
    const int right = qMax(left, parent.width() + hotSpot.x() - object.width());
    const int bottom = qMax(top, parent.height() + hotSpot.y() - object.height());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QPoint positionInsideTarget(const QRect& proposed, const QRect& target)
{
    // Right and bottom edges are exclusive, as the target's width says.
    QPoint p = proposed.topLeft();
    if (p.x() < target.left())
        p.setX(target.left());
    else if (p.x() + proposed.width() > target.left() + target.width())
        p.setX(target.left() + target.width() - proposed.width());
    if (p.y() < target.top())
        p.setY(target.top());
    else if (p.y() + proposed.height() > target.top() + target.height())
        p.setY(target.top() + target.height() - proposed.height());
    return p;
}

TTavrinDragObj::~TTavrinDragObj()
{
    // The image is a child of the parent, not of this object.
    endDragImage();
}

bool TTavrinDragObj::canDrag() const
{
    return value(P::DragMode).toInt() & (drag_mode::Anywhere | drag_mode::OnTargets);
}

void TTavrinDragObj::updateCursor()
{
    ObjectContext* c = context();
    if (!c)
        return;
    if (!text(P::ClickAction).isEmpty())
        setCursor(c->hotSpotCursor);
    else if (canDrag())
        setCursor(c->dragCursor);
    else
        unsetCursor();
}

void TTavrinDragObj::mousePressEvent(QMouseEvent* e)
{
    releaseEndsDrag_ = false;
    if (dropping_) {
        e->accept();
        return;
    }
    if (e->button() == Qt::LeftButton && canDrag() && !dragging()) {
        armed_ = true;
        pressedAt_ = e->position().toPoint();
    }
    TTavrinObj::mousePressEvent(e);
}

void TTavrinDragObj::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (dropping_ || dragging() || !armed_ || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint moved = e->position().toPoint() - pressedAt_;
    if (qAbs(moved.x()) < kDragThreshold && qAbs(moved.y()) < kDragThreshold)
        return;
    armed_ = false;
    const QPoint global = e->globalPosition().toPoint();
    if (startDrag(global))
        dragMovedTo(global);
}

void TTavrinDragObj::mouseReleaseEvent(QMouseEvent* e)
{
    // The release that dropped the object comes here after the drop.
    if (dropping_ || (releaseEndsDrag_ && e->button() == Qt::LeftButton)) {
        releaseEndsDrag_ = false;
        e->accept();
        return;
    }
    if (dragging()) {
        e->accept();
        if (e->button() == Qt::LeftButton)
            dragReleasedAt(e->globalPosition().toPoint());
        return;
    }
    armed_ = false;
    // No drag ran: a click (the base runs the click scripts).
    TTavrinObj::mouseReleaseEvent(e);
}

void TTavrinDragObj::leaveEvent(QEvent* e)
{
    // The pointer leaves the object as the drag begins; that is no exit.
    if (dragging() || dropping_) {
        QWidget::leaveEvent(e);
        return;
    }
    TTavrinObj::leaveEvent(e);
}

void TTavrinDragObj::notice(ObjectNotice n, const QString& text)
{
    // A page that goes away ends a drag that runs on it; nothing is dropped.
    if (n == ObjectNotice::PageLeave && dragging()) {
        endDragImage();
        if (visibleState() && isHidden())
            show();
    }
    TTavrinObj::notice(n, text);
}

bool TTavrinDragObj::startDrag(QPoint global)
{
    QWidget* parent = parentWidget();
    if (!parent || size().isEmpty())
        return false;  // no image: the press stays a click
    QImage image(size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paintTo(p, 0, 0);
    }
    image = withTransparentColour(image, 0x00FFFFFF);
    // The object follows the pointer from where it was pressed.
    hotSpot_ = pressedAt_;
    allowed_ = allowedDragRect(parent->size(), size(), hotSpot_);
    QGuiApplication::setOverrideCursor(context() ? context()->dragCursor : QCursor(Qt::ClosedHandCursor));
    if (value(P::DragMode).toInt() & drag_mode::HideObject)
        hide();  // VisibleState stays true
    auto* overlay = new DragImageOverlay(parent, this, image);  // owned by the parent; deleted when the drag ends
    dragImage_ = overlay;
    overlay->move(clampedPointer(global) - hotSpot_);
    overlay->show();
    overlay->raise();
    return true;
}

void TTavrinDragObj::endDragImage()
{
    if (dragImage_.isNull())
        return;
    DragImageOverlay* image = dragImage_.data();
    dragImage_.clear();
    QGuiApplication::restoreOverrideCursor();
    image->finish();
    image->hide();
    // The drop runs inside the image's own event filter.
    image->deleteLater();
}

QPoint TTavrinDragObj::clampedPointer(QPoint global) const
{
    const QWidget* parent = parentWidget();
    const QPoint p = parent ? parent->mapFromGlobal(global) : global;
    return QPoint(qBound(allowed_.left(), p.x(), allowed_.right()), qBound(allowed_.top(), p.y(), allowed_.bottom()));
}

void TTavrinDragObj::dragMovedTo(QPoint global)
{
    if (!dragImage_.isNull())
        dragImage_->move(clampedPointer(global) - hotSpot_);
}

void TTavrinDragObj::dragReleasedAt(QPoint global)
{
    if (dragging())
        drop(global);
}

TTavrinObj* TTavrinDragObj::objectUnder(QPoint point) const
{
    // `point` is in the parent's coordinates; the search runs from the page.
    QWidget* parent = parentWidget();
    QWidget* page = ownerPage();
    if (!page)
        page = parent;
    if (!parent || !page)
        return nullptr;
    const QPoint onPage = page->mapFrom(page->window(), parent->mapTo(parent->window(), point));
    std::function<TTavrinObj*(QWidget*, QPoint)> under = [&](QWidget* holder, QPoint at) -> TTavrinObj* {
        const QObjectList& kids = holder->children();
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            auto* o = dynamic_cast<TTavrinObj*>(*it);
            if (!o || o == this || o->isHidden() || !o->geometry().contains(at))
                continue;
            const QPoint inside = at - o->pos();
            if (!o->mask().isEmpty() && !o->mask().contains(inside))
                continue;
            TTavrinObj* deeper = under(o, inside);
            return deeper ? deeper : o;
        }
        return nullptr;
    };
    return under(page, onPage);
}

void TTavrinDragObj::drop(QPoint global)
{
    QPointer<TTavrinDragObj> self(this);
    dropping_ = true;
    releaseEndsDrag_ = true;
    const QPoint pointer = clampedPointer(global);
    endDragImage();
    QWidget* parent = parentWidget();
    const int mode = value(P::DragMode).toInt();
    QPoint at = pointer - hotSpot_;
    const QRect dropped(at, size());

    bool accepted = false;
    TTavrinObj* target = nullptr;
    const QString targets = text(P::DropTargets);
    if ((mode & drag_mode::OnTargets) && !targets.isEmpty()) {
        QWidget* page = ownerPage();
        QWidget* holder = page ? page : window();
        qint64 best = 0;  // the earlier of two equal overlaps wins
        for (const QString& name : targets.split(u'|')) {
            TTavrinObj* t = findObjectIn(holder, name);
            if (!t || !parent)
                continue;
            const QRect r(parent->mapFrom(parent->window(), t->mapTo(t->window(), QPoint())), t->size());
            const QRect overlap = r & dropped;
            if (overlap.isEmpty())
                continue;
            const qint64 area = qint64(overlap.width()) * overlap.height();
            if (area > best) {
                best = area;
                target = t;
                at = positionInsideTarget(dropped, r);
            }
        }
        accepted = target != nullptr;
    } else {
        target = parent ? objectUnder(parent->mapFromGlobal(global)) : nullptr;
        accepted = true;
    }

    const QString script = text(P::DropAction);
    if (!script.isEmpty() && context()) {
        VariableStore& store = context()->variables();
        store.assignVariable(QStringLiteral("DropAccept"), accepted ? QStringLiteral("True") : QStringLiteral("False"));
        store.assignVariable(QStringLiteral("DropX"), QString::number(at.x()));
        store.assignVariable(QStringLiteral("DropY"), QString::number(at.y()));
        if (target)
            store.assignVariable(QStringLiteral("DropTarget"), target->name());
        runObjectScript(script, event_kind::Drop, script_mode::Immediate | run_flag::NoPageChange);
        // The drop script may have freed this object (a publication
        // switched or closed): then nothing here touches it again.
        if (!self)
            return;
        accepted = store.lookupVariable(store.normalizeVariableName(u"DropAccept"))
                       .compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        int n = 0;
        if (readWholeNumber(store.lookupVariable(store.normalizeVariableName(u"DropX")), &n))
            at.setX(n);
        if (readWholeNumber(store.lookupVariable(store.normalizeVariableName(u"DropY")), &n))
            at.setY(n);
        store.assignVariable(QStringLiteral("DropAccept"), QString());
        store.assignVariable(QStringLiteral("DropX"), QString());
        store.assignVariable(QStringLiteral("DropY"), QString());
        if (target)
            store.assignVariable(QStringLiteral("DropTarget"), QString());
        if (!self)
            return;
    }

    // Shown again unless the drop script hid it meanwhile.
    if ((mode & drag_mode::HideObject) && isHidden() && visibleState())
        show();
    if (accepted) {
        if (mode & drag_mode::ToFront)
            raise();  // also the last of its parent's objects
        move(at);
    } else {
        update();
    }
    dropping_ = false;
}

}  // namespace tavrin
