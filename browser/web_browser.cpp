/*
 * Embeds a web engine view in a publication object and connects its pages to the interpreter.
 * WebEngineBrowser creates the view and a BrowserPage when its page is entered, and frees both
 * when the page is left. The engine asks beforeNavigate about each navigation; that method turns
 * page calls into script runs, runs BeforeAction and may redirect. loadingChanged follows each
 * load, runs the download and after scripts, and keeps a pending_work hold so the publication is
 * not counted idle mid-load. One BrowserSchemes handler on the default profile serves library
 * members, document texts and bridge calls; a bridge call finds its object through a random token
 * kept in a process-wide map.
 */
#include "browser/web_browser.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeDatabase>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTimer>
#include <QtCore/QUrlQuery>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWebEngineCore/QWebEngineHistory>
#include <QtWebEngineCore/QWebEngineLoadingInfo>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineCore/QWebEngineProfile>
#include <QtWebEngineCore/QWebEngineScript>
#include <QtWebEngineCore/QWebEngineScriptCollection>
#include <QtWebEngineCore/QWebEngineSettings>
#include <QtWebEngineCore/QWebEngineUrlRequestJob>
#include <QtWebEngineCore/QWebEngineUrlSchemeHandler>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cctype>
#include <cstdio>

#include "browser/browser_texts.h"
#include "description/object_properties.h"
#include "description/publication_settings.h"
#include "hosts/pending_work.h"
#include "language/browser_bridge.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "objects/object_context.h"
#include "objects/object_window.h"
#include "startup/container_library.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "variables/variable_types.h"

namespace tavrin {

namespace P = property;
using namespace browser_texts;

namespace {

// The object fills a floating window (no key sets it; the pop-up trap does).
constexpr char kFloating[] = "Floating";
// Pixel heights that fitControl takes off the client area for the status bar and the tool bar.
constexpr int kStatusBarHeight = 23;
constexpr int kToolBarHeight = 24;
// The longest address text the library scheme reads.
constexpr int kMaxMemberAddress = 2055;

// Maps each object's token to the object, so a bridge request names its object. QPointer makes a
// destroyed object read as null, and the destructor removes the entry.
QHash<QString, QPointer<WebEngineBrowser>>& tokens()
{
    static QHash<QString, QPointer<WebEngineBrowser>> map;
    return map;
}

// Maps a document id to the text given to loadDocumentText; the document scheme serves it from
// here. Each call gets a fresh id, and the previous entry is removed.
QHash<QString, QString>& documents()
{
    static QHash<QString, QString> map;
    return map;
}

// Set by noteSandboxOff; the next createControl prints one notice and clears it again.
bool g_sandboxOff = false;

// Two 64-bit random numbers in hexadecimal, joined. Leading zeros are not written, so a token can
// be shorter than 32 digits.
QString newToken()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16) +
        QString::number(QRandomGenerator::system()->generate64(), 16);
}

// The address a publication gives, as the engine's URL.
QUrl toUrl(const QString& address)
{
    // An empty address opens a blank page instead of failing.
    if (address.isEmpty())
        return QUrl(QStringLiteral("about:blank"));
    const QString lower = address.toLower();
    // Addresses that already carry a scheme the view serves are passed as written, in tolerant
    // mode. The comparison ignores letter case.
    for (const char* scheme : {"tavrin-ie:", "tavrin-doc:", "about:", "http:", "https:", "file:", "data:", "ftp:"})
        if (lower.startsWith(QLatin1String(scheme)))
            return QUrl(address, QUrl::TolerantMode);
    // An absolute path to an existing file becomes a file URL; any other text is left to
    // QUrl::fromUserInput (for example "example.org" becomes an http address).
    if (QFileInfo(address).isAbsolute() && QFileInfo::exists(address))
        return QUrl::fromLocalFile(address);
    return QUrl::fromUserInput(address);
}

// The address the variables and scripts see: a document text shows as
// "about:blank", as it did in the original control.
QString shownAddress(const QUrl& url)
{
    if (url.scheme() == QLatin1String(kDocumentScheme))
        return QStringLiteral("about:blank");
    return url.toString();
}

// The address as the page wrote it, for page calls. A link with a "%" that
// starts no escape is taken by QUrl as not encoded at all, and every "%" of
// it is encoded again as "%25": undone, the text is the link as written.
QString pageCallText(const QUrl& url)
{
    // Example: a link written as "TAVRIN:50%off" is stored with "%25off", so encoded holds
    // "50%25off". Undone it reads "50%off", and "%of" starts no escape, so the undone text is
    // returned.
    const QString encoded = url.toString(QUrl::FullyEncoded);
    QString undone = encoded;
    undone.replace(QLatin1String("%25"), QLatin1String("%"));
    // The first "%" that is not followed by two hexadecimal digits shows that the link was written
    // with stray signs. If every "%" starts an escape, the encoded text is returned.
    for (qsizetype i = undone.indexOf(u'%'); i >= 0; i = undone.indexOf(u'%', i + 1)) {
        const bool escape = i + 2 < undone.size() && isxdigit(undone.at(i + 1).toLatin1()) &&
            isxdigit(undone.at(i + 2).toLatin1());
        if (!escape)
            return undone;
    }
    return encoded;
}

// The job receives the bytes through a QBuffer that is the job's child.
void replyBytes(QWebEngineUrlRequestJob* job, const QByteArray& mime, const QByteArray& data)
{
    auto* buffer = new QBuffer(job);  // freed with the job
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mime, buffer);
}

