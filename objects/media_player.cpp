/*
 * Implements a media player object made of a view panel, a paint box that shows video frames, an
 * optional control bar with play, pause and stop buttons and a track slider, and a media device
 * obtained from the engine's media service. The device and a position-polling timer are created
 * when the page is entered (or after load for the first page) and are released when the page is
 * left. openMedia resolves the file name and opens it. The play, pause, rewind and completion
 * handlers keep playing_, isOpen_ and the button states in step. The position goes into the
 * slider, which shares the variable binding, or, without a bar, straight into the bound variable.
 * Callbacks from the device, timer and bar hold a QPointer to the player and do nothing once it is
 * gone.
 */
#include "objects/media_player.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <climits>

#include "description/object_properties.h"
#include "hosts/media_host.h"
#include "hosts/publication_clock.h"
#include "imaging/image_cache.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/bound_variable.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "objects/text_support.h"
#include "objects/tool_bar.h"
#include "objects/track_bar.h"
#include "startup/container_library.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

namespace {

// The polling timer's interval in milliseconds, started only while playing.
constexpr int kPollMs = 100;
// acceptValue accepts PaintMode values from 0 to this number.
constexpr int kLastPaintMode = 6;
// In layout, kStretch fills the whole area, kStretchAspect scales the video to fit while keeping
// its proportions, and any other mode centres the video at its natural size.
constexpr int kStretch = 1, kStretchAspect = 2;

// The bar's buttons by identifier, with their images.
struct BarButton {
    int identifier;
    const char* image;
};
// The identifiers 1 to 3 index buttons_ as identifier - 1. button() and the click switch in
// buildControlBar rely on the same numbering.
constexpr BarButton kBarButtons[] = {
    {1, "MediaPlayerPlayBtn.png"},
    {2, "MediaPlayerPauseBtn.png"},
    {3, "MediaPlayerStopBtn.png"},
};
constexpr char kThumbImage[] = "MediaPlayerThumb.png";
constexpr char kTrackImage[] = "MediaPlayerTrack.png";

// The enabled-buttons bits.
constexpr int kPlayBit = 1, kPauseBit = 2, kStopBit = 4;

}  // namespace

// --- view panel and video box ----------------------------------------------------------

TTavrinViewPanel::TTavrinViewPanel(QWidget* parent, ObjectContext* context)
    : TTavrinObj(parent, context, ObjectType::Rectangle)
{
    // The panel draws no border: it has zero line width and the clear pen style.
    lockTransparency(false);
    setLineWidth(0);
    setLineStyle(int(TTavrinPenStyle::tvpsClear));
    endReading();
}

TTavrinPntBox::TTavrinPntBox(QWidget* parent) : QWidget(parent)
{
    // Qt skips erasing the background before painting, because paintBox covers the whole rect with
    // either the frame or the fill colour. Mouse events are not passed on to the parents.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoMousePropagation);
}

void TTavrinPntBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (onPaint)
        onPaint(painter);
}

void TTavrinPntBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A click counts only when the left button is released inside the box, so pressing and then
    // dragging out does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
        onClick();
}

void TTavrinPntBox::enterEvent(QEnterEvent*)
{
    if (onMouseEnter)
        onMouseEnter();
}

void TTavrinPntBox::leaveEvent(QEvent*)
{
    if (onMouseLeave)
        onMouseLeave();
}

// --- the player --------------------------------------------------------------------------

TTavrinMediaPlayer::TTavrinMediaPlayer(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
    lockTransparency(false);
    panel_ = new TTavrinViewPanel(this, context);  // owned by the player
    box_ = new TTavrinPntBox(panel_);
    box_->onPaint = [this](QPainter& p) { paintBox(p); };
    box_->onClick = [this] {
        if (this->context() && !this->context()->eventsSuspended())
            runObjectScript(text(P::ClickAction), event_kind::ObjectClick, script_mode::Deferred);
    };
    box_->onMouseEnter = [this] {
        // entered_ stops a repeated enter from running the script twice. It is set only when the
        // script is allowed to run.
        if (entered_ || !box_->isEnabled() || !this->context() || this->context()->eventsSuspended())
            return;
        entered_ = true;
        runObjectScript(text(P::EnterAction), event_kind::MouseEnter, script_mode::Immediate);
    };
    box_->onMouseLeave = [this] {
        // The exit script runs only after a recorded enter. entered_ is cleared even when the
        // script is then skipped.
        if (!entered_)
            return;
        entered_ = false;
        if (box_->isEnabled() && this->context() && !this->context()->eventsSuspended())
            runObjectScript(text(P::ExitAction), event_kind::MouseLeave, script_mode::Immediate);
    };
    panel_->show();
    box_->show();
    layout();
}

