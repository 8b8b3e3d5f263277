#pragma once
// The plug-in libraries of a running publication (the C interface of
// include/tavrin/plugin.h). Each loaded library is an action group of the
// one action table: its actions run through the interpreter like any other,
// with their parameters prepared by the kinds the library gave. Its effects
// are played by the transition player through the effect library interface.
#include <QtCore/QString>

#include "hosts/effect_library.h"

namespace tavrin {

class Interpreter;
class ContainerLibrary;

// LoadPlugin's result codes.
namespace plugin_load {
constexpr int Loaded = 0;
constexpr int NoSuchFile = 1;
constexpr int NotAPlugin = 2;
constexpr int AlreadyLoaded = 3;
constexpr int NameConflict = 4;
constexpr int CannotLoad = 5;
}  // namespace plugin_load

// The message the main window shows for a non-zero load code.
QString pluginLoadMessage(int code);

// Publication events told to every plug-in (tvMessage codes).
namespace plugin_message {
constexpr int Started = 1;
constexpr int Closing = 2;
constexpr int Deactivated = 3;
constexpr int Activated = 4;
constexpr int Moved = 5;
constexpr int PageChange = 6;
constexpr int Minimized = 7;
constexpr int Restored = 8;
constexpr int SettingsApplied = 9;
}  // namespace plugin_message

class PluginLibraries final : public EffectLibrary {
public:
    explicit PluginLibraries(Interpreter& interpreter);
    ~PluginLibraries() override;
    PluginLibraries(const PluginLibraries&) = delete;
    PluginLibraries& operator=(const PluginLibraries&) = delete;

    // Loads the library at `path` (made absolute; the process's current
    // folder is never changed). Why a library could not be loaded at all
    // (code 5) goes to the interpreter host's exception box.
    int loadPlugin(quint64 mainWindow, const QString& path);
    // Starts the library's plug-in members (kinds 10 and 16): in a test run
    // the member's name is the library's path; a member stored empty is the
    // file of that name beside the publication; any other is extracted into
    // the private folder under a unique name (the member is renamed to it).
    // A non-zero load code is shown through the extension host with the
    // path and its message.
    void startMemberPlugIns(ContainerLibrary& library, quint64 mainWindow);
    // tvMessage to every plug-in, in load order.
    void broadcastMessage(int code, qint64 data);
    // The number of plug-ins loaded through this object.
    int loadedCount() const { return loaded_; }

    // EffectLibrary
    EffectPace pace(const QString& name, int speed) const override;
    bool renderFrame(const QString& name, const EffectPictures& pictures, double progress, QImage& frame) override;

private:
    Interpreter& interpreter_;
    int loaded_ = 0;
};

}  // namespace tavrin
