// PlaySoundFile, PlayVideoFile, PlayCartoonFile, StopMedia, MCICommand, PlayTone,
// SoundBuzzer, SystemSound, GetVolume and SetVolume. The items they play are
// kept in the media list (actions/media_list); the sound itself is the media
// host's (hosts/media_host.h). MCI command strings are read by our own layer
// (platform/mci_command) and carried out here on media devices.
#include <QtCore/QFileInfo>

#include <algorithm>
#include <array>
#include <memory>

#include "actions/action_families.h"
#include "actions/file_action_services.h"
#include "actions/media_list.h"
#include "language/action_call.h"
#include "platform/file_errors.h"
#include "platform/mci_command.h"
#include "platform/path_resolver.h"
#include "startup/container_library.h"
#include "variables/number_text.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace {

constexpr int kToneMs = 150;

// A whole-number parameter; 0 when it is not one.
qint64 lenientInteger(const QString& text)
{
    return readInteger64(QStringView(text).trimmed()).value_or(0);
}
constexpr int kBuzzerHertz = 100;

// The host path of an existing file for a publication name, without the
// library: as given through the publication's resolver; empty when none.
QString onDisk(ActionCall& call, const QString& name)
{
    const FileActionServices& files = *call.services.fileActions;
    // Resolution prefers the publication's resolver, then the file service's hostPath, and only
    // with neither treats the name itself as a host path; call.services.fileActions must be set.
    const QString resolved = files.resolver ? files.resolver->resolve(name)
        : call.services.files               ? call.services.files->hostPath(name)
                                            : name;
    // Only an existing regular file counts, so a folder or a missing path gives empty, which every
    // caller reads as not found.
    return QFileInfo(resolved).isFile() ? QFileInfo(resolved).absoluteFilePath() : QString();
}

// The file of a media action: a literal name ("!") that exists as given is
// used; otherwise the publication file (an embedded file is extracted).
QString mediaFile(ActionCall& call, const QString& name, bool literal)
{
    // With no name there is nothing to look up, so playFile reports its extract error.
    if (name.isEmpty())
        return {};
    // A literal name found on disk wins before the library is asked; other names go to the library
    // first.
    if (literal)
        if (QString path = onDisk(call, name); !path.isEmpty())
            return path;
    // Without a library only the disk lookup below is tried.
    if (ContainerLibrary* library = call.services.library) {
        const ObtainResult obtained = library->obtainFile(name);
        // A result other than NotFound that still has an empty path is passed over, and the disk
        // is tried instead.
        if (obtained.code != obtain_code::NotFound && !obtained.path.isEmpty())
            return obtained.path;
    }
    // Last resort, even for names that are not literal; for a literal name this repeats the lookup
    // above.
    return onDisk(call, name);
}

// Case-insensitive substring tests, with Loop checked before Wait: "Wait Loop" gives Loop, and
// options naming neither give Once.
int modeOf(const QString& options)
{
    if (options.contains(QLatin1String("Loop"), Qt::CaseInsensitive))
        return media_mode::Loop;
    if (options.contains(QLatin1String("Wait"), Qt::CaseInsensitive))
        return media_mode::Wait;
    return media_mode::Once;
}

QString extensionOf(const QString& file)
{
    // Upper-cased, so the dotted forms compared below (".WAV", ".MP3") match any case.
    return PathResolver::extensionPart(file).toUpper();
}

bool isWave(const QString& file)
{
    return extensionOf(file) == QLatin1String(".WAV");
}

bool isMidi(const QString& file)
{
    const QString e = extensionOf(file);
    // Both extensions count as MIDI, so starting either kind closes any other MIDI item.
    return e == QLatin1String(".MID") || e == QLatin1String(".RMI");
}

