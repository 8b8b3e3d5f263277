#pragma once
// The object classes of the catalogue. Here each has its state (in the
// values of TTavrinObj), its cursor, focus rule and a plain painting of its
// box, border, fill and caption; the behaviour of each family (button
// states, rich text, images, input controls, shapes' geometry, timers,
// media, browser, Flash) grows in the family's own file.
#include "objects/tavrin_obj.h"

namespace tavrin {

// Text and polygon: objects that can be dragged and dropped.
class TTavrinDragObj : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;

protected:
    // Hot spot with a click script, else the drag cursor when draggable.
    void updateCursor() override;
};

class TTavrinButton : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    // The button pressed for `ms` milliseconds, then released: the click runs
    // as for the mouse (Enter and space with the focus, hot keys).
    void visibleClick(int ms);
    bool pressedLook() const { return pressedLook_; }
    void updateTabStop() override;

protected:
    virtual void doClick();
    void clicked() override { doClick(); }
    void updateCursor() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void drawFocus(QPainter& painter);
    bool pressedLook_ = false;
};

class TTavrinPushBtn : public TTavrinButton {
public:
    using TTavrinButton::TTavrinButton;

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinCheckBox : public TTavrinButton {
public:
    TTavrinCheckBox(QWidget* parent, ObjectContext* context, int objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinRadioBtn : public TTavrinCheckBox {
public:
    using TTavrinCheckBox::TTavrinCheckBox;
};

class TTavrinRect : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

class TTavrinRoundRect : public TTavrinObj {
public:
    TTavrinRoundRect(QWidget* parent, ObjectContext* context, int objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinCircle : public TTavrinObj {
public:
    TTavrinCircle(QWidget* parent, ObjectContext* context, int objType);

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinLine : public TTavrinObj {
public:
    TTavrinLine(QWidget* parent, ObjectContext* context, int objType);
    // The window spans the two end points (page or parent coordinates).
    void placeBetweenPoints();

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TTavrinPolygon : public TTavrinDragObj {
public:
    TTavrinPolygon(QWidget* parent, ObjectContext* context, int objType);

protected:
    void drawShape(QPainter&, const ShapeStyle&) override {}
};

class TTavrinText : public TTavrinDragObj {
public:
    using TTavrinDragObj::TTavrinDragObj;

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};

class TBaseArticle : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    void updateTabStop() override;
};
class TTavrinArticle : public TBaseArticle {
public:
    using TBaseArticle::TBaseArticle;
};
class TTavrinLinkedArticle : public TBaseArticle {
public:
    using TBaseArticle::TBaseArticle;
};

// Edit field, list box and combo box: focusable inputs with a caption box.
class TTavrinInput : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    void updateTabStop() override;

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
};
class TTavrinEditField : public TTavrinInput {
public:
    using TTavrinInput::TTavrinInput;

protected:
    void updateCursor() override { setCursor(Qt::IBeamCursor); }
};
class TTavrinListBox : public TTavrinInput {
public:
    using TTavrinInput::TTavrinInput;

protected:
    void updateCursor() override;
};
class TTavrinComboBox : public TTavrinListBox {
public:
    using TTavrinListBox::TTavrinListBox;
};
class TTavrinTrackBar : public TTavrinObj {
public:
    TTavrinTrackBar(QWidget* parent, ObjectContext* context, int objType);

protected:
    void updateCursor() override;
};

class TTavrinPicture : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};
class TTavrinAnimator : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

// Invisible at run time, whatever VISIBLE says.
class TTavrinTimer : public TTavrinObj {
public:
    TTavrinTimer(QWidget* parent, ObjectContext* context, int objType);
    void setVisibleState(bool on) override;
};

class TTavrinMediaPlayer : public TTavrinObj {
public:
    TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, int objType);
};

class TTavrinWebBrowser : public TTavrinObj {
public:
    TTavrinWebBrowser(QWidget* parent, ObjectContext* context, int objType);
};

class TTavrinFlash : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
};

}  // namespace tavrin
