#include "app/runtime.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>

#include "actions/action_families.h"
#include "dialogs/transfer_progress_window.h"
#include "network/qt_network_host.h"

namespace tavrin {

namespace {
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
    interpreter_.services().network = hosts.network ? *hosts.network : *ownNetwork_;
    interpreter_.services().transferProgress = *transferProgress_;
}

Runtime::~Runtime()
{
    interpreter_.services().network.reset();
    interpreter_.services().transferProgress.reset();
}

StartupOptions Runtime::startupOptions(const CommandLine& commandLine)
{
    StartupOptions options;
    options.publicationFile = QFileInfo(commandLine.publicationFile).absoluteFilePath();
    options.programPath = QCoreApplication::applicationFilePath();
    options.commandLineText = commandLine.commandLineText;
    options.bypassPrintDialog = commandLine.bypassPrintDialog;
    options.startPageName = commandLine.startPageName;
    options.instanceSocket = commandLine.instanceSocket;
    return options;
}

}  // namespace tavrin
