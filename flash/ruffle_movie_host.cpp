/*
 * Plays Flash movies through the Ruffle player inside a QWebEngineView. Each control writes its
 * own HTML page into a temporary folder shared with the host and loads it. It drives the page by
 * running calls on window.tv, and reads answers from console lines that start with a random
 * per-page token. Calls made before the page has loaded are queued and replayed in order. Each
 * command carries a rising sequence number, so only state reports that answer the latest command
 * update the C++ copies of frame, frame count and playing. RuffleMovieHost finds the player
 * folder, decides availability once, and hands its Shared state to every control.
 */
#include "flash/ruffle_movie_host.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineWidgets/QWebEngineView>

#include "flash/swf_movie.h"
#include "hosts/pending_work.h"

#include <cstdio>
#include <utility>

#ifndef TAVRIN_RUFFLE_BUILD_DIR
// An empty build folder is skipped by playerFolder, because empty candidates are never checked.
#define TAVRIN_RUFFLE_BUILD_DIR ""
#endif

namespace tavrin {

namespace {

// Longest wait for a movie to become ready, and for the page to answer a
// question about the movie.
constexpr int kReadyLimitMs = 20000;
// Bounds how long evaluate spins its nested event loop before giving up on an answer.
constexpr int kAnswerLimitMs = 5000;

// The page side of each control, run once per page. It answers through console.log with the token
// followed by a JSON array. Every 20 ms it decides readiness: at once if the movie exposes tvFrame
// (scripted), otherwise after metadata arrives, plus 3 seconds when a script was expected. It then
// polls the 1-based frame and sends a state line only when seq, frame, frames or want changed.
const char* const kPlayerScript = R"JS(
(function () {
  const token = "%TOKEN%";
  const say = (...parts) => console.log(token + JSON.stringify(parts));
  let player = null, ready = false, scripted = false, expectScript = false;
  let metaSeen = false, metaAt = 0, frames = 0, frameMs = 100;
  let want = false, noLoop = false, pendingGoto = null, seq = 0;
  let frame = 0, lastChange = 0, still = 0, sent = "";
  const api = () => (player && player.ruffle ? player.ruffle() : player);
  const has = (name) => player && typeof player[name] === "function";
  const call = (name, ...args) => {
    try { return has(name) ? player[name](...args) : undefined; } catch (e) { return undefined; }
  };
  function report() {
    const state = JSON.stringify([seq, frame, frames, want]);
    if (state !== sent) { sent = state; say("state", seq, frame, frames, want); }
  }
  function apply() {
    if (!ready) return;
    if (scripted) {
      call("tvNoLoop", noLoop);
      if (pendingGoto !== null) { call(want ? "tvGotoPlay" : "tvGotoStop", pendingGoto); pendingGoto = null; }
      call(want ? "tvPlay" : "tvStop");
    } else {
      try { if (want) api().play(); else api().pause(); } catch (e) {}
    }
    lastChange = performance.now();
    still = 0;
  }
  window.tv = {
    load(data, config, expect) {
      const stage = document.getElementById("stage");
      stage.textContent = "";
      player = window.RufflePlayer.newest().createPlayer();
      player.style.width = "100%";
      player.style.height = "100%";
      player.style.display = "block";
      stage.appendChild(player);
      ready = false; scripted = false; expectScript = expect; metaSeen = false;
      frame = 0; frames = 0; pendingGoto = null; sent = "";
      player.onFSCommand = (command, args) => { say("fs", String(command), String(args)); return true; };
      player.addEventListener("loadedmetadata", () => {
        metaSeen = true;
        metaAt = performance.now();
        try {
          const m = api().metadata;
          frames = m.numFrames || 0;
          frameMs = 1000 / (m.frameRate || 12);
        } catch (e) {}
      });
      const text = atob(data);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      try {
        const loading = api().load(Object.assign({ data: bytes }, config));
        if (loading && loading.catch) loading.catch((e) => say("error", String(e)));
      } catch (e) { say("error", String(e)); }
    },
    play(s) { seq = s; want = true; apply(); report(); },
    stop(s) { seq = s; want = false; apply(); report(); },
    noLoop(on) { noLoop = on; if (ready && scripted) call("tvNoLoop", on); },
    goto(s, n) { seq = s; pendingGoto = n; apply(); report(); },
    step(s, forward) {
      seq = s; want = false;
      if (ready && scripted) call(forward ? "tvNext" : "tvPrev");
      report();
    },
    get(name) {
      if (!ready || !scripted) return "";
      const v = call("tvGet", name);
      return v === undefined || v === null ? "" : String(v);
    },
    set(name, value) { if (ready && scripted) call("tvSet", name, "=" + value); },
  };
  setInterval(() => {
    if (!player) return;
    const now = performance.now();
    if (!ready) {
      if (has("tvFrame")) { scripted = true; ready = true; }
      else if (metaSeen && (!expectScript || now - metaAt > 3000)) ready = true;
      if (!ready) return;
      if (scripted) { const t = call("tvTotal"); if (typeof t === "number") frames = t; }
      say("ready", frames, scripted);
      apply();
    }
    if (scripted) {
      const f = call("tvFrame");
      if (typeof f === "number" && f !== frame) { frame = f; lastChange = now; still = 0; }
      else ++still;
      const t = call("tvTotal");
      if (typeof t === "number") frames = t;
      // The timeline stands still: the movie stopped by itself. Counted in
      // looks as well as in time, so that a page whose timers the engine
      // slows down (hidden, or without a screen) is not taken for stopped.
      if (want && still >= 4 && now - lastChange > Math.max(300, 3 * frameMs)) want = false;
    }
    report();
  }, 20);
})();
)JS";

// The config's publicPath and the script tag both point at the player folder with a trailing
// slash, so ruffle.js and the files it loads resolve from there. The token is pasted into the
// script in place of %TOKEN%.
QString pageText(const QString& playerFolder, const QString& token)
{
    const QString folderUrl = QUrl::fromLocalFile(playerFolder + u'/').toString();
    QJsonObject config{{QStringLiteral("publicPath"), folderUrl},
                       {QStringLiteral("polyfills"), false},
                       {QStringLiteral("autoplay"), QStringLiteral("on")},
                       {QStringLiteral("unmuteOverlay"), QStringLiteral("hidden")},
                       {QStringLiteral("splashScreen"), false},
                       {QStringLiteral("warnOnUnsupportedContent"), false},
                       {QStringLiteral("showSwfDownload"), false},
                       {QStringLiteral("logLevel"), QStringLiteral("error")},
                       // A hidden or minimised window's movie plays on, as
                       // the Flash control's did.
                       {QStringLiteral("backgroundExecutionMode"), QStringLiteral("mainThread")}};
    QString script = QString::fromUtf8(kPlayerScript);
    script.replace(QStringLiteral("%TOKEN%"), token);
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
                          "<style>html,body,#stage{margin:0;padding:0;width:100%;height:100%;"
                          "overflow:hidden;background:transparent}</style>\n"
                          "<script>window.RufflePlayer = window.RufflePlayer || {};\n"
                          "window.RufflePlayer.config = ") +
        QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)) +
        QStringLiteral(";</script>\n<script src=\"") + folderUrl + QStringLiteral("ruffle.js\"></script>\n<script>") +
        script + QStringLiteral("</script>\n</head><body><div id=\"stage\"></div></body></html>\n");
}

