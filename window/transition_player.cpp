/*
 * Runs a transition on a widget. playTransition builds a 32-bit image of the area from the old
 * picture, or from black when there is none. It passes startTransition a request in area
 * coordinates and then loops over the frames. Each frame is copied into a TransitionOverlay laid
 * over the area, with a pause on the clock after it. The overlay is deleted before the host
 * repaints the area, so the widgets below are what show the final picture.
 */
#include "window/transition_player.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "hosts/publication_clock.h"
#include "window/transition_effects.h"

namespace tavrin {

namespace {

// Covers the area while the frames play; it takes no input.
class TransitionOverlay final : public QWidget {
public:
    TransitionOverlay(QWidget* parent, const QImage& frame) : QWidget(parent), frame_(frame)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setFrame(const QImage& frame) { frame_ = frame; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

private:
    QImage frame_;
};

}  // namespace

bool effectAnimates(const QString& effect)
{
    const QString name = effect.trimmed();
    return !name.isEmpty() && name.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0;
}

void playTransition(QWidget& host, QRect area, const TransitionPlay& play, EffectLibrary& plugins,
                    RandomSource& random, PublicationClock& clock)
{
    // An empty area or a null new picture plays nothing and never touches the clock.
    if (area.isEmpty() || play.newImage.isNull())
        return;
    // The frames are made in an image of the area's size.
    QImage screen = play.oldImage.isNull() ? QImage(area.size(), QImage::Format_RGB32)
                                           : play.oldImage.convertToFormat(QImage::Format_RGB32);
    if (play.oldImage.isNull())
        screen.fill(Qt::black);
    // An old picture of another size is stretched to the area, because the effects paint inside
    // request.rect of this image.
    if (screen.size() != area.size())
        screen = screen.scaled(area.size());

    TransitionRequest request;
    request.effect = play.effect;
    request.speedText = play.speedText;
    request.direction = play.direction;
    // The rectangle starts at the origin because the screen image is exactly the area's size; the
    // overlay sits at `area`, so frame pixel (0,0) lands on the area's top-left corner.
    request.rect = QRect(QPoint(0, 0), area.size());
    request.newImage = play.newImage;
    request.oldImage = screen;
    request.clip = play.clip;
    auto frames = startTransition(request, plugins, random);

    QPointer<TransitionOverlay> overlay;
    // A hidden host gets no overlay, but the loop below still makes every frame and pauses, so the
    // clock advances the same way.
    const bool shown = host.isVisible();
    if (shown) {
        overlay = new TransitionOverlay(&host, screen);
        overlay->setGeometry(area);
        overlay->raise();
        overlay->show();
    }
    while (const auto pause = frames->next(screen)) {
        if (overlay) {
            overlay->setFrame(screen);
            overlay->repaint();
        }
        clock.pause(*pause);
    }
    // Through QPointer: if the overlay was already destroyed, for instance together with the host,
    // data() is null and the delete does nothing.
    delete overlay.data();
    if (shown)
        host.repaint(area);
}

}  // namespace tavrin
