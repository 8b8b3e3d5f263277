#pragma once
// The object classes of the catalogue. Here each has its state (in the
// values of TTavrinObj), its cursor, focus rule and a plain painting of its
// box, border, fill and caption; the behaviour of each family (button
// states, rich text, images, input controls, shapes' geometry, timers,
// media, browser, Flash) grows in the family's own file; the buttons and
// the input controls have theirs and are included here.
#include "objects/check_box.h"
#include "objects/combo_box.h"
#include "objects/edit_field.h"
#include "objects/list_box.h"
#include "objects/push_button.h"
#include "objects/radio_button.h"
#include "objects/tavrin_obj.h"
#include "objects/track_bar.h"

namespace tavrin {

// Text and polygon: objects that can be dragged and dropped.
class TTavrinDragObj : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;

protected:
    // Hot spot with a click script, else the drag cursor when draggable.
    void updateCursor() override;
};

class TTavrinRect : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

class TTavrinRoundRect : public TTavrinObj {
public:
    TTavrinRoundRect(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinCircle : public TTavrinObj {
public:
    TTavrinCircle(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinLine : public TTavrinObj {
public:
    TTavrinLine(QWidget* parent, ObjectContext* context, ObjectType objType);
    // The window spans the two end points (page or parent coordinates).
    void placeBetweenPoints();

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void propertyApplied(QByteArrayView property) override;
};

class TTavrinPolygon : public TTavrinDragObj {
public:
    TTavrinPolygon(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    void drawShape(QPainter&, const ShapeStyle&) override {}
    bool acceptValue(QByteArrayView property, QVariant& value) override;
};

// The text, article and linked article are in text_object.h, article.h
// and linked_article.h.

class TTavrinPicture : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
};
class TTavrinAnimator : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

// Invisible at run time, whatever VISIBLE says.
class TTavrinTimer : public TTavrinObj {
public:
    TTavrinTimer(QWidget* parent, ObjectContext* context, ObjectType objType);
    void setVisibleState(bool on) override;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
};

class TTavrinMediaPlayer : public TTavrinObj {
public:
    TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, ObjectType objType);

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
};

// The web browser object of a build without the web engine: it keeps its
// keys and shows the requirement message. The browser library's object
// (browser/web_browser.h) derives from it and brings the web view.
class TTavrinWebBrowser : public TTavrinObj {
public:
    TTavrinWebBrowser(QWidget* parent, ObjectContext* context, ObjectType objType);
    // The current address (GetObjectInfo's FileName).
    virtual QString currentAddress() const { return text("DefaultURL"); }
    // RefreshObject: reloads the page.
    virtual void reloadPage() {}
    // The web view while it exists (focus, handle).
    virtual QWidget* control() const { return nullptr; }

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinFlash : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;

protected:
    bool acceptValue(QByteArrayView property, QVariant& value) override;
};

}  // namespace tavrin