// Modes 1 to 3 map to Ruffle's scale names; 0 and any unknown mode fall back to showAll.
QString scaleName(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("noBorder");
    case 2: return QStringLiteral("exactFit");
    case 3: return QStringLiteral("noScale");
    default: return QStringLiteral("showAll");
    }
}

// Gives a quoted, escaped JavaScript string literal by JSON-encoding a one-element array and
// dropping its brackets: he"y becomes ["he\"y"], then "he\"y".
QString jsString(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Returned once the page has said the movie is ready but not scripted.
const QString kNotOffered = QStringLiteral(
    "The Flash player cannot do this with this movie (it offers frames and variables only to movies of "
    "ActionScript 1 and 2).");

}  // namespace

// Shared by the host and all its controls through shared_ptr, so the temporary folder with the
// pages lives as long as any of them. movies only grows, giving each page a new file name.
struct RuffleMovieHost::Shared {
    QString player;
    QTemporaryDir folder{QDir::tempPath() + QStringLiteral("/tavrin-flash-XXXXXX")};
    int movies = 0;
};

namespace {

class RufflePage final : public QWebEnginePage {
public:
    RufflePage(const QString& token, const QUrl& own, QObject* parent)
        : QWebEnginePage(parent), token_(token), own_(own)
    {
    }
    std::function<void(const QJsonArray&)> onMessage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override
    {
        // Console lines without this page's token, such as the player's own logging, are ignored.
        // The rest is parsed as JSON after the token, and anything that is not an array is
        // dropped.
        if (!message.startsWith(token_) || !onMessage)
            return;
        const QJsonDocument parts = QJsonDocument::fromJson(message.mid(token_.size()).toUtf8());
        if (parts.isArray())
            onMessage(parts.array());
    }
    // The view shows the player's page and nothing else: a movie's getURL
    // to another address (a web page, a local file) opens nothing.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // Subframes load freely; the main frame may only go to this page's own URL, with any
        // fragment ignored.
        return !isMainFrame || url.adjusted(QUrl::RemoveFragment) == own_;
    }

private:
    QString token_;
    QUrl own_;
};

