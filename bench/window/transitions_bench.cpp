// Frames per second of every transition effect at 800 x 600: each iteration
// makes one frame (the pauses are left out), cycling through the play and
// starting it again when it ends. The goal is at least 60 frames per second
// for every effect, so that a fast effect is never slower than its pauses.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>

#include <random>

#include "hosts/effect_library.h"
#include "hosts/random_source.h"
#include "window/transition_effects.h"

namespace {

using namespace tavrin;

class SeededRandom final : public RandomSource {
public:
    quint64 below(quint64 range) override { return std::uniform_int_distribution<quint64>(0, range - 1)(engine_); }

private:
    std::mt19937_64 engine_{42};
};

QImage picture(int seed)
{
    QImage image(800, 600, QImage::Format_RGB32);
    for (int y = 0; y < 600; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < 800; ++x)
            row[x] = qRgb((x + seed * 60) & 255, (y + seed * 30) & 255, (x ^ y) & 255);
    }
    return image;
}

void effectFrames(benchmark::State& state)
{
    const BuiltinEffect effect = BuiltinEffect(state.range(0));
    state.SetLabel(builtinEffectName(effect).toStdString());
    TransitionRequest request;
    request.effect = builtinEffectName(effect);
    request.speedText = QStringLiteral("5");
    request.rect = QRect(0, 0, 800, 600);
    request.oldImage = picture(1);
    request.newImage = picture(2);
    NullEffectLibrary plugins;
    SeededRandom random;
    QImage screen = request.oldImage;
    auto frames = startTransition(request, plugins, random);
    qint64 made = 0;
    for (auto _ : state) {
        if (!frames->next(screen)) {
            state.PauseTiming();
            screen = request.oldImage;
            frames = startTransition(request, plugins, random);
            state.ResumeTiming();
            frames->next(screen);
        }
        ++made;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(made), benchmark::Counter::kIsRate);
}
BENCHMARK(effectFrames)->DenseRange(0, kBuiltinEffectCount - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
