// Cartoons: the travel of the film strip (frames, cycles, loops and the
// page area's defaults) and the window's player on the publication clock.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include "hosts/publication_clock.h"
#include "imaging/image_cache.h"
#include "window/cartoon_player.h"

namespace tavrin {
namespace {

// The frames the walk shows, tick by tick, until it ends (at most `limit`):
// "index@x,y", or "-" for a tick that shows nothing.
QStringList shown(CartoonWalk walk, int limit = 100)
{
    QStringList out;
    for (int i = 0; i < limit; ++i) {
        const auto tick = walk.tick();
        if (!tick)
            break;
        out.append(*tick ? QStringLiteral("%1@%2,%3")
                               .arg((*tick)->index)
                               .arg((*tick)->centre.x())
                               .arg((*tick)->centre.y())
                         : QStringLiteral("-"));
    }
    return out;
}

TEST(CartoonWalk, StandingStillPlaysItsCyclesAndEnds)
{
    const auto walk = CartoonWalk::make(3, 2, false, QPoint(50, 40), QPoint(50, 40), QSize(200, 100));
    ASSERT_TRUE(walk);
    EXPECT_EQ(shown(*walk), (QStringList{"0@50,40", "1@50,40", "2@50,40", "0@50,40", "1@50,40", "2@50,40"}));
    // Looping, it starts over at once after every set of cycles.
    const auto looping = CartoonWalk::make(2, 1, true, QPoint(50, 40), QPoint(50, 40), QSize(200, 100));
    EXPECT_EQ(shown(*looping, 5), (QStringList{"0@50,40", "1@50,40", "0@50,40", "1@50,40", "0@50,40"}));
}

TEST(CartoonWalk, TravellingStepsTheDistanceOverFramesTimesCycles)
{
    const auto walk = CartoonWalk::make(3, 2, false, QPoint(0, 10), QPoint(60, 10), QSize(200, 100));
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->step(), QPointF(10, 0));
    EXPECT_EQ(shown(*walk),
              (QStringList{"0@0,10", "1@10,10", "2@20,10", "0@30,10", "1@40,10", "2@50,10", "0@60,10"}));
    // A looping travel restarts at its start point once it passed the end.
    const auto looping = CartoonWalk::make(3, 1, true, QPoint(30, 0), QPoint(0, 0), QSize(200, 100));
    EXPECT_EQ(shown(*looping, 7), (QStringList{"0@30,0", "1@20,0", "2@10,0", "0@0,0", "-", "2@30,0", "0@20,0"}));
}

TEST(CartoonWalk, DefaultsComeFromThePageAreaAndEmptyStripsAreErrors)
{
    const auto walk = CartoonWalk::make(4, 1, false, QPoint(-1, -1), QPoint(-1, -1), QSize(200, 100));
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->start(), QPointF(50, 50));
    EXPECT_EQ(walk->end(), QPointF(150, 50));
    const auto down = CartoonWalk::make(4, 1, false, QPoint(10, -1), QPoint(-1, 90), QSize(201, 101));
    EXPECT_EQ(down->start(), QPointF(10, 50));
    EXPECT_EQ(down->end(), QPointF(110, 90));
    EXPECT_FALSE(CartoonWalk::make(0, 1, false, QPoint(), QPoint(), QSize(200, 100)));
    EXPECT_FALSE(CartoonWalk::make(3, 0, false, QPoint(), QPoint(), QSize(200, 100)));
}

// A strip file: "SN", the image's offset, the frame count, two bytes, then
// the image.
QByteArray stripFile(int frames, QSize frame)
{
    QImage image(frame.width() * std::max(1, frames), frame.height(), QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray file("SN");
    char number[4];
    qToLittleEndian<qint32>(12, number);
    file.append(number, 4);
    qToLittleEndian<qint32>(frames, number);
    file.append(number, 4);
    file.append("\0\0", 2);
    return file + png;
}

TEST(WindowCartoons, PlaysOnTheClockAndReportsItsEnd)
{
    QTemporaryDir dir;
    const auto write = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("walk.car", stripFile(2, QSize(10, 8)));
    write("empty.car", stripFile(0, QSize(10, 8)));
    write("plain.png", QByteArray("not a strip"));
    ImageCache images;
    VirtualClock clock;
    QWidget area;
    area.resize(200, 100);
    area.show();
    WindowCartoons cartoons(&images, clock);
    cartoons.setArea(&area);

    int ended = 0;
    CartoonRequest request;
    request.file = dir.filePath(QStringLiteral("walk.car"));
    request.start = QPoint(20, 20);
    request.end = QPoint(40, 20);
    request.frameDelay = 50;
    CartoonStart started = cartoons.play(request, [&ended] { ++ended; });
    ASSERT_TRUE(started.cartoon);
    EXPECT_EQ(started.error, 0);
    EXPECT_EQ(area.findChildren<QWidget*>().size(), 1);  // the overlay
    // Two frames, one cycle: steps of 10, three frames shown, the fourth
    // tick ends it.
    clock.advance(100);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ended, 0);
    clock.advance(50);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ended, 1);
    started.cartoon.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.findChildren<QWidget*>().isEmpty());

    // Closing the item ends a looping cartoon.
    request.loop = true;
    started = cartoons.play(request, [&ended] { ++ended; });
    clock.advance(1000);
    started.cartoon.reset();
    clock.advance(1000);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(ended, 1);

    // No frames, or no strip: the format error, nothing shown.
    for (const char* name : {"empty.car", "plain.png", "missing.car"}) {
        request.file = dir.filePath(QLatin1String(name));
        const CartoonStart failed = cartoons.play(request, [] {});
        EXPECT_FALSE(failed.cartoon) << name;
        EXPECT_EQ(failed.error, kCartoonFormatError) << name;
    }
}

}  // namespace
}  // namespace tavrin
