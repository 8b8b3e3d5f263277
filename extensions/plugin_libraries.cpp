/*
 * Loads plug-in shared libraries with dlopen and gives each an action group whose PluginState
 * holds the interpreter, the group, the library handle and its entry points. A pointer to that
 * state is the context every library callback receives, and the callbacks reach the interpreter
 * through it. Actions a library registers run through runPluginAction, which converts their
 * parameters to UTF-8 and calls the library's exec entry. broadcastMessage passes runtime messages
 * to every plug-in, and pace and renderFrame drive the transition effects plug-ins register.
 * startMemberPlugIns finds the plug-in members of a container, puts each on disk and loads it.
 */
#include "extensions/plugin_libraries.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "extensions/plugin_streams.h"
#include "language/action_call.h"
#include "language/extension_requests.h"
#include "language/interpreter.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "tavrin/plugin.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

// A plug-in's library and entry points, kept on its action group.
struct PluginState {
    Interpreter* interpreter = nullptr;
    ActionGroup* group = nullptr;
    // Closed by the group's unload function, not by this state.
    void* handle = nullptr;
    // Null when the library has no tvExecAction; its actions then do nothing.
    decltype(&tvExecAction) exec = nullptr;
    decltype(&tvMessage) message = nullptr;
    decltype(&tvEffectPace) pace = nullptr;
    // Looked up only when the library has tvRegisterEffect.
    decltype(&tvRenderEffectEx) render = nullptr;
    // Looked up and kept; the runtime never calls them.
    void* editAction = nullptr;
    void* editEffect = nullptr;
    void* about = nullptr;
};

// The default pace of an effect whose library does not say.
constexpr int kDefaultEffectFrames = 16;
// These also pre-fill the values handed to a pace entry, so whatever it leaves unwritten keeps the
// default.
constexpr int kDefaultEffectPauseMs = 25;
// A publication file larger than this is not handed to a plug-in in memory.
constexpr qint64 kMaxStreamSize = qint64(512) * 1024 * 1024;

PluginState& stateOf(void* context)
{
    // The context is always the PluginState made in loadPlugin; any other pointer here is
    // undefined behaviour.
    return *static_cast<PluginState*>(context);
}

// Runs one of a plug-in's actions: the parameters arrive prepared by their
// kinds; file parameters become paths on disk.
void runPluginAction(ActionCall& call)
{
    const ActionGroup* group = call.action.group;
    const auto* state = group ? static_cast<const PluginState*>(group->pluginState.get()) : nullptr;
    // An action whose group has no plug-in state or no exec entry is a silent no-op.
    if (!state || !state->exec)
        return;
    // The byte arrays keep each parameter's UTF-8 text alive until exec returns; the pointers
    // point into them.
    std::array<QByteArray, TV_MAX_PARAMETERS> texts;
    std::array<const char*, TV_MAX_PARAMETERS> parameters{};
    // Every slot up to the action's maximum is filled, a missing or null parameter as empty text;
    // slots beyond it stay null.
    const int count = std::min<int>(call.action.maximum, TV_MAX_PARAMETERS);
    for (int i = 0; i < count; ++i) {
        QString text = i < call.count && call.parameters[size_t(i)] ? *call.parameters[size_t(i)] : QString();
        const ParameterKind kind = call.action.kind(i);
        // File kinds become a path from obtainFile unless the file is not found, in which case the
        // given text is passed on unchanged.
        if ((kind == ParameterKind::PublicationFile || kind == ParameterKind::DataFile) && call.services.library &&
            !text.isEmpty()) {
            const ObtainResult obtained = call.services.library->obtainFile(text);
            if (obtained.code != obtain_code::NotFound)
                text = obtained.path;
        }
        texts[size_t(i)] = text.toUtf8();
        parameters[size_t(i)] = texts[size_t(i)].constData();
    }
    // A plug-in written in C++ may let an exception out: it is reported
    // and the script goes on with its next line.
    try {
        state->exec(call.action.identifier, parameters.data());
    } catch (const std::exception& e) {
        // The exception's text is read as local 8-bit.
        call.services.host->showExceptionBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        call.services.host->showExceptionBox(
            QStringLiteral("The plug-in \"%1\" failed in its action %2.").arg(group->name, call.action.name));
    }
}