TTavrinMediaPlayer::~TTavrinMediaPlayer()
{
    // The device goes before the widgets its handlers reach.
    poll_.reset();
    if (device_) {
        device_->setCompletionHandler({});
        device_->setFrameHandler({});
        device_.reset();
    }
}

bool TTavrinMediaPlayer::acceptValue(QByteArrayView p, QVariant& v)
{
    if (p == P::PaintMode)
        return valueInRange(v, 0, kLastPaintMode);
    return true;
}

void TTavrinMediaPlayer::propertyApplied(QByteArrayView p)
{
    if (p == P::FileName) {
        // usesVariables_ lets a VariableChanged notice reopen the media only when the file name
        // contains a variable reference.
        usesVariables_ = text(P::FileName).contains(u'[');
        // The file is reopened at once only on an active page outside reading. Otherwise PageShown
        // opens it.
        if (pageActive_ && !reading())
            openMedia();
    } else if (p == P::VarName) {
        if (slider_)
            slider_->applyProperty(P::VarName, text(P::VarName));
    } else if (p == P::ShowControls) {
        if (value(P::ShowControls).toBool()) {
            // Without a device the bar is not built here; createDevice builds it when the page is
            // entered.
            if (device_ && !bar_)
                buildControlBar();
        } else {
            freeControlBar();
        }
        layout();
    } else if (p == P::PaintMode) {
        layout();
        update();
        box_->update();
    } else if (p == P::ClickAction) {
        // The hot-spot cursor shows only when a click action is set.
        if (!text(P::ClickAction).isEmpty() && context())
            box_->setCursor(context()->hotSpotCursor);
        else
            box_->unsetCursor();
    }
}

void TTavrinMediaPlayer::fillChanged()
{
    if (bar_) {
        bar_->setFillColor(fillColor());
        bar_->setFillPattern(fillPattern());
    }
    if (slider_)
        slider_->setFillColor(fillColor());
    panel_->setFillColor(fillColor());
    box_->update();
}

void TTavrinMediaPlayer::lineChanged()
{
    layout();
}

void TTavrinMediaPlayer::resizeEvent(QResizeEvent* event)
{
    TTavrinObj::resizeEvent(event);
    layout();
}

qint64 TTavrinMediaPlayer::mediaLength() const
{
    // While no media is open, the length is 0.
    return isOpen_ && device_ ? device_->length() : 0;
}

qint64 TTavrinMediaPlayer::mediaPosition() const
{
    return device_ ? device_->position() : 0;
}

ToolbarButton* TTavrinMediaPlayer::button(int identifier) const
{
    // Identifiers outside 1 to 3 give nullptr, and so do all three while there is no bar.
    return identifier >= 1 && identifier <= 3 ? buttons_[identifier - 1] : nullptr;
}

QRect TTavrinMediaPlayer::videoRect() const
{
    return box_->geometry();
}

void TTavrinMediaPlayer::setLastError(const QString& text)
{
    if (!context())
        return;
    // An empty text clears the last error instead of storing an empty one.
    if (text.isEmpty())
        context()->variables().clearLastErrorText();
    else
        context()->variables().setLastErrorText(text);
}

// --- page life -------------------------------------------------------------------------------