// Where a video goes: -1 takes the natural size, or centres in the page area.
QRect videoPlace(int left, int top, int width, int height, QSize natural, QSize area)
{
    // Only exactly -1 asks for a default; other negative values are used as given.
    const int w = width == -1 ? natural.width() : width;
    const int h = height == -1 ? natural.height() : height;
    // Centring uses the chosen size: width and left both -1, natural 320x240, area 800x600 gives x
    // = (800-320)/2 = 240 and y = (600-240)/2 = 180.
    const int x = left == -1 ? (area.width() - w) / 2 : left;
    const int y = top == -1 ? (area.height() - h) / 2 : top;
    // Negative sizes become 0, but the position is not limited, so a video wider than the area
    // gets a negative x.
    return QRect(x, y, qMax(0, w), qMax(0, h));
}

// PlayVideoFile's four placement numbers, where -1 asks videoPlace for the default.
struct VideoRequest {
    int left = 0, top = 0, width = 0, height = 0;
};

// Shared by PlaySoundFile and PlayVideoFile; a null `video` means no window is shown. Steps: find
// the file, skip a name already listed, close same-type sounds, list a new record, open, place the
// picture, hook completion, play, then wait in Wait mode.
void playFile(ActionCall& call, int fileParameter, const QString& options, const VideoRequest* video)
{
    const QString name = call.parameter(fileParameter);
    const QString path = mediaFile(call, name, call.isLiteral(fileParameter));
    if (path.isEmpty()) {
        // LastError gets the bare file name, a bar, then the dialog text L_EXTRACTERROR; nothing
        // is added to the list.
        call.variables().setLastErrorText(PathResolver::fileNamePart(name) + u'|' +
                                          call.services.dialogs->text(u"L_EXTRACTERROR"));
        return;
    }
    MediaList& list = *call.services.mediaList;
    // Found by the name the script gives (an extracted copy may be named
    // otherwise).
    const QString fileName = PathResolver::fileNamePart(name);
    // A repeat request is ignored rather than restarted, even with other options, and a same-named
    // file from another folder also counts as playing.
    if (list.findByName(fileName))
        return;  // already playing
    // At most one wave and one MIDI item play at once: a new one closes the others of its type,
    // while other files play alongside.
    if (isWave(path))
        list.closeWhere([](const MediaRecord& r) { return isWave(r.file); });
    else if (isMidi(path))
        list.closeWhere([](const MediaRecord& r) { return isMidi(r.file); });

    auto record = std::make_unique<MediaRecord>();
    record->mode = modeOf(options);
    // Stored upper-cased; the isWave and isMidi tests applied to listed records read this field.
    record->file = path.toUpper();
    record->name = fileName;
    // A looping wave is the only item of kind SimpleSound; every other file here is Mci.
    record->kind = isWave(path) && record->mode == media_mode::Loop ? media_kind::SimpleSound : media_kind::Mci;
    record->device = call.services.media->createDevice();
    // The list takes ownership and assigns the id. `r` and `device` point into the listed record,
    // which is destroyed once the item closes, so after open they are used only while the id is
    // still listed.
    MediaRecord& r = list.add(std::move(record));
    const quint64 id = r.id;
    MediaDevice& device = *r.device;

    // A failure to start is reported, never swallowed.
    const auto failed = [&] {
        // A device without error text falls back to mciErrorText(-1); the item is then closed, so
        // a file that failed to start is never left listed.
        const QString error = device.errorText();
        call.variables().setLastErrorText(error.isEmpty() ? mciErrorText(-1) : error);
        list.close(id);
    };
    const bool opened = device.open(path);
    // Scripts ran while the file opened; one may have stopped this item.
    if (!list.contains(id))
        return;
    if (!opened) {
        failed();
        return;
    }
    // MP3 files never count as video, whatever the device reports; this flag decides whether
    // StopMedia "SOUND" or "VIDEO" closes the item.
    r.video = extensionOf(path) != QLatin1String(".MP3") && device.hasVideo();
    // A sound call passes no request, so even a file with a picture gets no window here.
    if (video && r.video) {
        const QRect place = videoPlace(video->left, video->top, video->width, video->height, device.videoSize(),
                                       call.services.media->videoArea());
        r.window = call.services.media->showVideo(device, place);
    }
    // The handler keeps the list and the id rather than the record, so an end reported after the
    // item is gone finds nothing in completed() and does nothing.
    MediaList* listPtr = &list;
    device.setCompletionHandler([listPtr, id](MediaCompletion how) { listPtr->completed(id, how); });
    // The handler is set before play, so an end reported as soon as playback starts still reaches
    // the list.
    if (!device.play()) {
        failed();
        return;
    }
    // Blocks until the item leaves the list: by its own end (completed retires it), by StopMedia,
    // or by any other close.
    if (r.mode == media_mode::Wait)
        call.services.wait->waitUntil([listPtr, id] { return !listPtr->contains(id); }, false);
}