// --- the callbacks ---------------------------------------------------------------

struct Callbacks {
    static void addAction(void* context, int32_t identifier, const char* name, const char*, const uint8_t* kinds,
                          int32_t kindCount, uint8_t parameterCount)
    {
        PluginState& s = stateOf(context);
        // An action with identifier 0, without a name, or with no group to join is ignored.
        if (identifier == 0 || !name || !s.group)
            return;
        // Missing kinds default to Text: with parameterCount 3 and kindCount 2, the third
        // parameter is Text.
        const int count = std::min<int>(parameterCount, TV_MAX_PARAMETERS);
        std::array<quint8, kMaxParameters> k{};
        for (int i = 0; i < count; ++i)
            k[size_t(i)] = kinds && i < kindCount ? kinds[i] : quint8(ParameterKind::Text);
        // Minimum and maximum are both the count, so every parameter is required.
        Action* action = s.interpreter->registry().addAction(*s.group, identifier, fromLibraryText(name),
                                                             std::span<const quint8>(k.data(), size_t(count)),
                                                             quint8(count), quint8(count));
        // When the registry returns no action, no handler is attached.
        if (action)
            action->handler = &runPluginAction;
    }
    // Hands back its first argument unchanged.
    static intptr_t noOp(intptr_t first, intptr_t) { return first; }
    static char* getVariable(void* context, const char* name)
    {
        return newLibraryText(variableValue(stateOf(context).interpreter->variables(), fromLibraryText(name)));
    }
    static void setVariable(void* context, const char* name, const char* value)
    {
        stateOf(context).interpreter->variables().assignVariable(fromLibraryText(name), fromLibraryText(value));
    }
    static void runScript(void* context, const char* script)
    {
        Interpreter& interpreter = *stateOf(context).interpreter;
        const QString text = fromLibraryText(script);
        interpreter.guarded([&] { interpreter.runPluginScript(text); });
    }
    static uint8_t interfaceAccess(void* context, int32_t code, char** text)
    {
        // *text carries the request's argument in and the answer out.
        if (!text)
            return 0;
        const QString argument = fromLibraryText(*text);
        // The incoming argument is freed with std::free, so the library must allocate it with
        // malloc or leave it null.
        std::free(*text);
        *text = nullptr;
        const std::optional<QString> answer =
            answerInterfaceRequest(stateOf(context).interpreter->services(), code, argument);
        if (!answer)
            return 0;
        *text = newLibraryText(*answer);
        // Reports failure when no answer was made or its copy could not be allocated.
        return *text ? 1 : 0;
    }
    static uint8_t getBitmap(void* context, uint64_t handle, TvBitmap* bitmap)
    {
        if (!bitmap)
            return 0;
        *bitmap = TvBitmap{};
        const PixelBuffer pixels = stateOf(context).interpreter->services().extensions->pixelBuffer(handle);
        if (!pixels.bits)
            return 0;
        *bitmap = TvBitmap{pixels.bits, pixels.width, pixels.height, pixels.stride};
        return 1;
    }
    static uint8_t openStream(void* context, const char* fileName, TvStream** stream)
    {
        if (!stream)
            return 0;
        *stream = nullptr;
        Interpreter& interpreter = *stateOf(context).interpreter;
        const PublicationFiles* files = interpreter.services().files;
        const QString name = fromLibraryText(fileName);
        if (!files || name.isEmpty())
            return 0;
        std::optional<QByteArray> data;
        if (interpreter.host().testRunMode() != 0) {
            // A test run's files are on disk, under their source names.
            QFile file(files->hostPath(files->mapTestRunName(name)));
            // In a test run a file larger than kMaxStreamSize, unopenable or failing to read gives
            // no stream.
            if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStreamSize)
                return 0;
            data = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return 0;
        } else {
            // Outside a test run the file comes from the publication's members.
            data = files->loadMember(files->resolveMemberName(name));
        }
        if (!data)
            return 0;
        *stream = newMemoryStream(std::move(*data));
        return 1;
    }
    static void addEffect(void* context, int32_t identifier, const char* name)
    {
        PluginState& s = stateOf(context);
        // A nameless effect is ignored.
        if (name && *name && s.group)
            s.interpreter->registry().addEffect(*s.group, identifier, fromLibraryText(name));
    }
};