class RuffleMovieControl final : public MovieControl {
public:
    RuffleMovieControl(QWidget* parent, std::shared_ptr<RuffleMovieHost::Shared> shared)
        : shared_(std::move(shared))
    {
        // Sixteen zero-padded hex digits of a random 64-bit number, ending in a colon, for example
        // tavrin-movie-00000000000000ff: for 255.
        token_ = QStringLiteral("tavrin-movie-%1:").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
        // Pre-incrementing gives player-1.html, player-2.html and so on within one host's folder.
        const QString pagePath = shared_->folder.filePath(QStringLiteral("player-%1.html").arg(++shared_->movies));
        QFile page(pagePath);
        if (page.open(QIODevice::WriteOnly))
            page.write(pageText(shared_->player, token_).toUtf8());
        view_ = new QWebEngineView(parent);
        // The view is the page's parent, so deleting the view deletes the page and nulls page_.
        page_ = new RufflePage(token_, QUrl::fromLocalFile(pagePath), view_);
        page_->setBackgroundColor(Qt::transparent);
        page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        // Lets the file-URL page load ruffle.js and the player's other files from the player
        // folder.
        page_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        page_->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        // Captures this; the page dies with the view, which the destructor deletes.
        page_->onMessage = [this](const QJsonArray& parts) { message(parts); };
        view_->setPage(page_);
        view_->setContextMenuPolicy(Qt::NoContextMenu);
        // pageLoaded acts on the first loadFinished only.
        QObject::connect(page_, &QWebEnginePage::loadFinished, view_, [this](bool ok) { pageLoaded(ok); });
        page_->load(QUrl::fromLocalFile(pagePath));
        view_->show();
    }
    ~RuffleMovieControl() override
    {
        // Holds are released before the view goes, so nothing waits on a movie that no longer
        // exists.
        hold_.reset();
        playingHold_.reset();
        // If the parent widget already deleted the view, the QPointer is null and this deletes
        // nothing.
        delete view_.data();
    }

