#pragma once
// The web browser object on the web engine: a QWebEngineView made when the
// object's page is shown and freed when it is left, the navigation scripts
// and variables, page calls ("TAVRIN:" links and the title's prefix), the
// bridge offered to pages as window.external, pop-up trapping, the toolbar
// and status bar, and the operations of the browser actions.
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <memory>
#include <optional>

#include "hosts/browser_control.h"
#include "objects/object_families.h"

class QWebEngineView;
class QWebEnginePage;
class QWebEngineLoadingInfo;
class QLabel;
class QProgressBar;
class QToolButton;
class QLineEdit;

namespace tavrin {

class ContainerLibrary;
class BrowserPage;

class WebEngineBrowser final : public TTavrinWebBrowser, public BrowserControl {
public:
    WebEngineBrowser(QWidget* parent, ObjectContext* context, ObjectType objType);
    ~WebEngineBrowser() override;

    // The program runs as root: the engine's sandbox was turned off (said
    // once, when the first view is made).
    static void noteSandboxOff();
    // The object of a bridge token (null when gone), and the library the
    // browser objects serve their "tavrin-ie:" addresses from.
    static WebEngineBrowser* byToken(const QString& token);
    static ContainerLibrary* currentLibrary();
    // The document text of a "tavrin-doc:" address; none when it went.
    static std::optional<QString> documentText(const QString& id);

    // TTavrinWebBrowser
    QString currentAddress() const override { return url_; }
    void reloadPage() override;
    QWidget* control() const override;

    // BrowserControl
    void goTo(const QString& address) override;
    void back() override;
    void forward() override;
    void home() override;
    BrowserResult search() override;
    void stop() override;
    BrowserResult find() override;
    BrowserResult print(const QString& options) override;
    void loadDocumentText(const QString& text) override;
    BrowserResult runPageScript(const QString& script, const QString& language) override;
    BrowserResult exportDocument() override;
    BrowserResult accessPageElement(const QString& identifier, const QString& value, bool set) override;

    void notice(ObjectNotice notice, const QString& text) override;
    void variableChanged(const QString& name, const QString& value) override;

    // A bridge call from a page of this object; `ownPage` when the calling
    // page came from the publication itself. The answer for tvGetVar.
    QString bridgeCall(const QString& operation, const QString& first, const QString& second, bool ownPage);
    // Whether a page of this address came from the publication itself (its
    // schemes, or a file it extracted).
    bool isOwnAddress(const QUrl& address) const;

    // The view exists and its page is ready (a floating window's object
    // gets its view at once).
    bool controlReady() const { return controlReady_; }
    // The user clicked or typed into the view.
    void inputGiven();
    void createControl();

protected:
    void drawShape(QPainter& painter, const ShapeStyle& style) override;
    void propertyApplied(QByteArrayView property) override;
    void resizeEvent(QResizeEvent* event) override;
    void lineChanged() override { fitControl(); }

private:
    friend class BrowserPage;

    void freeControl();
    void fitControl();
    void setURL(QString address);
    // Shows the document text or goes to the address; false when nothing
    // was loaded (no view, hidden, no address).
    bool openAddress();
    // Loads `url` in the view, counting as pending work until it ends.
    void load(const QUrl& url);
    void holdWork(bool on);
    // BeforeNavigate2: false cancels the navigation.
    bool beforeNavigate(const QUrl& address, bool mainFrame);
    // The navigation to `address` is refused.
    void refuse(const QUrl& address, bool mainFrame);
    void loadingChanged(const QWebEngineLoadingInfo& info);
    void statusTextChanged(const QString& text);
    void titleChanged(const QString& title);
    QWebEnginePage* newWindow();
    void buildToolBar(bool on);
    void buildStatusBar(bool on);
    void updateButtons();
    // Waits, events running, until the page is not loading; false when the
    // view went meanwhile.
    bool waitUntilReady();
    // Runs JavaScript in the page and waits for its result; none when the
    // view went meanwhile.
    std::optional<QVariant> evaluate(const QString& script);
    QString publicationTitle() const;
    bool testRun() const;
    void runScript(const char* property, quint8 kind, quint8 mode);
    void assignVariable(const char* property, const QString& value);

    QPointer<QWebEngineView> view_;
    QPointer<BrowserPage> page_;
    QPointer<QWidget> toolBar_, statusBar_;
    QPointer<QToolButton> buttons_[4];
    QPointer<QLabel> status_;
    QPointer<QProgressBar> progress_;
    QPointer<QWidget> findBar_;
    bool controlReady_ = false;
    bool navigationScriptsAllowed_ = true;
    bool ownOpening_ = false;       // the next top-level navigation is the page's own opening
    QString url_, documentText_, documentId_, statusText_, titleText_, pageScript_;
    QString lastLink_;  // the last link address shown in the status text
    QUrl redirected_;                // accepted without the navigation scripts
    QUrl cancelled_;                 // a navigation this object refused
    QString token_;
    bool loading_ = false;
    bool holdsWork_ = false;
    bool inputHold_ = false;
};

}  // namespace tavrin
