// Extracts one large member (1 GiB by default, or the size in MiB given as
// the first argument) and reports the time and the peak memory: the member
// streams through the library and is never held whole.
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

#include "startup/container_library.h"
#include "startup/container_writer.h"

using namespace tavrin;

namespace {

// A device that yields `size` bytes of a repeating pattern without storing them.
class PatternDevice : public QIODevice {
public:
    explicit PatternDevice(qint64 size) : size_(size) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return done_ >= size_; }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, size_ - done_);
        for (qint64 i = 0; i < n; ++i)
            data[i] = char('a' + (done_ + i) % 23);
        done_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
    qint64 done_ = 0;
};

long peakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv)
{
    const qint64 mib = argc > 1 ? std::atoll(argv[1]) : 1024;
    const qint64 size = std::min<qint64>(mib * 1024 * 1024, 0x7FFFFFFFLL);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.pkg"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        ContainerWriter w(f);
        PatternDevice source(size);
        LibRec m;
        m.name = QStringLiteral("big.dat");
        if (!w.addMember(m, source, true) || !w.finish(LibraryHeader{})) {
            std::fprintf(stderr, "cannot write the container: %s\n", qPrintable(w.error()));
            return 1;
        }
    }
    const long before = peakKiB();
    ContainerLibrary lib;
    if (lib.open(path) != 0)
        return 1;
    lib.setExtraction(8, dir.filePath(QStringLiteral("out")));
    QElapsedTimer timer;
    timer.start();
    const ExtractResult r = lib.extractMember(QStringLiteral("big.dat"), false);
    const qint64 ms = timer.elapsed();
    std::printf("member: %lld MiB (container %lld KiB), extract code %d, %lld ms, %.0f MiB/s\n",
                static_cast<long long>(size >> 20), static_cast<long long>(QFileInfo(path).size() >> 10), r.code,
                static_cast<long long>(ms), ms > 0 ? double(size >> 20) * 1000.0 / double(ms) : 0.0);
    std::printf("peak memory: %ld KiB before extraction, %ld KiB after\n", before, peakKiB());
    std::printf("extracted size matches: %s\n", QFileInfo(r.path).size() == size ? "yes" : "NO");
    return r.code == 1 ? 0 : 1;
}
