/*
 * Shared behaviour for objects that hold other page objects. childObjects collects direct children
 * that are page objects, sendToChildren passes a notice to them through guarded pointers, and
 * alignChildren lays out the anchored ones. A repositor handles enabling and notices itself before
 * passing them down. The container also lays out again on resize, on margin changes and on
 * ContainerResized notices, and runs its size script when its size differs from the one recorded
 * after loading or at the last run.
 */
#include "objects/repositor.h"

#include "description/object_properties.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"

namespace tavrin {

QList<TTavrinObj*> childObjects(const QWidget* parent)
{
    QList<TTavrinObj*> out;
    // Children that are not page objects are skipped.
    for (QObject* c : parent->children())
        if (auto* o = dynamic_cast<TTavrinObj*>(c))
            out.append(o);
    return out;
}

void sendToChildren(const QWidget* parent, ObjectNotice notice, const QString& text)
{
    // Guarded: a notice may run code that deletes objects.
    QList<QPointer<TTavrinObj>> objects;
    for (TTavrinObj* o : childObjects(parent))
        objects.append(o);
    for (const QPointer<TTavrinObj>& o : objects)
        if (o)
            o->notice(notice, text);
}

void alignChildren(QWidget* parent, QRect client)
{
    const QList<TTavrinObj*> objects = childObjects(parent);
    // Sides are handled in a fixed order across all objects, so every top-aligned object takes its
    // strip before any bottom one, and alClient objects fill what remains; several client objects
    // all receive the same rectangle.
    for (TAlign side : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (TTavrinObj* o : objects) {
            // Hidden and unaligned objects take no space.
            if (o->anchor() != side || !o->visibleState())
                continue;
            switch (side) {
            case TAlign::alTop:
                o->setGeometry(client.left(), client.top(), client.width(), o->height());
                // The remaining area shrinks: a 30-high top object in (0,0,200x100) leaves
                // (0,30,200x70).
                client.setTop(client.top() + o->height());
                break;
            case TAlign::alBottom:
                // bottom()+1 is the exclusive edge, so a 20-high bottom object in (0,30,200x70) is
                // placed at y 80.
                o->setGeometry(client.left(), client.bottom() + 1 - o->height(), client.width(), o->height());
                client.setBottom(client.bottom() - o->height());
                break;
            case TAlign::alLeft:
                o->setGeometry(client.left(), client.top(), o->width(), client.height());
                client.setLeft(client.left() + o->width());
                break;
            case TAlign::alRight:
                o->setGeometry(client.right() + 1 - o->width(), client.top(), o->width(), client.height());
                client.setRight(client.right() - o->width());
                break;
            case TAlign::alClient: o->setGeometry(client); break;
            case TAlign::alNone: break;
            }
        }
    }
}

void TTavrinRepositor::setEnabledState(bool on)
{
    TTavrinObj::setEnabledState(on);
    // Each child receives the same state directly.
    for (TTavrinObj* o : childObjects(this))
        o->setEnabledState(on);
}

void TTavrinRepositor::notice(ObjectNotice n, const QString& text)
{
    // The repositor handles the notice itself first, then its objects do.
    TTavrinObj::notice(n, text);
    sendToChildren(this, n, text);
}

TTavrinGroup::TTavrinGroup(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinRepositor(parent, context, objType)
{
    // Transparency is locked, as a group draws no shape of its own.
    lockTransparency(true);
}

QRect TTavrinContainer::layoutArea() const
{
    return clientRect().adjusted(horzMargin(), vertMargin(), -horzMargin(), -vertMargin());
}

void TTavrinContainer::realign()
{
    alignChildren(this, layoutArea());
}

void TTavrinContainer::notice(ObjectNotice n, const QString& text)
{
    // The size after loading is the baseline that a later resize must differ from to run the size
    // script.
    if (n == ObjectNotice::AfterLoad)
        recorded_ = size();
    if (n == ObjectNotice::ContainerResized)
        realign();
    TTavrinRepositor::notice(n, text);
}

void TTavrinContainer::resizeEvent(QResizeEvent* e)
{
    TTavrinRepositor::resizeEvent(e);
    // While reading, nothing is laid out, notified or run.
    if (reading())
        return;
    realign();
    sendToChildren(this, ObjectNotice::ContainerResized, QString());
    const ObjectContext* c = context();
    // Only an enabled container with events not suspended runs the script, and recorded_ moves
    // only then, so a size change made while suspended still runs it at the next differing resize.
    if (isEnabled() && c && !c->eventsSuspended() && size() != recorded_) {
        recorded_ = size();
        runObjectScript(text(property::SizeAction), event_kind::ContainerResized, script_mode::Deferred);
    }
}

void TTavrinContainer::propertyApplied(QByteArrayView p)
{
    // Only margin changes made outside reading lay the objects out again.
    if (!reading() && (p == property::HorzMargin || p == property::VertMargin))
        realign();
}

}  // namespace tavrin