// The schemes of the browser objects, for every page of the profile:
// library members, document texts and the bridge.
class BrowserSchemes final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // Only the three schemes of installSchemes reach this handler, so any scheme that is neither
    // the bridge nor the document scheme is the library scheme.
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        const QString scheme = url.scheme();
        if (scheme == QLatin1String(kBridgeScheme))
            bridge(job, url);
        else if (scheme == QLatin1String(kDocumentScheme))
            document(job, url);
        else
            member(job, url);
    }

private:
    // The path is "TOKEN/operation", as bridgeScript builds it: section 0 is the token and the
    // rest is the operation. A token that names no live object is denied.
    static void bridge(QWebEngineUrlRequestJob* job, const QUrl& url)
    {
        const QString path = url.path();
        const QString token = path.section(u'/', 0, 0), operation = path.section(u'/', 1);
        WebEngineBrowser* browser = WebEngineBrowser::byToken(token);
        if (!browser) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrlQuery query(url);
        // "exec" sends its action as "a"; "get" and "set" send the name as "n", matching the
        // call() parameters in bridgeScript.
        const QString first = query.queryItemValue(operation == QLatin1String("exec") ? QStringLiteral("a")
                                                                                       : QStringLiteral("n"),
                                                   QUrl::FullyDecoded);
        const QString second = query.queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
        // bridgeCall runs the interpreter and may take a while, and the job can be destroyed in
        // the meantime. The reply is only written if the job still exists.
        QPointer<QWebEngineUrlRequestJob> alive(job);
        // The initiator's origin decides whether the call counts as coming from the publication's
        // own page.
        const QString answer = browser->bridgeCall(operation, first, second, browser->isOwnAddress(job->initiator()));
        if (alive)
            replyBytes(job, "text/plain;charset=utf-8", answer.toUtf8());
    }

    static void document(QWebEngineUrlRequestJob* job, const QUrl& url)
    {
        // The path is the document id that openAddress put into the address; an id that has been
        // removed gives UrlNotFound.
        const std::optional<QString> text = WebEngineBrowser::documentText(url.path());
        if (!text) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        replyBytes(job, "text/html;charset=utf-8", text->toUtf8());
    }

    // Only the file name counts: "tavrin-ie:page.htm",
    // "tavrin-ie://any/folder/page.htm" and "tavrin-ie:C:\x\page.htm" all
    // deliver the member "page.htm". A name that is no member delivers
    // nothing.
    static void member(QWebEngineUrlRequestJob* job, const QUrl& url)
    {
        // Everything after the first ":" is percent-decoded and cut to kMaxMemberAddress
        // characters. The member name is what follows the last "/" or "\".
        const QString encoded = url.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
        QString rest = QUrl::fromPercentEncoding(encoded.mid(encoded.indexOf(u':') + 1).toUtf8());
        rest.truncate(kMaxMemberAddress);
        const qsizetype cut = qMax(rest.lastIndexOf(u'/'), rest.lastIndexOf(u'\\'));
        const QString file = rest.mid(cut + 1);
        QByteArray data;
        // The library is taken from the first live browser object that has one, since the request
        // does not say which object made it. A failed load leaves data empty, and an empty reply
        // is still sent.
        if (ContainerLibrary* library = WebEngineBrowser::currentLibrary(); library && !file.isEmpty()) {
            const MemoryResult loaded = library->loadMemberToMemory(library->resolveMemberName(file));
            if (loaded.code == 0)
                data = loaded.data;
        }
        // The MIME type comes from the extension only; a name with no known extension is sent as
        // application/octet-stream.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension);
        replyBytes(job, type.isValid() ? type.name().toLatin1() : QByteArray("application/octet-stream"), data);
    }
};

void installSchemes()
{
    // The handler is created once per application, as a child of the application object. If it is
    // destroyed, the QPointer reads as null and the next call installs a new one.
    static QPointer<BrowserSchemes> handler;
    if (handler)
        return;
    handler = new BrowserSchemes(QCoreApplication::instance());
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    for (const char* name : {kLibraryScheme, kDocumentScheme, kBridgeScheme})
        profile->installUrlSchemeHandler(name, handler);
}

// Input given to a web view (a click, a key) acts in the page a moment
// later: the page counts as busy until the page has answered a round trip
// after it, so that what the input starts (a navigation, a bridge call) is
// under way before anyone counts the publication idle.
class InputWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    // Application-wide filter that only looks at release events and always lets them through. It
    // walks up the parent chain to the first web view and tells the browser object that owns that
    // view.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonRelease && t != QEvent::KeyRelease)
            return false;
        for (QObject* o = watched; o; o = o->parent())
            if (auto* view = qobject_cast<QWebEngineView*>(o)) {
                // The view is created with the browser object as its parent, so the view's parent
                // widget is the object.
                if (auto* browser = dynamic_cast<WebEngineBrowser*>(view->parentWidget()))
                    browser->inputGiven();
                break;
            }
        return false;
    }
};

void watchInput()
{
    // Installed once per application; every view's input passes through the same filter.
    static QPointer<InputWatch> watch;
    if (!watch) {
        watch = new InputWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
}

// A window of its own for a pop-up that is not trapped: the platform's
// plain browser window.
class PlainPopup final : public QWebEngineView {
public:
    // A plain pop-up has no browser object; it is destroyed when its window closes.
    PlainPopup() { setAttribute(Qt::WA_DeleteOnClose); }
};

}  // namespace

