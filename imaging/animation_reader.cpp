/*
 * Decodes an animation lazily from the bytes held in data_. open() builds a fresh QBuffer and
 * QImageReader over those bytes and checks the format and declared size. readFrame() decodes the
 * next frame into frame_ and advances number_ and the delay. The constructor runs both once to
 * show frame 0, and next() continues on the same reader. seek() to an earlier frame reopens and
 * reads forward from the start, and an empty frame_ after construction makes every later call
 * refuse.
 */
#include "imaging/animation_reader.h"

namespace tavrin {

AnimationReader::AnimationReader(QByteArray data, const DecodeLimits& limits) : data_(std::move(data)), limits_(limits)
{
    if (data_.isEmpty()) {
        error_ = QStringLiteral("the image is empty");
        return;
    }
    if (data_.size() > limits_.maxInputBytes) {
        error_ = QStringLiteral("the image file is too large");
        data_.clear();
        return;
    }
    if (!open() || !readFrame()) {
        frame_ = QImage();
        return;
    }
    // imageCount() may report 0 for a still image or an unknown count, so at least 1 is kept;
    // readFrame raises the count as frames are actually read.
    frameCount_ = qMax(1, reader_->imageCount());
}

AnimationReader::~AnimationReader() = default;

bool AnimationReader::open()
{
    // The old reader refers to the old buffer, so it goes before buffer_ is replaced.
    reader_.reset();
    buffer_ = std::make_unique<QBuffer>(&data_);
    buffer_->open(QIODevice::ReadOnly);
    reader_ = std::make_unique<QImageReader>(buffer_.get());
    reader_->setDecideFormatFromContent(true);
    number_ = -1;
    const QSize size = reader_->size();
    if (reader_->format().isEmpty()) {
        error_ = QStringLiteral("the image format is not recognised");
        return false;
    }
    if (size.isValid() && qint64(size.width()) * size.height() > limits_.maxPixels) {
        error_ = QStringLiteral("the image is too large (%1 x %2)").arg(size.width()).arg(size.height());
        return false;
    }
    return true;
}

bool AnimationReader::readFrame()
{
    QImage next;
    if (!reader_ || !reader_->canRead() || !reader_->read(&next) || next.isNull()) {
        // number_ is -1 only before the first frame since open(), so running past the last frame
        // in next() leaves error_ alone.
        if (number_ < 0)
            error_ = reader_ ? reader_->errorString() : QStringLiteral("the image could not be read");
        return false;
    }
    if (qint64(next.width()) * next.height() > limits_.maxPixels) {
        error_ = QStringLiteral("the image is too large (%1 x %2)").arg(next.width()).arg(next.height());
        return false;
    }
    frame_ = std::move(next);
    ++number_;
    frameCount_ = qMax(frameCount_, number_ + 1);
    const int delay = reader_->nextImageDelay();
    // For example a delay of 0 or 10 ms becomes 100 ms, while 20 ms stays 20.
    delay_ = delay < kShortestDelayMs ? kDefaultDelayMs : delay;
    return true;
}

bool AnimationReader::next()
{
    if (isNull())
        return false;
    return readFrame();
}

bool AnimationReader::rewind()
{
    return seek(0);
}

bool AnimationReader::seek(int n)
{
    if (isNull() || n < 0)
        return false;
    if (n < number_ || !reader_) {
        const QImage shown = frame_;
        const int shownNumber = number_, shownDelay = delay_;
        if (!open() || !readFrame()) {
            // The bytes did not change, so this does not happen; keep what
            // was on show rather than nothing.
            frame_ = shown, number_ = shownNumber, delay_ = shownDelay;
            return false;
        }
    }
    while (number_ < n)
        if (!readFrame())
            return false;
    return true;
}

}  // namespace tavrin