void playSoundFileAction(ActionCall& call)
{
    // Parameter 1 is the file and 2 the options.
    playFile(call, 1, call.parameter(2), nullptr);
}

void playVideoFileAction(ActionCall& call)
{
    // Text that is not a whole number becomes 0, which places the video at 0 rather than asking
    // for the -1 default.
    const auto number = [&](int n) { return int(lenientInteger(call.parameter(n))); };
    const VideoRequest video{number(1), number(2), number(3), number(4)};
    // Parameters 1 to 4 are left, top, width and height, 5 is the file and 6 the options.
    playFile(call, 5, call.parameter(6), &video);
}

// PlayCartoonFile: the film strip travels from the start to the end point
// over the page area (the window's cartoon host plays it); the media list
// keeps it as a video item, so StopMedia ends it.
void playCartoonFileAction(ActionCall& call)
{
    const auto number = [&](int n) { return int(lenientInteger(call.parameter(n))); };
    const QString name = call.parameter(5);
    MediaList& list = *call.services.mediaList;
    const QString fileName = PathResolver::fileNamePart(name);
    // Unlike playFile, which ignores a repeat, a cartoon with the same file name replaces the
    // running one; only cartoons are matched.
    list.closeWhere([&fileName](const MediaRecord& r) {
        return r.kind == media_kind::Cartoon && r.name.compare(fileName, Qt::CaseInsensitive) == 0;
    });
    CartoonRequest request;
    request.file = name;
    request.start = QPoint(number(1), number(2));
    request.end = QPoint(number(3), number(4));
    // At least one cycle, and signs are dropped: 0 gives 1 cycle, -3 gives 3, and a frame delay of
    // -40 gives 40.
    request.cycles = std::max(1, std::abs(number(6)));
    request.frameDelay = std::abs(number(7));
    const int mode = modeOf(call.parameter(8));
    // Only Loop is passed to the cartoon host; Wait is carried out below by this action.
    request.loop = mode == media_mode::Loop;

    auto record = std::make_unique<MediaRecord>();
    record->mode = mode;
    record->file = name.toUpper();
    record->name = fileName;
    record->kind = media_kind::Cartoon;
    // Marked as video so StopMedia "VIDEO" closes it; it has no device, so closing it only drops
    // its window.
    record->video = true;
    MediaRecord& r = list.add(std::move(record));
    const quint64 id = r.id;
    MediaList* listPtr = &list;
    // The host's end callback closes the item by id; close finds nothing when the item has already
    // gone.
    CartoonStart started = call.services.cartoons->play(request, [listPtr, id] { listPtr->close(id); });
    // On failure the record is removed again; LastError is set only when a nonzero error came back
    // and is left as it was otherwise.
    if (!started.cartoon) {
        list.close(id);
        if (started.error != 0)
            call.variables().setLastErrorText(fileErrorText(started.error));
        return;
    }
    // Held as the item's window, so closing the item destroys the cartoon.
    r.window = std::move(started.cartoon);
    if (mode == media_mode::Wait)
        call.services.wait->waitUntil([listPtr, id] { return !listPtr->contains(id); }, false);
}

