/*
 * Plays media through Qt Multimedia for the runtime. QtMediaHost creates QtMediaDevice objects,
 * and each forwards its calls to a Playback that owns a QMediaPlayer, an audio output and a video
 * sink. Opening a file spins events until the backend knows the file or a timeout passes. Because
 * a script may free the device during that wait, the Playback is shared and orphaned, and
 * completions and frames reach the device only while it still exists. The host tracks its live
 * devices and tone sinks so it can push volume changes (master × wave) and detach them when the
 * host goes. It also plays theme sounds, generates tones, places video windows over the page area
 * and probes a file's duration and size with a separate player.
 */
#include "media/qt_media_host.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QMediaMetaData>
#include <QtMultimedia/QMediaPlayer>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <memory>

#include "hosts/clock_media.h"
#include <cmath>

namespace tavrin {

namespace {

// The backend's detail, when there is one, is appended in parentheses.
QString unplayableText(const QString& detail)
{
    QString text = QStringLiteral("The media file cannot be played: its format is not supported or a decoder is missing.");
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + u')';
    return text;
}

// Without any output device, open and playTone fail early instead of waiting on the backend.
bool hasAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

// The desktop sound theme's files for the event sounds.
const char* themeSound(SystemSoundKind which)
{
    // Default and Beep share "bell", which is also the fallback below for a value outside the
    // listed kinds.
    switch (which) {
    case SystemSoundKind::Asterisk: return "dialog-information";
    case SystemSoundKind::Exclamation: return "dialog-warning";
    case SystemSoundKind::Hand: return "dialog-error";
    case SystemSoundKind::Question: return "dialog-question";
    case SystemSoundKind::Default:
    case SystemSoundKind::Beep: return "bell";
    }
    return "bell";
}

}  // namespace

// Called from the host constructor and from probeMediaFile, each time before those create their
// own players.
void selectMediaBackend()
{
    // The ffmpeg backend crashes on some files; GStreamer is always used.
    qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

// --- the device ------------------------------------------------------------------------------

class QtMediaDevice;

// The player behind a device. An open waits with events running, and a
// script run meanwhile may free the device (a page left, StopMedia): the
// playback then outlives its device until the open returns, and reports to
// nobody.
class Playback final : public QObject {
public:
    explicit Playback(QtMediaDevice* device) : device_(device)
    {
        // A missing file reported as ResourceError gets the not-found text. If an error arrives
        // mid-play, the device stops and reports Failure. At any other time it only sets failed_,
        // which open and play check.
        connect(&player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
            if (error == QMediaPlayer::NoError)
                return;
            error_ = error == QMediaPlayer::ResourceError && !QFileInfo::exists(path_)
                ? QStringLiteral("The media file cannot be found.")
                : unplayableText(text);
            failed_ = true;
            if (mode_ == MediaMode::Playing) {
                mode_ = MediaMode::Stopped;
                report(MediaCompletion::Failure);
            }
        });
        // An end of media while playing counts as a successful completion; InvalidMedia just marks
        // failure.
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status == QMediaPlayer::InvalidMedia)
                failed_ = true;
            if (status == QMediaPlayer::EndOfMedia && mode_ == MediaMode::Playing)
                ended();
        });
        // end_ is the play-to position; −1 means play to the natural end, so this check is
        // skipped.
        connect(&player_, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
            if (mode_ == MediaMode::Playing && end_ >= 0 && position >= end_)
                ended();
        });
        // Every valid frame updates lastSize_, which open uses to learn the video size, and is
        // passed on to the device.
        connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            if (!f.isValid())
                return;
            lastSize_ = f.size();
            showFrame(f.toImage());
        });
        player_.setAudioOutput(&audio_);
        player_.setVideoSink(&sink_);
    }
    // The player stops before its members are destroyed.
    ~Playback() override { player_.stop(); }
    // The device went; nothing is reported any more.
    void orphan() { device_ = nullptr; }
    // Non-zero while a report or frame is being delivered; the device's deleter uses it to defer
    // deletion.
    bool reporting() const { return reporting_ > 0; }
    bool orphaned() const { return device_ == nullptr; }
    void setVolume(float v) { audio_.setVolume(v); }

    bool open(const QString& path)
    {
        // Reopening first closes any file that is open, which resets the mode and sizes.
        close();
        error_.clear();
        failed_ = false;
        path_ = path;
        if (!QFileInfo(path).isFile()) {
            error_ = QStringLiteral("The media file cannot be found.");
            return false;
        }
        if (!hasAudioOutput()) {
            error_ = noMediaDeviceText();
            return false;
        }
        player_.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        // The open waits (as MCI's does), events running, for the backend to
        // know the file: loaded, or refused, or the time-out.
        const auto known = [this] {
            const QMediaPlayer::MediaStatus s = player_.mediaStatus();
            return failed_ || orphaned() || s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia ||
                s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::EndOfMedia;
        };
        // Being orphaned counts as done, so the wait ends as soon as the device is freed.
        waitFor(known, QtMediaHost::kOpenTimeoutMs);
        // The device may no longer exist, so nothing more is done and failure is returned.
        if (orphaned())
            return false;
        // Here !known() means the timeout passed. The source is cleared so the backend drops the
        // file.
        if (failed_ || player_.mediaStatus() == QMediaPlayer::InvalidMedia || !known()) {
            if (error_.isEmpty())
                error_ = known() ? unplayableText(player_.errorString())
                                 : unplayableText(QStringLiteral("the media backend did not answer"));
            player_.setSource(QUrl());
            return false;
        }
        // The video size comes from metadata, then from a prerolled first frame within 2000 ms,
        // and otherwise defaults to 320×240.
        if (player_.hasVideo()) {
            QSize size = player_.metaData().value(QMediaMetaData::Resolution).toSize();
            if (size.isEmpty()) {
                // The size comes with the first frame, which a pause
                // prerolls.
                player_.pause();
                waitFor([this] { return lastSize_.isValid() || orphaned(); }, 2000);
                if (orphaned())
                    return false;
                size = lastSize_;
            }
            video_ = size.isEmpty() ? QSize(320, 240) : size;
        }
        open_ = true;
        // A successful open leaves playback Stopped; play must be called to start it.
        mode_ = MediaMode::Stopped;
        return true;
    }
    void close()
    {
        if (!open_)
            return;
        open_ = false;
        mode_ = MediaMode::NotReady;
        player_.stop();
        player_.setSource(QUrl());
        video_ = lastSize_ = QSize();
    }
    bool isOpen() const { return open_; }
    // to becomes end_; −1 plays to the end. An error seen after the open makes play refuse.
    bool play(qint64 to)
    {
        if (!open_) {
            error_ = QStringLiteral("No media device is open.");
            return false;
        }
        if (failed_) {
            if (error_.isEmpty())
                error_ = unplayableText(player_.errorString());
            return false;
        }
        error_.clear();
        end_ = to;
        mode_ = MediaMode::Playing;
        player_.play();
        return true;
    }
    // Pausing is only possible from Playing and reports nothing.
    void pause()
    {
        if (mode_ != MediaMode::Playing)
            return;
        player_.pause();
        mode_ = MediaMode::Paused;
    }
    void stop()
    {
        if (!open_)
            return;
        // QMediaPlayer's stop goes back to the start; MCI's stays where it is.
        const bool was = mode_ == MediaMode::Playing;
        // Aborted is reported only when playback was actually running.
        player_.pause();
        mode_ = MediaMode::Stopped;
        if (was)
            report(MediaCompletion::Aborted);
    }
    void seek(qint64 ms)
    {
        if (!open_)
            return;
        // A seek leaves Playing or Paused as Stopped, without any report.
        if (mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) {
            player_.pause();
            mode_ = MediaMode::Stopped;
        }
        // For example, seek(−5) goes to 0, and seek(90000) on a 60000 ms file goes to 60000. An
        // unknown duration makes every seek go to 0.
        player_.setPosition(std::clamp<qint64>(ms, 0, qMax<qint64>(0, player_.duration())));
    }
    qint64 position() const { return open_ ? player_.position() : 0; }
    qint64 length() const { return open_ ? player_.duration() : 0; }
    MediaMode mode() const { return mode_; }
    bool hasVideo() const { return open_ && video_.isValid(); }
    QSize videoSize() const { return video_; }
    QString errorText() const { return error_; }

