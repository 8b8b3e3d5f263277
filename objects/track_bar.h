#pragma once
// TTavrinTrackBar: a slider that draws itself (track and thumb, or their
// images), writes its value into its variable while dragged and when
// changed, and follows the variable silently.
#include <QtCore/QRect>

#include <functional>

#include "description/object_properties.h"
#include "objects/tavrin_obj.h"

namespace tavrin {

enum class TTrackBarOrientation : quint8 { slHoriz = 0, slVertical = 1 };

struct TrackGeometry {
    QRect track, thumb;
};
// Where the track and the thumb are for a value (ties round to even).
TrackGeometry trackGeometry(QSize size, bool vertical, int minimum, int maximum, int value, QSize trackSize,
                            QSize thumbSize);

class TTavrinTrackBar : public TTavrinObj {
public:
    TTavrinTrackBar(QWidget* parent, ObjectContext* context, ObjectType objType);

    int trackValue() const { return value_; }
    int minimum() const { return value(property::Minimum).toInt(); }
    int maximum() const { return value(property::Maximum).toInt(); }
    bool vertical() const { return value(property::Orientation).toInt() == 1; }
    bool dragging() const { return dragging_; }
    // Clamped; a change repaints and runs DoChange (not while dragging or
    // applying the initial value).
    void setTrackValue(int v);
    TrackGeometry geometryNow() const;
    // Set by an owning object instead of the change script.
    std::function<void()> onChange;

    void notice(ObjectNotice notice, const QString& text) override;

protected:
    virtual void doChanging();
    virtual void doChange();
    void updateCursor() override;
    void valueChanged(QByteArrayView property) override;
    bool acceptValue(QByteArrayView property, QVariant& value) override;
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    void storeValue(int v);
    int value_ = 0;
    bool dragging_ = false;
    bool applyingInitial_ = false;
    bool changingRuns_ = false;
    bool storing_ = false;
    int grabOffset_ = 0;
    int valueAtPress_ = 0;
};

}  // namespace tavrin