void TTavrinMediaPlayer::notice(ObjectNotice n, const QString& name)
{
    switch (n) {
    case ObjectNotice::AfterLoad:
        TTavrinObj::notice(n, name);
        // The first page is entered while the publication is made, without
        // the page-enter notice.
        if (!device_ && onCurrentPage(*this))
            pageEntered();
        // The slider gets the after-load notice too, since it is not a page object of its own.
        if (slider_)
            slider_->notice(n, name);
        return;
    case ObjectNotice::PageEnter: pageEntered(); return;
    case ObjectNotice::PageShown:
        // A shown page repaints media that is already open. Otherwise it opens the file, when one
        // is named.
        if (isOpen_)
            box_->update();
        else if (!text(P::FileName).isEmpty())
            openMedia();
        return;
    case ObjectNotice::PageLeave: pageLeft(); return;
    case ObjectNotice::VariableChanged:
        // This is a case-insensitive substring test. For example, FileName "[Clip].avi" matches
        // the variable "clip", and it would also match "cl".
        if (usesVariables_ && text(P::FileName).toUpper().contains(name.toUpper())) {
            openMedia();
            return;
        }
        // Seeking from the variable happens only while the media is open and not playing; while
        // playing, pollPosition writes the position itself.
        if (isOpen_ && !playing_ && isBoundTo(*this, name) && device_) {
            if (slider_) {
                slider_->notice(n, name);
                // The slider takes the notice first, so its track value follows the variable, and
                // then the device seeks there.
                device_->seek(slider_->trackValue());
            } else {
                int v = 0;
                // A value that is not a whole number seeks to position 0.
                if (!readWholeNumber(boundVariableValue(*this).trimmed(), &v))
                    v = 0;
                device_->seek(v);
            }
            box_->update();
        }
        return;
    default: TTavrinObj::notice(n, name); return;
    }
}

void TTavrinMediaPlayer::pageEntered()
{
    // The device is created once per page visit. pageActive_ then lets changes of FileName reopen
    // the file.
    if (!device_)
        createDevice();
    pageActive_ = true;
}

void TTavrinMediaPlayer::createDevice()
{
    if (!context())
        return;
    EngineServices& services = context()->interpreter().services();
    device_ = services.media->createDevice();
    if (!device_)
        return;
    // Each handler holds a QPointer, so a late callback after the player is destroyed does
    // nothing.
    QPointer<TTavrinMediaPlayer> self(this);
    device_->setCompletionHandler([self](MediaCompletion how) {
        if (self)
            self->completed(how);
    });
    device_->setFrameHandler([self](const QVariant& image) {
        if (!self)
            return;
        // The frame is only stored here; paintBox draws it only while media is open with video.
        self->frame_ = image.value<QImage>();
        self->box_->update();
    });
    poll_ = services.clock->createTimer([self] {
        if (self)
            self->pollPosition();
    });
    // Without a bar, the variable starts at position "0".
    if (value(P::ShowControls).toBool())
        buildControlBar();
    else
        assignBoundVariable(*this, QStringLiteral("0"));
    layout();
}

void TTavrinMediaPlayer::pageLeft()
{
    pageActive_ = false;
    // closeMedia uses the poll timer and the device, so it runs before both are released. false
    // means the box is not repainted.
    closeMedia(false);
    poll_.reset();
    if (device_) {
        device_->setCompletionHandler({});
        device_->setFrameHandler({});
        device_.reset();
    }
    freeControlBar();
    layout();
    // After leaving, the bound variable holds position 0.
    assignBoundVariable(*this, QStringLiteral("0"));
}

// --- the control bar ------------------------------------------------------------------------

