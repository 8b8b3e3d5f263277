/*
 * Wraps zlib inflate and deflate for archive members. inflateFrom pulls compressed bytes from a
 * device in chunks of at most 256 KB and hands each inflated chunk to a sink. inflateExactly,
 * either free or on a reused InflateStream, inflates a stream already held in memory with one
 * Z_FINISH call. Both inflate paths need exactly the expected output size: they refuse a stream
 * that would produce more, but accept one whose check trailer is missing. deflateTo and
 * deflateBytes go the other way, streaming from a device or compressing a whole buffer at once.
 */
#include "startup/zlib_stream.h"

#include <limits>

#include <zlib.h>

#include <memory>

namespace tavrin {
namespace {
// Upper bound for every in and out buffer. inflateFrom shrinks its buffers to small members, while
// deflateTo always allocates this full size.
constexpr qint64 kChunk = 256 * 1024;
}

// Every early return leaves ok false. produced and consumed still show how far the inflate got.
InflateResult inflateFrom(QIODevice& source, qint64 maxInput, qint64 expected, const ChunkSink& sink)
{
    InflateResult r;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return r;
    // inflateEnd runs on every return path, including the early failures inside the loop.
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
    // Small members are the common case: size the buffers to the member.
    QByteArray in(std::max<qint64>(1, std::min(kChunk, maxInput)), Qt::Uninitialized);
    // The output buffer has one byte more than expected, so a stream longer than its entry shows
    // up in a single call. For expected 10 the buffer holds 11, and an eleventh byte makes
    // produced + n exceed 10. Expected 0 still gets a one-byte buffer.
    QByteArray out(std::max<qint64>(1, std::min(kChunk, expected + 1)), Qt::Uninitialized);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (z.avail_in == 0) {
            // Never reads past maxInput, so any bytes after the member on the device stay unread.
            // want reaches 0 once maxInput bytes have been consumed.
            const qint64 want = std::min<qint64>(in.size(), maxInput - r.consumed);
            if (want <= 0)
                break;
            const qint64 got = source.read(in.data(), want);
            // A failed or empty read ends the loop. ok then depends only on whether the expected
            // count was reached.
            if (got <= 0)
                break;
            r.consumed += got;
            z.next_in = reinterpret_cast<Bytef*>(in.data());
            z.avail_in = static_cast<uInt>(got);
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        status = inflate(&z, Z_NO_FLUSH);
        // Data or memory errors fail at once, with ok false.
        if (status != Z_OK && status != Z_STREAM_END)
            return r;  // Z_BUF_ERROR cannot occur: input was given
        const qint64 n = out.size() - z.avail_out;
        if (n > 0) {
            // This is checked before the sink call, so the sink never receives a byte past
            // expected.
            if (r.produced + n > expected)
                return r;
            r.produced += n;
            // A sink returning false stops the inflate, and ok stays false even if every byte had
            // arrived.
            if (!sink(out.constData(), n))
                return r;
        }
        if (r.produced == expected && status != Z_STREAM_END) {
            // Everything expected is here; a stream that would still produce
            // bytes is longer than its directory entry says. Only the check
            // trailer may remain, so one more call must end the stream.
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            // The trailer may still be unread. If the input buffer is empty, one more chunk is
            // fetched, still within maxInput.
            if (z.avail_in == 0) {
                const qint64 want = std::min<qint64>(in.size(), maxInput - r.consumed);
                const qint64 got = want > 0 ? source.read(in.data(), want) : 0;
                if (got > 0) {
                    r.consumed += got;
                    z.next_in = reinterpret_cast<Bytef*>(in.data());
                    z.avail_in = static_cast<uInt>(got);
                }
            }
            status = inflate(&z, Z_NO_FLUSH);
            // Any byte produced by this last call means the stream is longer than expected, so the
            // result stays not ok.
            if (out.size() - z.avail_out > 0)
                return r;
            // Whatever status this call returned, no extra output came. ok below then rests on
            // produced alone.
            break;
        }
    }
    // A stream whose checksum trailer is missing still delivered every byte
    // the directory promised; accept it as the original reader does.
    r.ok = r.produced == expected;
    return r;
}

namespace {

// The inflate of one whole stream held in memory, on an initialised z_stream.
bool inflateWhole(z_stream& z, const uchar* in, qint64 inSize, char* out, qint64 expected)
{
    // The whole input and the whole of out are given at once, and Z_FINISH asks zlib to finish in
    // one call.
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = uInt(inSize);
    z.next_out = reinterpret_cast<Bytef*>(out);
    z.avail_out = uInt(expected);
    int status = inflate(&z, Z_FINISH);
    // The stream ended. This is only a success if it filled out exactly, so a shorter stream fails
    // here.
    if (status == Z_STREAM_END)
        return z.total_out == uLong(expected);
    // Z_BUF_ERROR or Z_OK means zlib stopped before the stream end, because out is full or the
    // input ran out.
    if (status != Z_BUF_ERROR && status != Z_OK)
        return false;
    if (z.total_out != uLong(expected))
        return false;  // the input ended early
    // Everything expected is here: a stream that would still produce bytes is
    // longer than its directory entry says.
    char extra;
    // Offers a single spare byte. If zlib writes into it, avail_out drops to 0 and the stream is
    // refused.
    z.next_out = reinterpret_cast<Bytef*>(&extra);
    z.avail_out = 1;
    status = inflate(&z, Z_FINISH);
    // Z_BUF_ERROR here covers the missing-trailer case, where neither input nor output can
    // advance.
    return z.avail_out == 1 && (status == Z_STREAM_END || status == Z_BUF_ERROR || status == Z_OK);
}

// zlib's avail_in and avail_out are uInt, so inflateWhole's casts need sizes within that range.
// Negative sizes are refused as well.
bool sizesFit(qint64 inSize, qint64 expected)
{
    return inSize >= 0 && expected >= 0 && inSize <= std::numeric_limits<uInt>::max() &&
        expected <= std::numeric_limits<uInt>::max();
}

}  // namespace

// Makes a fresh z_stream for each call, and the guard releases it. InflateStream keeps one
// z_stream across calls instead.
bool inflateExactly(const uchar* in, qint64 inSize, char* out, qint64 expected)
{
    if (!sizesFit(inSize, expected))
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    std::unique_ptr<z_stream, decltype(&inflateEnd)> guard(&z, &inflateEnd);
    return inflateWhole(z, in, inSize, out, expected);
}

// The z_stream lives here in the .cpp, so the header needs no zlib types.
struct InflateStream::State {
    z_stream z{};
    bool ready = false;  // inflateInit succeeded
    bool used = false;   // a stream went through since the last reset
};

InflateStream::InflateStream() : state_(std::make_unique<State>())
{
    // If init fails, ready stays false and every inflateExactly call on this object returns false.
    state_->ready = inflateInit(&state_->z) == Z_OK;
}

InflateStream::~InflateStream()
{
    // inflateEnd is called only when inflateInit succeeded.
    if (state_->ready)
        inflateEnd(&state_->z);
}

bool InflateStream::inflateExactly(const uchar* in, qint64 inSize, char* out, qint64 expected)
{
    State& s = *state_;
    if (!s.ready || !sizesFit(inSize, expected))
        return false;
    // The first call uses the freshly initialised state. Later calls, and any call after
    // abandon(), reset it first. If the reset fails, nothing is marked clean and the next call
    // resets again.
    if (s.used || dirty_) {
        if (inflateReset(&s.z) != Z_OK)
            return false;
        dirty_ = false;
    }
    s.used = true;
    return inflateWhole(s.z, in, inSize, out, expected);
}

// Returns -1 on an init, read, deflate or write failure. inputSize is only set on success.
qint64 deflateTo(QIODevice& source, QIODevice& target, qint64* inputSize, int level)
{
    z_stream z{};
    if (deflateInit(&z, level) != Z_OK)
        return -1;
    std::unique_ptr<z_stream, decltype(&deflateEnd)> guard(&z, &deflateEnd);
    QByteArray in(kChunk, Qt::Uninitialized);
    QByteArray out(kChunk, Qt::Uninitialized);
    qint64 written = 0, read = 0;
    int flush = Z_NO_FLUSH;
    do {
        const qint64 got = source.read(in.data(), kChunk);
        if (got < 0)
            return -1;
        read += got;
        // A short read, or the device at its end, makes this the last chunk. Z_FINISH then flushes
        // the rest and writes the trailer. An empty source reads 0 bytes and finishes on the first
        // pass.
        flush = got < kChunk || source.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(got);
        // Loops while zlib filled the whole out buffer, since more output for this input may still
        // be pending.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR)
                return -1;
            const qint64 n = out.size() - z.avail_out;
            if (n > 0 && target.write(out.constData(), n) != n)
                return -1;
            written += n;
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    if (inputSize)
        *inputSize = read;
    return written;
}

QByteArray deflateBytes(const QByteArray& data, int level)
{
    // compressBound is the largest size compress2 can produce for this input, so one call
    // suffices. size then receives the real length, which is used to truncate. A failure returns
    // an empty QByteArray.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), level) != Z_OK)
        return QByteArray();
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

}  // namespace tavrin
