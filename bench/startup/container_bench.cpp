// Opening a container of 20,000 members and reading every member, beside a
// plain read of the same file.
#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <zlib.h>
#include <cstring>

#include "startup/container_library.h"
#include "startup/container_writer.h"

using namespace tavrin;

namespace {

constexpr int kMembers = 20000;

const QString& containerPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench.pkg"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        ContainerWriter w(f);
        for (int i = 0; i < kMembers; ++i) {
            LibRec m;
            m.name = QStringLiteral("C:\\Publication\\Media\\Folder%1\\member-%2.dat").arg(i % 50).arg(i);
            // Every other member compressed, as a real publication mixes both.
            QByteArray data = QByteArray::number(i).repeated(40 + i % 200);
            w.addMember(m, data, i % 2 == 0);
        }
        w.finish(LibraryHeader{});
        return p;
    }();
    return path;
}

void BM_OpenAndReadAll(benchmark::State& state)
{
    const QString path = containerPath();
    qint64 bytes = 0;
    for (auto _ : state) {
        ContainerLibrary lib;
        if (lib.open(path) != 0)
            state.SkipWithError("open failed");
        for (const LibRec& m : lib.members()) {
            MemoryResult r = lib.loadMemberToMemory(m.name);
            bytes += r.data.size();
            benchmark::DoNotOptimize(r.data.constData());
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["members"] = kMembers;
}
BENCHMARK(BM_OpenAndReadAll)->Unit(benchmark::kMillisecond);

// The reference: map the file and, member by member in a tight loop, copy
// a stored member or inflate a compressed one with zlib into a buffer of its
// size (the directory read once beforehand, outside the timing).
void BM_OpenAndReadAllReference(benchmark::State& state)
{
    const QString path = containerPath();
    ContainerLibrary lib;
    if (lib.open(path) != 0)
        state.SkipWithError("open failed");
    const QList<LibRec> members = lib.members();
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const uchar* map = f.map(0, f.size());
        for (const LibRec& m : members) {
            QByteArray out(m.contentSize(), Qt::Uninitialized);
            if (m.compressed()) {
                uLongf size = uLongf(m.unpackedSize);
                uncompress(reinterpret_cast<Bytef*>(out.data()), &size, map + m.offset, uLong(m.storedSize));
            } else {
                memcpy(out.data(), map + m.offset, size_t(m.storedSize));
            }
            bytes += out.size();
            benchmark::DoNotOptimize(out.constData());
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["members"] = kMembers;
}
BENCHMARK(BM_OpenAndReadAllReference)->Unit(benchmark::kMillisecond);

void BM_OpenOnly(benchmark::State& state)
{
    const QString path = containerPath();
    for (auto _ : state) {
        ContainerLibrary lib;
        benchmark::DoNotOptimize(lib.open(path));
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond);

void BM_PlainFileRead(benchmark::State& state)
{
    const QString path = containerPath();
    qint64 bytes = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray all = f.readAll();
        bytes += all.size();
        benchmark::DoNotOptimize(all.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
