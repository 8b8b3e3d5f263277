#pragma once
// The description's shortcut encoding (MENUKEY=, KEY=): a Windows virtual key
// code in the low byte plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt.
#include <QtGui/QKeySequence>

namespace tavrin {

// An empty sequence for 0 or a key code this table does not know.
QKeySequence shortcutFromCode(qint32 code);
// The Qt key of a virtual key code; 0 when unknown.
int qtKeyFromVirtualKey(int virtualKey);

}  // namespace tavrin
