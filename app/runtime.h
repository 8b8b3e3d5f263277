#pragma once
// The one place that builds a running publication: the variable store, the
// interpreter with every action family bound, the object layer and the main
// window, wired together. The program and the headless driver differ only in
// the hosts they pass (a real or virtual clock, dialogs shown or scripted, the
// user's registry store or one of the run's own).
#include <memory>

#include "actions/media_list.h"
#include "actions/program_runs.h"
#include "app/command_line.h"

#include <memory>
#include "platform/posix_process_host.h"
#include "platform/x11_window_host.h"
#include "print/qt_printer_host.h"
#include "search/text_search.h"
#include "language/interpreter.h"
#include "objects/object_layer.h"
#include "scripting/js_script_host.h"
#include "variables/variable_store.h"
#include "window/desktop_hosts.h"
#include "window/work_form.h"

namespace tavrin {

class NetworkHost;
class TransferProgressHost;
class PublicationClock;
class RegistryStore;
class RuntimeDialogs;

struct RuntimeHosts {
    PublicationClock& clock;
    RuntimeDialogs& dialogs;
    RegistryStore& registry;
    // The network; null: the desktop's (QtNetworkHost).
    NetworkHost* network = nullptr;
    // Other programs' windows; null: the X display's where the window
    // system is X11, else none.
    WindowHost* windows = nullptr;
    // Sound and video; null: the desktop's (QtMediaHost).
    MediaHost* media = nullptr;
    // Printing into PDF files (the driver); null: the platform's printers.
    const PrintToFiles* printToFiles = nullptr;
    // Flash movies; null: the program's player (makeMovieHost), or none.
    MovieHost* movies = nullptr;
};

class Runtime {
public:
    explicit Runtime(const RuntimeHosts& hosts);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    VariableStore& variables() { return variables_; }
    Interpreter& interpreter() { return interpreter_; }
    TWorkForm& form() { return form_; }

    // The start options for `commandLine` (the publication file made
    // absolute, the program path, the B and K switches).
    static StartupOptions startupOptions(const CommandLine& commandLine);

private:
    // Declaration order is construction order: the object layer outlives the
    // window's objects, the interpreter and the store outlive both, and the
    // network outlives everything that may reach it.
    std::unique_ptr<NetworkHost> ownNetwork_;
    std::unique_ptr<MediaHost> ownMedia_;  // outlives the media players' devices
    std::unique_ptr<MovieHost> ownMovies_;  // outlives the Flash objects' controls
    std::unique_ptr<TransferProgressHost> transferProgress_;
    VariableStore variables_;
    Interpreter interpreter_;
    ObjectLayer objects_;
    TWorkForm form_;
    QtPointerHost pointer_{form_};
    WindowIconHost icons_{form_};
    QtKeyboardHost keyboard_{form_};
    PosixProcessHost processes_;
    ProgramRuns programs_;
    // The printer of the printing actions.
    std::unique_ptr<QtPrinterHost> printer_;
    // The find dialog's search.
    TextSearch search_{form_, interpreter_};
    // The sounds and videos of the media actions (the media host plays them).
    MediaList mediaList_;
    // Other programs' windows, where the window system is X11.
    std::unique_ptr<X11WindowHost> windows_;
    WindowHost* hungWindows_ = nullptr;  // the one on the services
    // Functions written in JavaScript.
    JsScriptHost scriptLanguages_;
};

}  // namespace tavrin
