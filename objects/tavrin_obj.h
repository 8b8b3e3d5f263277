#pragma once
// TTavrinObj: the base of every page object. A non-native widget on its page
// surface, group or container (never given a native window: transparency
// and painting into other surfaces depend on it). It holds the published
// state the description sets, paints its fill and border, runs its scripts
// through the interpreter, and hears the page notices.
#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include "description/object_type.h"
#include "objects/object_notices.h"
#include "objects/object_painting.h"

namespace tavrin {

class ObjectContext;
class TTavrinBackground;

// Alignment in the parent (key ANCHOR).
enum class TAlign : quint8 { alNone = 0, alTop = 1, alBottom = 2, alLeft = 3, alRight = 4, alClient = 5 };

// Run modes of object scripts.
namespace script_mode {
constexpr quint8 Deferred = 0;
constexpr quint8 Immediate = 4;
}  // namespace script_mode

class TTavrinObj : public QWidget {
public:
    TTavrinObj(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~TTavrinObj() override;

    ObjectContext* context() const { return context_; }
    void detachContext() { context_ = nullptr; }

    // --- published state ------------------------------------------------
    QString name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    ObjectType objType() const { return objType_; }
    QString txt() const { return txt_; }
    void setTxt(const QString& text);
    bool visibleState() const { return visibleState_; }
    virtual void setVisibleState(bool on);
    bool enabledState() const { return enabledState_; }
    virtual void setEnabledState(bool on);
    int lineWidth() const { return style_.lineWidth; }
    virtual void setLineWidth(int width);
    quint32 lineColor() const { return style_.lineColor; }
    void setLineColor(quint32 colour);
    TTavrinPenStyle lineStyle() const { return style_.lineStyle; }
    // A value outside 0 to 7 is ignored.
    void setLineStyle(int style);
    quint32 fillColor() const { return style_.fillColor; }
    void setFillColor(quint32 colour);
    int fillPattern() const { return style_.fillPattern; }
    virtual void setFillPattern(int pattern);
    bool transparent() const { return style_.transparent; }
    virtual void setTransparent(bool on);
    virtual bool isTransparent() const { return isTransparent_; }
    // The object type fixes IsTransparent; fill settings no longer change it.
    void lockTransparency(bool value);
    bool transparencyLocked() const { return transparencyLocked_; }
    QString hint() const { return hint_; }
    void setHint(const QString& hint);
    int tabOrder() const { return tabOrder_; }
    void setTabOrder(int order) { tabOrder_ = order; }
    TAlign anchor() const { return anchor_; }
    void setAnchor(int anchor);
    int hotKey() const { return hotKey_; }
    void setHotKey(int code) { hotKey_ = code & 0xFFFF; }
    QColor textColour() const { return textColour_; }
    void setTextColour(quint32 colour);
    bool mouseInside() const { return mouseInside_; }
    const ShapeStyle& shapeStyle() const { return style_; }

    // The state of the object's family (scripts, files, flags), by the
    // property names of the key table; the family's behaviour reads it.
    QVariant value(const char* property) const { return values_.value(QLatin1String(property)); }
    QString text(const char* property) const { return value(property).toString(); }
    void setValue(const char* property, const QVariant& v);
    const QVariantMap& values() const { return values_; }

    // Sets one property by its key-table name (a key of the object's
    // record, or an action that sets properties by name): the common state
    // through its setter; a value of the family through acceptValue, the
    // values and propertyApplied.
    void applyProperty(const char* property, const QVariant& value);

    // The loader's reading state: no layouts or scripts while keys apply.
    bool reading() const { return reading_; }
    virtual void endReading();

    // --- scripts ----------------------------------------------------------
    // Runs now with script_mode::Immediate in `mode`, else posted to this
    // object and run when the event loop reaches it. Empty: nothing.
    void runObjectScript(const QString& script, quint8 kind, quint8 mode);

    // --- places ---------------------------------------------------------
    // Left and top of the groups and containers between the object and its page.
    QPoint pageOffset() const;
    // The page surface that holds the object (through groups and containers).
    TTavrinBackground* ownerPage() const;
    bool isInVisiblePageArea() const;
    // Redraws the part of the object (children included) inside a page rectangle.
    void redrawPageRegion(const QRect& pageRect);
    // The client rectangle: the bounds shrunk by a positive LineWidth.
    QRect clientRect() const;

    // --- painting -------------------------------------------------------
    // Paints the object and its children into another surface at (x, y).
    virtual void paintTo(QPainter& painter, int x, int y);
    // The print operation: the object at the painter's origin, in its own
    // pixels, on any painter (a printer's at its resolution too): its own
    // painting (the screen's), then its members the same way; the text of
    // texts and articles is drawn from their documents, so it stays text;
    // other inner controls are drawn as pictures at the device's resolution.
    void printTo(QPainter& painter);
    // Light grey box with a black 10-point message (a control that could not be made).
    void drawRequirementMessage(QPainter& painter, const QString& text);
    // Captions: variables substituted, "&" doubled, "^" marks the access letter.
    QString prepareCaption(const QString& text) const;

    // --- notices ----------------------------------------------------------
    virtual void notice(ObjectNotice notice, const QString& text);
    // A variable this object depends on changed ("[NAME]", new value).
    virtual void variableChanged(const QString& name, const QString& value);
    // The focus rule of the object type (after-load, re-evaluate tab stop).
    virtual void updateTabStop();

    // The mouse enter and exit of the object (also from inner controls).
    void mouseEntered();
    void mouseLeft();

protected:
    // DrawObject: the line and fill state (no border while capturing
    // without one), then DrawShape.
    void drawObject(QPainter& painter);
    virtual void drawShape(QPainter& painter, const ShapeStyle& style);
    // The object's own painting, the same on the screen and on a printer
    // (paintEvent paints through it): by default the render hints of the
    // drawing mode, then drawObject.
    virtual void paintObject(QPainter& painter);
    virtual void fillChanged() {}
    virtual void lineChanged() {}
    // A family value (setValue) or the caption (setTxt) was set; the
    // families that keep inner controls or derived state follow here.
    virtual void valueChanged(QByteArrayView property) { Q_UNUSED(property); }
    // A family value that applyProperty is about to store: the family
    // checks or adjusts the values of its own properties here (ranges,
    // related values); false keeps the previous value.
    virtual bool acceptValue(QByteArrayView property, QVariant& value);
    // applyProperty has stored a family value (also while reading); the
    // families that follow a property at once (a line's end points, text
    // shown in a control) do it here.
    virtual void propertyApplied(QByteArrayView property) { Q_UNUSED(property); }
    // For acceptValue: the value is a number from `low` to `high`.
    static bool valueInRange(const QVariant& v, int low, int high) { return v.toInt() >= low && v.toInt() <= high; }
    virtual void txtChanged() {}
    // The texts whose variable references this object shows (caption, file
    // names, bound variable); the index is kept from them.
    virtual QStringList dependentTexts() const;
    void refreshDependencies();
    // The cursor of the object type (hot spot for click scripts).
    virtual void updateCursor();
    // Draws a caption inside the client rectangle.
    void drawCaption(QPainter& painter, const QString& caption, int flags);
    // Whether the object paints every one of its pixels. Qt is told so
    // (WA_OpaquePaintEvent, which spares painting what lies beneath) only
    // for objects of kOpaqueMarkArea pixels or more: for every object marked
    // opaque Qt cuts its rectangle out of the region it paints the page and
    // the objects below with, and over hundreds of small objects that region
    // work costs more than painting beneath them (the page switch of 500
    // objects: 27.7 ms marked, 17.1 ms not). What appears is the same.
    void markOpaque(bool opaque);
    static constexpr int kOpaqueMarkArea = 64 * 64;

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // The click scripts of the base: left release over the object (kind 1),
    // right release (kind 2), both deferred.
    virtual void clicked();
    virtual void rightClicked();

    bool capturingWithoutBorder_ = false;

private:
    void transparencyChanged();

    ObjectContext* context_;
    ObjectType objType_;
    QString name_, txt_, hint_;
    bool visibleState_ = true;
    bool enabledState_ = true;
    ShapeStyle style_;
    bool isTransparent_ = false;
    bool transparencyLocked_ = false;
    bool paintsEveryPixel_ = false;
    int tabOrder_ = 0;
    TAlign anchor_ = TAlign::alNone;
    int hotKey_ = 0;
    QColor textColour_{Qt::black};
    bool mouseInside_ = false;
    bool reading_ = true;
    bool pressed_ = false;
    QVariantMap values_;
};

// The nearest page object at or above `widget` (an inner control's owner).
TTavrinObj* owningObject(QWidget* widget);

}  // namespace tavrin
