#pragma once
// zlib streams (RFC 1950) fed in chunks, so that no member is ever held whole
// in memory to inflate or deflate it.
#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <functional>
#include <memory>

namespace tavrin {

// Receives inflated data; returns false to stop.
using ChunkSink = std::function<bool(const char* data, qint64 size)>;

struct InflateResult {
    bool ok = false;  // exactly `expected` bytes were produced
    qint64 produced = 0;
    qint64 consumed = 0;  // compressed bytes read from the source
};

// Reads at most `maxInput` compressed bytes from `source` (at its current
// position) and inflates until `expected` bytes came out or the stream ends.
// More than `expected` bytes is a failure; the sink never sees them.
InflateResult inflateFrom(QIODevice& source, qint64 maxInput, qint64 expected, const ChunkSink& sink);

// Inflates a whole stream held in memory into `out`, which has room for
// exactly `expected` bytes: true when exactly that many came out and the
// stream would produce no more (a missing checksum trailer is accepted, as
// inflateFrom accepts it).
bool inflateExactly(const uchar* in, qint64 inSize, char* out, qint64 expected);

// One inflater kept for many members: zlib's set-up (its window and state,
// about 7 KB) is made once and reset between streams.
class InflateStream {
public:
    InflateStream();
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // As the free function above.
    bool inflateExactly(const uchar* in, qint64 inSize, char* out, qint64 expected);
    // The stream was left in the middle of its work: it starts afresh next time.
    void abandon() { dirty_ = true; }

private:
    struct State;
    std::unique_ptr<State> state_;
    bool dirty_ = false;
};

// Compresses `source` from its position to its end into `target`; returns the
// number of compressed bytes written, or -1 on failure. `inputSize` receives
// the number of bytes read.
qint64 deflateTo(QIODevice& source, QIODevice& target, qint64* inputSize, int level = 9);

QByteArray deflateBytes(const QByteArray& data, int level = 9);

}  // namespace tavrin
