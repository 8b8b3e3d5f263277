#pragma once
// TTavrinDragObj: the page object the user can drag with the mouse (text
// and polygon), anywhere inside its parent or onto named drop targets, with
// a drop script that may accept, reject or reposition the drop.
//
// The drag image is our own overlay (a child widget over the parent showing
// the object painted with white see-through), not a platform drag: it takes
// the mouse events of the window for the length of the drag, so the drag
// goes on when the object itself is hidden (DragMode bit 3) or the pointer
// leaves it.
#include <QtCore/QPointer>

#include "objects/tavrin_obj.h"

class QMouseEvent;

namespace tavrin {

class DragImageOverlay;

// DragMode bits.
namespace drag_mode {
constexpr int Anywhere = 1;     // anywhere inside the parent
constexpr int OnTargets = 2;    // onto the objects named in DropTargets
constexpr int ToFront = 4;      // to the front after an accepted drop
constexpr int HideObject = 8;   // hidden while dragged (only the image moves)
}  // namespace drag_mode

// A press becomes a drag once the pointer has moved this far in x or y.
constexpr int kDragThreshold = 3;

// The rectangle the pointer is held to while dragging (parent coordinates)
// so that the dropped object stays inside its parent. An object larger than
// the parent is held to the parent's left or top edge (the rectangle never
// turns inside out).
QRect allowedDragRect(QSize parent, QSize object, QPoint hotSpot);

// Where a drop lands on a target: the proposed rectangle moved inside the
// target's left or right edge, and its top or bottom edge.
QPoint positionInsideTarget(const QRect& proposed, const QRect& target);

class TTavrinDragObj : public TTavrinObj {
public:
    using TTavrinObj::TTavrinObj;
    ~TTavrinDragObj() override;

    // DragMode bit 0 or bit 1.
    bool canDrag() const;
    bool dragging() const { return !dragImage_.isNull(); }
    bool dropping() const { return dropping_; }

    // From the drag image, which takes the mouse while a drag runs (global
    // positions).
    void dragMovedTo(QPoint global);
    void dragReleasedAt(QPoint global);

    // Leaving the page ends a drag that runs on it.
    void notice(ObjectNotice notice, const QString& text) override;

protected:
    // Hot spot with a click script, else the drag cursor when draggable.
    void updateCursor() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool startDrag(QPoint global);
    void endDragImage();
    // The pointer in the parent's coordinates, held to the allowed rectangle.
    QPoint clampedPointer(QPoint global) const;
    void drop(QPoint global);
    // The page object under a parent point (this object excluded), going
    // into groups and containers; disabled objects count.
    TTavrinObj* objectUnder(QPoint parentPoint) const;

    bool armed_ = false;
    bool dropping_ = false;
    bool releaseEndsDrag_ = false;  // the button's release still to come after a drop
    QPoint pressedAt_;  // object coordinates
    QPoint hotSpot_;
    QRect allowed_;
    QPointer<DragImageOverlay> dragImage_;
};

}  // namespace tavrin
