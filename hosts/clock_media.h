#pragma once
// Media played on the publication clock instead of a sound card: a file
// "plays" for its real duration of the clock's time (the wave header's, or
// what a probe says for other formats), so the headless driver's `advance`
// past its end brings its completion. Tones and event sounds are recorded,
// the mixer is a table. QtCore only.
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <optional>

#include "hosts/media_host.h"

namespace tavrin {

class PublicationClock;

// What a probe learns of a file that is not a wave file: its duration and
// its natural video size (empty for sound); nothing when it cannot be played.
struct MediaProbe {
    qint64 durationMs = 0;
    QSize videoSize;
};
using MediaProber = std::function<std::optional<MediaProbe>(const QString& path)>;

class ClockMediaHost : public MediaHost {
public:
    // Without a prober only wave files play.
    explicit ClockMediaHost(PublicationClock& clock, MediaProber prober = {});

    std::unique_ptr<MediaDevice> createDevice() override;
    bool playTone(int hertz, int ms) override;
    void systemSound(SystemSoundKind which) override;
    std::optional<int> volume(MixerLine line) override;
    bool setVolume(MixerLine line, int value) override;
    QSize videoArea() const override { return area_; }
    std::unique_ptr<VideoWindow> showVideo(MediaDevice& device, QRect rect) override;

    void setVideoArea(QSize area) { area_ = area; }
    // What was sounded: "tone HZ MS", "sound KIND", "video X,Y WxH".
    QStringList sounded;

private:
    PublicationClock& clock_;
    MediaProber prober_;
    std::map<MixerLine, int> volumes_;
    QSize area_{640, 480};
};

}  // namespace tavrin
