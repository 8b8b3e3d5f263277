/*
 * Builds the running publication's parts and binds them, with the hosts the caller passes, onto
 * the interpreter's services. Where a host pointer in `RuntimeHosts` is null, the constructor
 * makes and owns a desktop host instead and points the service slot at it. The destructor empties
 * each slot it filled before the members behind those slots are destroyed. `startupOptions` is
 * separate: it turns a parsed command line into the start options that
 * `TWorkForm::createPublication` takes.
 */
#include "app/runtime.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include "actions/action_families.h"
#include "dialogs/transfer_progress_window.h"
#include "media/qt_media_host.h"
#include "network/qt_network_host.h"

namespace tavrin {

namespace {
// Binds every built-in action handler into the interpreter's registry before the interpreter is
// returned, so the object layer, built next in the initializer list, gets an interpreter that
// already knows all actions.
Interpreter& withActions(Interpreter& interpreter)
{
    registerBuiltinActionHandlers(interpreter.registry());
    return interpreter;
}
}  // namespace

Runtime::Runtime(const RuntimeHosts& hosts)
    : ownNetwork_(hosts.network ? nullptr : std::make_unique<QtNetworkHost>()),
      transferProgress_(std::make_unique<QtTransferProgress>()), interpreter_(variables_),
      objects_(variables_, withActions(interpreter_)),
      form_({&variables_, &interpreter_, &hosts.clock, &hosts.dialogs, &hosts.registry, &objects_})
{
    // The caller's network wins; `ownNetwork_` was made in the initializer list only when
    // `hosts.network` is null, so exactly one of the two exists here.
    interpreter_.services().network = hosts.network ? *hosts.network : *ownNetwork_;
    interpreter_.services().transferProgress = *transferProgress_;
    EngineServices& services = interpreter_.services();
    services.pointer = pointer_;
    services.icons = icons_;
    services.keyboard = keyboard_;
    services.processes = processes_;
    services.programs = programs_;
    // The media host's widget callback asks `form_` for its central widget each time it is called,
    // not once here.
    if (!hosts.media)
        ownMedia_ = std::make_unique<QtMediaHost>([this]() -> QWidget* { return form_.centralWidget(); });
    services.media = hosts.media ? *hosts.media : *ownMedia_;
    services.mediaList = mediaList_;
    services.scriptLanguages = scriptLanguages_;
    // With `printToFiles` the printer writes PDF files; without it the platform's printers are
    // used; either way `printer_` is never null afterwards, which the destructor relies on.
    printer_ = hosts.printToFiles ? std::make_unique<QtPrinterHost>(form_, *hosts.printToFiles)
                                  : std::make_unique<QtPrinterHost>(form_);
    services.printer = *printer_;
    services.search = search_;
    if (hosts.movies) {
        services.movies = *hosts.movies;
    } else {
        ownMovies_ = makeMovieHost();
        // `makeMovieHost` may give nothing; then the movies slot stays empty and Flash objects
        // have no player.
        if (ownMovies_)
            services.movies = *ownMovies_;
    }
    // A caller's window host is taken as is; otherwise one is made only under xcb and bound only
    // when it reports support, so on other window systems the windows slot stays empty.
    if (hosts.windows) {
        hungWindows_ = hosts.windows;
    } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        windows_ = std::make_unique<X11WindowHost>();
        if (windows_->supported())
            hungWindows_ = windows_.get();
    }
    if (hungWindows_)
        services.windows = *hungWindows_;
}

Runtime::~Runtime()
{
    // Network, transfer progress, media and movies are emptied outright, whoever owns them; the
    // slots bound to this object's own members are emptied with `resetIf`, which is given that
    // member.
    interpreter_.services().network.reset();
    interpreter_.services().transferProgress.reset();
    EngineServices& services = interpreter_.services();
    services.pointer.resetIf(pointer_);
    services.icons.resetIf(icons_);
    services.keyboard.resetIf(keyboard_);
    // The programs go on unwatched (those placed in an object are ended);
    // their variables stay as they are.
    programs_.clear(&processes_);
    services.programs.resetIf(programs_);
    services.processes.resetIf(processes_);
    // Every sound and video of the media actions ends with the publication.
    mediaList_.clear();
    services.mediaList.resetIf(mediaList_);
    services.media.reset();
    services.scriptLanguages.resetIf(scriptLanguages_);
    services.printer.resetIf(*printer_);
    search_.closeDialog();
    services.search.resetIf(search_);
    services.movies.reset();
    if (hungWindows_)
        services.windows.resetIf(*hungWindows_);
}

// The publication file is made absolute against the current directory here, at start, before
// anything can change that directory.
StartupOptions Runtime::startupOptions(const CommandLine& commandLine)
{
    StartupOptions options;
    options.publicationFile = QFileInfo(commandLine.publicationFile).absoluteFilePath();
    options.programPath = QCoreApplication::applicationFilePath();
    options.commandLineText = commandLine.commandLineText;
    options.bypassPrintDialog = commandLine.bypassPrintDialog;
    options.startPageName = commandLine.startPageName;
    options.instanceSocket = commandLine.instanceSocket;
    // The option carries the number of `SaverMode` (0 to 5), the one the publication's system
    // variables know.
    options.screenSaverMode = int(commandLine.saver.mode);
    options.acceptContainerDrops = commandLine.namedContainer;
    return options;
}

}  // namespace tavrin