    QWidget* widget() const override { return view_; }
    void setGeometry(const QRect& rect) override
    {
        if (view_)
            view_->setGeometry(rect);
    }
    void apply(const MovieSettings& settings) override
    {
        settings_ = settings;
        if (view_)
            view_->setContextMenuPolicy(settings.contextMenu ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    }

    // Checks the file with swf::readMovie before anything is sent. When swf::addPlayerScript
    // returns bytes, those are loaded instead and the page is told to expect the tvFrame
    // interface. Returning true means only that tv.load was issued or queued; later failures come
    // back as an error message.
    bool load(const QString& path, const QString& base, QString* error) override
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.errorString();
            return false;
        }
        const QByteArray data = file.readAll();
        QString why;
        if (!swf::readMovie(data, &why)) {
            *error = why;
            return false;
        }
        const std::optional<QByteArray> scripted = swf::addPlayerScript(data);
        QJsonObject config{{QStringLiteral("allowScriptAccess"), true},
                           {QStringLiteral("scale"), scaleName(settings_.scaleMode)},
                           {QStringLiteral("contextMenu"), settings_.contextMenu ? QStringLiteral("on") : QStringLiteral("off")},
                           {QStringLiteral("swfFileName"), QFileInfo(path).fileName()}};
        // With no base given, relative addresses in the movie resolve against the movie's own
        // folder.
        const QString folder = base.isEmpty() ? QFileInfo(path).absolutePath() : base;
        config.insert(QStringLiteral("base"), QUrl::fromLocalFile(folder + u'/').toString());
        // A negative colour means none. Otherwise six lowercase hex digits are sent, for example
        // 0xFF8000 as #ff8000.
        if (settings_.backgroundColour >= 0)
            config.insert(QStringLiteral("backgroundColor"),
                          QStringLiteral("#%1").arg(settings_.backgroundColour, 6, 16, QChar(u'0')));
        // State from any earlier movie is cleared, and playing stops until the page reports again.
        ready_ = false;
        scripted_ = false;
        frame_ = 0;
        frames_ = 0;
        setPlaying(false);
        // Held until the page reports ready or an error, the page fails to load, or kReadyLimitMs
        // passes.
        hold_ = std::make_unique<pending_work::Hold>();
        readyLimit_.reset(new QTimer);
        readyLimit_->setSingleShot(true);
        // The timeout only drops the hold; ready_ stays false, so frame operations still go
        // through on trust.
        QObject::connect(readyLimit_.get(), &QTimer::timeout, [this] { hold_.reset(); });
        readyLimit_->start(kReadyLimitMs);
        // The bytes travel as base64 inside a JavaScript string, which the page turns back into
        // bytes with atob.
        run(QStringLiteral("tv.load(\"%1\", %2, %3);")
                .arg(QString::fromLatin1((scripted ? *scripted : data).toBase64()),
                     QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)),
                     scripted ? QStringLiteral("true") : QStringLiteral("false")));
        return true;
    }

    bool playing() const override { return playing_; }
    void play() override
    {
        setPlaying(true);
        run(QStringLiteral("tv.play(%1);").arg(++seq_));
    }
    void stop() override
    {
        setPlaying(false);
        run(QStringLiteral("tv.stop(%1);").arg(++seq_));
    }
    // The page's flag is the inverse of the setting: looping off sends tv.noLoop(true).
    void setLoop(bool on) override { run(QStringLiteral("tv.noLoop(%1);").arg(on ? u"false" : u"true")); }

    MovieResult rewind() override { return gotoFrame(0); }
    MovieResult back() override { return step(false); }
    MovieResult forward() override { return step(true); }
    // frame_ counts from 0 here and from 1 in the page: gotoFrame(0) sends tv.goto(seq, 1).
    // Negative frames are raised to 0.
    MovieResult gotoFrame(int frame) override
    {
        if (!offered())
            return {QString(), kNotOffered};
        frame_ = qMax(0, frame);
        run(QStringLiteral("tv.goto(%1, %2);").arg(++seq_).arg(frame_ + 1));
        return {};
    }
    MovieResult currentFrame() const override
    {
        if (!offered())
            return {QString(), kNotOffered};
        return {QString::number(frame_), {}};
    }
    // Answers even for unscripted movies, using the count from the page's metadata.
    MovieResult totalFrames() const override { return {QString::number(frames_), {}}; }
    // Blocks in evaluate until the page answers. An unloaded page or no answer within
    // kAnswerLimitMs both give the no-answer message.
    MovieResult getVariable(const QString& name) override
    {
        if (!offered())
            return {QString(), kNotOffered};
        std::optional<QVariant> v = evaluate(QStringLiteral("tv.get(%1)").arg(jsString(name)));
        if (!v)
            return {QString(), QStringLiteral("The Flash player did not answer.")};
        return {v->toString(), {}};
    }
    MovieResult setVariable(const QString& name, const QString& value) override
    {
        if (!offered())
            return {QString(), kNotOffered};
        run(QStringLiteral("tv.set(%1, %2);").arg(jsString(name), jsString(value)));
        return {};
    }

