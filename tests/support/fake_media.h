/*
 * The host owns the settings that its devices read: lengths and videos at open, unplayable names
 * at open, and playFails at play. Every device and host call appends to the shared log. A
 * FakeMediaDevice adds itself to host.devices when constructed and removes itself when destroyed.
 * Because of this, device() finds only live devices, and a host must outlive its devices.
 */
#pragma once
// A media host for tests: devices whose files, lengths, failures and ends
// the test decides, and a log of every operation ("open NAME", "play",
// "pause", "stop", "seek N", "close", "volume N"). Files need not exist.
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <map>
#include <vector>

#include "hosts/media_host.h"

namespace tavrin::test {

class FakeMediaHost;

class FakeMediaDevice final : public MediaDevice {
public:
    explicit FakeMediaDevice(FakeMediaHost& host);
    ~FakeMediaDevice() override;

    bool open(const QString& path) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool play(qint64 to) override;
    void pause() override;
    void stop() override;
    void seek(qint64 ms) override;
    qint64 position() const override { return position_; }
    qint64 length() const override { return length_; }
    MediaMode mode() const override { return mode_; }
    bool hasVideo() const override { return video_.isValid(); }
    QSize videoSize() const override { return video_; }
    void setVolume(int perMille) override;
    QString errorText() const override { return error_; }

    // The test plays the device to its end (or reports another ending).
    void finish(MediaCompletion how = MediaCompletion::Successful)
    {
        // Only a successful ending moves the position to the end and stops the device; other
        // endings leave the position and mode as they are.
        if (how == MediaCompletion::Successful) {
            position_ = length_;
            mode_ = MediaMode::Stopped;
        }
        complete(how);
    }
    void setPosition(qint64 ms) { position_ = ms; }
    void sendFrame(const QVariant& image) { frame(image); }
    QString file() const { return file_; }
    // Public so tests can read it; it holds the last value given to setVolume, starting at 1000.
    int volume = 1000;

private:
    FakeMediaHost& host_;
    QString file_, error_;
    bool open_ = false;
    MediaMode mode_ = MediaMode::NotReady;
    qint64 position_ = 0, length_ = 0;
    QSize video_;
};

class FakeMediaHost final : public MediaHost {
public:
    std::unique_ptr<MediaDevice> createDevice() override { return std::make_unique<FakeMediaDevice>(*this); }
    bool playTone(int hertz, int ms) override
    {
        log.append(QStringLiteral("tone %1 %2").arg(hertz).arg(ms));
        return true;
    }
    void systemSound(SystemSoundKind which) override { log.append(QStringLiteral("sound %1").arg(int(which))); }
    std::optional<int> volume(MixerLine line) override
    {
        // Lines not present in the volumes map report no value.
        auto it = volumes.find(line);
        if (it == volumes.end())
            return std::nullopt;
        return it->second;
    }
    bool setVolume(MixerLine line, int value) override
    {
        // Only lines already in the map can be changed; an unknown line returns false and is never
        // added.
        if (!volumes.count(line))
            return false;
        volumes[line] = value;
        return true;
    }
    QSize videoArea() const override { return {800, 600}; }
    std::unique_ptr<VideoWindow> showVideo(MediaDevice&, QRect rect) override
    {
        log.append(QStringLiteral("video %1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()));
        return std::make_unique<VideoWindow>();
    }

    // The newest open device of a file name (without folder), or null.
    FakeMediaDevice* device(const QString& fileName) const
    {
        // Scans from the newest device back, skipping closed ones, and compares only the file-name
        // part, without regard to case.
        for (auto it = devices.rbegin(); it != devices.rend(); ++it)
            if ((*it)->isOpen() && QFileInfo((*it)->file()).fileName().compare(fileName, Qt::CaseInsensitive) == 0)
                return *it;
        return nullptr;
    }

    QStringList log;
    std::vector<FakeMediaDevice*> devices;  // alive, in creation order
    // Keyed by exact file name, so the case must match the file name that the device opens.
    std::map<QString, qint64> lengths;      // by file name; 1000 when absent
    std::map<QString, QSize> videos;        // by file name: the natural video size
    QSet<QString> unplayable;               // file names whose open fails
    bool playFails = false;
    std::map<MixerLine, int> volumes{{MixerLine::Master, 65535}, {MixerLine::Wave, 32768}};
};

inline FakeMediaDevice::FakeMediaDevice(FakeMediaHost& host) : host_(host)
{
    host_.devices.push_back(this);
}

inline FakeMediaDevice::~FakeMediaDevice()
{
    std::erase(host_.devices, this);
}

inline bool FakeMediaDevice::open(const QString& path)
{
    // Reopening closes the previous file first, so the log shows "close OLD" before "open NEW".
    close();
    const QString name = QFileInfo(path).fileName();
    host_.log.append(QStringLiteral("open ") + name);
    // The open is logged even when it fails, and the device stays closed with the error text set.
    if (host_.unplayable.contains(name)) {
        error_ = QStringLiteral("The media file cannot be played.");
        return false;
    }
    error_.clear();
    file_ = path;
    open_ = true;
    mode_ = MediaMode::Stopped;
    position_ = 0;
    // A file missing from lengths plays for 1000 ms; one missing from videos has an invalid size,
    // so hasVideo is false.
    length_ = host_.lengths.count(name) ? host_.lengths.at(name) : 1000;
    video_ = host_.videos.count(name) ? host_.videos.at(name) : QSize();
    return true;
}

inline void FakeMediaDevice::close()
{
    if (!open_)
        return;
    host_.log.append(QStringLiteral("close ") + QFileInfo(file_).fileName());
    open_ = false;
    mode_ = MediaMode::NotReady;
}

inline bool FakeMediaDevice::play(qint64 to)
{
    // A negative target is logged as a plain "play". The call is logged even when it then fails
    // because the device is closed or playFails is set.
    host_.log.append(to < 0 ? QStringLiteral("play") : QStringLiteral("play to %1").arg(to));
    if (!open_ || host_.playFails) {
        error_ = QStringLiteral("The media device is not ready.");
        return false;
    }
    mode_ = MediaMode::Playing;
    return true;
}

inline void FakeMediaDevice::pause()
{
    host_.log.append(QStringLiteral("pause"));
    // Pausing has effect only while playing; a stopped or closed device keeps its mode.
    if (mode_ == MediaMode::Playing)
        mode_ = MediaMode::Paused;
}

inline void FakeMediaDevice::stop()
{
    host_.log.append(QStringLiteral("stop"));
    // Stopping a closed device leaves it NotReady.
    if (open_)
        mode_ = MediaMode::Stopped;
}

inline void FakeMediaDevice::seek(qint64 ms)
{
    host_.log.append(QStringLiteral("seek %1").arg(ms));
    if (!open_)
        return;
    // The position is clamped to the length, so seeking to 1500 on a 1000 ms file gives 1000.
    // Seeking always leaves an open device Stopped, even if it was playing.
    position_ = qBound<qint64>(0, ms, length_);
    mode_ = MediaMode::Stopped;
}

inline void FakeMediaDevice::setVolume(int perMille)
{
    host_.log.append(QStringLiteral("volume %1").arg(perMille));
    // The volume is logged and stored whether or not the device is open.
    volume = perMille;
}

}  // namespace tavrin::test