void stopMediaAction(ActionCall& call)
{
    // Blank stops every listed item, "SOUND" the non-video ones and "VIDEO" the video ones; any
    // other text is a file name, folder stripped and case ignored. Devices opened by MCI command
    // strings are never touched.
    const QString which = call.parameter(1).trimmed();
    MediaList& list = *call.services.mediaList;
    if (which.isEmpty())
        list.closeWhere();
    else if (which.compare(QLatin1String("SOUND"), Qt::CaseInsensitive) == 0)
        list.closeWhere([](const MediaRecord& r) { return !r.video; });
    else if (which.compare(QLatin1String("VIDEO"), Qt::CaseInsensitive) == 0)
        list.closeWhere([](const MediaRecord& r) { return r.video; });
    else {
        const QString name = PathResolver::fileNamePart(which);
        list.closeWhere([&name](const MediaRecord& r) { return r.name.compare(name, Qt::CaseInsensitive) == 0; });
    }
}

// --- MCI command strings --------------------------------------------------------------------

struct MciReply {
    // mci_error::None with empty text is the plain success reply.
    int error = mci_error::None;
    QString text;
};

// Any value not listed answers "not ready".
const char* modeWord(MediaMode mode)
{
    switch (mode) {
    case MediaMode::NotReady: return "not ready";
    case MediaMode::Stopped: return "stopped";
    case MediaMode::Playing: return "playing";
    case MediaMode::Recording: return "recording";
    case MediaMode::Seeking: return "seeking";
    case MediaMode::Paused: return "paused";
    case MediaMode::Open: return "open";
    }
    return "not ready";
}

// A position word: a whole number of milliseconds.
std::optional<qint64> positionWord(const std::optional<QString>& word, int* error)
{
    // No word means no position, and the error is left unchanged.
    if (!word)
        return std::nullopt;
    bool ok = false;
    // "1500" gives 1500; "-5", "1.5" or "abc" set BadInteger.
    const qint64 v = word->toLongLong(&ok);
    if (!ok || v < 0) {
        *error = mci_error::BadInteger;
        return std::nullopt;
    }
    return v;
}

MciReply mciOpen(ActionCall& call, const MciCommand& c)
{
    MediaList& list = *call.services.mediaList;
    // The device "new" is rejected with UnsupportedFunction.
    if (c.device.compare(QLatin1String("new"), Qt::CaseInsensitive) == 0)
        return {mci_error::UnsupportedFunction, {}};  // recording is not offered
    // "open a.wav alias snd" registers snd; without an alias the device name itself is the alias.
    const QString alias = c.valueAfter(QStringLiteral("alias")).value_or(c.device);
    // mciDevice lower-cases the alias, so a duplicate differing only in case is refused too.
    if (list.mciDevice(alias))
        return {mci_error::DuplicateAlias, {}};
    // Looked up as a non-literal name: library first, then disk.
    const QString path = mediaFile(call, c.device, false);
    if (path.isEmpty())
        return {mci_error::FileNotFound, {}};
    MciDevice d;
    d.alias = alias;
    d.file = path;
    d.type = c.valueAfter(QStringLiteral("type")).value_or(QString());
    d.device = call.services.media->createDevice();
    if (!d.device->open(path))
        return {d.device->errorText() == noMediaDeviceText() ? mci_error::CannotLoadDriver : mci_error::InvalidFile, {}};
    // MCI answers the open with the device's number.
    const quint64 number = list.nextNumber();
    // Keyed lower-case, matching the lookup in mciDevice.
    list.mciDevices().emplace(alias.toLower(), std::move(d));
    return {mci_error::None, QString::number(number)};
}

MciReply mciStatus(MediaDevice& device, const MciCommand& c)
{
    // The words joined by single spaces must equal a phrase below exactly and case-sensitively:
    // words {time, format} become "time format".
    const QString item = c.words.join(u' ');
    if (item.isEmpty())
        return {mci_error::MissingParameter, {}};
    // Length and position are reported in milliseconds, the only time format offered.
    if (item == QLatin1String("length"))
        return {mci_error::None, QString::number(device.length())};
    if (item == QLatin1String("position"))
        return {mci_error::None, QString::number(device.position())};
    if (item == QLatin1String("mode"))
        return {mci_error::None, QString::fromLatin1(modeWord(device.mode()))};
    if (item == QLatin1String("ready"))
        return {mci_error::None, device.isOpen() ? QStringLiteral("true") : QStringLiteral("false")};
    if (item == QLatin1String("time format"))
        return {mci_error::None, QStringLiteral("milliseconds")};
    // These two answers are fixed whatever the device holds.
    if (item == QLatin1String("media present"))
        return {mci_error::None, QStringLiteral("true")};
    if (item == QLatin1String("number of tracks"))
        return {mci_error::None, QStringLiteral("1")};
    return {mci_error::UnsupportedFunction, {}};
}

