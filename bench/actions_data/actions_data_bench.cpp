// FileRead and StrReplace at the sizes scripts use them: one line from the
// middle of a 100,000-line file, every line of that file in order, and
// 100,000 replacements.
#include <benchmark/benchmark.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "actions/file_text_lines.h"
#include "actions/string_functions.h"

using namespace tavrin;

namespace {

// 100,000 lines in the shared file; every line benchmark reads against this count.
constexpr int kLines = 100000;

struct LineFile {
    QTemporaryDir dir;
    PathResolver resolver{dir.path()};
    LineFile()
    {
        QByteArray data;
        // About 48 bytes per line: "Record 50000;name=Item 50000;price=12.50\r\n" is 42 bytes, and
        // the longest, for 100000, is 44.
        data.reserve(kLines * 48);
        for (int i = 1; i <= kLines; ++i)
            data += "Record " + QByteArray::number(i) + ";name=Item " + QByteArray::number(i) + ";price=12.50\r\n";
        QFile f(dir.filePath(QStringLiteral("data.txt")));
        f.open(QIODevice::WriteOnly);
        f.write(data);
    }
};

LineFile& lineFile()
{
    // A function-local static: the file is written once per process and shared by both line
    // benchmarks.
    static LineFile file;
    return file;
}

void BM_FileReadMiddleLine(benchmark::State& state)
{
    LineFile& f = lineFile();
    TextFileLines lines(FileContext{&f.resolver, nullptr, nullptr, nullptr});
    for (auto _ : state) {
        lines.clearCache();  // a first read: from the top of the file
        LineReadResult r = lines.read(QStringLiteral("data.txt"), 50000);
        benchmark::DoNotOptimize(r.text);
    }
}
BENCHMARK(BM_FileReadMiddleLine)->Unit(benchmark::kMillisecond);

void BM_FileReadEveryLineInOrder(benchmark::State& state)
{
    LineFile& f = lineFile();
    // Unlike the middle-line benchmark, the cache is never cleared, so each read may use what
    // earlier reads left.
    TextFileLines lines(FileContext{&f.resolver, nullptr, nullptr, nullptr});
    for (auto _ : state) {
        for (int i = 1; i <= kLines; ++i) {
            LineReadResult r = lines.read(QStringLiteral("data.txt"), i);
            benchmark::DoNotOptimize(r.text);
        }
    }
    // One item per line read: iterations times 100,000.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FileReadEveryLineInOrder)->Unit(benchmark::kMillisecond);

void BM_StrReplace100k(benchmark::State& state)
{
    const QString text =
        QStringLiteral("The quick brown fox jumps over the lazy dog; the FOX is quick and the dog is lazy.");
    // Range 0 matches without case, so "fox" and "FOX" both match; range 1 matches case, so only
    // "fox" does.
    const bool caseSensitive = state.range(0) != 0;
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            QString r = strReplace(text, QStringLiteral("fox"), QStringLiteral("cat"), caseSensitive);
            benchmark::DoNotOptimize(r);
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_StrReplace100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies `main`, which runs every benchmark registered above.
BENCHMARK_MAIN();