private:
    // The mode is set to Stopped before the report, so the completion handler sees a stopped
    // device and may play it again.
    void ended()
    {
        player_.pause();
        mode_ = MediaMode::Stopped;
        end_ = -1;
        report(MediaCompletion::Successful);
    }
    void report(MediaCompletion how);
    void showFrame(const QImage& image);
    // Processes events in slices of up to 20 ms until done or ms has passed. Scripts and the UI
    // can run meanwhile, which is why callers check orphaned() afterwards.
    static void waitFor(const std::function<bool()>& done, int ms)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Null once orphaned; report and showFrame then deliver nothing.
    QtMediaDevice* device_;
    int reporting_ = 0;
    QMediaPlayer player_;
    QAudioOutput audio_;
    QVideoSink sink_;
    QString path_, error_;
    bool open_ = false, failed_ = false;
    MediaMode mode_ = MediaMode::NotReady;
    qint64 end_ = -1;
    QSize video_, lastSize_;
};

class QtMediaDevice final : public MediaDevice {
public:
    // The deleter defers deletion with deleteLater while a report is running, so a completion that
    // frees the device does not delete the Playback under its own call.
    explicit QtMediaDevice(QtMediaHost& host)
        : host_(&host), playback_(new Playback(this), [](Playback* p) {
              // Freed from inside its own report (a completion that closed
              // the device): deleted once the report has returned.
              if (p->reporting())
                  p->deleteLater();
              else
                  delete p;
          })
    {
        // Registered with the host so volume changes and the host's destruction reach this device.
        host.devices_.push_back(this);
        applyVolume();
    }
    // Leaves the host's list unless the host is already gone. It then orphans the Playback, which
    // an open in progress may still hold.
    ~QtMediaDevice() override
    {
        if (host_)
            std::erase(host_->devices_, this);
        playback_->orphan();
    }
    void hostGone() { host_ = nullptr; }
    // Volume is perMille/1000 times the host's output volume, or 1.0 once the host is gone. For
    // example, 500 with master 65535 and wave 32767 gives about 0.25.
    void applyVolume() { playback_->setVolume(float(perMille_ / 1000.0 * (host_ ? host_->outputVolume() : 1.0))); }
    void reportCompletion(MediaCompletion how) { complete(how); }
    void reportFrame(const QImage& image) { frame(QVariant::fromValue(image)); }