const PluginState* pluginOf(const FoundEffect& found)
{
    // Effects of groups other than plug-ins give null, so pace and renderFrame refuse them.
    if (!found.group || found.group->kind != group_kind::Plugin)
        return nullptr;
    return static_cast<const PluginState*>(found.group->pluginState.get());
}

TvBitmap bitmapOf(const QImage& image)
{
    // The cast only fits the bitmap's pointer type; the old and new pictures are passed as const
    // bitmaps.
    return TvBitmap{const_cast<uint8_t*>(image.constBits()), image.width(), image.height(),
                    int32_t(image.bytesPerLine())};
}

}  // namespace

QString pluginLoadMessage(int code)
{
    switch (code) {
    case plugin_load::NoSuchFile: return QStringLiteral("This file does not exist!");
    case plugin_load::NotAPlugin: return QStringLiteral("This is not a Tavrin Plug-In!");
    case plugin_load::AlreadyLoaded:
        return QStringLiteral("This Plug-In is already installed! Shut down and restart Tavrin to reload.");
    case plugin_load::NameConflict:
        return QStringLiteral(
            "This Plug-In's name conflicts with a previously installed Plug-In.|Please contact the Plug-In vendor.");
    case plugin_load::CannotLoad: return QStringLiteral("Unable to load this Plug-In!");
    // Loaded and unknown codes have no message.
    default: return QString();
    }
}

PluginLibraries::PluginLibraries(Interpreter& interpreter) : interpreter_(interpreter) {}

// The libraries stay loaded with their action groups until the action table
// goes (the end of the program).
PluginLibraries::~PluginLibraries() = default;

