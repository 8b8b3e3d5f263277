#pragma once
// The services an action handler reaches: the variable store, the
// publication's files, the interpreter, and the facilities of the running
// publication (hosts/). A facility is never null: until the window layer (or
// a test) hangs its own, each is the null implementation of its interface, so
// handlers call it without testing. A new facility is one HostRef here.
#include "hosts/busy_pointer.h"
#include "hosts/cartoon_host.h"
#include "hosts/effect_library.h"
#include "hosts/extension_host.h"
#include "hosts/icon_host.h"
#include "hosts/interpreter_host.h"
#include "hosts/keyboard_host.h"
#include "hosts/media_host.h"
#include "hosts/menu_item_host.h"
#include "hosts/movie_host.h"
#include "hosts/navigation_host.h"
#include "hosts/object_host.h"
#include "hosts/object_mover.h"
#include "hosts/object_transitions.h"
#include "hosts/network_host.h"
#include "hosts/pointer_host.h"
#include "hosts/printer_host.h"
#include "hosts/popup_host.h"
#include "hosts/process_host.h"
#include "hosts/publication_clock.h"
#include "hosts/transfer_progress.h"
#include "hosts/random_source.h"
#include "hosts/script_language_host.h"
#include "hosts/script_wait.h"
#include "hosts/text_search_host.h"
#include "hosts/window_host.h"
#include "language/dialog_services.h"

namespace tavrin {

class ContainerLibrary;
struct FileActionServices;  // actions/file_action_services.h
class ProgramRuns;          // actions/program_runs.h
class MediaList;            // actions/media_list.h
class Interpreter;
class PublicationFiles;
class VariableStore;

struct EngineServices {
    // The engine's own parts. files and library are null while no
    // publication is loaded.
    VariableStore* variables = nullptr;
    PublicationFiles* files = nullptr;
    ContainerLibrary* library = nullptr;
    Interpreter* interpreter = nullptr;

    // The facilities.
    HostRef<InterpreterHost> host;
    HostRef<ScriptDebugLink> debugger;
    HostRef<FileActionServices> fileActions;  // null: current folder, in-memory registry
    HostRef<NavigationHost> navigation;
    HostRef<DialogServices> dialogs;  // null: every dialog counts as cancelled
    HostRef<PopupHost> popups;
    HostRef<ObjectHost> objects;             // null: no object exists
    HostRef<ObjectTransitions> transitions;  // null: plain show and hide
    HostRef<ObjectMover> movers;             // null: no movement
    HostRef<EffectLibrary> effects;          // plug-in effects; null: unknown names copy plainly
    HostRef<MenuItemHost> menuItems;         // null: no menu item exists
    HostRef<BusyPointer> busy;
    HostRef<PublicationClock> clock;                 // null: real time on Qt's event loop
    HostRef<NetworkHost> network;                    // null: no network
    HostRef<TransferProgressHost> transferProgress;  // null: no window, forms not disabled
    HostRef<ScriptWait> wait;         // null: Qt's event loop
    HostRef<RandomSource> random;     // null: the system's generator
    HostRef<PointerHost> pointer;
    HostRef<IconHost> icons;
    HostRef<ProcessHost> processes;  // null: no other programs
    HostRef<ProgramRuns> programs;   // the programs this publication watches
    HostRef<WindowHost> windows;     // null: other programs' windows not reachable
    HostRef<KeyboardHost> keyboard;  // null: no window of our own to type into
    HostRef<MediaHost> media;        // null: no sound system
    HostRef<MovieHost> movies;       // null: no Flash player
    HostRef<MediaList> mediaList;    // the sounds and videos the media actions play
    HostRef<CartoonHost> cartoons;   // null: no window to play cartoons on
    HostRef<ExtensionHost> extensions;  // null: no pages to tell plug-ins and the debugger about
    HostRef<ScriptLanguageHost> scriptLanguages;  // null: functions in the action language only
    HostRef<PrinterHost> printer;    // null: no printer, every job fails
    HostRef<TextSearchHost> search;  // null: no find dialog, nothing found
};

}  // namespace tavrin
