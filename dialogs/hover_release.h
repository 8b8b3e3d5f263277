#pragma once
// Before a pop-up opens, the widget the mouse is over gets its mouse-leave
// (an object runs its exit script and drops its hover look) and the mouse
// capture is released: the pop-up takes the mouse from now on, and the
// window system would not tell the object that the mouse has gone.
namespace tavrin {

void leaveHoveredWidgets();

}  // namespace tavrin
