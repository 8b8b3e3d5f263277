// Loading a 2,000-page x 25-object publication (about 6 MB of description)
// into a running window and showing its first page, as the player does (the
// window, the object layer and the variable index attached, offscreen),
// beside a one-page publication loaded the same way (what every start costs,
// taken off) and beside the reference: reading the same file and splitting
// it into KEY=VALUE records in tight C++. Quitting (the window and its
// objects destroyed) is measured on its own.
// Run: bench_publication_load --benchmark_repetitions=5
//      --benchmark_enable_random_interleaving=true
// and read the CPU column; peak_rss_MB is the process's peak so far.
#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <sys/resource.h>

#include <cstring>
#include <memory>

#include "actions/registry_store.h"
#include "app/runtime.h"
#include "bench/large_description.h"
#include "hosts/publication_clock.h"
#include "startup/container_writer.h"
#include "window/runtime_dialogs.h"

using namespace tavrin;

namespace {

constexpr int kPages = 2000;
constexpr int kObjectsPerPage = 25;

// Pages of mixed objects, each with a caption, a script and a variable.
QByteArray description(int pages)
{
    return bench::largeDescription("TITLE=Benchmark\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\nSHOWERRORS=No\r\n"
                                   "STARTUPACTION=SetVar \"[A]\" \"1\"\r\nMASTERPAGE\r\n",
                                   pages, kObjectsPerPage);
}

struct Files {
    QTemporaryDir dir;
    QString large, onePage;
    qint64 largeBytes = 0;
    Files()
    {
        large = write(QStringLiteral("large.pkg"), description(kPages));
        onePage = write(QStringLiteral("one.pkg"), description(1));
    }
    QString write(const QString& name, const QByteArray& text)
    {
        const QString file = dir.filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        ContainerWriter writer(out);
        LibRec member;
        member.name = QStringLiteral("RUNTIME.PUB");
        member.kind = 1;
        if (!writer.addMember(member, text, false) || !writer.finish(LibraryHeader{}))
            return QString();
        if (text.size() > largeBytes)
            largeBytes = text.size();
        return file;
    }
};

Files& files()
{
    static Files f;
    return f;
}

struct Player {
    VirtualClock clock;
    RuntimeDialogs dialogs;
    MemoryRegistryStore registry;
    std::unique_ptr<Runtime> runtime;
    bool start(const QString& file)
    {
        runtime = std::make_unique<Runtime>(RuntimeHosts{clock, dialogs, registry});
        StartupOptions options;
        options.publicationFile = file;
        options.singleInstance = false;
        options.showSplash = false;
        if (runtime->form().createPublication(options) != StartResult::Started)
            return false;
        runtime->form().showPublication();
        runtime->form().completeStartWithoutPaint();
        return true;
    }
};

void reportMemory(benchmark::State& state)
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024.0;
}

void load(benchmark::State& state, const QString& file)
{
    for (auto _ : state) {
        auto player = std::make_unique<Player>();
        if (!player->start(file))
            state.SkipWithError("the publication did not start");
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
    reportMemory(state);
}

void BM_LoadPublication(benchmark::State& state)
{
    load(state, files().large);
    state.SetBytesProcessed(state.iterations() * files().largeBytes);
}
BENCHMARK(BM_LoadPublication)->Unit(benchmark::kMillisecond);

void BM_LoadPublicationOnePage(benchmark::State& state)
{
    load(state, files().onePage);
}
BENCHMARK(BM_LoadPublicationOnePage)->Unit(benchmark::kMillisecond);

// Quitting: the running publication destroyed (its window and objects).
void BM_QuitPublication(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto player = std::make_unique<Player>();
        if (!player->start(files().large))
            state.SkipWithError("the publication did not start");
        state.ResumeTiming();
        player.reset();
    }
}
BENCHMARK(BM_QuitPublication)->Unit(benchmark::kMillisecond);

// The reference: the container's file read and its description split into
// lines and KEY=VALUE records in a tight loop (key upper-cased, value a view).
void BM_LoadPublicationReference(benchmark::State& state)
{
    for (auto _ : state) {
        QFile in(files().large);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        const QByteArray d = in.readAll();
        const qint64 records = bench::splitRecordsReference(d);
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(state.iterations() * files().largeBytes);
}
BENCHMARK(BM_LoadPublicationReference)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