MciReply mciSet(MediaDevice& device, const MciCommand& c)
{
    // Only milliseconds ("milliseconds" or "ms") are accepted, since every position here is in
    // milliseconds; a command naming a format is settled by it alone.
    if (std::optional<QString> format = c.valueAfter(QStringLiteral("format"))) {
        if (*format == QLatin1String("milliseconds") || *format == QLatin1String("ms"))
            return {};
        return {mci_error::BadTimeFormat, {}};
    }
    if (c.has(QStringLiteral("audio"))) {
        // Off and on set the volume to 0 and 1000, the ends of the setaudio range.
        if (c.has(QStringLiteral("off")))
            device.setVolume(0);
        else if (c.has(QStringLiteral("on")))
            device.setVolume(1000);
        else
            return {mci_error::MissingParameter, {}};
        return {};
    }
    if (c.has(QStringLiteral("video")))
        return {};  // the picture is always shown
    return {mci_error::UnsupportedFunction, {}};
}

MciReply mciOnDevice(ActionCall& call, MciDevice& d, const MciCommand& c)
{
    MediaDevice& device = *d.device;
    int error = mci_error::None;
    if (c.verb == QLatin1String("play")) {
        // Both words share one error slot, so either bad value fails the play before the device is
        // touched.
        const std::optional<qint64> from = positionWord(c.valueAfter(QStringLiteral("from")), &error);
        const std::optional<qint64> to = positionWord(c.valueAfter(QStringLiteral("to")), &error);
        if (error)
            return {error, {}};
        // A position equal to the length is allowed; one past it gives OutOfRange.
        if ((from && *from > device.length()) || (to && *to > device.length()))
            return {mci_error::OutOfRange, {}};
        if (from)
            device.seek(*from);
        // No notify window: only a "wait" listens for the end.
        device.setCompletionHandler({});
        // -1 is passed when no "to" is given.
        if (!device.play(to.value_or(-1)))
            return {mci_error::DeviceNotReady, {}};
        if (c.wait) {
            // The wait also ends when another script closes the device.
            auto ended = std::make_shared<bool>(false);
            device.setCompletionHandler([ended](MediaCompletion) { *ended = true; });
            MediaList& list = *call.services.mediaList;
            const QString alias = d.alias;
            MediaDevice* const playing = &device;
            // Checks the device object and not only the alias, so a device closed and reopened
            // under the same alias by another script also ends the wait.
            const auto stillOpen = [&list, alias, playing] {
                const MciDevice* now = list.mciDevice(alias);
                return now && now->device.get() == playing;
            };
            call.services.wait->waitUntil([&] { return *ended || !stillOpen(); }, false);
            // The handler is cleared only while the device still exists; once it has been closed
            // it must not be touched.
            if (stillOpen())
                playing->setCompletionHandler({});
        }
        return {};
    }
    if (c.verb == QLatin1String("pause")) {
        device.pause();
        return {};
    }
    if (c.verb == QLatin1String("resume")) {
        // Resume plays only from Paused; in any other mode it succeeds and does nothing.
        if (device.mode() == MediaMode::Paused && !device.play())
            return {mci_error::DeviceNotReady, {}};
        return {};
    }
    if (c.verb == QLatin1String("stop")) {
        device.stop();
        return {};
    }
    if (c.verb == QLatin1String("seek")) {
        const std::optional<QString> to = c.valueAfter(QStringLiteral("to"));
        if (!to)
            return {mci_error::MissingParameter, {}};
        // Stopped first, so the device is left at the new position without playing. With length
        // 5000, "to 6000" gives OutOfRange and "to abc" gives BadInteger.
        device.stop();
        if (*to == QLatin1String("start"))
            device.seek(0);
        else if (*to == QLatin1String("end"))
            device.seek(device.length());
        else if (const std::optional<qint64> p = positionWord(to, &error); p && *p <= device.length())
            device.seek(*p);
        else
            return {error ? error : mci_error::OutOfRange, {}};
        return {};
    }
    if (c.verb == QLatin1String("status"))
        return mciStatus(device, c);
    if (c.verb == QLatin1String("set"))
        return mciSet(device, c);
    if (c.verb == QLatin1String("setaudio")) {
        const std::optional<QString> volume = c.valueAfter(QStringLiteral("to"));
        if (!c.has(QStringLiteral("volume")) || !volume)
            return {mci_error::MissingParameter, {}};
        bool ok = false;
        const int v = volume->toInt(&ok);
        if (!ok)
            return {mci_error::BadInteger, {}};
        // Held to 0..1000: "to 1500" sets 1000 and "to -3" sets 0.
        device.setVolume(qBound(0, v, 1000));
        return {};
    }
    if (c.verb == QLatin1String("where")) {
        const QSize s = device.videoSize();
        // The origin is always 0 0; only the picture size varies.
        return {mci_error::None, QStringLiteral("0 0 %1 %2").arg(s.width()).arg(s.height())};
    }
    if (c.verb == QLatin1String("info")) {
        if (c.has(QStringLiteral("file")))
            return {mci_error::None, d.file};
        return {mci_error::UnsupportedFunction, {}};
    }
    // The video is shown in the runtime's own windows; placing it in
    // another program's window is not offered, so these are accepted.
    if (c.verb == QLatin1String("window") || c.verb == QLatin1String("put") || c.verb == QLatin1String("update"))
        return {};
    return {mci_error::UnsupportedFunction, {}};
}

