// Pages of 200 pictures on the offscreen platform, 100 of them sharing one
// image and 100 with an image each, in a mix of paint modes, transparent
// colours and opacities: the first showing (decoding through the image
// cache), a repaint of the shown page, and switching between two such pages
// (the page left releases its images, the page shown takes them again and
// the window is painted). The cache has its default capacity of 30, so a
// switch decodes the other page's own images again; the shared image stays.
#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>

#include <memory>

#include "imaging/image_cache.h"
#include "language/interpreter.h"
#include "objects/object_catalogue.h"
#include "objects/object_context.h"
#include "objects/picture.h"
#include "variables/variable_store.h"

namespace {

using namespace tavrin;

constexpr int kPictures = 200;

// A photo-like image: smooth colour ramps with a white corner (the
// automatic transparent colour).
QImage sourceImage(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 255 / w + seed * 40) % 256, (y * 255 / h + seed * 13) % 256,
                                      ((x + y) * 3 + seed * 7) % 256));
    image.setPixel(0, h - 1, qRgb(255, 255, 255));
    return image;
}

struct Files {
    QTemporaryDir dir;
    Files()
    {
        sourceImage(160, 120, 0).save(dir.filePath(QStringLiteral("shared.png")));
        for (int page = 0; page < 2; ++page)
            for (int i = 0; i < kPictures / 2; ++i)
                sourceImage(64, 48, 1 + page * 100 + i).save(dir.filePath(QStringLiteral("own_%1_%2.png").arg(page).arg(i)));
    }
};

QWidget* makePage(QWidget* host, ObjectContext& context, const Files& files, int which)
{
    auto* page = new QWidget(host);
    page->setGeometry(host->rect());
    page->setAutoFillBackground(true);
    for (int i = 0; i < kPictures; ++i) {
        TTavrinObj* o = createCatalogueObject(ObjectType::Picture, page, &context);
        o->setGeometry((i % 20) * 40, (i / 20) * 60, 38, 58);
        const bool shared = i % 2 == 0;
        setObjectProperty(*o, "ImageFile",
                          shared ? files.dir.filePath(QStringLiteral("shared.png"))
                                 : files.dir.filePath(QStringLiteral("own_%1_%2.png").arg(which).arg(i / 2)));
        setObjectProperty(*o, "PaintMode", (i / 2) % 4);  // normal, stretched, fitted, tiled
        if (i % 5 == 0)
            setObjectProperty(*o, "TransColor", int(kOwnTransparentColour));
        if (i % 7 == 0)
            setObjectProperty(*o, "Opacity", 160);
        o->endReading();
    }
    return page;
}

void notice(QWidget* page, ObjectNotice n)
{
    for (QObject* child : page->children())
        if (auto* o = dynamic_cast<TTavrinObj*>(child))
            o->notice(n, QString());
}

struct Pages {
    Files files;
    VariableStore store;
    Interpreter interpreter{store};
    ImageCache cache;
    ObjectContext context{store, interpreter};
    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    QWidget* a = nullptr;
    QWidget* b = nullptr;
    QImage image;
    Pages()
    {
        context.setImages(&cache);
        host->resize(800, 600);
        a = makePage(host.get(), context, files, 0);
        b = makePage(host.get(), context, files, 1);
        b->hide();
        host->show();
        for (int i = 0; i < 100 && !(host->windowHandle() && host->windowHandle()->isExposed()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
        image = QImage(host->size(), QImage::Format_ARGB32_Premultiplied);
        notice(a, ObjectNotice::PageShown);
        paint();
    }
    ~Pages() { host.reset(); }  // objects go before their context and cache
    void paint()
    {
        QPainter painter(&image);
        host->render(&painter);
    }
};

// The first showing of a page: made, its images decoded through an empty
// cache, painted.
void BM_PicturePageFirstShow(benchmark::State& state)
{
    Files files;
    VariableStore store;
    Interpreter interpreter(store);
    QWidget host;
    host.resize(800, 600);
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ImageCache cache;
        ObjectContext context(store, interpreter);
        context.setImages(&cache);
        std::unique_ptr<QWidget> page(makePage(&host, context, files, 0));
        notice(page.get(), ObjectNotice::PageShown);
        QPainter painter(&image);
        page->render(&painter);
        painter.end();
        page.reset();
    }
}
BENCHMARK(BM_PicturePageFirstShow)->Unit(benchmark::kMillisecond);

// A repaint of the shown page: every image comes from the cache and each
// picture's scaled copy.
void BM_PicturePageRepaint(benchmark::State& state)
{
    Pages pages;
    for (auto _ : state)
        pages.paint();
}
BENCHMARK(BM_PicturePageRepaint)->Unit(benchmark::kMillisecond);

// A switch: the page left releases its images, the other is shown and
// painted.
void BM_PicturePageSwitch(benchmark::State& state)
{
    Pages pages;
    bool onA = true;
    for (auto _ : state) {
        QWidget* from = onA ? pages.a : pages.b;
        QWidget* to = onA ? pages.b : pages.a;
        notice(from, ObjectNotice::PageLeave);
        from->hide();
        to->show();
        notice(to, ObjectNotice::PageShown);
        pages.paint();
        onA = !onA;
    }
    state.counters["cached"] = pages.cache.count();
}
BENCHMARK(BM_PicturePageSwitch)->Unit(benchmark::kMillisecond);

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
