#pragma once
// An animation read one frame at a time (GIF, and any other format Qt reads
// as an animation): only the file's bytes and the frame on show are kept,
// never every frame decoded at once. Going back (a new loop, a resumed
// pause) reads the file again from its start; frames are small next to what
// a whole decoded animation would take.
#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <memory>

#include "imaging/image_decoder.h"

namespace tavrin {

class AnimationReader {
public:
    // Reads the first frame; isNull() when it cannot be decoded.
    explicit AnimationReader(QByteArray data, const DecodeLimits& limits = {});
    ~AnimationReader();
    AnimationReader(const AnimationReader&) = delete;
    AnimationReader& operator=(const AnimationReader&) = delete;

    bool isNull() const { return frame_.isNull(); }
    QString error() const { return error_; }
    QSize size() const { return frame_.size(); }
    // Frames in the file (1 for a still image).
    int frameCount() const { return frameCount_; }

    // The frame on show, its number (from 0) and how long it stays.
    const QImage& frame() const { return frame_; }
    int frameNumber() const { return number_; }
    int delayMs() const { return delay_; }

    // Reads the next frame; false after the last one (the last frame stays).
    bool next();
    // Back to the first frame.
    bool rewind();
    // To frame `n` (read from the start); false when the file has fewer.
    bool seek(int n);

    // The shortest time a frame stays: delays below it (0 in many files)
    // mean this, as browsers show them.
    static constexpr int kDefaultDelayMs = 100;
    static constexpr int kShortestDelayMs = 20;

private:
    bool open();
    bool readFrame();

    QByteArray data_;
    DecodeLimits limits_;
    std::unique_ptr<QBuffer> buffer_;
    std::unique_ptr<QImageReader> reader_;
    QImage frame_;
    int number_ = -1;
    int delay_ = kDefaultDelayMs;
    int frameCount_ = 0;
    QString error_;
};

}  // namespace tavrin
