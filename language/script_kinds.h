#pragma once
// Run flags, event kinds and object types handed with every script.
#include <QtCore/QtGlobal>

#include "description/object_type.h"

namespace tavrin {

namespace run_flag {
constexpr quint8 NoPageChange = 1;   // page exit, page-change action, mid-operation object scripts
constexpr quint8 WebRestricted = 2;  // from a web page with enhanced security
constexpr quint8 RunNow = 4;         // counted as a modal run
}  // namespace run_flag

// What fired a script; kinds 1 to 25 are object events and set [Self].
namespace event_kind {
constexpr quint8 ObjectClick = 1;
constexpr quint8 ObjectRightClick = 2;
constexpr quint8 MouseEnter = 3;
constexpr quint8 MouseLeave = 4;
constexpr quint8 ContainerResized = 5;
constexpr quint8 EditChanged = 6;
constexpr quint8 MediaFinished = 7;
constexpr quint8 BrowserBeforeNavigation = 8;
constexpr quint8 BrowserNavigationComplete = 9;
constexpr quint8 BrowserDownloadBegins = 10;
constexpr quint8 BrowserDownloadComplete = 11;
constexpr quint8 Hyperlink = 12;
constexpr quint8 TimerTick = 13;
constexpr quint8 MediaPlay = 14;
constexpr quint8 MediaCancel = 15;
constexpr quint8 FlashLoaded = 16;
constexpr quint8 TrackBarChanged = 17;
constexpr quint8 SelectionChanged = 18;
constexpr quint8 FlashCommand = 19;
constexpr quint8 WebPageCall = 20;
constexpr quint8 Drop = 21;
constexpr quint8 TrackBarChanging = 22;
constexpr quint8 ListDoubleClick = 25;
constexpr quint8 LastObjectEvent = 25;
constexpr quint8 PageEnter = 50;
constexpr quint8 PageExit = 51;
constexpr quint8 Startup = 52;
constexpr quint8 Shutdown = 53;
constexpr quint8 WindowActivated = 54;
constexpr quint8 WindowDeactivated = 55;
constexpr quint8 PageChange = 56;
constexpr quint8 Idle = 57;
constexpr quint8 Subroutine = 58;
constexpr quint8 DdeMacro = 59;
constexpr quint8 Function = 60;
constexpr quint8 Plugin = 61;
}  // namespace event_kind

// The object type bytes of scripts that no page object runs.
namespace object_type {
constexpr quint8 Page = quint8(ObjectType::Page);
constexpr quint8 Publication = quint8(ObjectType::Publication);
constexpr quint8 Plugin = quint8(ObjectType::Plugin);
}  // namespace object_type

}  // namespace tavrin