MciReply runMci(ActionCall& call, const QString& text)
{
    int error = mci_error::None;
    const std::optional<MciCommand> c = parseMciCommand(text, &error);
    // A parse error is returned as the parser set it.
    if (!c)
        return {error, {}};
    MediaList& list = *call.services.mediaList;
    // Open and close are handled before the alias lookup: open needs no existing device, and close
    // also accepts "all".
    if (c->verb == QLatin1String("open"))
        return mciOpen(call, *c);
    if (c->verb == QLatin1String("close")) {
        if (c->device.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
            // Every MCI device is closed and forgotten; media list items keep playing.
            for (auto& [alias, d] : list.mciDevices())
                d.device->close();
            list.mciDevices().clear();
            return {};
        }
        MciDevice* d = list.mciDevice(c->device);
        if (!d)
            return {mci_error::InvalidDeviceId, {}};
        d->device->close();
        // Erased by the lower-cased key, matching how open stored it.
        list.mciDevices().erase(c->device.toLower());
        return {};
    }
    MciDevice* d = list.mciDevice(c->device);
    // Every other verb needs an alias opened earlier.
    if (!d)
        return {mci_error::InvalidDeviceId, {}};
    return mciOnDevice(call, *d, *c);
}

void mciCommandAction(ActionCall& call)
{
    // MCIResult always receives the numeric code, 0 on success, and MCIResponse the reply text,
    // empty when there is none; LastError is set or cleared on every call.
    const MciReply reply = runMci(call, call.parameter(1));
    VariableStore& store = call.variables();
    store.assignVariable(QStringLiteral("MCIResult"), QString::number(reply.error));
    store.assignVariable(QStringLiteral("MCIResponse"), reply.text);
    if (reply.error)
        store.setLastErrorText(mciErrorText(reply.error));
    else
        store.clearLastErrorText();
}

// --- tones, event sounds, volume ---------------------------------------------------------