    bool open(const QString& path) override
    {
        // Kept alive through the wait even if this device is freed in it;
        // then nothing of this device is touched again.
        const std::shared_ptr<Playback> playback = playback_;
        // Checked after the open returns: if the device was freed during the wait, the open counts
        // as failed.
        return playback->open(path) && !playback->orphaned();
    }
    void close() override { playback_->close(); }
    bool isOpen() const override { return playback_->isOpen(); }
    bool play(qint64 to) override { return playback_->play(to); }
    void pause() override { playback_->pause(); }
    void stop() override { playback_->stop(); }
    void seek(qint64 ms) override { playback_->seek(ms); }
    qint64 position() const override { return playback_->position(); }
    qint64 length() const override { return playback_->length(); }
    MediaMode mode() const override { return playback_->mode(); }
    bool hasVideo() const override { return playback_->hasVideo(); }
    QSize videoSize() const override { return playback_->videoSize(); }
    void setVolume(int perMille) override
    {
        // Out-of-range values are clamped to 0..1000.
        perMille_ = std::clamp(perMille, 0, 1000);
        applyVolume();
    }
    QString errorText() const override { return playback_->errorText(); }

private:
    QtMediaHost* host_;
    std::shared_ptr<Playback> playback_;
    int perMille_ = 1000;
};

void Playback::report(MediaCompletion how)
{
    // The counter is raised around the call so the Playback's deleter can see that a report is
    // under way.
    if (!device_)
        return;
    ++reporting_;
    device_->reportCompletion(how);
    --reporting_;
}

void Playback::showFrame(const QImage& image)
{
    if (!device_)
        return;
    ++reporting_;
    device_->reportFrame(image);
    --reporting_;
}

// --- PlayVideoFile's window --------------------------------------------------------------