// The page of a browser object's view: the navigation requests and new
// windows go to the object; a page without an object (a plain pop-up)
// navigates freely.
class BrowserPage final : public QWebEnginePage {
public:
    // Uses the default profile, so the scheme handlers installed there serve this page.
    BrowserPage(WebEngineBrowser* owner, QObject* parent)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent), owner_(owner)
    {}
    // After this call the page no longer reaches the object. Navigation passes freely, new windows
    // are refused and dialogs are shown.
    void release() { owner_ = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        return owner_ ? owner_->beforeNavigate(url, isMainFrame) : true;
    }
    QWebEnginePage* createWindow(WebWindowType) override
    {
        // A page without an owner opens no new windows.
        if (!owner_)
            return nullptr;
        return owner_->newWindow();
    }
    // In silent mode the page shows no dialogs of its own.
    void javaScriptAlert(const QUrl& origin, const QString& text) override
    {
        if (!silent())
            QWebEnginePage::javaScriptAlert(origin, text);
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override
    {
        return silent() ? false : QWebEnginePage::javaScriptConfirm(origin, text);
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* result) override
    {
        return silent() ? false : QWebEnginePage::javaScriptPrompt(origin, text, value, result);
    }
    // Console messages from the page are dropped.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    // A page without an owner is never silent.
    bool silent() const { return owner_ && owner_->value(P::SilentMode).toBool(); }

    QPointer<WebEngineBrowser> owner_;
};

// --- the object ---------------------------------------------------------------

WebEngineBrowser::WebEngineBrowser(QWidget* parent, ObjectContext* context, ObjectType objType)
    : TTavrinWebBrowser(parent, context, objType), token_(newToken())
{
    // Registered at construction, so the bridge script built from token_ can reach the object as
    // soon as a page loads.
    tokens().insert(token_, this);
}

WebEngineBrowser::~WebEngineBrowser()
{
    // freeControl runs first so any pending_work holds are ended while the object still exists.
    freeControl();
    tokens().remove(token_);
    if (!documentId_.isEmpty())
        documents().remove(documentId_);
}

void WebEngineBrowser::noteSandboxOff()
{
    g_sandboxOff = true;
}

WebEngineBrowser* WebEngineBrowser::byToken(const QString& token)
{
    return tokens().value(token);
}

ContainerLibrary* WebEngineBrowser::currentLibrary()
{
    // Returns the first library found while iterating the hash; the iteration order of a QHash is
    // not fixed.
    for (const QPointer<WebEngineBrowser>& b : std::as_const(tokens()))
        if (b && b->context() && b->context()->window())
            if (ContainerLibrary* library = b->context()->window()->library())
                return library;
    return nullptr;
}

std::optional<QString> WebEngineBrowser::documentText(const QString& id)
{
    const auto it = documents().constFind(id);
    if (it == documents().constEnd())
        return std::nullopt;
    return *it;
}

QWidget* WebEngineBrowser::control() const
{
    return view_;
}

QString WebEngineBrowser::publicationTitle() const
{
    // Without a window the title is empty; titlePrefix then gives no prefix, and only "TAVRIN:"
    // addresses count as page calls.
    ObjectContext* c = context();
    return c && c->window() ? c->window()->settings().title : QString();
}

bool WebEngineBrowser::testRun() const
{
    ObjectContext* c = context();
    return c && c->interpreter().host().testRunMode() != 0;
}

void WebEngineBrowser::runScript(const char* property, quint8 kind, quint8 mode)
{
    // Event scripts do not run while the context has events suspended.
    if (context() && !context()->eventsSuspended())
        runObjectScript(text(property), kind, mode);
}

void WebEngineBrowser::assignVariable(const char* property, const QString& value)
{
    // The property holds the name of a variable. An empty name, or no context, assigns nothing.
    const QString name = text(property);
    if (!name.isEmpty() && context())
        context()->variables().assignVariable(name, value);
}

bool WebEngineBrowser::isOwnAddress(const QUrl& address) const
{
    const QString scheme = address.scheme();
    // Library members and document texts always count as the publication's own pages.
    if (scheme == QLatin1String(kLibraryScheme) || scheme == QLatin1String(kDocumentScheme))
        return true;
    if (scheme != QLatin1String("file"))
        return false;
    // A file the publication extracted.
    ContainerLibrary* library = context() && context()->window() ? context()->window()->library() : nullptr;
    const QString folder = library ? library->extractionFolder() : QString();
    const QString path = QFileInfo(address.toLocalFile()).canonicalFilePath();
    // Both paths are canonical, and "/" is appended to the folder so that "/tmp/out2/x" does not
    // count as inside "/tmp/out". A file that does not exist has an empty canonical path and does
    // not count.
    return !folder.isEmpty() && !path.isEmpty() &&
        path.startsWith(QFileInfo(folder).canonicalFilePath() + u'/');
}

QString WebEngineBrowser::bridgeCall(const QString& operation, const QString& first, const QString& second,
                                     bool ownPage)
{
    ObjectContext* c = context();
    if (!c)
        return QString();
    // Pages not loaded from the publication itself run restricted, as
    // with enhanced security.
    const bool restricted = value(P::EnhancedSecurity).toBool() || !ownPage;
    BrowserToHost bridge(c->interpreter(), c->variables(), this, restricted);
    // Only "get" returns a value. "exec", "set" and unknown operations reply with an empty text.
    if (operation == QLatin1String("exec"))
        bridge.tvExecAction(first);
    else if (operation == QLatin1String("get"))
        return bridge.tvGetVar(first);
    else if (operation == QLatin1String("set"))
        bridge.tvSetVar(first, second);
    return QString();
}

// --- the control ----------------------------------------------------------------