void playToneAction(ActionCall& call)
{
    const qint64 hertz = lenientInteger(call.parameter(1));
    const quint64 magnitude = hertz < 0 ? 0 - quint64(hertz) : quint64(hertz);  // no overflow at the lowest value
    // Only the low 16 bits of the magnitude are passed: -440 plays 440 and 70000 plays 4464;
    // kToneMs is the fixed duration handed with every tone.
    call.services.media->playTone(int(magnitude & 0xFFFF), kToneMs);
}

void soundBuzzerAction(ActionCall& call)
{
    // Fixed frequency and duration; no parameters are read.
    call.services.media->playTone(kBuzzerHertz, kToneMs);
}

struct SoundName {
    const char* name;
    SystemSoundKind kind;
};
// "SystemStop" maps to the Hand sound.
constexpr std::array<SoundName, 5> kSystemSounds = {{
    {"SystemAsterisk", SystemSoundKind::Asterisk},
    {"SystemExclamation", SystemSoundKind::Exclamation},
    {"SystemStop", SystemSoundKind::Hand},
    {"SystemQuestion", SystemSoundKind::Question},
    {"SystemDefault", SystemSoundKind::Default},
}};

void systemSoundAction(ActionCall& call)
{
    // An empty or unlisted name plays Beep; the names differ, so at most one entry matches.
    SystemSoundKind kind = SystemSoundKind::Beep;
    for (const SoundName& s : kSystemSounds)
        if (call.parameter(1).trimmed().compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            kind = s.kind;
    call.services.media->systemSound(kind);
}

struct MixerName {
    const char* name;
    MixerLine line;
};
// "Aux" and "CD" both reach CdAudio, while "Auxiliary" reaches a line of its own.
constexpr std::array<MixerName, 8> kMixerLines = {{
    {"Aux", MixerLine::CdAudio},
    {"CD", MixerLine::CdAudio},
    {"Wave", MixerLine::Wave},
    {"Midi", MixerLine::Synthesizer},
    {"LineIn", MixerLine::LineIn},
    {"Microphone", MixerLine::Microphone},
    {"DAT", MixerLine::Digital},
    {"Auxiliary", MixerLine::Auxiliary},
}};

MixerLine mixerLine(const QString& device)
{
    for (const MixerName& m : kMixerLines)
        if (device.trimmed().compare(QLatin1String(m.name), Qt::CaseInsensitive) == 0)
            return m.line;
    // An empty or unlisted name means the Master line.
    return MixerLine::Master;
}

// The mixer's 0 to 65535 is 0 to 255 for scripts.
constexpr int kVolumeStep = 257;

void getVolumeAction(ActionCall& call)
{
    const std::optional<int> v = call.services.media->volume(mixerLine(call.parameter(1)));
    // A reading is held to 0..65535 and then divided: 65535 gives 255 and 32768 gives 127; no
    // reading stores 0 in the variable named by parameter 2.
    call.variables().assignVariable(call.parameter(2), QString::number(v ? qBound(0, *v, 65535) / kVolumeStep : 0));
}

void setVolumeAction(ActionCall& call)
{
    // Non-numbers become 0 and values are held to 0..255, then scaled: 255 sets 65535 and 128 sets
    // 32896.
    const int v = int(std::clamp<qint64>(lenientInteger(call.parameter(2)), 0, 255));
    call.services.media->setVolume(mixerLine(call.parameter(1)), v * kVolumeStep);
}

}  // namespace

void registerMediaActions(HandlerBinder& bind)
{
    // Each script action name is bound to its handler above.
    bind("PlaySoundFile", playSoundFileAction);
    bind("PlayVideoFile", playVideoFileAction);
    bind("StopMedia", stopMediaAction);
    bind("PlayCartoonFile", playCartoonFileAction);
    bind("MCICommand", mciCommandAction);
    bind("PlayTone", playToneAction);
    bind("SoundBuzzer", soundBuzzerAction);
    bind("SystemSound", systemSoundAction);
    bind("GetVolume", getVolumeAction);
    bind("SetVolume", setVolumeAction);
}

}  // namespace tavrin
