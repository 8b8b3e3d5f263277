#pragma once
// A file mapped read-only for the whole run, read through guarded copies.
// Reading a mapped page past the end of a file that another program has
// truncated raises SIGBUS; every read here catches that fault and reports
// failure instead (the caller then reads through the file, which reports a
// short read). Checking the size before each read would cost a system call
// per member, about as much as the read itself.
#include <QtCore/QtGlobal>

#include <memory>

namespace tavrin {

class InflateStream;

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps `size` bytes of the open descriptor; false (and nothing mapped)
    // when the system refuses.
    bool map(int fd, qint64 size);
    void unmap();
    bool isMapped() const { return data_ != nullptr; }
    qint64 size() const { return size_; }

    // Copies `count` bytes at `offset`; false when they lie outside the
    // mapping or the file shrank under them.
    bool copy(qint64 offset, qint64 count, char* out) const;
    // Inflates the zlib stream of `count` bytes at `offset` into `out`, which
    // has room for exactly `expected` bytes (inflateExactly's rules); false
    // also when the file shrank under it.
    bool inflate(qint64 offset, qint64 count, char* out, qint64 expected, InflateStream& stream) const;

private:
    bool inside(qint64 offset, qint64 count) const
    {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }
    const uchar* data_ = nullptr;
    qint64 size_ = 0;
};

}  // namespace tavrin
