// Pages of 500 objects on the offscreen platform: making a page, a full
// repaint of the shown page, and switching between two such pages (hide
// one, show the other, paint the window at once).
#include <benchmark/benchmark.h>

#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <memory>

#include "language/interpreter.h"
#include "objects/object_catalogue.h"
#include "objects/object_context.h"
#include "objects/tavrin_obj.h"
#include "variables/variable_store.h"

namespace {

using namespace tavrin;

constexpr int kObjects = 500;

// A page mixing the common kinds: opaque rectangles, patterned and
// transparent fills, circles, buttons and texts with captions.
QWidget* makePage(QWidget* host, ObjectContext& context, int seed)
{
    auto* page = new QWidget(host);
    page->setGeometry(host->rect());
    page->setAutoFillBackground(true);
    for (int i = 0; i < kObjects; ++i) {
        static const int kTypes[] = {5, 5, 3, 8, 6, 12, 17, 5};
        TTavrinObj* o = createCatalogueObject(kTypes[(i + seed) % 8], page, &context);
        o->setGeometry((i * 37) % 760, (i * 53 + seed * 7) % 560, 40 + i % 30, 24 + i % 20);
        setObjectProperty(*o, "FillColor", int(0x00102030 * (i % 7 + 1)));
        setObjectProperty(*o, "FillPattern", i % 5 == 0 ? 2 + i % 47 : (i % 11 == 0 ? 1 : 0));
        setObjectProperty(*o, "Transparent", i % 3 == 0);
        setObjectProperty(*o, "LineStyle", i % 8);
        setObjectProperty(*o, "LineWidth", i % 4);
        setObjectProperty(*o, "Txt", QStringLiteral("Item %1 [Count]").arg(i));
        o->endReading();
    }
    return page;
}

struct Pages {
    VariableStore store;
    Interpreter interpreter{store};
    ObjectContext context{store, interpreter};
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QWidget* a = nullptr;
    QWidget* b = nullptr;
    Pages()
    {
        host->resize(800, 600);
        a = makePage(host.get(), context, 0);
        b = makePage(host.get(), context, 1);
        b->hide();
        host->show();
        for (int i = 0; i < 100 && !(host->windowHandle() && host->windowHandle()->isExposed()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    }
    ~Pages() { host.reset(); }  // objects go before their context
};

void BM_MakePage(benchmark::State& state)
{
    VariableStore store;
    Interpreter interpreter(store);
    ObjectContext context(store, interpreter);
    QWidget host;
    host.resize(800, 600);
    for (auto _ : state) {
        std::unique_ptr<QWidget> page(makePage(&host, context, 0));
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_MakePage)->Unit(benchmark::kMillisecond);

// A full repaint: the window with the shown page and its objects painted
// through the widget painting path into an image of the window's size (the
// offscreen platform paints no backing store on its own).
void paintWindow(Pages& pages, QImage& image)
{
    QPainter painter(&image);
    pages.host->render(&painter);
}

void BM_FullRepaint(benchmark::State& state)
{
    Pages pages;
    QImage image(pages.host->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintWindow(pages, image);
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);

void BM_FullRepaintPlain(benchmark::State& state)
{
    Pages pages;
    QImage image(pages.host->size(), QImage::Format_ARGB32_Premultiplied);
    setDrawingMode(DrawingMode::Plain);
    for (auto _ : state)
        paintWindow(pages, image);
    setDrawingMode(DrawingMode::Smooth);
}
BENCHMARK(BM_FullRepaintPlain)->Unit(benchmark::kMillisecond);

// A switch: the old page hidden, the new one shown, the window painted.
void BM_SwitchPages(benchmark::State& state)
{
    Pages pages;
    QImage image(pages.host->size(), QImage::Format_ARGB32_Premultiplied);
    bool onA = true;
    for (auto _ : state) {
        (onA ? pages.a : pages.b)->hide();
        (onA ? pages.b : pages.a)->show();
        paintWindow(pages, image);
        onA = !onA;
    }
}
BENCHMARK(BM_SwitchPages)->Unit(benchmark::kMillisecond);

// The reference for a switch: the same shapes and captions, in the same
// places, fills, patterns, borders and transparency, drawn with a plain
// QPainter into an image of the window's size (smooth, as the objects draw
// by default): the work the paint itself cannot avoid.
void paintReferencePage(QImage& image, int seed)
{
    static const int kTypes[] = {5, 5, 3, 8, 6, 12, 17, 5};
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine, Qt::NoPen,       Qt::SolidLine, Qt::SolidLine};
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), Qt::white);
    const QFont font = QApplication::font();
    p.setFont(font);
    for (int i = 0; i < kObjects; ++i) {
        const int type = kTypes[(i + seed) % 8];
        const QRect r((i * 37) % 760, (i * 53 + seed * 7) % 560, 40 + i % 30, 24 + i % 20);
        const QColor fill = QColor::fromRgb(QRgb(0x00102030 * (i % 7 + 1)));
        const int pattern = i % 5 == 0 ? 2 + i % 47 : (i % 11 == 0 ? 1 : 0);
        const bool transparent = i % 3 == 0;
        QPen pen(Qt::black, std::max(1, i % 4), kStyles[i % 8]);
        p.setPen(pen);
        QBrush brush = transparent || pattern == 1 ? QBrush(Qt::NoBrush)
            : pattern == 0                         ? QBrush(fill)
                                                   : QBrush(fill, Qt::BrushStyle(Qt::Dense1Pattern + pattern % 13));
        p.setBrush(brush);
        const QString caption = QStringLiteral("Item %1 ").arg(i);
        switch (type) {
        case 6: p.drawEllipse(r); break;
        case 17: p.drawRoundedRect(r, 8, 8); break;
        case 3:
            p.fillRect(r, QColor(0xF0, 0xF0, 0xF0));
            p.setPen(Qt::gray);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, caption);
            break;
        case 8: p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption); break;
        case 12:
            p.drawRect(QRect(r.left() + 2, r.top() + 4, 13, 13));
            p.drawText(r.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
            break;
        default: p.drawRect(r); break;
        }
    }
}

void BM_SwitchPagesReference(benchmark::State& state)
{
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    int seed = 0;
    for (auto _ : state) {
        paintReferencePage(image, seed);
        seed = 1 - seed;
    }
}
BENCHMARK(BM_SwitchPagesReference)->Unit(benchmark::kMillisecond);

// The switch without the paint: hiding and showing 500 objects.
void BM_SwitchPagesNoPaint(benchmark::State& state)
{
    Pages pages;
    bool onA = true;
    for (auto _ : state) {
        (onA ? pages.a : pages.b)->hide();
        (onA ? pages.b : pages.a)->show();
        onA = !onA;
    }
}
BENCHMARK(BM_SwitchPagesNoPaint)->Unit(benchmark::kMillisecond);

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