void TTavrinMediaPlayer::buildControlBar()
{
    if (bar_ || !context())
        return;
    bar_ = new TTavrinToolBar(this, context());  // owned by the player
    bar_->setLineWidth(0);
    bar_->setFillColor(fillColor());
    bar_->setFillPattern(fillPattern());
    bar_->endReading();
    QPointer<TTavrinMediaPlayer> self(this);
    // The buttons call back through a QPointer, so clicks do nothing once the player is gone.
    const auto clicked = [self](int identifier) {
        if (!self)
            return;
        switch (identifier) {
        case 1: self->playMedia(true); break;
        case 2: self->pauseMedia(); break;
        case 3: self->stopPlayback(); break;
        default: break;
        }
    };
    for (const BarButton& b : kBarButtons)
        buttons_[b.identifier - 1] = bar_->addButton(b.identifier, QString::fromLatin1(b.image), false, clicked);
    // The bar height starts at the buttons' height plus 6, and is later raised to fit the slider
    // images.
    int h = bar_->buttonsHeight() + 6;

    slider_ = new TTavrinTrackBar(bar_, context(), ObjectType::TrackBar);
    slider_->setFillColor(fillColor());
    slider_->setLineWidth(0);
    slider_->applyProperty(P::VarName, text(P::VarName));
    slider_->onChange = [self] {
        if (self)
            self->sliderChanged();
    };
    ImageCache* images = context()->images();
    // Missing images leave heights of 20 and a slider limit of 100 pixels. A track image sets the
    // limit to its width.
    int t = 20, r = 20;
    sliderLimit_ = 100;
    if (images) {
        const ImageInfo thumb = images->imageInfo(QString::fromLatin1(kThumbImage));
        if (thumb.ok) {
            slider_->applyProperty(P::ThumbImageFile, QString::fromLatin1(kThumbImage));
            t = thumb.height + 4;
        }
        const ImageInfo track = images->imageInfo(QString::fromLatin1(kTrackImage));
        if (track.ok) {
            slider_->applyProperty(P::TrackImageFile, QString::fromLatin1(kTrackImage));
            r = track.height + 4;
            sliderLimit_ = track.width;
        }
    }
    // For example, buttons 24 high give h = 30, a thumb 16 high gives t = 20, and a track 10 high
    // and 200 wide gives r = 14 and a limit of 200. h stays 30 and the slider is 16 high.
    h = qMax(h, qMax(t, r));
    // The slider starts 4 pixels to the right of the last button.
    slider_->setGeometry(bar_->runningX() + 4, 0, sliderLimit_, qMax(t, r) - 4);
    slider_->endReading();
    // The slider and the buttons stay disabled until openMedia succeeds and updateButtons runs.
    slider_->setEnabledState(false);

    const bool lined = lineWidth() > 0;
    // The bar is one pixel higher when the player draws a line.
    bar_->resize(bar_->width(), lined ? h + 1 : h);
    // c is the vertical centre. With h = 30 and a line, c = 16, and a button 24 high moves to y =
    // 4.
    const int c = (lined ? 1 : 0) + h / 2;
    for (ToolbarButton* b : buttons_) {
        b->move(b->x(), c - b->height() / 2);
        b->setEnabledState(false);
    }
    slider_->move(slider_->x(), c - slider_->height() / 2);
    bar_->show();
}

void TTavrinMediaPlayer::freeControlBar()
{
    if (!bar_)
        return;
    // The slider and the buttons are children of the bar and are deleted with it, so their
    // pointers are cleared first.
    slider_ = nullptr;
    for (ToolbarButton*& b : buttons_)
        b = nullptr;
    delete bar_;
    bar_ = nullptr;
}

void TTavrinMediaPlayer::updateButtons()
{
    if (!bar_)
        return;
    // The mask works as follows: playing enables pause and stop, paused enables all three, open
    // but stopped enables only play, and closed enables none.
    int enabled = 0;
    if (isOpen_ && device_) {
        const MediaMode mode = device_->mode();
        if (playing_)
            enabled = kPauseBit | kStopBit;
        else if (mode == MediaMode::Paused)
            enabled = kPlayBit | kPauseBit | kStopBit;
        else
            enabled = kPlayBit;
    }
    const int bits[] = {kPlayBit, kPauseBit, kStopBit};
    for (int i = 0; i < 3; ++i)
        if (buttons_[i] && buttons_[i]->enabledState() != bool(enabled & bits[i])) {
            buttons_[i]->setEnabledState(enabled & bits[i]);
            buttons_[i]->update();
        }
}

// --- layout and painting ---------------------------------------------------------------------

void TTavrinMediaPlayer::layout()
{
    QRect client = clientRect();
    if (bar_) {
        const int barHeight = bar_->height();
        // The bar sits at the bottom of the client rect, and the video area shrinks by the bar's
        // height.
        bar_->setGeometry(client.left(), client.bottom() + 1 - barHeight, client.width(), barHeight);
        client.setBottom(client.bottom() - barHeight);
        if (slider_)
            slider_->resize(qMax(0, qMin(bar_->width() - slider_->x() - 4, sliderLimit_)), slider_->height());
    }
    panel_->setGeometry(client);
    const QSize area = client.size();
    QRect box(QPoint(0, 0), area);
    // Without open media that has video, the box fills the whole area.
    if (isOpen_ && device_ && hasVideoWindow_) {
        const int mode = value(P::PaintMode).toInt();
        if (mode != kStretch) {
            QSize natural = device_->videoSize();
            if (mode == kStretchAspect)
                natural = natural.scaled(area, Qt::KeepAspectRatio);
            // In a 400 by 300 area, a 320 by 240 video at its natural size sits at (40, 30). With
            // kStretchAspect it scales to 400 by 300 and sits at (0, 0).
            box = QRect(QPoint(area.width() / 2 - natural.width() / 2, area.height() / 2 - natural.height() / 2),
                        natural);
        }
    }
    box_->setGeometry(box);
}