namespace {

class VideoSurface final : public QWidget {
public:
    // The widget fills every pixel itself, so Qt need not clear it first.
    explicit VideoSurface(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    QImage frame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The image is drawn stretched to the widget, ignoring its aspect ratio.
        if (frame.isNull())
            p.fillRect(rect(), Qt::black);
        else
            p.drawImage(rect(), frame);  // stretched to the window
    }
};

class QtVideoWindow final : public VideoWindow {
public:
    QtVideoWindow(MediaDevice& device, QWidget* parent, QRect rect) : device_(device), surface_(new VideoSurface(parent))
    {
        surface_->setGeometry(rect);
        QPointer<VideoSurface> s = surface_;
        // The handler holds a QPointer, so frames arriving after the surface is deleted are
        // dropped.
        device_.setFrameHandler([s](const QVariant& image) {
            if (s) {
                s->frame = image.value<QImage>();
                s->update();
            }
        });
        surface_->show();
        surface_->raise();
    }
    ~QtVideoWindow() override
    {
        // The handler is cleared before the surface is deleted, so the device stops sending it
        // frames.
        device_.setFrameHandler({});
        delete surface_.data();
    }

private:
    MediaDevice& device_;
    QPointer<VideoSurface> surface_;
};

}  // namespace

// --- the host --------------------------------------------------------------------------------

QtMediaHost::QtMediaHost(std::function<QWidget*()> pageArea) : pageArea_(std::move(pageArea))
{
    selectMediaBackend();
}

QtMediaHost::~QtMediaHost()
{
    // The event-sound device is freed first, while the host is still whole, so it removes itself
    // from devices_.
    eventSound_.reset();
    // The remaining devices are told the host is gone, so their destructors leave the list alone
    // and their volume falls back to 1.0.
    for (QtMediaDevice* d : devices_)
        d->hostGone();
    // Tone sinks that have not deleted themselves yet are freed here.
    for (const QPointer<QAudioSink>& s : tones_)
        delete s.data();
}

std::unique_ptr<MediaDevice> QtMediaHost::createDevice()
{
    return std::make_unique<QtMediaDevice>(*this);
}

bool QtMediaHost::playTone(int hertz, int ms)
{
    if (!hasAudioOutput())
        return false;
    QAudioFormat format;
    // Mono 16-bit audio at 22050 Hz. For example, 150 ms gives 3307 samples, which is 6614 bytes.
    format.setSampleRate(22050);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const int samples = format.sampleRate() * ms / 1000;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    // The tone plays at 30% of full scale.
    const double amplitude = 0.3 * 32767;
    for (int i = 0; i < samples; ++i) {
        // A short fade at both ends keeps the tone free of clicks.
        const double fade = std::min({1.0, i / 200.0, (samples - i) / 200.0});
        // The fade ramps over 200 samples at each end. A tone shorter than 400 samples never
        // reaches full amplitude.
        out[i] = qint16(amplitude * fade * std::sin(2 * M_PI * hertz * i / format.sampleRate()));
    }
    auto* sink = new QAudioSink(QMediaDevices::defaultAudioOutput(), format);
    // The buffer is parented to the sink, so it is freed along with it.
    auto* buffer = new QBuffer(sink);
    buffer->setData(pcm);
    buffer->open(QIODevice::ReadOnly);
    sink->setVolume(outputVolume());
    // The sink deletes itself once it runs dry or stops.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State state) {
        if (state == QAudio::IdleState || state == QAudio::StoppedState)
            sink->deleteLater();
    });
    // Pointers to sinks that have already deleted themselves are pruned before the new one is
    // added.
    std::erase_if(tones_, [](const QPointer<QAudioSink>& s) { return s.isNull(); });
    tones_.emplace_back(sink);
    sink->start(buffer);
    // Only start's immediate error is reported; the tone then plays on asynchronously.
    return sink->error() == QAudio::NoError;
}

