#include "drive/drive_session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <cstdio>
#include <optional>

#include "actions/action_families.h"
#include "actions/registry_store.h"
#include "app/command_line.h"
#include "app/runtime.h"
#include "dialogs/access_keys.h"
#include "platform/key_text.h"
#include "drive/scripted_dialogs.h"
#include "drive/scripted_popups.h"
#include "dialogs/qt_popup_host.h"
#include "drive/scripted_windows.h"
#include "drive/transcript.h"
#include "language/action_request.h"
#include "language/interpreter.h"
#include "network/qt_network_host.h"
#include "objects/object_layer.h"
#include "objects/tavrin_obj.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/dialog_setup.h"
#include "window/page_list.h"
#include "hosts/clock_media.h"
#include "hosts/pending_work.h"
#include "hosts/publication_clock.h"
#include "media/qt_media_host.h"
#include "window/work_form.h"

namespace tavrin::drive {

namespace {

// The scripted pop-ups hung on the main window's dialogs for one run. Made
// after the runtime and so destroyed before it: the window, its dialogs and
// its floating-window host outlive the scripted pop-ups that refer to them,
// and they are unhooked before they go.
class PopupHook {
public:
    PopupHook(DialogSetup& setup, PopupScenario& scenario, Transcript& transcript, ScriptedDialogs& dialogs,
              PublicationClock& clock)
        : setup_(setup), popups_(transcript, dialogs, clock, setup.popups())
    {
        popups_.setScenario(&scenario);
        setup_.setPopupHost(&popups_);
    }
    ~PopupHook() { setup_.setPopupHost(nullptr); }
    PopupHook(const PopupHook&) = delete;
    PopupHook& operator=(const PopupHook&) = delete;

private:
    DialogSetup& setup_;
    ScriptedPopups popups_;
};

}  // namespace

DriveSession::DriveSession(Transcript& transcript, std::vector<ScenarioCommand> commands, bool display)
    : transcript_(transcript), commands_(std::move(commands)), display_(display)
{}

DriveSession::~DriveSession()
{
    qApp->removeEventFilter(this);
}

bool DriveSession::eventFilter(QObject* watched, QEvent* event)
{
    // Posted work: action requests and queued calls. Paint and timer events
    // of the widgets themselves do not keep the publication busy.
    if (event->type() == ActionRequestEvent::eventType() || event->type() == QEvent::MetaCall)
        ++activity_;
    return QObject::eventFilter(watched, event);
}

int DriveSession::run(const QString& container, const QStringList& args)
{
    // The publication sees the command line the player would give it.
    QStringList playerArguments{QStringLiteral("DIVava5"), QStringLiteral("/R"), container};
    playerArguments += args;
    const CommandLine commandLine = parseCommandLine(playerArguments, QString());

    VirtualClock clock;
    ScriptedDialogs dialogs(transcript_);
    // A store of its own for every run: a test neither sees nor changes the
    // user's saved values, and runs the same way every time.
    MemoryRegistryStore registry;
    // Transfers and mail really run (a test starts its own servers); a link
    // is written to the transcript instead of opening the desktop's browser.
    QtNetworkHost network([this](const QString& address) {
        transcript_.write(QStringLiteral("link ") + address);
        return true;
    });
    // Other programs' windows: the display's with --display; else the
    // scripted ones, which write what is done to them to the transcript.
    std::optional<ScriptedWindows> windows;
    if (!display_)
        windows.emplace(transcript_);
    // Media play on the virtual clock for their real duration (the wave
    // header's, or the real backend's probe), so `advance` past their end
    // brings their completion; nothing is heard.
    ClockMediaHost media(clock, probeMediaFile);
    // Printing goes to PDF files in the current folder, one per job, with
    // no dialog; each job is written as `printed FILE PAGES`.
    const PrintToFiles printing{QDir::currentPath(), [this](const QString& file, int pages) {
                                    transcript_.write(QStringLiteral("printed %1 %2").arg(file).arg(pages));
                                }};
    Runtime runtime({clock, dialogs, registry, &network, windows ? &*windows : nullptr, &media, &printing});
    TWorkForm& form = runtime.form();
    form_ = &form;
    clock_ = &clock;
    variables_ = &runtime.variables();
    dialogs_ = &dialogs;
    form.addNoticeListener([this](PageNotice notice, int page, const QString&) {
        if (notice == PageNotice::Shown)
            pageShown(page);
    });
    form.onPageShown = [this](int page) { pageEntered(page); };
    qApp->installEventFilter(this);
    runtime.interpreter().services().wait = *this;
    // The pop-ups wait on the scenario and the virtual clock instead of a
    // user (the start-up scripts' too, and after a switch to another
    // publication); the floating windows stay the runtime's own.
    std::optional<PopupHook> popups;
    if (DialogSetup* setup = form.dialogSetup())
        popups.emplace(*setup, *this, transcript_, dialogs, clock);

    // Answers written before any other command are queued before the start,
    // so the start password and the start-up scripts' dialogs can be
    // answered too (queuing does nothing to the publication by itself).
    while (next_ < commands_.size() && commands_[next_].verb == Verb::Answer)
        dialogs.queueAnswer(commands_[next_++].args.value(0));

    StartupOptions options = Runtime::startupOptions(commandLine);
    options.instanceSocket.clear();
    // A test run never hands its command line to a copy that happens to run.
    options.singleInstance = false;
    options.showSplash = false;
    switch (form.createPublication(options)) {
    case StartResult::Started: break;
    case StartResult::HandedOver:
    case StartResult::Refused: transcript_.write(QStringLiteral("exit")); return expectFailed_ ? ExitFailed : ExitOk;
    case StartResult::Failed:
        std::fprintf(stderr, "tavrin-drive: %s: %s\n", qPrintable(container),
                     qPrintable(form.failureText().replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified()));
        return ExitUsage;
    }
    form.showPublication();
    waitForFirstPage();
    if (settle()) {
        while (!ended_) {
            carryOn();
            if (replayHeld())
                continue;
            if (ended_ || next_ >= commands_.size())
                break;
            execute(commands_[next_++]);
        }
    }
    // The windows still open close with the publication, not on the scenario.
    runtime.interpreter().services().wait.resetIf(*this);
    popups.reset();
    form_ = nullptr;
    qApp->removeEventFilter(this);
    return expectFailed_ ? ExitFailed : ExitOk;
}

void DriveSession::waitForFirstPage()
{
    // The first paint shows the first page; a platform that never paints
    // the hidden window completes the start without it.
    QElapsedTimer waited;
    waited.start();
    while (!form_->firstPaintDone() && !publicationEnded() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!form_->firstPaintDone() && !ended_)
        form_->completeStartWithoutPaint();
}

bool DriveSession::publicationEnded()
{
    if (ended_)
        return true;
    if (!form_->closing() || form_->isVisible())
        return false;
    flushPendingPage();
    ended_ = true;
    transcript_.write(QStringLiteral("exit"));
    return true;
}

bool DriveSession::settle()
{
    int quietPasses = 0;
    for (;;) {
        activity_ = 0;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (publicationEnded())
            return false;
        const auto due = clock_->nextDue();
        if (due && *due <= clock_->nowMs()) {
            clock_->advance(0);
            quietPasses = 0;
            continue;
        }
        // Two passes without posted work in a row: a request posted by the
        // last event of a pass is delivered by the next one. Work outside
        // the event queue (a web view loading, a page still to answer
        // input) is waited for in real time; the time-out bounds it.
        if (activity_ == 0) {
            if (pending_work::count() > 0) {
                QThread::msleep(5);
                quietPasses = 0;
                continue;
            }
            if (++quietPasses >= 2) {
                // A transition effect held the main thread: its time passes
                // now, as the timers due meanwhile fire after it.
                if (const qint64 owed = clock_->takeOwed(); owed > 0) {
                    advance(owed);
                    quietPasses = 0;
                    continue;
                }
                break;
            }
        } else {
            quietPasses = 0;
        }
    }
    flushPendingPage();
    return true;
}

void DriveSession::advance(qint64 ms)
{
    const qint64 start = clock_->nowMs();
    const qint64 target = start + ms;
    ScriptedPopup* waiting = openPopups_.empty() ? nullptr : openPopups_.back();
    // Work that runs on real time (a movie playing in a web view) gets the
    // time the clock moves as real time too, expiry by expiry, so that a
    // timer watching it sees it as far on as the publication's clock.
    QElapsedTimer real;
    real.start();
    const auto keepPace = [&](qint64 until) {
        while (pending_work::realTimeCount() > 0 && real.elapsed() < until - start && !publicationEnded()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    };
    // Timer by timer, each followed by what it started, as real time would
    // let the loop run between two expiries.
    for (auto due = clock_->nextDue(); due && *due <= target; due = clock_->nextDue()) {
        keepPace(*due);
        clock_->advance(*due - clock_->nowMs());
        if (!settle())
            return;
        // A pop-up closed by its display time: its script goes on now, and
        // the rest of the time passes after it.
        if (waiting && !waiting->isOpen()) {
            carry_ += target - clock_->nowMs();
            return;
        }
    }
    keepPace(target);
    clock_->advance(target - clock_->nowMs());
    settle();
}

void DriveSession::carryOn()
{
    while (carry_ > 0 && !ended_) {
        const qint64 rest = carry_;
        carry_ = 0;
        advance(rest);
    }
}

void DriveSession::runWhileOpen(ScriptedPopup& popup)
{
    if (popup.kind == ScriptedPopup::Exclusive) {
        runWhileExclusive(popup);
        return;
    }
    openPopups_.push_back(&popup);
    while (popup.result == popup_result::Open && !ended_) {
        carryOn();
        if (popup.result != popup_result::Open || next_ >= commands_.size())
            break;
        const ScenarioCommand& c = commands_[next_];
        switch (c.verb) {
        case Verb::Click:
        case Verb::RightClick:
        case Verb::DoubleClick:
        case Verb::Drag:
            // A click elsewhere cancels the pop-up and goes no further.
            ++next_;
            popup.result = popup_result::Cancelled;
            break;
        case Verb::Hover:
        case Verb::Leave:
        case Verb::Focus:
            // Mouse moves and focus changes are swallowed while it is open.
            ++next_;
            break;
        case Verb::Key: {
            ++next_;
            const auto strokes = parseKeyText(c.args.value(0), nullptr);
            int key = 0;
            if (strokes)
                for (const KeyStroke& s : *strokes)
                    if (s.press && s.key != Qt::Key_Shift && s.key != Qt::Key_Control && s.key != Qt::Key_Alt) {
                        key = s.key;
                        break;
                    }
            if (key == Qt::Key_Escape)
                popup.result = popup_result::Cancelled;
            else if (key != 0)
                popup.result = popup_result::Confirmed;
            break;
        }
        case Verb::Type:
            ++next_;
            if (!c.args.value(0).isEmpty())
                popup.result = popup_result::Confirmed;
            break;
        case Verb::Menu:
        case Verb::Quit:
            // Leaving for the main window's menu or closing it takes the
            // pop-up away first; the command runs once its script went on.
            popup.result = popup_result::Cancelled;
            break;
        default:
            ++next_;
            execute(c);
            break;
        }
    }
    openPopups_.pop_back();
    // The scenario ended with the pop-up open: the application ends.
    if (popup.result == popup_result::Open)
        popup.result = popup_result::Cancelled;
}

void DriveSession::runWhileExclusive(ScriptedPopup& popup)
{
    // The scenario goes on as usual while the window is open; the window's
    // modality is kept by execute().
    openPopups_.push_back(&popup);
    while (!ended_) {
        carryOn();
        if (!popup.isOpen())
            break;
        if (replayHeld())
            continue;
        if (next_ >= commands_.size())
            break;
        execute(commands_[next_++]);
    }
    openPopups_.pop_back();
}

void DriveSession::waitUntil(const std::function<bool()>& done, bool holdInput)
{
    if (done() || ended_)
        return;
    // The wait is a pop-up without a window: the scenario goes on as usual
    // until it is over.
    ScriptedPopup waiting;
    waiting.kind = ScriptedPopup::Wait;
    waiting.windowOpen = [&done] { return !done(); };
    const bool outer = holdInput_;
    holdInput_ = outer || holdInput;
    runWhileExclusive(waiting);
    holdInput_ = outer;
}

void DriveSession::busyWait(int ms, const std::function<bool()>& stop)
{
    bool passed = false;
    std::unique_ptr<ClockTimer> timer = clock_->createTimer([&passed] { passed = true; });
    timer->start(ms);
    const bool outer = holdInput_;
    waitUntil([&] { return passed || stop(); }, true);
    timer->stop();
    // Input waits in the queue during a busy wait and is handled after it.
    if (!outer)
        endInputHold(true);
}

void DriveSession::waitOutside(const std::function<bool()>& done)
{
    while (!done() && !ended_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(5);
    }
}

void DriveSession::endInputHold(bool keep)
{
    if (keep)
        replay_.insert(replay_.end(), held_.begin(), held_.end());
    held_.clear();
}

bool DriveSession::replayHeld()
{
    if (replay_.empty() || holdInput_ || ended_)
        return false;
    const ScenarioCommand command = replay_.front();
    replay_.erase(replay_.begin());
    execute(command);
    return true;
}

QWidget* DriveSession::exclusiveWindow() const
{
    for (auto it = openPopups_.rbegin(); it != openPopups_.rend(); ++it)
        if ((*it)->kind == ScriptedPopup::Exclusive && (*it)->isOpen() && (*it)->window)
            return (*it)->window;
    return nullptr;
}

void DriveSession::pageShown(int page)
{
    if (page <= 0 || !form_)
        return;
    flushPendingPage();
    TTVPage* p = form_->pageList()->pageAt(page);
    pendingPage_ = page;
    pendingPageName_ = p ? p->name() : QString();
}

void DriveSession::pageEntered(int page)
{
    if (page == pendingPage_)
        flushPendingPage();
}

void DriveSession::flushPendingPage()
{
    if (pendingPage_ < 0)
        return;
    pendingPage_ = -1;
    transcript_.write(QStringLiteral("page: ") + pendingPageName_);
}

QString DriveSession::currentPageName() const
{
    TTVPage* p = form_->pageList()->pageAt(form_->pageList()->pageIndex());
    return p ? p->name() : QString();
}

namespace {

// A visible page object of that name at or inside `object`.
QWidget* findObjectIn(QWidget* object, const QString& name)
{
    const auto matches = [&name](QWidget* w) {
        const auto* o = dynamic_cast<TTavrinObj*>(w);
        return o && o->isVisible() && o->name().compare(name, Qt::CaseInsensitive) == 0;
    };
    if (matches(object))
        return object;
    for (QWidget* child : object->findChildren<QWidget*>())
        if (matches(child))
            return child;
    return nullptr;
}

}  // namespace

QWidget* DriveSession::object(const QString& name)
{
    // The objects shown in custom windows first, then the page's.
    QWidget* w = nullptr;
    if (DialogSetup* setup = form_->dialogSetup())
        for (QWidget* shown : setup->popups().customWindowObjects())
            if ((w = findObjectIn(shown, name)))
                break;
    if (!w)
        w = form_->findVisibleObject(name);
    if (!w || !w->isVisible()) {
        transcript_.write(QStringLiteral("error: no object ") + name);
        return nullptr;
    }
    return w;
}

void DriveSession::chooseMenu(const QString& path)
{
    const auto& items = form_->menuItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItemRecord& item = items[i];
        if (item.menu != 23 && item.menu != 24)
            continue;
        // The path from the top of its menu, every step visible.
        QStringList captions;
        bool reachable = true;
        for (int at = int(i); at >= 0 && at < int(items.size()); at = items[size_t(at)].parent) {
            const MenuItemRecord& step = items[size_t(at)];
            if (!step.qaction || !step.qaction->isVisible()) {
                reachable = false;
                break;
            }
            captions.prepend(stripAccessKeyMarks(step.qaction->text()));
            if (captions.size() > int(items.size()))
                break;  // a broken parent chain
        }
        if (!reachable || captions.join(u'/').compare(path, Qt::CaseInsensitive) != 0)
            continue;
        if (item.children.isEmpty()) {
            // Disabled items ignore the choice, as they ignore a click.
            item.qaction->trigger();
            settle();
        }
        return;
    }
    transcript_.write(QStringLiteral("error: no menu ") + path);
}

bool DriveSession::reachable(QWidget* object) const
{
    // An exclusive window takes the input from every other window.
    QWidget* exclusive = exclusiveWindow();
    return !exclusive || object->window() == exclusive;
}

QWidget* DriveSession::keyWindow() const
{
    QWidget* exclusive = exclusiveWindow();
    return exclusive ? exclusive : form_;
}

void DriveSession::execute(const ScenarioCommand& c)
{
    const QString arg = c.args.value(0);
    // Input while it is held back waits for the end of the hold.
    if (holdInput_) {
        switch (c.verb) {
        case Verb::Click:
        case Verb::RightClick:
        case Verb::DoubleClick:
        case Verb::Drag:
        case Verb::Type:
        case Verb::Key:
        case Verb::Menu: held_.push_back(c); return;
        default: break;
        }
    }
    switch (c.verb) {
    case Verb::Wait: break;
    case Verb::Click:
    case Verb::RightClick:
    case Verb::DoubleClick:
        if (QWidget* w = object(arg); w && reachable(w))
            input_.click(w,
                         c.verb == Verb::Click            ? SyntheticInput::Click::Left
                             : c.verb == Verb::RightClick ? SyntheticInput::Click::Right
                                                          : SyntheticInput::Click::Double);
        break;
    case Verb::Drag:
        if (QWidget* w = object(arg); w && reachable(w))
            input_.drag(w, QPoint(c.dx, c.dy));
        break;
    case Verb::Hover:
        if (QWidget* w = object(arg); w && reachable(w))
            input_.hover(w);
        break;
    case Verb::Leave:
        if (QWidget* w = object(arg); w && reachable(w))
            input_.leave(w);
        break;
    case Verb::Focus:
        if (QWidget* w = object(arg); w && reachable(w))
            input_.focus(w);
        break;
    case Verb::Type: input_.keys(keyWindow(), plainTextStrokes(arg)); break;
    case Verb::Key:
        // Checked when the scenario was read.
        if (const auto strokes = parseKeyText(arg, nullptr))
            input_.keys(keyWindow(), *strokes);
        break;
    case Verb::Answer: dialogs_->queueAnswer(arg); return;
    case Verb::Advance: advance(c.milliseconds); return;
    case Verb::Menu:
        // An exclusive window keeps the main window's menu out of reach.
        if (!exclusiveWindow())
            chooseMenu(arg);
        return;
    case Verb::Var: transcript_.write(arg + u'=' + escapeValue(variableValue(*variables_, arg))); return;
    case Verb::Page: transcript_.write(QStringLiteral("page=") + currentPageName()); return;
    case Verb::ExpectVar: {
        const QString value = escapeValue(variableValue(*variables_, arg));
        if (value != c.args.value(1)) {
            expectFailed_ = true;
            transcript_.write(QStringLiteral("expect failed: ") + arg + u'=' + value);
        }
        return;
    }
    case Verb::ExpectPage: {
        const QString name = currentPageName();
        if (name.compare(arg, Qt::CaseInsensitive) != 0) {
            expectFailed_ = true;
            transcript_.write(QStringLiteral("expect failed: page=") + name);
        }
        return;
    }
    case Verb::Screenshot:
        if (!form_->grab().save(arg, "PNG"))
            transcript_.write(QStringLiteral("error: cannot write ") + arg);
        return;
    case Verb::Quit: form_->closeByUser(); break;
    }
    settle();
}

}  // namespace tavrin::drive
