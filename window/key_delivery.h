#pragma once
// Keys given to a window of ours as the window system would give them: the
// shortcut check first (a control that wants the key overrides it, else an
// enabled action of the window with that shortcut takes the press), then
// the key events to the focused control. Used by SendKeys to our own window
// and by the driver's `key` and `type`.
#include <QtWidgets/QWidget>

#include <vector>

#include "platform/key_text.h"

namespace tavrin {

// To the focused control of `window` (the window itself when no control of
// it has the focus). Stops when the window goes away meanwhile.
void deliverKeys(QWidget* window, const std::vector<KeyStroke>& strokes);

}  // namespace tavrin