private:
    // Before the movie is ready the operations are taken on trust: the page
    // applies them when it is.
    bool offered() const { return !ready_ || scripted_; }

    // Updates frame_ locally before the page confirms. With frames_ 10 and frame_ 9, forward stays
    // at 9, and back from 0 stays at 0. While frames_ is 0 there is no upper bound.
    MovieResult step(bool forward)
    {
        if (!offered())
            return {QString(), kNotOffered};
        setPlaying(false);
        frame_ = qMax(0, frame_ + (forward ? 1 : -1));
        if (frames_ > 0)
            frame_ = qMin(frame_, frames_ - 1);
        run(QStringLiteral("tv.step(%1, %2);").arg(++seq_).arg(forward ? u"true" : u"false"));
        return {};
    }

    // A playing movie runs on real time: the driver lets the time it
    // advances pass for it.
    void setPlaying(bool on)
    {
        // Only one RealTimeHold exists while playing; a repeated play keeps it, and any stop drops
        // it.
        playing_ = on;
        if (!on)
            playingHold_.reset();
        else if (!playingHold_)
            playingHold_ = std::make_unique<pending_work::RealTimeHold>();
    }

    void run(const QString& script)
    {
        // Once the view is gone, commands are dropped; before the first loadFinished they are
        // queued.
        if (!page_)
            return;
        if (!pageLoaded_) {
            queued_.append(script);
            return;
        }
        page_->runJavaScript(script);
    }

    // Runs a nested event loop until the callback fires or the timer quits it. The shared Answer
    // and the QPointer guard keep a late callback from touching the destroyed loop. A Hold is kept
    // for the length of the wait.
    std::optional<QVariant> evaluate(const QString& script)
    {
        if (!page_ || !pageLoaded_)
            return std::nullopt;
        struct Answer {
            bool done = false;
            QVariant value;
        };
        auto answer = std::make_shared<Answer>();
        QEventLoop loop;
        QPointer<QEventLoop> guard(&loop);
        page_->runJavaScript(script, [answer, guard](const QVariant& v) {
            answer->value = v;
            answer->done = true;
            if (guard)
                guard->quit();
        });
        QTimer::singleShot(kAnswerLimitMs, &loop, &QEventLoop::quit);
        pending_work::Hold hold;
        // The callback may already have run, in which case the loop is not entered.
        if (!answer->done)
            loop.exec();
        if (!answer->done)
            return std::nullopt;
        return answer->value;
    }

    // Later loadFinished signals are ignored. A failed load marks the page loaded, so queued
    // commands are not replayed, and it releases the readiness hold.
    void pageLoaded(bool ok)
    {
        if (pageLoaded_)
            return;
        pageLoaded_ = true;
        if (!ok) {
            std::fprintf(stderr, "tavrin: the Flash player's page did not load\n");
            hold_.reset();
            return;
        }
        // The queue is emptied before replaying, in the order the commands were issued.
        const QStringList scripts = std::exchange(queued_, {});
        for (const QString& s : scripts)
            page_->runJavaScript(s);
    }

    // Missing array entries read as empty strings, 0 or false, so short messages do not fail.
    void message(const QJsonArray& parts)
    {
        const QString kind = parts.at(0).toString();
        if (kind == QLatin1String("fs")) {
            if (onFSCommand)
                onFSCommand(parts.at(1).toString(), parts.at(2).toString());
        } else if (kind == QLatin1String("ready")) {
            // Readiness stops the ready timer and reports ready state 4 before releasing the hold.
            ready_ = true;
            frames_ = parts.at(1).toInt();
            scripted_ = parts.at(2).toBool();
            readyLimit_.reset();
            if (onReadyState)
                onReadyState(4);
            hold_.reset();
        } else if (kind == QLatin1String("state")) {
            // Only what the page saw after the last command counts.
            if (parts.at(1).toInt() != seq_)
                return;
            // The page's 1-based frame becomes 0-based; a reported 0 stays 0.
            frame_ = qMax(0, parts.at(2).toInt() - 1);
            frames_ = parts.at(3).toInt();
            setPlaying(parts.at(4).toBool());
        } else if (kind == QLatin1String("error")) {
            std::fprintf(stderr, "tavrin: the Flash player: %s\n", qPrintable(parts.at(1).toString()));
            hold_.reset();
        }
    }

    std::shared_ptr<RuffleMovieHost::Shared> shared_;
    QPointer<QWebEngineView> view_;
    QPointer<RufflePage> page_;
    QString token_;
    MovieSettings settings_;
    QStringList queued_;
    std::unique_ptr<pending_work::Hold> hold_;
    std::unique_ptr<pending_work::RealTimeHold> playingHold_;
    std::unique_ptr<QTimer> readyLimit_;
    bool pageLoaded_ = false;
    bool ready_ = false;
    bool scripted_ = false;
    bool playing_ = false;
    // Raised by every play, stop, goto and step, and matched against the first field of state
    // reports.
    int seq_ = 0;
    int frame_ = 0;
    int frames_ = 0;
};