void WebEngineBrowser::createControl()
{
    // The control is built once while a view exists; freeControl must run before a new one is
    // made.
    if (view_)
        return;
    if (g_sandboxOff) {
        g_sandboxOff = false;
        std::fputs("tavrin: running as root: the web engine runs without its sandbox\n", stderr);
    }
    installSchemes();
    watchInput();
    view_ = new QWebEngineView(this);
    page_ = new BrowserPage(this, view_);
    // Injected when each document is created, in the main world and in every frame, so
    // window.external exists before the page's own scripts run.
    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("tavrin-bridge"));
    bridge.setSourceCode(bridgeScript(token_));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(QWebEngineScript::MainWorld);
    bridge.setRunsOnSubFrames(true);
    page_->scripts().insert(bridge);
    page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, !value(P::HideScrollBars).toBool());
    // Page calls use schemes the engine does not know ("TAVRIN:", the
    // title's): without this only a user's own click would reach the
    // navigation request, not a page script's.
    page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    view_->setPage(page_);
    view_->setContextMenuPolicy(value(P::AllowContextMenu).toBool() ? Qt::DefaultContextMenu : Qt::NoContextMenu);

    QObject::connect(page_, &QWebEnginePage::loadingChanged, view_,
                     [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
    QObject::connect(page_, &QWebEnginePage::linkHovered, view_,
                     [this](const QString& link) { statusTextChanged(link); });
    QObject::connect(page_, &QWebEnginePage::titleChanged, view_, [this](const QString& t) { titleChanged(t); });
    QObject::connect(page_, &QWebEnginePage::loadProgress, view_, [this](int progress) {
        // The progress bar exists only with the status bar; it is hidden when loading reaches 100.
        if (!progress_)
            return;
        progress_->setRange(0, 100);
        progress_->setValue(progress);
        progress_->setVisible(progress < 100);
    });
    QObject::connect(page_, &QWebEnginePage::renderProcessTerminated, view_, [this] {
        // Nothing waits for a page that is gone.
        loading_ = false;
        holdWork(false);
    });
    QObject::connect(page_, &QWebEnginePage::windowCloseRequested, view_, [this] {
        // Only a floating object closes its window, and only when that window is not the object
        // itself.
        if (value(kFloating).toBool() && window() != this && window()->isWindow())
            window()->close();
    });
    QObject::connect(view_, &QWebEngineView::urlChanged, view_, [this] { updateButtons(); });
    // Set before the bars are built. Until this point, beforeNavigate and newWindow let everything
    // through or refuse it without running scripts.
    controlReady_ = true;
    buildToolBar(value(P::ShowToolBar).toBool());
    buildStatusBar(value(P::ShowStatusBar).toBool());
    fitControl();
    view_->show();
}

void WebEngineBrowser::inputGiven()
{
    // Only one input hold exists at a time; further input during the hold is ignored.
    if (inputHold_ || !page_)
        return;
    inputHold_ = true;
    pending_work::begin();
    QPointer<WebEngineBrowser> self(this);
    // Releases only while the hold is still set, so the answer and the 2-second timer end the hold
    // once between them.
    const auto release = [self] {
        if (self && self->inputHold_) {
            self->inputHold_ = false;
            pending_work::end();
        }
    };
    // After 100 ms a trivial script is sent to the page; its answer arrives after the page has
    // handled the input. The timers use view_ as context, so they do not fire once the view is
    // destroyed.
    QTimer::singleShot(100, view_.data(), [this, release] {
        if (page_)
            page_->runJavaScript(QStringLiteral("0"), QWebEngineScript::MainWorld,
                                 [release](const QVariant&) { release(); });
    });
    // A page that does not answer holds nothing for long.
    QTimer::singleShot(2000, view_.data(), release);
}

void WebEngineBrowser::freeControl()
{
    // Cleared first, so navigation requests that still arrive from the view are passed without
    // scripts.
    controlReady_ = false;
    // Ends both the input hold and the load hold, so each pending_work::begin has been matched by
    // an end.
    if (inputHold_) {
        inputHold_ = false;
        pending_work::end();
    }
    holdWork(false);
    loading_ = false;
    for (QPointer<QWidget>* bar : {&toolBar_, &statusBar_, &findBar_})
        if (*bar) {
            (*bar)->hide();
            (*bar)->deleteLater();
            *bar = nullptr;
        }
    if (page_)
        page_->release();
    if (view_) {
        // Later: the view may be inside one of its own calls (a navigation
        // request whose script left the page). Nothing reaches this object
        // from it any more.
        QObject::disconnect(page_, nullptr, view_, nullptr);
        view_->hide();
        view_->deleteLater();
    }
    view_ = nullptr;
    page_ = nullptr;
}

void WebEngineBrowser::fitControl()
{
    // No layout while the object is still reading its properties.
    if (!view_ || reading())
        return;
    QRect area = clientRect();
    if (toolBar_) {
        // The tool bar is one pixel taller when the object draws a border. Example: client area
        // 400 x 300 with no border gives a tool bar at y 0 with height 24 and a status bar at y
        // 277 with height 23; the view covers y 24 to 276.
        const int h = kToolBarHeight + (lineWidth() > 0 ? 1 : 0);
        toolBar_->setGeometry(area.left(), area.top(), area.width(), h);
        area.setTop(area.top() + h);
    }
    if (statusBar_) {
        statusBar_->setGeometry(area.left(), area.bottom() - kStatusBarHeight + 1, area.width(), kStatusBarHeight);
        area.setBottom(area.bottom() - kStatusBarHeight);
    }
    view_->setGeometry(area);
}

void WebEngineBrowser::resizeEvent(QResizeEvent* event)
{
    TTavrinWebBrowser::resizeEvent(event);
    fitControl();
}

void WebEngineBrowser::buildToolBar(bool on)
{
    // Turned off, or with no view, the bar is removed and the view takes the space.
    if (!on || !view_) {
        if (toolBar_) {
            toolBar_->deleteLater();
            toolBar_ = nullptr;
        }
        fitControl();
        return;
    }
    if (toolBar_)
        return;
    toolBar_ = new QWidget(this);
    auto* row = new QHBoxLayout(toolBar_);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    // The order Back, Forward, Stop, Refresh is the index that updateButtons and the connections
    // below use. Each button starts disabled until updateButtons sets it.
    const QStyle::StandardPixmap icons[] = {QStyle::SP_ArrowBack, QStyle::SP_ArrowForward, QStyle::SP_BrowserStop,
                                            QStyle::SP_BrowserReload};
    const char* names[] = {"Back", "Forward", "Stop", "Refresh"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(toolBar_);
        button->setIcon(style()->standardIcon(icons[i]));
        button->setToolTip(QString::fromLatin1(names[i]));
        button->setAutoRaise(true);
        button->setEnabled(false);
        buttons_[i] = button;
        row->addWidget(button);
    }
    row->addStretch();
    QObject::connect(buttons_[0], &QToolButton::clicked, toolBar_, [this] { back(); });
    QObject::connect(buttons_[1], &QToolButton::clicked, toolBar_, [this] { forward(); });
    QObject::connect(buttons_[2], &QToolButton::clicked, toolBar_, [this] { stop(); });
    QObject::connect(buttons_[3], &QToolButton::clicked, toolBar_, [this] { reloadPage(); });
    updateButtons();
    toolBar_->show();
    fitControl();
}

void WebEngineBrowser::buildStatusBar(bool on)
{
    if (!on || !view_) {
        if (statusBar_) {
            statusBar_->deleteLater();
            statusBar_ = nullptr;
        }
        fitControl();
        return;
    }
    if (statusBar_)
        return;
    statusBar_ = new QWidget(this);
    auto* row = new QHBoxLayout(statusBar_);
    row->setContentsMargins(4, 0, 4, 0);
    status_ = new QLabel(statusBar_);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(font());
    progress_ = new QProgressBar(statusBar_);
    progress_->setFixedSize(100, 15);
    progress_->setTextVisible(false);
    progress_->hide();
    row->addWidget(status_, 1);
    row->addWidget(progress_);
    // Shows the last hovered link text, which was kept even while the bar did not exist.
    status_->setText(statusText_);
    statusBar_->show();
    fitControl();
}

void WebEngineBrowser::updateButtons()
{
    if (!view_)
        return;
    // Stop is enabled only while loading and Refresh only while not loading. A button changes only
    // when its state differs.
    const bool set[] = {view_->history()->canGoBack(), view_->history()->canGoForward(), loading_, !loading_};
    for (int i = 0; i < 4; ++i)
        if (buttons_[i] && buttons_[i]->isEnabled() != set[i])
            buttons_[i]->setEnabled(set[i]);
}

void WebEngineBrowser::drawShape(QPainter& painter, const ShapeStyle& style)
{
    // The view covers the inside: the border only.
    ShapeStyle border = style;
    // The fill is dropped because the view paints over the inside anyway.
    border.fillPattern = kNoFill;
    TTavrinObj::drawShape(painter, border);
}

// --- properties -------------------------------------------------------------------

void WebEngineBrowser::propertyApplied(QByteArrayView p)
{
    if (p == P::DefaultURL) {
        setURL(text(P::DefaultURL));
    } else if (p == P::ShowToolBar) {
        buildToolBar(value(P::ShowToolBar).toBool());
    } else if (p == P::ShowStatusBar) {
        buildStatusBar(value(P::ShowStatusBar).toBool());
    } else if (p == P::HideScrollBars) {
        // The page is reloaded so the new scroll bar setting takes effect.
        if (page_) {
            page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, !value(P::HideScrollBars).toBool());
            reloadPage();
        }
    } else if (p == P::AllowContextMenu) {
        if (view_)
            view_->setContextMenuPolicy(value(P::AllowContextMenu).toBool() ? Qt::DefaultContextMenu
                                                                            : Qt::NoContextMenu);
    }
}

