#pragma once
// The main window's side of the extension libraries: the plug-ins of the
// publication and, in a test run, the debugger link. It answers their
// interface requests (pages, labels, object handles, the dialog, the page
// image), starts them at the main window's moments and tells them its news.
#include <QtGui/QImage>

#include <memory>

#include "extensions/plugin_libraries.h"
#include "hosts/extension_host.h"
#include "language/debugger_link.h"

namespace tavrin {

class Interpreter;
class TWorkForm;
class VariableStore;
struct LibraryHeader;

class WorkFormExtensions final : public ExtensionHost {
public:
    WorkFormExtensions(TWorkForm& form, Interpreter& interpreter, VariableStore& variables);
    ~WorkFormExtensions() override;

    // In a test run: loads the debugger the library header's debug argument
    // names (else libtvdebug.so beside the program) and starts it; false
    // when it cannot be started (the publication must then end).
    bool startDebugger(const LibraryHeader& header, const QString& programPath);
    // Loads the library's plug-in members.
    void startPlugins(ContainerLibrary& library);
    // A publication event for every plug-in (tvMessage).
    void pluginMessage(int code, qint64 data = 0);
    // Window news for the debugger (0 page changed, 3 stay-on-top, 4 floating window).
    void debuggerMessage(int code, qint64 value);
    // Debug_Stop; the library is unloaded.
    void stopDebugger();

    // ExtensionHost
    QStringList pageNames() const override;
    QStringList subroutineLabels() const override;
    quint64 objectWindowHandle(const QString& objectName) const override;
    void showExtensionMessage(const QString& text) override;
    quint64 renderPageImage(const QString& pageName) override;
    PixelBuffer pixelBuffer(quint64 handle) override;
    quint64 mainWindowHandle() const override;

private:
    TWorkForm& form_;
    Interpreter& interpreter_;
    VariableStore& variables_;
    PluginLibraries plugins_;
    std::unique_ptr<DebuggerLink> debugger_;
    // The main window's page image: the last page drawn for a library.
    QImage pageImage_;
    quint64 pageImageHandle_ = 0;
};

}  // namespace tavrin
