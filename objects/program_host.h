#pragma once
// Another program's window placed inside a page object (RunInRectangle): a
// child of the object covering its rectangle inset by its line width, on
// the object's fill colour, holding the program's window (a foreign window
// in a window container). Being the object's child, it moves, shows and
// hides with it; a resize of the object places it again.
#include <QtCore/QtGlobal>

namespace tavrin {

class TTavrinObj;

// False where the window system cannot take another program's window into
// ours (no foreign windows: offscreen, Wayland).
bool hostProgramWindow(TTavrinObj& object, quint64 window);
// The program ended: the object is empty again.
void releaseProgramWindow(TTavrinObj& object);
// Whether a program's window is placed in the object.
bool hostsProgramWindow(const TTavrinObj& object);

}  // namespace tavrin
