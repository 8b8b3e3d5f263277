#pragma once
// The balloon pop-up (TTavrinBalloon): a cream rounded box with a stem
// pointing at its anchor, above the anchor when there is room, else below.
// Its shape is a mask (not a capture of the screen behind it), so it works on
// every display server.
#include "dialogs/dialog_look.h"
#include "dialogs/popup_window.h"

namespace tavrin {

class TTavrinBalloon : public PopupWindow {
public:
    static constexpr int kMargin = 8;
    static constexpr int kStemLength = 16;
    static constexpr int kStemHalfBase = 5;  // an even half-width is raised to the next odd number
    static constexpr int kCorner = 3;

    TTavrinBalloon(const QString& text, const DialogLook& look);

    // Places the balloon for `anchor` (screen) within `screen` and returns
    // its top-left corner; sets the stem side and offset.
    QPoint placeFor(QPoint anchor, const QRect& screen);
    bool stemOnTop() const { return stemOnTop_; }
    int stemOffset() const { return stemOffset_; }
    QPainterPath shape() const;

    static QColor cream() { return QColor(255, 251, 240); }
    static QColor frame() { return QColor(178, 178, 162); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect body() const;

    QString text_;
    bool stemOnTop_ = false;
    int stemOffset_ = 0;
};

}  // namespace tavrin