void TTavrinMediaPlayer::paintBox(QPainter& painter)
{
    const QRect r = box_->rect();
    // Without a frame to show, the box is filled with the fill colour.
    if (isOpen_ && hasVideoWindow_ && !frame_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(r, frame_);
        return;
    }
    painter.fillRect(r, colourFromValue(fillColor()));
}

// --- the media operations -------------------------------------------------------------------

QString TTavrinMediaPlayer::resolvedFile(bool* diskOnly) const
{
    QString name = text(P::FileName).trimmed();
    if (!context())
        return name;
    VariableStore& store = context()->variables();
    // After substitution and the test-run mapping, a leading '!' marks disk only and is removed:
    // "!movie.mp4" becomes "movie.mp4" with diskOnly true.
    if (name.contains(u'['))
        name = substituteVariables(store, name, SubstitutionMode::Value);
    if (PublicationFiles* files = store.publicationFiles())
        name = files->mapTestRunName(name);
    *diskOnly = name.startsWith(u'!');
    if (*diskOnly)
        name.remove(0, 1);
    return name;
}

void TTavrinMediaPlayer::openMedia()
{
    if (!device_)
        return;
    // The box is repainted on close only when the file name is now empty.
    if (isOpen_)
        closeMedia(text(P::FileName).isEmpty());
    if (text(P::FileName).isEmpty())
        return;
    // The slider is hidden while the file opens and is shown again at the end.
    if (slider_)
        slider_->hide();
    bool diskOnly = false;
    const QString resolved = resolvedFile(&diskOnly);
    ContainerLibrary* library = context() && context()->window() ? context()->window()->library() : nullptr;
    QString path;
    // The container library is tried first unless diskOnly is set. When it is not found, the
    // resolver's path, or without a library the name itself, is used if it is an existing file.
    if (library && !diskOnly) {
        const ObtainResult obtained = library->obtainFile(resolved);
        if (obtained.code != obtain_code::NotFound)
            path = obtained.path;
    }
    if (path.isEmpty() && !resolved.isEmpty()) {
        const QString onDisk = library ? library->resolver().resolve(resolved) : resolved;
        if (QFileInfo(onDisk).isFile())
            path = onDisk;
    }
    // The previous frame and video flag are dropped before any attempt, so a failure shows only
    // the fill.
    frame_ = QImage();
    hasVideoWindow_ = false;
    if (path.isEmpty()) {
        if (slider_)
            slider_->setEnabledState(false);
        if (!resolved.isEmpty())
            setLastError(QStringLiteral("File not found!"));
    } else {
        QPointer<TTavrinMediaPlayer> self(this);
        // The raw pointer is kept so the check after open can tell whether device_ was released or
        // replaced meanwhile.
        MediaDevice* opening = device_.get();
        const bool opened = opening->open(path);
        // Scripts ran while the file opened: the page may have been left.
        if (!self || device_.get() != opening)
            return;
        if (!opened) {
            // The device's own reason: a missing decoder, no sound output ...
            const QString error = device_->errorText();
            setLastError(error.isEmpty() ? QStringLiteral("Unknown error code") : error);
        } else {
            isOpen_ = true;
            const QSize natural = device_->hasVideo() ? device_->videoSize() : QSize();
            hasVideoWindow_ = natural.width() > 0 && natural.height() > 0;
            layout();
            if (slider_) {
                slider_->setEnabledState(true);
                // The slider takes an int, so the length is clamped: a length of 0 gives a maximum
                // of 1, and anything beyond INT_MAX is capped.
                slider_->applyProperty(P::Maximum, int(std::clamp<qint64>(device_->length(), 1, INT_MAX)));
                slider_->setTrackValue(int(std::min<qint64>(device_->position(), INT_MAX)));
                slider_->repaint();
            } else {
                assignBoundVariable(*this, QString::number(device_->position()));
            }
            setLastError(QString());
        }
    }
    layout();
    if (slider_)
        slider_->show();
    updateButtons();
    box_->update();
}