void WebEngineBrowser::setURL(QString a)
{
    // A new address ends any document text, and its entry leaves the shared map.
    documentText_.clear();
    if (!documentId_.isEmpty())
        documents().remove(documentId_);
    // A name that is a library member is served through the library scheme. A test run, a web
    // address and an empty name are left as written.
    if (!testRun() && !isWebAddress(a) && !a.isEmpty()) {
        ContainerLibrary* library = context() && context()->window() ? context()->window()->library() : nullptr;
        if (library && library->findMember(a))
            a = QStringLiteral("tavrin-ie:") + a;
    }
    // The same non-empty address is not opened again; home() clears url_ to force it.
    if (a == url_ && !url_.isEmpty())
        return;
    url_ = a.isEmpty() ? QStringLiteral("about:blank") : a;
    openAddress();
}

void WebEngineBrowser::load(const QUrl& url)
{
    // The page counts as loading from now on: the engine reports the start
    // a moment later, and nobody may count the publication idle between.
    holdWork(true);
    // Needs a page; callers reach this only through openAddress, which checks view_, or through a
    // guarded timer.
    page_->load(url);
    // A load the engine never starts (refused before it began) holds
    // nothing for long.
    QPointer<WebEngineBrowser> self(this);
    // If the engine never reports a start within 5000 ms, the hold is released; a load that did
    // start keeps its hold until loadingChanged ends it.
    QTimer::singleShot(5000, view_.data(), [self] {
        if (self && !self->loading_)
            self->holdWork(false);
    });
}

void WebEngineBrowser::holdWork(bool on)
{
    // The flag keeps begin and end paired: repeated calls with the same value do nothing.
    if (on == holdsWork_)
        return;
    holdsWork_ = on;
    if (on)
        pending_work::begin();
    else
        pending_work::end();
}

