#pragma once
// The desktop's sound and video: QtMultimedia on its GStreamer backend (the
// ffmpeg backend is never selected), tones as generated PCM through
// QAudioSink, the desktop's sound theme for event sounds, and the volume of
// this program's own audio streams (the desktop mixer shows them; nothing
// system-wide is changed).
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/media_host.h"

class QWidget;
class QAudioSink;

namespace tavrin {

// Selects the GStreamer backend; called before anything of QtMultimedia
// runs (the host's constructor does it too).
void selectMediaBackend();

class QtMediaHost final : public MediaHost {
public:
    // `pageArea` gives the widget videos of PlayVideoFile are placed on.
    explicit QtMediaHost(std::function<QWidget*()> pageArea = {});
    ~QtMediaHost() override;

    std::unique_ptr<MediaDevice> createDevice() override;
    bool playTone(int hertz, int ms) override;
    void systemSound(SystemSoundKind which) override;
    std::optional<int> volume(MixerLine line) override;
    bool setVolume(MixerLine line, int value) override;
    QSize videoArea() const override;
    std::unique_ptr<VideoWindow> showVideo(MediaDevice& device, QRect rect) override;

    // The share of full volume this program's streams play at (0 to 1).
    double outputVolume() const;
    // The milliseconds an open may take before it counts as failed.
    static constexpr int kOpenTimeoutMs = 10000;

private:
    void applyVolume();

    std::function<QWidget*()> pageArea_;
    int master_ = 65535, wave_ = 65535;
    std::vector<QPointer<QAudioSink>> tones_;
    std::unique_ptr<MediaDevice> eventSound_;
    friend class QtMediaDevice;
    std::vector<class QtMediaDevice*> devices_;
};

}  // namespace tavrin

namespace tavrin {

struct MediaProbe;  // hosts/clock_media.h

// The duration and video size of a media file as the real backend reads
// them (no sound is played, no audio device is needed); nothing when the
// backend cannot read the file. The headless driver times media with it.
std::optional<MediaProbe> probeMediaFile(const QString& path);

}  // namespace tavrin