int PluginLibraries::loadPlugin(quint64 mainWindow, const QString& givenPath)
{
    const QFileInfo info(givenPath);
    // A missing path, a folder or anything that is not a regular file.
    if (givenPath.isEmpty() || !info.isFile())
        return plugin_load::NoSuchFile;
    const QString path = info.absoluteFilePath();
    ActionRegistry& registry = interpreter_.registry();
    // The same absolute path registered before.
    if (registry.findGroupByFile(path))
        return plugin_load::AlreadyLoaded;
    {
        QFile file(path);
        // A file starting with "MZ" is a Windows executable.
        if (file.open(QIODevice::ReadOnly) && file.read(2) == "MZ") {
            interpreter_.host().showExceptionBox(
                QStringLiteral("%1 is a plug-in library for Windows; it cannot be loaded on this system (a Linux "
                               "shared library is needed)")
                    .arg(path));
            return plugin_load::CannotLoad;
        }
    }
    // By its absolute path: libraries it needs are found through its own run
    // path, never through a change of the process's current folder.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        interpreter_.host().showExceptionBox(why ? QString::fromLocal8Bit(why) : path);
        return plugin_load::CannotLoad;
    }
    // The plain names win over the underscored ones.
    QByteArray prefix;
    // The prefix that finds the init entry is used for every later lookup.
    void* init = dlsym(handle, "tvInitPlugIn");
    if (!init) {
        prefix = "_";
        init = dlsym(handle, "_tvInitPlugIn");
    }
    if (!init) {
        dlclose(handle);
        return plugin_load::NotAPlugin;
    }
    auto lookup = [&](const char* name) { return dlsym(handle, (prefix + name).constData()); };
    // Version and size are set before the call, so the library can read them; the version it
    // leaves there is then checked.
    TvPluginInfo pluginInfo{};
    pluginInfo.version = TV_PLUGIN_INTERFACE_VERSION;
    pluginInfo.size = sizeof(TvPluginInfo);
    reinterpret_cast<decltype(&tvInitPlugIn)>(init)(uintptr_t(mainWindow), &pluginInfo);
    const QString name = fromLibraryText(pluginInfo.name).trimmed();
    const bool versionOk = pluginInfo.version == TV_PLUGIN_INTERFACE_VERSION;
    // All three texts are freed whether or not the library is accepted.
    std::free(pluginInfo.name);
    std::free(pluginInfo.text2);
    std::free(pluginInfo.text3);
    // A library without a name (or of another interface version) is no
    // plug-in this runtime can use.
    if (name.isEmpty() || !versionOk) {
        dlclose(handle);
        return plugin_load::NotAPlugin;
    }
    // A loaded plug-in's name may not be reused; the new library is closed.
    if (registry.findGroupByName(name)) {
        dlclose(handle);
        return plugin_load::NameConflict;
    }
    // The group exists before any registration call, because addAction and addEffect need s.group.
    ActionGroup& group = registry.createActionGroup(name, path, group_kind::Plugin);
    auto state = std::make_shared<PluginState>();
    state->interpreter = &interpreter_;
    state->group = &group;
    state->handle = handle;
    // The group holds the shared state, so the context pointer stays valid as long as the group
    // does.
    group.pluginState = state;
    // From here on the handle is closed only through the group; the earlier failure paths close it
    // themselves.
    group.unload = [handle] { dlclose(handle); };
    state->exec = reinterpret_cast<decltype(&tvExecAction)>(lookup("tvExecAction"));
    state->message = reinterpret_cast<decltype(&tvMessage)>(lookup("tvMessage"));
    state->editAction = lookup("tvEditAction");
    state->about = lookup("tvAbout");
    void* context = state.get();
    // Registration runs in a fixed order, the actions last; each step is skipped when its entry is
    // missing.
    if (auto f = reinterpret_cast<decltype(&tvRegisterScriptProcessor)>(lookup("tvRegisterScriptProcessor")))
        f(context, &Callbacks::runScript);
    if (auto f = reinterpret_cast<decltype(&tvRegisterInterfaceAccess)>(lookup("tvRegisterInterfaceAccess")))
        f(context, &Callbacks::interfaceAccess, &Callbacks::getBitmap);
    if (auto f = reinterpret_cast<decltype(&tvRegisterStreamAccess)>(lookup("tvRegisterStreamAccess")))
        f(context, &Callbacks::openStream);
    if (auto f = reinterpret_cast<decltype(&tvRegisterEffect)>(lookup("tvRegisterEffect"))) {
        f(context, &Callbacks::addEffect);
        // Render, pace and edit entries are looked up only for libraries that register effects.
        state->render = reinterpret_cast<decltype(&tvRenderEffectEx)>(lookup("tvRenderEffectEx"));
        state->pace = reinterpret_cast<decltype(&tvEffectPace)>(lookup("tvEffectPace"));
        state->editEffect = lookup("tvEditEffect");
    }
    if (auto f = reinterpret_cast<decltype(&tvRegisterPlugIn)>(lookup("tvRegisterPlugIn")))
        f(context, &Callbacks::addAction, &Callbacks::noOp, &Callbacks::getVariable, &Callbacks::setVariable);
    // Counts only successful loads.
    ++loaded_;
    return plugin_load::Loaded;
}