void TTavrinMediaPlayer::closeMedia(bool clear)
{
    // This does nothing when no media is open, so pageLeft and openMedia can call it freely.
    if (!isOpen_)
        return;
    isOpen_ = false;
    if (slider_) {
        slider_->setEnabledState(false);
        slider_->update();
    }
    if (poll_)
        poll_->stop();
    if (device_) {
        if (playing_)
            device_->stop();
        playing_ = false;
        device_->close();
    }
    // playing_ is cleared even without a device.
    playing_ = false;
    hasVideoWindow_ = false;
    frame_ = QImage();
    updateButtons();
    if (clear)
        box_->update();
}

void TTavrinMediaPlayer::playMedia(bool runScript)
{
    if (!isOpen_ || !device_)
        return;
    // playing_ is set before the call and reset if play fails.
    playing_ = true;
    if (!device_->play()) {
        playing_ = false;
        const QString error = device_->errorText();
        if (!error.isEmpty())
            setLastError(error);  // reported, not swallowed
    } else if (poll_) {
        // Position polling starts only when play succeeds.
        poll_->start(kPollMs);
    }
    updateButtons();
    if (runScript && context() && !context()->eventsSuspended())
        runObjectScript(text(P::PlayAction), event_kind::MediaPlay, script_mode::Deferred);
}

void TTavrinMediaPlayer::pauseMedia()
{
    if (!isOpen_ || !device_)
        return;
    // Pause works as a toggle: Playing pauses, Paused resumes without the play script, and any
    // other mode does nothing.
    const MediaMode mode = device_->mode();
    if (mode == MediaMode::Playing) {
        device_->pause();
        if (poll_)
            poll_->stop();
        playing_ = false;
        updateButtons();
    } else if (mode == MediaMode::Paused) {
        playMedia(false);
    }
}

void TTavrinMediaPlayer::rewindMedia()
{
    if (!isOpen_ || !device_)
        return;
    if (poll_)
        poll_->stop();
    // A rewind stops and seeks to 0, then sets the shown position to 0 in the slider or in the
    // bound variable.
    device_->stop();
    device_->seek(0);
    playing_ = false;
    if (slider_)
        slider_->setTrackValue(0);
    else
        assignBoundVariable(*this, QStringLiteral("0"));
    updateButtons();
    box_->update();
}

void TTavrinMediaPlayer::stopPlayback()
{
    if (!isOpen_)
        return;
    // The stop button is a rewind followed by the cancel script. It does nothing when no media is
    // open.
    rewindMedia();
    if (context() && !context()->eventsSuspended())
        runObjectScript(text(P::CancelAction), event_kind::MediaCancel, script_mode::Deferred);
}

void TTavrinMediaPlayer::completed(MediaCompletion how)
{
    if (!device_)
        return;
    const MediaMode mode = device_->mode();
    // A successful completion while stopped or playing either loops, restarting without the play
    // script, or rewinds and runs the done script. Other completions besides Failure are ignored.
    if (how == MediaCompletion::Successful && (mode == MediaMode::Stopped || mode == MediaMode::Playing)) {
        if (value(P::Loop).toBool()) {
            device_->seek(0);
            playMedia(false);
        } else {
            rewindMedia();
            if (context() && !context()->eventsSuspended())
                runObjectScript(text(P::DoneAction), event_kind::MediaFinished, script_mode::Deferred);
        }
    } else if (how == MediaCompletion::Failure) {
        // A failure stops playing and polling but leaves the media open.
        playing_ = false;
        if (poll_)
            poll_->stop();
        updateButtons();
        const QString error = device_->errorText();
        if (!error.isEmpty())
            setLastError(error);
    }
}

void TTavrinMediaPlayer::pollPosition()
{
    // Without a device the position is 0. For the slider it is capped at INT_MAX.
    const qint64 position = device_ ? device_->position() : 0;
    if (slider_)
        slider_->setTrackValue(int(std::min<qint64>(position, INT_MAX)));
    else
        assignBoundVariable(*this, QString::number(position));
}

void TTavrinMediaPlayer::sliderChanged()
{
    if (!slider_)
        return;
    // Moving the slider seeks only while the media is open and not playing. The variable is
    // assigned either way.
    if (isOpen_ && !playing_ && device_) {
        device_->seek(slider_->trackValue());
        box_->update();
    }
    assignBoundVariable(*this, QString::number(slider_->trackValue()));
}

}  // namespace tavrin
