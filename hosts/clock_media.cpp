/*
 * A media host whose devices play nothing but only keep time on the publication clock. A device
 * learns a file's length from its wave header or from the prober. It then derives the position
 * from the clock time since play started, and lets a clock timer at the end point finish the play.
 * Tones, system sounds and videos become text lines in `sounded`, and mixer volumes live in a map.
 */
#include "hosts/clock_media.h"

#include <QtCore/QFileInfo>

#include <algorithm>
#include <climits>

#include "hosts/publication_clock.h"
#include "platform/wave_file.h"

namespace tavrin {

namespace {

QString unplayableText()
{
    return QStringLiteral("The media file cannot be played: its format is not supported or a decoder is missing.");
}

class ClockMediaDevice final : public MediaDevice {
public:
    ClockMediaDevice(PublicationClock& clock, const MediaProber& prober) : clock_(clock), prober_(prober)
    {
        // One timer per device; reachedEnd is the only path by which a play completes.
        endTimer_ = clock_.createTimer([this] { reachedEnd(); });
    }

    bool open(const QString& path) override
    {
        // A reopen drops the previous file's timer, length and video size first.
        close();
        error_.clear();
        if (!QFileInfo(path).isFile()) {
            error_ = QStringLiteral("The media file cannot be found.");
            return false;
        }
        std::optional<MediaProbe> probe;
        // The wave header is tried first; without a prober any other file fails with the
        // unplayable text.
        if (const std::optional<WaveFormat> wave = readWaveFile(path))
            probe = MediaProbe{wave->durationMs(), QSize()};
        else if (prober_)
            probe = prober_(path);
        if (!probe) {
            error_ = unplayableText();
            return false;
        }
        // A negative probed duration counts as 0.
        length_ = qMax<qint64>(0, probe->durationMs);
        video_ = probe->videoSize;
        open_ = true;
        mode_ = MediaMode::Stopped;
        base_ = 0;
        return true;
    }
    void close() override
    {
        endTimer_->stop();
        open_ = false;
        mode_ = MediaMode::NotReady;
        base_ = length_ = 0;
        video_ = QSize();
    }
    bool isOpen() const override { return open_; }
    bool play(qint64 to) override
    {
        if (!open_) {
            error_ = noDeviceOpen();
            return false;
        }
        error_.clear();
        base_ = position();
        // Example: length 5000, position 1200, play(-1) gives end_ 5000 and a 3800 ms timer;
        // play(9000) also stops at 5000.
        end_ = to < 0 ? length_ : qMin(to, length_);
        started_ = clock_.nowMs();
        mode_ = MediaMode::Playing;
        // Even a play at its end completes on the clock, never inside play().
        endTimer_->start(int(std::clamp<qint64>(end_ - base_, 1, INT_MAX)));
        return true;
    }
    void pause() override
    {
        if (mode_ != MediaMode::Playing)
            return;
        // Pausing freezes the clock-derived position into base_, so a later play resumes from
        // there.
        base_ = position();
        endTimer_->stop();
        mode_ = MediaMode::Paused;
    }
    void stop() override
    {
        if (!open_)
            return;
        base_ = position();
        endTimer_->stop();
        mode_ = MediaMode::Stopped;
    }
    void seek(qint64 ms) override
    {
        if (!open_)
            return;
        // A seek stops a play, as MCI's does.
        endTimer_->stop();
        // Example with length 5000: seek(-5) gives 0, seek(9999) gives 5000.
        base_ = qBound<qint64>(0, ms, length_);
        mode_ = MediaMode::Stopped;
    }
    qint64 position() const override
    {
        if (mode_ != MediaMode::Playing)
            return base_;
        // Example: base_ 1200, started_ 10000, clock at 10500 gives 1700, never past end_.
        return qMin(end_, base_ + (clock_.nowMs() - started_));
    }
    qint64 length() const override { return length_; }
    MediaMode mode() const override { return mode_; }
    // A wave file's probe has an invalid QSize, so it has no video.
    bool hasVideo() const override { return video_.isValid() && !video_.isEmpty(); }
    QSize videoSize() const override { return video_; }
    // Per-device volume is ignored; only the host's mixer table keeps volumes.
    void setVolume(int) override {}
    QString errorText() const override { return error_; }

private:
    static QString noDeviceOpen() { return QStringLiteral("No media device is open."); }

    void reachedEnd()
    {
        endTimer_->stop();
        // Position and mode are final before complete runs, so its handlers see the finished
        // state.
        base_ = end_;
        mode_ = MediaMode::Stopped;
        complete(MediaCompletion::Successful);
    }

    PublicationClock& clock_;
    // Both references point into the host and its clock, so a device must not outlive the
    // ClockMediaHost that made it.
    const MediaProber& prober_;
    std::unique_ptr<ClockTimer> endTimer_;
    QString error_;
    bool open_ = false;
    MediaMode mode_ = MediaMode::NotReady;
    qint64 length_ = 0, base_ = 0, end_ = 0, started_ = 0;
    QSize video_;
};

// A window that shows nothing; showVideo only records the request.
class RecordedVideoWindow final : public VideoWindow {};

}  // namespace

ClockMediaHost::ClockMediaHost(PublicationClock& clock, MediaProber prober)
    : clock_(clock), prober_(std::move(prober))
{}

std::unique_ptr<MediaDevice> ClockMediaHost::createDevice()
{
    return std::make_unique<ClockMediaDevice>(clock_, prober_);
}

bool ClockMediaHost::playTone(int hertz, int ms)
{
    sounded.append(QStringLiteral("tone %1 %2").arg(hertz).arg(ms));
    return true;
}

void ClockMediaHost::systemSound(SystemSoundKind which)
{
    sounded.append(QStringLiteral("sound %1").arg(int(which)));
}

std::optional<int> ClockMediaHost::volume(MixerLine line)
{
    auto it = volumes_.find(line);
    // A line never set reports 65535, the top of the range setVolume keeps.
    return it == volumes_.end() ? 65535 : it->second;
}

bool ClockMediaHost::setVolume(MixerLine line, int value)
{
    // Example: 70000 is stored as 65535, and -3 as 0.
    volumes_[line] = qBound(0, value, 65535);
    return true;
}

std::unique_ptr<VideoWindow> ClockMediaHost::showVideo(MediaDevice&, QRect rect)
{
    // Example line: "video 10,20 320x240".
    sounded.append(QStringLiteral("video %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
    return std::make_unique<RecordedVideoWindow>();
}

}  // namespace tavrin
