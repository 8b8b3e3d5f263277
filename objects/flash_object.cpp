/*
 * Drives a movie control for one page object. The control is made when the page is entered, or at
 * load when the object is on the page already shown, and it is dropped when the page is left. A
 * movie is loaded from FileName after variable substitution, either from the publication's library
 * or from disk. Play, pause and stop keep paused_ and looping_ beside the control, and a clock
 * timer polls every kPollMs while playing so that watchEnd can loop, rewind or run the done script
 * once the control stops. The callbacks capture a QPointer and are cleared before the control is
 * released.
 */
#include "objects/flash_object.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include "description/object_properties.h"
#include "hosts/movie_host.h"
#include "hosts/publication_clock.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "objects/object_painting.h"
#include "objects/object_window.h"
#include "objects/text_support.h"
#include "platform/file_errors.h"
#include "startup/container_library.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"

namespace tavrin {

namespace P = property;

namespace {

// Interval of the end-of-play poll in milliseconds; every start of poll_ uses it.
constexpr int kPollMs = 100;
// readyState ignores every other state; only this one runs the LoadedAction script.
constexpr int kReadyComplete = 4;

// The error text setMovieVariable returns when a control exists but no movie is open.
QString noMovieText()
{
    return QStringLiteral("No Flash movie is open.");
}

}  // namespace

TTavrinFlash::TTavrinFlash(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinObj(parent, context, objType)
{
}

TTavrinFlash::~TTavrinFlash()
{
    // The control's handlers reach this object: they go first.
    poll_.reset();
    // Clearing the callbacks before the reset means any call the control makes while it is
    // destroyed finds no handler.
    if (control_) {
        control_->onFSCommand = nullptr;
        control_->onReadyState = nullptr;
        control_.reset();
    }
}

MovieHost& TTavrinFlash::host() const
{
    // Assumes the services hold a movie host; createMovieControl checks context() before calling
    // this.
    return *context()->interpreter().services().movies;
}

bool TTavrinFlash::acceptValue(QByteArrayView p, QVariant& v)
{
    // The stored value is the inverse of the description's, so a description value of true is
    // stored as false and fsCommand then ignores every command.
    if (p == P::AllowScriptAccess)
        v = !v.toBool();  // the key says enhanced security
    // Every value is accepted; only this one property is altered.
    return true;
}

void TTavrinFlash::propertyApplied(QByteArrayView p)
{
    if (p == P::FileName) {
        // A '[' marks a variable reference, the same test movieLoad uses; VariableChanged only
        // reloads when this is set.
        usesVariables_ = text(P::FileName).contains(u'[');
        // While reading, or before the page is entered, the new name is only stored; PageShown
        // loads it later.
        if (pageActive_ && !reading())
            movieLoad();
    } else if (p == P::ScaleMode || p == P::UseBackgroundColor || p == P::AllowContextMenu) {
        // These only change MovieSettings, which applySettings pushes to an existing control.
        applySettings();
    }
}

int TTavrinFlash::frameCount() const
{
    // Without an open movie the count is 0, whatever the control would report.
    if (!isOpen_ || !control_)
        return 0;
    return control_->totalFrames().value.toInt();
}

bool TTavrinFlash::watching() const
{
    // True only while the end-of-play poll runs, that is from a play until its end, a pause or a
    // stop.
    return poll_ && poll_->isActive();
}

// --- page life --------------------------------------------------------------------------

void TTavrinFlash::notice(ObjectNotice n, const QString& name)
{
    switch (n) {
    case ObjectNotice::AfterLoad:
        TTavrinObj::notice(n, name);
        // The first page is entered while the publication is made, without
        // the page-enter notice.
        if (!control_ && onCurrentPage(*this)) {
            createMovieControl();
            pageActive_ = true;
        }
        return;
    case ObjectNotice::PageEnter:
        // AfterLoad may already have made the control, so entering the page does not make a second
        // one.
        if (!control_)
            createMovieControl();
        pageActive_ = true;
        return;
    case ObjectNotice::PageShown:
        // Loading waits until the page is shown; a movie already open, for example after a
        // FileName change on the entered page, is not loaded again.
        if (!isOpen_ && !text(P::FileName).isEmpty())
            movieLoad();
        return;
    case ObjectNotice::PageLeave:
        // Cleared first so a FileName change while the page is away only stores the name.
        pageActive_ = false;
        // movieClose drops the control, so the next PageEnter creates a fresh one.
        if (control_)
            movieClose();
        return;
    case ObjectNotice::VariableChanged:
        // A case-insensitive substring test: with FileName "[Movie].swf" a change to the variable
        // movie reloads, while any other variable falls through to the base notice.
        if (usesVariables_ && text(P::FileName).toUpper().contains(name.toUpper())) {
            movieLoad();
            return;
        }
        TTavrinObj::notice(n, name);
        return;
    default: TTavrinObj::notice(n, name); return;
    }
}

void TTavrinFlash::createMovieControl()
{
    // Returns when a control exists, so AfterLoad and PageEnter never make two.
    if (control_ || !context())
        return;
    MovieHost& movies = host();
    // With no usable player the requirement message is drawn; update() is only asked for when
    // unavailable_ first turns true.
    if (!movies.available()) {
        if (!unavailable_) {
            unavailable_ = true;
            update();
        }
        return;
    }
    unavailable_ = false;
    // createControl may still return null; that also shows the requirement message.
    control_ = movies.createControl(this);
    if (!control_) {
        unavailable_ = true;
        update();
        return;
    }
    // The handlers hold a QPointer rather than this, so a callback arriving after the object is
    // gone does nothing.
    QPointer<TTavrinFlash> self(this);
    control_->onFSCommand = [self](const QString& command, const QString& arguments) {
        if (self)
            self->fsCommand(command, arguments);
    };
    control_->onReadyState = [self](int state) {
        if (self)
            self->readyState(state);
    };
    // Settings and geometry are pushed before any movie is loaded; the poll timer is made here but
    // only started by moviePlay.
    applySettings();
    fitControl();
    poll_ = context()->interpreter().services().clock->createTimer([self] {
        if (self)
            self->watchEnd();
    });
}

void TTavrinFlash::movieClose()
{
    // Every play state is reset, so isOpen(), paused(), looping() and ownMovie() all read false
    // once the control is gone.
    isOpen_ = false;
    ownMovie_ = false;
    // The poll timer is released with the control; createMovieControl makes a new one.
    poll_.reset();
    if (control_) {
        control_->onFSCommand = nullptr;
        control_->onReadyState = nullptr;
        control_.reset();
    }
    paused_ = false;
    looping_ = false;
    update();
}

void TTavrinFlash::refreshMovie()
{
    // The order matters: movieLoad returns at once without a control, so the new control must
    // exist before it runs.
    movieClose();
    createMovieControl();
    movieLoad();
}

void TTavrinFlash::fitControl()
{
    // Both lineChanged and resizeEvent come here, so border and size changes both refit the
    // control to clientRect().
    if (control_)
        control_->setGeometry(clientRect());
}

void TTavrinFlash::applySettings()
{
    if (!control_)
        return;
    MovieSettings settings;
    settings.scaleMode = value(P::ScaleMode).toInt();
    settings.contextMenu = value(P::AllowContextMenu).toBool();
    if (value(P::UseBackgroundColor).toBool()) {
        // The object's colour is 0x00BBGGRR; the player takes 0xRRGGBB.
        const QColor c = colourFromValue(fillColor());
        // For example, pure red is 0x000000FF in the object's order and becomes 0xFF0000 here;
        // without UseBackgroundColor the setting keeps its default.
        settings.backgroundColour = (c.red() << 16) | (c.green() << 8) | c.blue();
    }
    control_->apply(settings);
}

void TTavrinFlash::fillChanged()
{
    // A fill change is only pushed when the movie shows the object's colour.
    if (value(P::UseBackgroundColor).toBool())
        applySettings();
}

void TTavrinFlash::lineChanged()
{
    // During reading the control is not refitted here; resizeEvent still refits it.
    if (!reading())
        fitControl();
}

void TTavrinFlash::resizeEvent(QResizeEvent* event)
{
    TTavrinObj::resizeEvent(event);
    fitControl();
}

void TTavrinFlash::drawShape(QPainter& painter, const ShapeStyle& style)
{
    TTavrinObj::drawShape(painter, style);
    // The message is drawn over the shape only when no control could be made.
    if (unavailable_)
        drawRequirementMessage(painter, QStringLiteral("Requires Flash Player"));
}

// --- loading ----------------------------------------------------------------------------

void TTavrinFlash::movieLoad()
{
    if (!control_ || !context())
        return;
    // Anything playing is stopped and the poll halted first, so a failed load leaves nothing
    // running and every state false.
    if (isOpen_ && control_->playing())
        control_->stop();
    if (poll_)
        poll_->stop();
    paused_ = false;
    looping_ = false;
    isOpen_ = false;
    ownMovie_ = false;
    // An empty FileName leaves the control with no movie open.
    if (text(P::FileName).isEmpty())
        return;
    EngineServices& services = context()->interpreter().services();
    BusyScope busy(&*services.busy);
    VariableStore& store = context()->variables();
    QString name = text(P::FileName).trimmed();
    // Only names with a '[' go through substitution, the same test propertyApplied uses for
    // usesVariables_.
    if (name.contains(u'['))
        name = substituteVariables(store, name, SubstitutionMode::Value);
    if (PublicationFiles* files = store.publicationFiles())
        name = files->mapTestRunName(name);
    // A leading '!' forces the disk path: "!intro.swf" skips the library and resolves "intro.swf"
    // instead.
    const bool diskOnly = name.startsWith(u'!');
    if (diskOnly)
        name.remove(0, 1);
    // resolved_ keeps the name after substitution and the '!' removal, even when the load then
    // fails.
    resolved_ = name;
    if (name.isEmpty())
        return;

    ContainerLibrary* library = context()->window() ? context()->window()->library() : nullptr;
    QString path, base;
    bool own = false;
    // A library member is obtained as a file and counts as the publication's own movie, which lets
    // "tavrin" FSCommands run scripts.
    if (library && !diskOnly && library->findMember(name)) {
        const ObtainResult obtained = library->obtainFile(name);
        // A NotFound code or an empty path both fail; without an error code of its own the read
        // error is reported.
        if (obtained.code == obtain_code::NotFound || obtained.path.isEmpty()) {
            showLoadError(fileErrorText(obtained.errorCode() ? obtained.errorCode() : file_error::ReadError));
            return;
        }
        path = obtained.path;
        own = true;
        const QString folder = library->publicationFolder();
        // The publication folder becomes the base only when it is absolute; otherwise base stays
        // empty.
        if (!folder.isEmpty() && QFileInfo(folder).isAbsolute())
            base = folder;
    } else {
        // Outside the library the name goes through the library's resolver when there is one,
        // otherwise it is used as it stands, and it must name an existing file.
        path = library ? library->resolver().resolve(name) : name;
        if (!QFileInfo(path).isFile()) {
            showLoadError(fileErrorText(file_error::FileNotFound));
            return;
        }
    }

    QPointer<TTavrinFlash> self(this);
    // The raw pointer is compared after the load to see whether the control was replaced or
    // released while scripts ran.
    MovieControl* loading = control_.get();
    QString error;
    const bool loaded = loading->load(path, base, &error);
    // Scripts may have run meanwhile: the page may have been left.
    if (!self || control_.get() != loading)
        return;
    if (!loaded) {
        showLoadError(error.isEmpty() ? QStringLiteral("The Flash movie could not be loaded.") : error);
        return;
    }
    ownMovie_ = own;
    // Stopped and set to frame 0 so a loaded movie does not start by itself; only AutoStart plays
    // it.
    control_->stop();
    // Unless the movie's own loop setting is wanted, looping is left to looping_ and watchEnd.
    if (!value(P::UseFlashLoopSettings).toBool())
        control_->setLoop(false);
    control_->gotoFrame(0);
    isOpen_ = true;
    // Loop decides whether watchEnd restarts the movie at its end.
    if (value(P::AutoStart).toBool())
        moviePlay(value(P::Loop).toBool());
}

void TTavrinFlash::showLoadError(const QString& message)
{
    if (!context())
        return;
    // Shown at once, as the movie control reported it; the movie stays closed.
    const DialogServices& dialogs = *context()->interpreter().services().dialogs;
    dialogs.exceptionReport(message);
}

void TTavrinFlash::setLastError(const QString& text)
{
    // An empty text leaves the last error text as it was.
    if (!context() || text.isEmpty())
        return;
    context()->variables().setLastErrorText(text);
}

// --- playing ----------------------------------------------------------------------------

void TTavrinFlash::moviePlay(bool loop)
{
    // Without an open movie nothing happens and the flags keep their values.
    if (!control_ || !isOpen_)
        return;
    looping_ = loop;
    paused_ = false;
    control_->play();
    // Starting the poll here lets watchEnd see the end of play within about kPollMs.
    if (poll_)
        poll_->start(kPollMs);
}

void TTavrinFlash::watchEnd()
{
    // Nothing to do while the movie still plays.
    if (!control_ || control_->playing())
        return;
    poll_->stop();
    // A looping movie is always rewound before it plays again, whether AutoRewind is set or not.
    if (value(P::AutoRewind).toBool() || looping_)
        control_->rewind();
    if (looping_) {
        control_->play();
        poll_->start(kPollMs);
    } else if (context() && !context()->eventsSuspended()) {
        runObjectScript(text(P::DoneAction), event_kind::MediaFinished, script_mode::Deferred);
    }
}

void TTavrinFlash::moviePause()
{
    if (!control_)
        return;
    // Pause toggles: a playing movie stops and is marked paused, and a paused one plays again with
    // the poll resumed. A movie stopped by movieStop has paused_ false, so it is not restarted.
    if (control_->playing()) {
        if (poll_)
            poll_->stop();
        control_->stop();
        paused_ = true;
    } else if (paused_) {
        paused_ = false;
        control_->play();
        if (poll_)
            poll_->start(kPollMs);
    }
}

void TTavrinFlash::movieStop()
{
    if (!control_)
        return;
    if (poll_)
        poll_->stop();
    looping_ = false;
    paused_ = false;
    // Only a movie that was playing runs CancelAction; stopping a stopped movie runs no script.
    const bool wasPlaying = control_->playing();
    if (wasPlaying)
        control_->stop();
    // AutoRewind rewinds whether or not the movie was playing.
    if (value(P::AutoRewind).toBool())
        control_->rewind();
    if (wasPlaying && context() && !context()->eventsSuspended())
        runObjectScript(text(P::CancelAction), event_kind::MediaCancel, script_mode::Deferred);
}

MovieResult TTavrinFlash::movieRewind()
{
    // Without a control the default MovieResult is returned; the next few actions do the same.
    if (!control_)
        return {};
    return control_->rewind();
}

MovieResult TTavrinFlash::movieForward()
{
    if (!control_)
        return {};
    return control_->forward();
}

MovieResult TTavrinFlash::movieBack()
{
    if (!control_)
        return {};
    return control_->back();
}

MovieResult TTavrinFlash::movieGotoFrame(int frame)
{
    if (!control_)
        return {};
    return control_->gotoFrame(frame);
}

MovieResult TTavrinFlash::movieVariable(const QString& name)
{
    // Reading a variable needs an open movie; the default result is returned otherwise.
    if (!control_ || !isOpen_)
        return {};
    return control_->getVariable(name);
}

MovieResult TTavrinFlash::setMovieVariable(const QString& name, const QString& value)
{
    if (!control_)
        return {};
    // Unlike movieVariable, a control without an open movie yields a result carrying noMovieText
    // rather than a default one.
    if (!isOpen_)
        return {QString(), noMovieText()};
    return control_->setVariable(name, value);
}

// --- the movie's events -----------------------------------------------------------------

void TTavrinFlash::readyState(int state)
{
    // Only the complete state runs LoadedAction, and only while events are not suspended.
    if (state != kReadyComplete || !context() || context()->eventsSuspended())
        return;
    runObjectScript(text(P::LoadedAction), event_kind::FlashLoaded, script_mode::Deferred);
}

void TTavrinFlash::fsCommand(const QString& command, const QString& arguments)
{
    // Nothing runs when script access is off or the context is closing.
    if (!value(P::AllowScriptAccess).toBool() || !context() || context()->closing())
        return;
    // The command name is matched without case, so "TAVRIN" and "Tavrin" also run their arguments.
    if (command.compare(QLatin1String("tavrin"), Qt::CaseInsensitive) == 0) {
        // A movie from outside the publication does not run scripts of its
        // own choosing.
        if (!ownMovie_)
            return;
        runObjectScript(arguments, event_kind::FlashCommand, script_mode::Deferred);
        return;
    }
    Interpreter& interpreter = context()->interpreter();
    // For an object named Intro the label is Intro_FSCommand, and the variables Intro.fsCommand
    // and Intro.fsArgs receive the command and its arguments.
    const QString label = name() + QStringLiteral("_FSCommand");
    // A label that findLabel reports as 0 is taken as absent, and the variables are then not set.
    if (interpreter.cache().get(interpreter.host().subroutineText())->findLabel(label) == 0)
        return;  // no such subroutine: ignored
    VariableStore& store = context()->variables();
    store.assignVariable(name() + QStringLiteral(".fsCommand"), command);
    store.assignVariable(name() + QStringLiteral(".fsArgs"), arguments);
    // The subroutine runs after the control's event has returned.
    QPointer<TTavrinFlash> self(this);
    // The queued lambda checks the object and the closing state again, since either may change
    // before it runs.
    QMetaObject::invokeMethod(
        this,
        [self, label] {
            if (!self || !self->context() || self->context()->closing())
                return;
            Interpreter& runner = self->context()->interpreter();
            runner.guarded([&] { runner.runSubroutine(label, run_flag::RunNow); });
        },
        Qt::QueuedConnection);
}

}  // namespace tavrin
