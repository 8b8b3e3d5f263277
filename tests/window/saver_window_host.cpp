// The screen-saver front-end's side of the X11 tests: makes a window, starts
// the screen saver in it (the window's id in place of the argument WINDOW,
// or in XSCREENSAVER_WINDOW with --env), waits until the window shows the
// expected colours, then destroys the window and expects the screen saver
// to end with it.
//   saver_window_host [--env] CENTER CORNER PROGRAM ARGS...
// CENTER and CORNER are #rrggbb (or "-" for no check) at the window's centre
// and 5 pixels in from its top left corner.
//   saver_window_host --png FILE #rrggbb   writes a 16x16 image of that colour
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "saver_window_host: %s\n", qPrintable(why));
    return 1;
}

bool near(QRgb a, const QColor& b)
{
    return qAbs(qRed(a) - b.red()) < 8 && qAbs(qGreen(a) - b.green()) < 8 && qAbs(qBlue(a) - b.blue()) < 8;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--png") && args.size() == 3) {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(QColor(args[2]));
        return image.save(args[1]) ? 0 : fail(QStringLiteral("cannot write ") + args[1]);
    }
    const bool env = args.value(0) == QLatin1String("--env");
    if (env)
        args.removeFirst();
    if (args.size() < 3)
        return fail(QStringLiteral("usage: [--env] CENTER CORNER PROGRAM ARGS..."));
    const QString center = args.takeFirst();
    const QString corner = args.takeFirst();
    const QString program = args.takeFirst();

    auto owned = std::make_unique<QWidget>();
    QWidget& host = *owned;
    host.setWindowTitle(QStringLiteral("front-end"));
    host.setStyleSheet(QStringLiteral("background: #808080"));
    host.resize(240, 180);
    host.show();
    QElapsedTimer t;
    t.start();
    while (!host.windowHandle()->isExposed() && t.elapsed() < 5000)
        app.processEvents(QEventLoop::AllEvents, 20);
    const QString id = QString::number(host.winId());
    for (QString& a : args)
        if (a == QLatin1String("WINDOW"))
            a = id;

    QProcess saver;
    saver.setProcessChannelMode(QProcess::ForwardedChannels);
    if (env) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("XSCREENSAVER_WINDOW"), QStringLiteral("0x") + QString::number(host.winId(), 16));
        saver.setProcessEnvironment(e);
    }
    saver.start(program, args);
    if (!saver.waitForStarted(5000))
        return fail(QStringLiteral("cannot start ") + program);

    // The screen saver draws inside the window: the colours show there.
    const QPoint middle(120, 90), inCorner(5, 5);
    QImage shot;
    bool shown = false;
    t.restart();
    while (!shown && t.elapsed() < 15000) {
        app.processEvents(QEventLoop::AllEvents, 50);
        if (saver.state() == QProcess::NotRunning)
            return fail(QStringLiteral("the screen saver ended before it drew (exit %1)").arg(saver.exitCode()));
        shot = host.screen()->grabWindow(host.winId()).toImage();
        shown = !shot.isNull() && (center == QLatin1String("-") || near(shot.pixel(middle), QColor(center))) &&
            (corner == QLatin1String("-") || near(shot.pixel(inCorner), QColor(corner)));
    }
    if (!shown)
        return fail(QStringLiteral("the window shows %1 in the middle and %2 in the corner, not %3 and %4")
                        .arg(shot.isNull() ? QStringLiteral("nothing") : QColor(shot.pixel(middle)).name(),
                             shot.isNull() ? QStringLiteral("nothing") : QColor(shot.pixel(inCorner)).name(),
                             center, corner));

    // The front-end is done with its window: the screen saver ends.
    // An event loop that waits sends the window's destruction to the X
    // server (Qt flushes its requests before it blocks).
    owned.reset();
    QEventLoop waiting;
    QObject::connect(&saver, &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(10000, &waiting, &QEventLoop::quit);
    if (saver.state() != QProcess::NotRunning)
        waiting.exec();
    if (saver.state() != QProcess::NotRunning) {
        saver.kill();
        saver.waitForFinished();
        return fail(QStringLiteral("the screen saver did not end with its window"));
    }
    if (saver.exitStatus() != QProcess::NormalExit || saver.exitCode() != 0)
        return fail(QStringLiteral("the screen saver ended with exit %1").arg(saver.exitCode()));
    std::printf("saver_window_host: %s %s drew %s/%s and ended with the window\n", qPrintable(program),
                qPrintable(args.join(u' ')), qPrintable(center), qPrintable(corner));
    return 0;
}