bool WebEngineBrowser::openAddress()
{
    // Returns false when nothing was opened, which notice() uses to clear ownOpening_.
    if (!view_ || !visibleState())
        return false;
    // Document text comes before the address; the view loads it through the document scheme under
    // its id.
    if (!documentText_.isEmpty()) {
        load(QUrl(QLatin1String(kDocumentScheme) + u':' + documentId_));
        return true;
    }
    if (url_.isEmpty())
        return false;
    QString address = url_;
    const QString defaultUrl = text(P::DefaultURL);
    // A DefaultURL with variable references is substituted again on every opening. Example:
    // "[Page].htm" with Page=intro opens "intro.htm", prefixed with the library scheme if that is
    // a member.
    if (defaultUrl.contains(u'[') && url_ == defaultUrl && context()) {
        address = substituteFileName(context()->variables(), defaultUrl);
        if (!testRun() && !isWebAddress(address) && !address.isEmpty())
            if (ContainerLibrary* library = context()->window() ? context()->window()->library() : nullptr;
                library && library->findMember(address))
                address = QStringLiteral("tavrin-ie:") + address;
    }
    load(toUrl(address));
    return true;
}

void WebEngineBrowser::loadDocumentText(const QString& text)
{
    QString document = text;
    // "|" stands for a line break, as it does in pageScript.
    document.replace(u'|', u'\r');
    if (!documentId_.isEmpty())
        documents().remove(documentId_);
    documentId_ = newToken();
    documentText_ = document;
    documents().insert(documentId_, document);
    // url_ is cleared so that a later setURL with the previous address is not skipped as
    // unchanged.
    url_.clear();
    openAddress();
}

// --- events of the view -------------------------------------------------------------

void WebEngineBrowser::refuse(const QUrl& address, bool mainFrame)
{
    // Remembered so that loadingChanged ignores the start and end the engine may still report for
    // this address.
    cancelled_ = address;
    // The engine may have reported the start already and reports no end
    // for some refused addresses (schemes it does not know): the page is
    // not loading.
    if (mainFrame) {
        loading_ = false;
        holdWork(false);
        updateButtons();
    }
}

bool WebEngineBrowser::beforeNavigate(const QUrl& address, bool mainFrame)
{
    if (!controlReady_)
        return true;
    // Page calls are checked for every frame before anything else. Their script runs restricted
    // unless the current page is the publication's own, and the navigation is refused.
    if (const std::optional<QString> script = pageCallScript(pageCallText(address), publicationTitle())) {
        pageScript_ = *script;
        const bool restricted = value(P::EnhancedSecurity).toBool() || !isOwnAddress(page_ ? page_->url() : QUrl());
        runObjectScript(pageScript_, event_kind::WebPageCall, restricted ? run_flag::WebRestricted : 0);
        refuse(address, mainFrame);
        return false;
    }
    // Subframe navigation runs no BeforeAction.
    if (!mainFrame)
        return true;
    // The one navigation this object started as a redirect passes once, without scripts.
    if (!redirected_.isEmpty() && address == redirected_) {
        redirected_.clear();
        return true;
    }
    // ownOpening_ applies to one navigation only and is cleared here whatever happens.
    const bool scripts = navigationScriptsAllowed_ && !ownOpening_;
    ownOpening_ = false;
    const QString shown = withoutLibraryScheme(shownAddress(address));
    assignVariable(P::URLVarName, shown);
    if (!scripts || text(P::BeforeAction).isEmpty() || !context() || context()->eventsSuspended())
        return true;
    QPointer<WebEngineBrowser> self(this);
    runObjectScript(text(P::BeforeAction), event_kind::BrowserBeforeNavigation,
                    script_mode::Immediate | run_flag::NoPageChange);
    // The script may have destroyed the object or freed its control; in that case the navigation
    // is refused.
    if (!self || !controlReady_)
        return false;
    const QString name = text(P::URLVarName);
    if (name.isEmpty())
        return true;
    // If the script left the variable unchanged, the navigation proceeds. If the script emptied
    // it, the navigation is cancelled; any other value becomes a redirect.
    const QString now = variableValue(context()->variables(), name);
    if (now == shown)
        return true;
    refuse(address, true);
    if (now.isEmpty())
        return false;
    // The script named another address: the view goes there instead.
    redirected_ = toUrl(now);
    // The redirect loads on the next event loop turn, because this call is answering the engine's
    // own request.
    QTimer::singleShot(0, view_.data(), [this] {
        if (page_ && controlReady_)
            load(redirected_);
    });
    return false;
}

void WebEngineBrowser::loadingChanged(const QWebEngineLoadingInfo& info)
{
    // A refused address's start is ignored. Its end clears cancelled_ and releases the hold unless
    // another load is under way.
    const bool refused = !cancelled_.isEmpty() && info.url() == cancelled_;
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        if (refused)
            return;
        loading_ = true;
        holdWork(true);
        updateButtons();
        runScript(P::DownloadBeginAction, event_kind::BrowserDownloadBegins, script_mode::Deferred);
        return;
    }
    if (refused) {
        cancelled_.clear();
        if (!loading_)
            holdWork(false);
        return;
    }
    // Any status other than a start (finished, stopped, failed) ends the load.
    loading_ = false;
    holdWork(false);
    updateButtons();
    if (progress_)
        progress_->hide();
    runScript(P::DownloadCompleteAction, event_kind::BrowserDownloadComplete, script_mode::Deferred);
    // The address and AfterAction are skipped while events are suspended, although
    // DownloadCompleteAction has already been queued through runScript's own check.
    if (!page_ || (context() && context()->eventsSuspended()))
        return;
    url_ = shownAddress(page_->url());
    assignVariable(P::URLVarName, withoutLibraryScheme(url_));
    runScript(P::AfterAction, event_kind::BrowserNavigationComplete, script_mode::Deferred);
}

