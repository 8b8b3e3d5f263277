/*
 * Shows the start's splash window and holds it for a minimum time. The constructor lays out the
 * image or text above a progress bar, centres the window on the primary screen and records when it
 * appeared. setProgress moves the bar. finish waits out the rest of kMinimumMs on the clock, shows
 * the full bar briefly and then hides the window.
 */
#include "window/splash_screen.h"

#include "hosts/publication_clock.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace tavrin {

SplashScreen::SplashScreen(const QImage& image, const QString& text, PublicationClock& clock, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), bar_(new QProgressBar(this)), clock_(clock)
{
    auto* layout = new QVBoxLayout(this);
    // A 3-pixel margin left, right and top; the bar panel below.
    layout->setContentsMargins(3, 3, 3, 3);
    auto* label = new QLabel(this);
    if (!image.isNull())
        label->setPixmap(QPixmap::fromImage(image));
    else
        label->setText(text);
    layout->addWidget(label);
    bar_->setRange(0, 110);
    bar_->setTextVisible(false);
    bar_->setMaximumHeight(16);
    layout->addWidget(bar_);
    setStyleSheet(QStringLiteral("SplashScreen { border: 1px solid palette(dark); }"));
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window is centred on the screen's available area, which leaves out space reserved by
        // panels and task bars.
        move(area.center() - rect().center());
    }
    show();
    // Processing events here paints the window before start-up work continues; the shown time is
    // taken only after this.
    QCoreApplication::processEvents();
    shownAt_ = clock_.nowMs();
}

void SplashScreen::setProgress(int value)
{
    bar_->setValue(qBound(0, value, 110));
    // User input stays queued, so clicks made during loading are not delivered while the bar
    // repaints.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int SplashScreen::progress() const
{
    return bar_->value();
}

void SplashScreen::finish()
{
    // A splash that is hidden, for example one already finished, returns at once.
    if (!isVisible())
        return;
    // Example: finished 400 ms after showing, it waits 1100 ms more. Finished after 2000 ms, left
    // is negative and nothing is waited.
    const qint64 left = kMinimumMs - (clock_.nowMs() - shownAt_);
    if (left > 0)
        clock_.wait(int(left));
    bar_->setValue(110);
    repaint();
    clock_.wait(kFullBarMs);
    hide();
}

}  // namespace tavrin
