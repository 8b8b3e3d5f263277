// Reading and loading a large description: 2,000 pages with 25 objects each,
// every object with a handful of keys and a script. Reports MB/s of
// description and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "bench/large_description.h"
#include "description/description_model.h"
#include "description/record_reader.h"
#include "platform/code_page.h"
#include "startup/container_library.h"
#include "startup/publication_loader.h"
#include "support/container_fixture.h"

using namespace tavrin;
using namespace tavrin::description;

namespace {

constexpr int kPages = 2000;
constexpr int kObjectsPerPage = 25;

const QByteArray& description()
{
    static const QByteArray d = [] {
        return bench::largeDescription("TITLE=Benchmark\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\nSTARTUPACTION=SetVar "
                                       "\"[A]\" \"1\"\xB6GotoPage \"Page 1\"\r\nMASTERPAGE\r\n",
                                       kPages, kObjectsPerPage);
    }();
    return d;
}

void reportMemory(benchmark::State& state)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
    state.counters["description_MB"] = double(description().size()) / (1024.0 * 1024.0);
}

// Splitting and converting every record, nothing applied.
void BM_ReadRecords(benchmark::State& state)
{
    const QByteArray& d = description();
    qint64 records = 0;
    for (auto _ : state) {
        LineSplitter splitter;
        const auto sink = [&records](const RawLine& line) {
            RecordValue v;
            readRecord(line.bytes, line.line, CodePage::windows1252(), v);
            benchmark::DoNotOptimize(v.integer);
            ++records;
            return true;
        };
        for (qsizetype at = 0; at < d.size(); at += 2048)
            splitter.feed(QByteArrayView(d).sliced(at, std::min<qsizetype>(2048, d.size() - at)), sink);
        splitter.finish(sink);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * d.size());
    state.counters["records"] = double(records) / double(state.iterations());
    reportMemory(state);
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

// The reference: the same bytes split into lines and KEY=VALUE records in a
// tight loop (the key upper-cased, the value kept as a view), nothing
// converted or applied: what any reader of this format must do.
void BM_ReadRecordsReference(benchmark::State& state)
{
    const QByteArray& d = description();
    qint64 records = 0;
    for (auto _ : state) {
        records += bench::splitRecordsReference(d);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * d.size());
    state.counters["records"] = double(records) / double(state.iterations());
}
BENCHMARK(BM_ReadRecordsReference)->Unit(benchmark::kMillisecond);

// Reading and applying into the plain data target.
void BM_LoadIntoModel(benchmark::State& state)
{
    const QByteArray& d = description();
    for (auto _ : state) {
        DescriptionModel model;
        PublicationLoader loader(model);
        const LoadResult r = loader.loadBytes(d, CodePage::windows1252());
        if (!r.ok || model.objects.size() != kPages * kObjectsPerPage)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(model.objects.size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * d.size());
    reportMemory(state);
}
BENCHMARK(BM_LoadIntoModel)->Unit(benchmark::kMillisecond);

// Reading and applying into a target that keeps nothing: the loader's own cost.
class NullTarget : public LoadTarget {
public:
    int pages = 1, objects = 0;
    int pageCount() const override { return pages; }
    bool pageNameUsed(const QString& name) const override { return false; }
    void addPage(int, const QString&) override { ++pages; }
    void pageKey(int, const KeyRow&, const RecordValue&) override {}
    int createObject(int, int, int) override { return objects++; }
    void objectKey(int, const KeyRow&, const RecordValue&) override {}
};

void BM_LoadIntoNullTarget(benchmark::State& state)
{
    const QByteArray& d = description();
    for (auto _ : state) {
        NullTarget target;
        PublicationLoader loader(target);
        if (!loader.loadBytes(d, CodePage::windows1252()).ok || target.objects != kPages * kObjectsPerPage)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * d.size());
    reportMemory(state);
}
BENCHMARK(BM_LoadIntoNullTarget)->Unit(benchmark::kMillisecond);

// Streaming the member out of a container (stored, then compressed).
void BM_LoadFromLibrary(benchmark::State& state)
{
    const bool compress = state.range(0) != 0;
    QTemporaryDir dir;
    test::FixtureContainer c;
    c.add("RUNTIME.PUB", description(), compress, 1);
    const QString path = c.writeTo(dir.filePath(QStringLiteral("pub.exe")));
    for (auto _ : state) {
        ContainerLibrary lib;
        if (lib.open(path) != 0)
            state.SkipWithError("open failed");
        DescriptionModel model;
        PublicationLoader loader(model);
        if (!loader.load(lib).ok)
            state.SkipWithError("load failed");
    }
    state.SetBytesProcessed(qint64(state.iterations()) * description().size());
    reportMemory(state);
}
BENCHMARK(BM_LoadFromLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