void WebEngineBrowser::statusTextChanged(const QString& t)
{
    // A link that is a page call shows as empty status text.
    statusText_ = pageCallScript(t, publicationTitle()) ? QString() : withoutLibraryScheme(t);
    assignVariable(P::StatusVarName, statusText_);
    if (status_)
        status_->setText(statusText_);
    // lastLink_ keeps the last hovered link that looks like an address; silent mode opens it when
    // the page asks for a new window.
    if (t.startsWith(QLatin1String("tavrin-ie:")))
        lastLink_ = t;
    else
        for (const char* part : {"http:", "www.", "file:", "https:"})
            if (t.contains(QLatin1String(part))) {
                lastLink_ = t;
                break;
            }
}

void WebEngineBrowser::titleChanged(const QString& t)
{
    // A document text's internal address is no title.
    titleText_ = t.startsWith(QLatin1String(kDocumentScheme)) ? QString() : t;
    assignVariable(P::TitleVarName, titleText_);
    if (value(kFloating).toBool() && window() != this) {
        window()->setWindowTitle(titleText_);
        window()->setObjectName(url_);
    }
}

QWebEnginePage* WebEngineBrowser::newWindow()
{
    if (!controlReady_)
        return nullptr;
    // The trapped pop-up gets a floating browser object with this object's scripts and settings,
    // plus a tool bar and a status bar. Its page is returned, and the engine loads the pop-up into
    // it.
    if (value(P::TrapPopupWindows).toBool()) {
        // A floating browser window of the object's size whose object takes
        // this one's scripts and settings.
        auto* frame = new QWidget(window(), Qt::Window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* floating = new WebEngineBrowser(frame, context(), objType());
        for (const char* p : {P::BeforeAction, P::AfterAction, P::DownloadBeginAction, P::DownloadCompleteAction,
                              P::SilentMode, P::AllowContextMenu, P::URLVarName, P::EnhancedSecurity})
            floating->setValue(p, value(p));
        for (const char* p : {kFloating, P::TrapPopupWindows, P::ShowToolBar, P::ShowStatusBar})
            floating->setValue(p, true);
        floating->setLineWidth(0);
        // Reading ends before createControl, so fitControl lays out the new control.
        floating->endReading();
        layout->addWidget(floating);
        frame->resize(size());
        floating->createControl();
        frame->show();
        return floating->page_;
    }
    // In silent mode no window is made: the last hovered link opens in this object on the next
    // event loop turn.
    if (value(P::SilentMode).toBool()) {
        // The link opens in this object.
        if (!lastLink_.isEmpty())
            QTimer::singleShot(0, view_.data(), [this, link = lastLink_] { goTo(link); });
        return nullptr;
    }
    // Otherwise the pop-up gets a plain window whose page has no owner and navigates freely.
    auto* popup = new PlainPopup;
    auto* page = new BrowserPage(nullptr, popup);
    popup->setPage(page);
    popup->resize(size());
    popup->show();
    return page;
}

// --- notices -------------------------------------------------------------------------

void WebEngineBrowser::notice(ObjectNotice n, const QString& text)
{
    TTavrinWebBrowser::notice(n, text);
    switch (n) {
    case ObjectNotice::PageEnter:
    case ObjectNotice::PageShown:
        // The control is built only once per page visit. ownOpening_ makes the page's first
        // navigation skip BeforeAction, and it is cleared again if nothing was opened, so a later
        // navigation still runs BeforeAction.
        if (!view_) {
            createControl();
            // The page's own opening runs no BeforeAction.
            ownOpening_ = true;
            if (!openAddress())
                ownOpening_ = false;
        }
        break;
    case ObjectNotice::PageLeave: freeControl(); break;
    case ObjectNotice::AfterLoad: assignVariable(P::TitleVarName, titleText_); break;
    default: break;
    }
}

void WebEngineBrowser::variableChanged(const QString& name, const QString& value)
{
    TTavrinWebBrowser::variableChanged(name, value);
    const QString defaultUrl = text(P::DefaultURL);
    // The test is a case-insensitive substring: with DefaultURL "[Page].htm", a change to "page"
    // opens the address again.
    if (defaultUrl.contains(u'[') && defaultUrl.toUpper().contains(name.toUpper()))
        setURL(defaultUrl);
}

// --- operations of the actions --------------------------------------------------------

void WebEngineBrowser::goTo(const QString& address)
{
    setURL(address);
}

void WebEngineBrowser::back()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Back);
}

void WebEngineBrowser::forward()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Forward);
}

void WebEngineBrowser::home()
{
    // The object's own address.
    url_.clear();
    setURL(text(P::DefaultURL));
}

BrowserResult WebEngineBrowser::search()
{
    return {QString(), QStringLiteral("The browser has no search page.")};
}

void WebEngineBrowser::stop()
{
    if (page_)
        page_->triggerAction(QWebEnginePage::Stop);
}

void WebEngineBrowser::reloadPage()
{
    // A document text is served again, so a refresh keeps it.
    if (page_)
        page_->triggerAction(QWebEnginePage::Reload);
}

