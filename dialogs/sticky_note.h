#pragma once
// The sticky note pop-up (TTavrinStickyNote): the text on the tooltip
// colour inside a soft frame.
#include "dialogs/dialog_look.h"
#include "dialogs/popup_window.h"

namespace tavrin {

class TTavrinStickyNote : public PopupWindow {
public:
    static constexpr int kMargin = 8;
    // `screenWidth` limits the note to screenWidth - 10, wrapping the text.
    TTavrinStickyNote(const QString& text, const DialogLook& look, int screenWidth);
    bool wraps() const { return wrap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    bool wrap_ = false;
};

// The soft frame (also for other parts of the runtime): the face 2 pixels
// inside, a one-pixel bevel (top and left the face blended 75 % with white,
// bottom and right the frame blended 50 % with the face, the two meeting
// corners the 50 % blend of both) and a one-pixel frame outside.
void paintSoftFrame(QPainter& painter, const QRect& rect, const QColor& face, const QColor& frame);

}  // namespace tavrin