// Each call makes a new host that finds the player folder afresh.
std::unique_ptr<MovieHost> makeRuffleHost()
{
    return std::make_unique<RuffleMovieHost>();
}

}  // namespace

RuffleMovieHost::RuffleMovieHost() : RuffleMovieHost(playerFolder()) {}

RuffleMovieHost::RuffleMovieHost(const QString& folder) : folder_(folder) {}

RuffleMovieHost::~RuffleMovieHost() = default;

// Tries, in order, TAVRIN_RUFFLE_DIR, flash-player beside the program, ../share/tavrin/flash, then
// the build folder. The first that holds ruffle.js wins, as a canonical path; an empty result
// makes available() fail.
QString RuffleMovieHost::playerFolder()
{
    QStringList candidates;
    const QString fromEnvironment = qEnvironmentVariable("TAVRIN_RUFFLE_DIR");
    if (!fromEnvironment.isEmpty())
        candidates.append(fromEnvironment);
    const QString program = QCoreApplication::applicationDirPath();
    candidates.append(program + QStringLiteral("/flash-player"));
    candidates.append(program + QStringLiteral("/../share/tavrin/flash"));
    candidates.append(QString::fromUtf8(TAVRIN_RUFFLE_BUILD_DIR));
    for (const QString& c : candidates)
        if (!c.isEmpty() && QFileInfo::exists(c + QStringLiteral("/ruffle.js")))
            return QFileInfo(c).canonicalFilePath();
    return QString();
}

void RuffleMovieHost::install()
{
    setMovieHostMaker(makeRuffleHost);
}

// Decided once and cached. Shared is created only when ruffle.js is found, and its temporary
// folder must be valid for the host to be available. Any reason is also printed to stderr.
bool RuffleMovieHost::available()
{
    if (decided_)
        return available_;
    decided_ = true;
    const QString folder = folder_;
    if (folder.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("/ruffle.js"))) {
        reason_ = QStringLiteral(
            "The Flash player (Ruffle) is missing: the build fetches it from the npm registry "
            "(@ruffle-rs/ruffle), which needs npm and the network (scripts/setup installs npm).");
    } else {
        shared_ = std::make_shared<Shared>();
        shared_->player = folder;
        if (!shared_->folder.isValid())
            reason_ = QStringLiteral("No private folder for the Flash player's page could be made.");
    }
    available_ = reason_.isEmpty();
    if (!available_)
        std::fprintf(stderr, "tavrin: %s\n", qPrintable(reason_));
    return available_;
}

// Gives nullptr when the player is unavailable. Otherwise each control gets the same Shared.
std::unique_ptr<MovieControl> RuffleMovieHost::createControl(QWidget* parent)
{
    if (!available())
        return nullptr;
    return std::make_unique<RuffleMovieControl>(parent, shared_);
}

}  // namespace tavrin