void QtMediaHost::systemSound(SystemSoundKind which)
{
    const QString name = QString::fromLatin1(themeSound(which));
    // The freedesktop stereo folder is searched first, then the generic one, trying .oga, .ogg and
    // .wav. The first file that opens and plays wins.
    for (const char* folder : {"/usr/share/sounds/freedesktop/stereo/", "/usr/share/sounds/"})
        for (const char* ext : {".oga", ".ogg", ".wav"}) {
            const QString file = QString::fromLatin1(folder) + name + QString::fromLatin1(ext);
            if (!QFileInfo(file).isFile())
                continue;
            // Each attempt replaces eventSound_, freeing the device from the previous attempt.
            eventSound_ = createDevice();
            if (eventSound_->open(file) && eventSound_->play())
                return;
        }
    // No sound theme: a generated beep.
    playTone(880, 150);
}

// Only Master and Wave exist. Any other line gives nullopt here, and setVolume returns false for
// it.
std::optional<int> QtMediaHost::volume(MixerLine line)
{
    // Only the lines this program plays through exist: its own streams.
    if (line == MixerLine::Master)
        return master_;
    if (line == MixerLine::Wave)
        return wave_;
    return std::nullopt;
}

bool QtMediaHost::setVolume(MixerLine line, int value)
{
    // Values are clamped to 0..65535 before being stored.
    value = std::clamp(value, 0, 65535);
    if (line == MixerLine::Master)
        master_ = value;
    else if (line == MixerLine::Wave)
        wave_ = value;
    else
        return false;
    applyVolume();
    return true;
}

double QtMediaHost::outputVolume() const
{
    // For example, both at 65535 gives 1.0, and both at about half gives about 0.25.
    return (master_ / 65535.0) * (wave_ / 65535.0);
}

void QtMediaHost::applyVolume()
{
    // The new volume is pushed to every live device and to every tone still playing.
    for (QtMediaDevice* d : devices_)
        d->applyVolume();
    for (const QPointer<QAudioSink>& s : tones_)
        if (s)
            s->setVolume(outputVolume());
}

QSize QtMediaHost::videoArea() const
{
    // The page-area callback may be absent or may return null; the size is then empty.
    QWidget* area = pageArea_ ? pageArea_() : nullptr;
    return area ? area->size() : QSize();
}

std::unique_ptr<VideoWindow> QtMediaHost::showVideo(MediaDevice& device, QRect rect)
{
    // Without a page area no window is made, and the caller gets null.
    QWidget* area = pageArea_ ? pageArea_() : nullptr;
    if (!area)
        return nullptr;
    return std::make_unique<QtVideoWindow>(device, area, rect);
}

// Uses its own player, not a device. It returns nullopt for a missing file, an error, invalid
// media or a timeout.
std::optional<MediaProbe> probeMediaFile(const QString& path)
{
    selectMediaBackend();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QMediaPlayer player;
    QVideoSink sink;
    player.setVideoSink(&sink);
    QSize firstFrame;
    QObject::connect(&sink, &QVideoSink::videoFrameChanged, &sink, [&firstFrame](const QVideoFrame& f) {
        if (f.isValid() && !firstFrame.isValid())
            firstFrame = f.size();
    });
    bool failed = false;
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &player, [&failed](QMediaPlayer::Error e, const QString&) {
        if (e != QMediaPlayer::NoError)
            failed = true;
    });
    player.setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    QElapsedTimer t;
    t.start();
    const auto loaded = [&] {
        const QMediaPlayer::MediaStatus s = player.mediaStatus();
        return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia;
    };
    // Waits, with events running, until the file is loaded, refused or kOpenTimeoutMs has passed.
    while (!failed && !loaded() && player.mediaStatus() != QMediaPlayer::InvalidMedia &&
           t.elapsed() < QtMediaHost::kOpenTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (failed || !loaded())
        return std::nullopt;
    MediaProbe probe;
    probe.durationMs = player.duration();
    if (player.hasVideo()) {
        probe.videoSize = player.metaData().value(QMediaMetaData::Resolution).toSize();
        if (probe.videoSize.isEmpty())
            player.pause();  // prerolls the first frame, which has the size
        // The frame wait uses only what remains of the same open timeout, since t keeps running.
        while (probe.videoSize.isEmpty() && !firstFrame.isValid() && t.elapsed() < QtMediaHost::kOpenTimeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // When neither metadata nor a frame gives a size, the probe falls back to 320×240.
        if (probe.videoSize.isEmpty())
            probe.videoSize = firstFrame.isValid() ? firstFrame : QSize(320, 240);
    }
    return probe;
}

}  // namespace tavrin
