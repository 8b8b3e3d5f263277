#pragma once
// Sound and video: a media device per playing file (the media player
// objects, the media actions and the MCI command strings all drive one), the
// generated tones, the desktop's event sounds and its mixer. The actions and
// objects decide what to play and keep the Parts' states; the host plays.
// The real host is QtMultimedia on GStreamer (media/); the headless driver
// plays on the publication clock; tests use a fake. QtCore only: a video
// frame travels as a QVariant holding a QImage, which only the objects open.
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "hosts/host_ref.h"

namespace tavrin {

// The device's mode, numbered as the MCI status "mode" reports it.
enum class MediaMode : int { NotReady = 0, Stopped = 1, Playing = 2, Recording = 3, Seeking = 4, Paused = 5, Open = 6 };

// How a play ended, numbered as the completion notice reports it.
enum class MediaCompletion : int { Successful = 0, Superseded = 1, Aborted = 2, Failure = 3 };

// One file on one device. Positions and lengths are milliseconds. Every
// operation on a device with nothing open does nothing (and `errorText` says
// so). Completion and frames arrive on the main thread, never inside the call
// that started the play.
class MediaDevice {
public:
    virtual ~MediaDevice() = default;

    // Opens `path` (a host path), closing what was open. False: errorText()
    // says why (missing file, unsupported format, no audio device, a missing
    // decoder).
    virtual bool open(const QString& path) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Plays from the current position until `to` (the end when negative); the
    // end is reported once through the completion handler. False: errorText().
    virtual bool play(qint64 to = -1) = 0;
    virtual void pause() = 0;
    // Stops where it is (a play that runs reports Aborted).
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual qint64 length() const = 0;
    virtual MediaMode mode() const = 0;
    virtual bool hasVideo() const = 0;
    // The natural size of the video; empty for sound.
    virtual QSize videoSize() const = 0;
    // 0 to 1000 (MCI's "setaudio volume").
    virtual void setVolume(int perMille) = 0;
    // The text of the last error; empty after an operation that succeeded.
    virtual QString errorText() const = 0;

    void setCompletionHandler(std::function<void(MediaCompletion)> handler) { completion_ = std::move(handler); }
    // The video's frames as they are shown (a QImage in the QVariant;
    // nothing for sound).
    void setFrameHandler(std::function<void(const QVariant&)> handler) { frame_ = std::move(handler); }

protected:
    void complete(MediaCompletion how)
    {
        if (completion_) {
            auto handler = completion_;  // the handler may replace itself
            handler(how);
        }
    }
    void frame(const QVariant& image)
    {
        if (frame_)
            frame_(image);
    }

private:
    std::function<void(MediaCompletion)> completion_;
    std::function<void(const QVariant&)> frame_;
};

// The desktop's event sounds (SystemSound).
enum class SystemSoundKind { Beep, Asterisk, Exclamation, Hand, Question, Default };

// The mixer lines of GetVolume and SetVolume.
enum class MixerLine { Master, CdAudio, Wave, Synthesizer, LineIn, Microphone, Digital, Auxiliary };

// A window over the page area that shows a device's video (PlayVideoFile).
class VideoWindow {
public:
    virtual ~VideoWindow() = default;
};

class MediaHost {
public:
    virtual ~MediaHost() = default;
    virtual std::unique_ptr<MediaDevice> createDevice() = 0;
    // Sounds `hertz` for `ms` milliseconds (generated sound); false when
    // there is no audio output.
    virtual bool playTone(int hertz, int ms) = 0;
    virtual void systemSound(SystemSoundKind which) = 0;
    // 0 to 65535; nothing when the line or its volume does not exist.
    virtual std::optional<int> volume(MixerLine line) = 0;
    // False when the line does not exist.
    virtual bool setVolume(MixerLine line, int value) = 0;
    // The size of the page area videos are placed in.
    virtual QSize videoArea() const = 0;
    // Shows `device`'s video in `rect` of the page area; null when it cannot.
    virtual std::unique_ptr<VideoWindow> showVideo(MediaDevice& device, QRect rect) = 0;
};

// The text of a device that has no sound system behind it.
inline QString noMediaDeviceText()
{
    return QStringLiteral("No media device is available.");
}

// A device that plays nothing: every open fails.
class NullMediaDevice final : public MediaDevice {
public:
    bool open(const QString&) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
    bool play(qint64) override { return false; }
    void pause() override {}
    void stop() override {}
    void seek(qint64) override {}
    qint64 position() const override { return 0; }
    qint64 length() const override { return 0; }
    MediaMode mode() const override { return MediaMode::NotReady; }
    bool hasVideo() const override { return false; }
    QSize videoSize() const override { return {}; }
    void setVolume(int) override {}
    QString errorText() const override { return noMediaDeviceText(); }
};

// No sound system: nothing plays, the mixer has no lines.
class NullMediaHost final : public MediaHost {
public:
    std::unique_ptr<MediaDevice> createDevice() override { return std::make_unique<NullMediaDevice>(); }
    bool playTone(int, int) override { return false; }
    void systemSound(SystemSoundKind) override {}
    std::optional<int> volume(MixerLine) override { return std::nullopt; }
    bool setVolume(MixerLine, int) override { return false; }
    QSize videoArea() const override { return {}; }
    std::unique_ptr<VideoWindow> showVideo(MediaDevice&, QRect) override { return nullptr; }
};
template <>
MediaHost& nullHost<MediaHost>();

}  // namespace tavrin