void PluginLibraries::startMemberPlugIns(ContainerLibrary& library, quint64 mainWindow)
{
    // Names are collected before any member is extracted or renamed, and each is looked up again
    // by name.
    QStringList names;
    for (const LibRec& m : library.members())
        if (m.kind == KindPlugIn || m.kind == KindPlugIn2)
            names.append(m.name);
    const bool testRun = library.header().testRun != 0;
    for (const QString& name : names) {
        const LibRec* member = library.findMember(name);
        if (!member)
            continue;
        QString path;
        // A test run finds the file through the resolver; a member stored with size 0 sits in the
        // publication folder under its file name.
        if (testRun) {
            path = library.resolver().resolve(name);
        } else if (member->storedSize == 0) {
            path = library.publicationFolder() + u'/' + PathResolver::fileNamePart(name);
        } else {
            // A failed extraction skips the member without a message.
            const ExtractResult extracted = library.extractMember(name, true);
            if (extracted.code == extract_code::Failed || extracted.path.isEmpty())
                continue;
            path = extracted.path;
            // The member then names its extracted path.
            library.renameMember(member, path);
        }
        const int code = loadPlugin(mainWindow, path);
        if (code != plugin_load::Loaded)
            interpreter_.services().extensions->showExtensionMessage(path + u'\r' + pluginLoadMessage(code));
    }
}

void PluginLibraries::broadcastMessage(int code, qint64 data)
{
    // A copy of the states: a plug-in's message may run scripts.
    std::vector<std::shared_ptr<void>> states;
    // Copies of the shared states keep each plug-in's state alive even if a message's script
    // changes the groups.
    for (const auto& group : interpreter_.registry().groups())
        if (group->kind == group_kind::Plugin && group->pluginState)
            states.push_back(group->pluginState);
    for (const auto& s : states)
        if (const auto* state = static_cast<const PluginState*>(s.get()); state->message)
            state->message(code, intptr_t(data));
}

EffectPace PluginLibraries::pace(const QString& name, int speed) const
{
    const FoundEffect found = interpreter_.registry().findEffect(name);
    const PluginState* state = pluginOf(found);
    // An empty pace means the name is not a plug-in effect that can render.
    if (!state || !state->render)
        return {};
    if (!state->pace)
        return {kDefaultEffectFrames, kDefaultEffectPauseMs};
    int32_t frames = kDefaultEffectFrames, pauseMs = kDefaultEffectPauseMs;
    state->pace(found.effect->identifier, speed, &frames, &pauseMs);
    // The library's values are clamped to 1 to 1000 frames and 0 to 1000 ms; the example's 40 /
    // speed at speed 4 gives 10 ms.
    return {std::clamp<int>(frames, 1, 1000), std::clamp<int>(pauseMs, 0, 1000)};
}

bool PluginLibraries::renderFrame(const QString& name, const EffectPictures& pictures, double progress,
                                  QImage& frame)
{
    const FoundEffect found = interpreter_.registry().findEffect(name);
    const PluginState* state = pluginOf(found);
    // Only RGB32 pictures of the frame's exact size are rendered; anything else gives false and
    // nothing is drawn.
    if (!state || !state->render || frame.isNull() || frame.format() != QImage::Format_RGB32 ||
        pictures.oldImage.size() != frame.size() || pictures.newImage.size() != frame.size() ||
        pictures.oldImage.format() != QImage::Format_RGB32 || pictures.newImage.format() != QImage::Format_RGB32)
        return false;
    const TvBitmap oldPicture = bitmapOf(pictures.oldImage);
    const TvBitmap newPicture = bitmapOf(pictures.newImage);
    TvBitmap target{frame.bits(), frame.width(), frame.height(), int32_t(frame.bytesPerLine())};
    const QRect r = pictures.rect;
    bool ok = false;
    // A speed text that is no number gives speed 5; the whole text also goes to the library as its
    // options.
    const int speed = std::clamp(pictures.speedText.trimmed().toInt(&ok), 0, 10);
    // Progress becomes thousandths, rounded and kept in 1 to 1000: 0.4996 gives 500 and 0.0 gives
    // 1.
    const int thousandths = std::clamp(int(progress * 1000.0 + 0.5), 1, 1000);
    const QByteArray options = pictures.speedText.toUtf8();
    // Right and bottom are one past the rectangle: a rectangle at 10,20 of 100 by 50 passes 110
    // and 70.
    return state->render(found.effect->identifier, &oldPicture, &newPicture, &target, r.left(), r.top(),
                         r.left() + r.width(), r.top() + r.height(), ok ? speed : 5, options.constData(),
                         pictures.direction, thousandths) != 0;
}

}  // namespace tavrin