BrowserResult WebEngineBrowser::find()
{
    if (!view_)
        return {QString(), QStringLiteral("Action requires visible object.")};
    // The find bar is made once. Its text searches as it is typed, and Return searches again.
    if (!findBar_) {
        auto* edit = new QLineEdit(this);
        edit->setPlaceholderText(QStringLiteral("Find"));
        edit->setClearButtonEnabled(true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString& t) {
            if (page_)
                page_->findText(t);
        });
        QObject::connect(edit, &QLineEdit::returnPressed, edit, [this, edit] {
            if (page_)
                page_->findText(edit->text());
        });
        findBar_ = edit;
    }
    // Placed 200 pixels wide at the top right of the client area.
    findBar_->setGeometry(clientRect().right() - 200, clientRect().top(), 200, findBar_->sizeHint().height());
    findBar_->show();
    findBar_->raise();
    findBar_->setFocus();
    return {};
}

BrowserResult WebEngineBrowser::print(const QString&)
{
    if (!view_)
        return {QString(), QStringLiteral("Action requires visible object.")};
    return {QString(), QStringLiteral("Printing is not available in this build.")};
}

bool WebEngineBrowser::waitUntilReady()
{
    QPointer<WebEngineBrowser> self(this);
    // Without a context there is no interpreter to wait through, so the result depends only on
    // whether a view exists.
    if (!context())
        return view_ != nullptr;
    // A page that never ends loading (a broken server) does not stop the
    // script for good.
    QElapsedTimer waited;
    waited.start();
    // Waits outside the script while a load is running, for at most 30000 ms; the object or its
    // view may be gone afterwards.
    if (loading_)
        context()->interpreter().services().wait->waitOutside(
            [&] { return !self || !self->view_ || !self->loading_ || waited.elapsed() > 30000; });
    return self && self->view_;
}

std::optional<QVariant> WebEngineBrowser::evaluate(const QString& script)
{
    if (!waitUntilReady())
        return std::nullopt;
    struct Answer {
        bool done = false;
        QVariant value;
    };
    // The answer is shared with the callback, so a late answer after this method returns writes
    // into memory the callback still owns.
    auto answer = std::make_shared<Answer>();
    QPointer<WebEngineBrowser> self(this);
    page_->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& v) {
        answer->value = v;
        answer->done = true;
    });
    // The hold keeps the publication from counting as idle while the script waits for the page.
    pending_work::Hold hold;
    context()->interpreter().services().wait->waitOutside(
        [&] { return answer->done || !self || !self->view_; });
    if (!self || !self->view_ || !answer->done)
        return std::nullopt;
    return answer->value;
}

namespace {

const QString kNoControl = QStringLiteral("Action requires visible object.");
const QString kControlGone = QStringLiteral("The web page was closed before it answered.");

}  // namespace

BrowserResult WebEngineBrowser::runPageScript(const QString& script, const QString& language)
{
    if (!view_ || !context())
        return {QString(), kNoControl};
    const QString lang = language.trimmed();
    // An empty language means JavaScript; JScript and ECMAScript are accepted as other names for
    // it.
    if (!lang.isEmpty() && lang.compare(QLatin1String("JavaScript"), Qt::CaseInsensitive) != 0 &&
        lang.compare(QLatin1String("JScript"), Qt::CaseInsensitive) != 0 &&
        lang.compare(QLatin1String("ECMAScript"), Qt::CaseInsensitive) != 0)
        return {QString(), QStringLiteral("The script language \"%1\" is not available.").arg(lang)};
    const std::optional<QVariant> result = evaluate(pageScript(script));
    if (!result)
        return {QString(), kControlGone};
    const QString text = result->toString();
    // pageScript marks a thrown error with U+0001, followed by the message.
    if (text.startsWith(QChar(1)))
        return {QString(), text.mid(1)};
    return {};
}

BrowserResult WebEngineBrowser::exportDocument()
{
    if (!view_ || !context())
        return {QString(), kNoControl};
    if (!waitUntilReady())
        return {QString(), kControlGone};
    auto answer = std::make_shared<std::optional<QString>>();
    QPointer<WebEngineBrowser> self(this);
    // toHtml answers asynchronously; the wait below ends when the answer arrives, the object is
    // destroyed or the view is gone.
    page_->toHtml([answer](const QString& html) { *answer = html; });
    pending_work::Hold hold;
    context()->interpreter().services().wait->waitOutside([&] { return answer->has_value() || !self || !self->view_; });
    if (!self || !self->view_ || !answer->has_value())
        return {QString(), kControlGone};
    // The whole text: it is no longer cut at 255 bytes or a zero byte.
    return {**answer, QString()};
}

BrowserResult WebEngineBrowser::accessPageElement(const QString& identifier, const QString& value, bool set)
{
    if (!view_ || !context())
        return {QString(), kNoControl};
    // For check boxes the value is read as a truth word; a text that is not one counts as false.
    const bool on = readTruthWord(value.trimmed()).value_or(false);
    const std::optional<QVariant> result = evaluate(elementScript(identifier, value, set, on));
    if (!result)
        return {QString(), kControlGone};
    // elementScript returns JSON text, so the page's texts reach this code unchanged.
    const QVariantMap map = QJsonDocument::fromJson(result->toString().toUtf8()).object().toVariantMap();
    if (!map.value(QStringLiteral("found")).toBool())
        return {QString(), u'"' + identifier + QStringLiteral("\"||This element does not exist.")};
    // The script only focused the file field; the value is sent to the view as key presses, one
    // character at a time.
    if (set && map.value(QStringLiteral("file")).toBool() && view_) {
        // A file field takes no value from a script: the value is typed.
        view_->setFocus();
        if (QWidget* target = view_->focusProxy() ? view_->focusProxy() : view_.data())
            for (const QChar c : value) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(target, &press);
                QCoreApplication::sendEvent(target, &release);
            }
    }
    return {set ? QString() : map.value(QStringLiteral("value")).toString(), QString()};
}

}  // namespace tavrin
