#pragma once
// Objects that hold other objects: the group (draws nothing, moves, shows,
// hides and enables its objects together) and the container (a box with
// margins that lays out and clips its objects and runs a script when
// resized). Both pass every page notice on to their objects.
#include "description/object_properties.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

// Lays out the objects of `parent` that have an alignment inside `client`:
// top, bottom, left, right, then fill, each taking its side of what is left.
void alignChildren(QWidget* parent, QRect client);
// The page objects directly inside `parent`, in z-order (bottom first).
QList<TTavrinObj*> childObjects(const QWidget* parent);
// Sends a notice to each object of `parent` in z-order.
void sendToChildren(const QWidget* parent, ObjectNotice notice, const QString& text);

class TTavrinRepositor : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    void setEnabledState(bool on) override;
    void notice(ObjectNotice notice, const QString& text) override;
};

class TTavrinGroup : public TTavrinRepositor {
public:
    TTavrinGroup(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter&, const ShapeStyle&) override {}
};

class TTavrinContainer : public TTavrinRepositor {
public:
    using TTavrinRepositor::TTavrinRepositor;
    int horzMargin() const { return value(property::HorzMargin).toInt(); }
    int vertMargin() const { return value(property::VertMargin).toInt(); }
    // The client area: the bounds shrunk by LineWidth and the margins.
    QRect layoutArea() const;
    void realign();
    void notice(ObjectNotice notice, const QString& text) override;
    QSize recordedSize() const { return recorded_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Margins set after reading lay the objects out again.
    void propertyApplied(QByteArrayView property) override;

private:
    QSize recorded_;
};

}  // namespace tavrin
