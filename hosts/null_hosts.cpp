// The shared null implementations. They hold no state, so one of each serves
// every publication of the process.
#include "hosts/busy_pointer.h"
#include "hosts/cartoon_host.h"
#include "hosts/dialog_host.h"
#include "hosts/effect_library.h"
#include "hosts/extension_host.h"
#include "hosts/help_viewer.h"
#include "hosts/icon_host.h"
#include "hosts/interpreter_host.h"
#include "hosts/keyboard_host.h"
#include "hosts/library_host.h"
#include "hosts/media_host.h"
#include "hosts/menu_item_host.h"
#include "hosts/movie_host.h"
#include "hosts/navigation_host.h"
#include "hosts/object_factory.h"
#include "hosts/object_host.h"
#include "hosts/object_mover.h"
#include "hosts/object_transitions.h"
#include "hosts/network_host.h"
#include "hosts/pointer_host.h"
#include "hosts/printer_host.h"
#include "hosts/popup_host.h"
#include "hosts/process_host.h"
#include "hosts/publication_clock.h"
#include "hosts/random_source.h"
#include "hosts/script_language_host.h"
#include "hosts/script_wait.h"
#include "hosts/system_variable_host.h"
#include "hosts/text_search_host.h"
#include "hosts/transfer_progress.h"
#include "hosts/window_host.h"

namespace tavrin {

namespace {
// Each Null type gets one function-local static, built on the first call and kept until the
// process ends; C++ makes that first construction thread-safe. Every call for a type returns the
// same object, so HostRef::isNull and resetIf can compare addresses against it.
template <typename Null>
Null& instance()
{
    static Null null;
    return null;
}
}  // namespace

// Each specialisation below hands out the shared Null object as a reference to its interface. A
// HostRef made with no target points here until a real facility is assigned.
template <>
BusyPointer& nullHost<BusyPointer>()
{
    return instance<NullBusyPointer>();
}
template <>
CartoonHost& nullHost<CartoonHost>()
{
    return instance<NullCartoonHost>();
}
template <>
DialogHost& nullHost<DialogHost>()
{
    return instance<NullDialogHost>();
}
template <>
EffectLibrary& nullHost<EffectLibrary>()
{
    return instance<NullEffectLibrary>();
}
template <>
ExtensionHost& nullHost<ExtensionHost>()
{
    return instance<NullExtensionHost>();
}
template <>
HelpViewer& nullHost<HelpViewer>()
{
    return instance<NullHelpViewer>();
}
template <>
InterpreterHost& nullHost<InterpreterHost>()
{
    return instance<NullInterpreterHost>();
}
template <>
ScriptLanguageHost& nullHost<ScriptLanguageHost>()
{
    return instance<NullScriptLanguageHost>();
}

// The language name goes in place of %1 unchanged, so an empty name leaves empty quotes in the
// text.
QString scriptLanguageUnavailableText(const QString& language)
{
    return QStringLiteral("The script language \"%1\" is not available: functions in this runtime are written in "
                          "the action language or in JavaScript (JScript).")
        .arg(language);
}

// Ignores every argument but the language and returns the unavailable text as its answer. No
// script is run and the BrowserToHost is never touched.
QString NullScriptLanguageHost::runScriptFunction(const QString& language, const QString&, const QString&,
                                                  BrowserToHost&)
{
    return scriptLanguageUnavailableText(language);
}

template <>
ScriptDebugLink& nullHost<ScriptDebugLink>()
{
    return instance<NullScriptDebugLink>();
}
template <>
LibraryHost& nullHost<LibraryHost>()
{
    return instance<NullLibraryHost>();
}
template <>
NavigationHost& nullHost<NavigationHost>()
{
    return instance<NullNavigationHost>();
}
template <>
ObjectFactory& nullHost<ObjectFactory>()
{
    return instance<NullObjectFactory>();
}
template <>
MenuItemHost& nullHost<MenuItemHost>()
{
    return instance<NullMenuItemHost>();
}
template <>
ObjectHost& nullHost<ObjectHost>()
{
    return instance<NullObjectHost>();
}
template <>
ObjectMover& nullHost<ObjectMover>()
{
    return instance<NullObjectMover>();
}
template <>
ObjectTransitions& nullHost<ObjectTransitions>()
{
    return instance<NullObjectTransitions>();
}
template <>
NetworkHost& nullHost<NetworkHost>()
{
    return instance<NullNetworkHost>();
}
template <>
PopupHost& nullHost<PopupHost>()
{
    return instance<NullPopupHost>();
}
template <>
SystemVariableHost& nullHost<SystemVariableHost>()
{
    return instance<NullSystemVariableHost>();
}
template <>
TransferProgressHost& nullHost<TransferProgressHost>()
{
    return instance<NullTransferProgressHost>();
}
template <>
PointerHost& nullHost<PointerHost>()
{
    return instance<NullPointerHost>();
}
template <>
ProcessHost& nullHost<ProcessHost>()
{
    return instance<NullProcessHost>();
}
template <>
WindowHost& nullHost<WindowHost>()
{
    return instance<NullWindowHost>();
}
template <>
KeyboardHost& nullHost<KeyboardHost>()
{
    return instance<NullKeyboardHost>();
}
template <>
IconHost& nullHost<IconHost>()
{
    return instance<NullIconHost>();
}
// Random numbers and waiting need no window: the real ones serve.
template <>
RandomSource& nullHost<RandomSource>()
{
    // RandomSource, ScriptWait and PublicationClock are the only interfaces here whose shared
    // object is a working implementation rather than a do-nothing one.
    return instance<SystemRandomSource>();
}
template <>
ScriptWait& nullHost<ScriptWait>()
{
    return instance<QtScriptWait>();
}
// A publication without a clock of its own runs on real time.
template <>
PublicationClock& nullHost<PublicationClock>()
{
    return instance<QtClock>();
}

template <>
MediaHost& nullHost<MediaHost>()
{
    return instance<NullMediaHost>();
}

template <>
PrinterHost& nullHost<PrinterHost>()
{
    return instance<NullPrinterHost>();
}

template <>
TextSearchHost& nullHost<TextSearchHost>()
{
    return instance<NullTextSearchHost>();
}

// This is independent of movieHostMaker. A HostRef<MovieHost> still starts at the null host even
// when a maker has been set.
template <>
MovieHost& nullHost<MovieHost>()
{
    return instance<NullMovieHost>();
}

namespace {
// Zero until setMovieHostMaker is called. It has static storage, so it holds nullptr before any
// code runs.
MovieHostMaker movieHostMaker = nullptr;
}  // namespace

// Replaces any earlier maker without calling it. Passing nullptr makes makeMovieHost return null
// again.
void setMovieHostMaker(MovieHostMaker maker)
{
    movieHostMaker = maker;
}

// Calls the maker each time, so every call yields a new host that the caller owns. With no maker
// set it returns null rather than a NullMovieHost.
std::unique_ptr<MovieHost> makeMovieHost()
{
    return movieHostMaker ? movieHostMaker() : nullptr;
}

}  // namespace tavrin
