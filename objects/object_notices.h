#pragma once
// The notices the main window and the pages send to page objects, by their
// message numbers (the first user message 0x400 plus an offset).
#include <QtCore/QtGlobal>

namespace tavrin {

enum class ObjectNotice : quint16 {
    AfterLoad = 0x4C8,          // once, after every page is loaded: initial state, tab stops
    DebuggerPause = 0x4C9,      // "0" halted, "1" resumed
    VariableChanged = 0x4CA,    // "[NAME]" of the changed variable
    PageLeave = 0x4CB,          // release heavy inner controls
    PageEnter = 0x4CC,          // rebuild them
    PageShown = 0x4CD,          // the page is visible (after the transition)
    ReevaluateTabStop = 0x4CE,  // the object was moved, sized, shown or hidden
    ContainerResized = 0x4D4,   // aligned objects realign
    HostWindow = 0x4FA,         // broadcast without parameters when the publication closes
};

}  // namespace tavrin
