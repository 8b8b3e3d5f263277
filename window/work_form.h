#pragma once
// TWorkForm: the publication's main window. It builds the publication from
// the description (LoadTarget), holds the page list, menus, timers and tray
// icon, runs the publication-level scripts, changes pages, answers the
// navigation actions, the system variables of the window and the library's
// start-up requests, and closes the publication in order.
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QCursor>
#include <QtGui/QWindow>
#include <QtWidgets/QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/busy_pointer.h"
#include "hosts/object_factory.h"
#include "hosts/menu_item_host.h"
#include "hosts/navigation_host.h"
#include "description/load_target.h"
#include "description/publication_settings.h"
#include "hosts/interpreter_host.h"
#include "startup/container_library.h"
#include "variables/system_variables.h"
#include "variables/variable_events.h"
#include "window/page_history.h"
#include "window/screen_saver.h"
#include "window/slide_show.h"
#include "window/tray_icon.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QScrollArea;

namespace tavrin {

class ImageCache;
class WindowCartoons;
class InstanceChannel;
class ObjectFactory;
class Interpreter;
class PublicationClock;
class RegistryStore;
class RuntimeDialogs;
class DialogSetup;
class SplashScreen;
class TTVPageList;
class TTavrinBackground;
class VariableStore;
class WorkFormExtensions;
struct FileActionServices;
class EmbeddedFiles;
class PublicationFiles;

// What the program entry found on the command line.
struct StartupOptions {
    QString publicationFile;
    QString programPath;
    QString commandLineText;               // the publication's parameters joined by CR
    bool bypassPrintDialog = false;        // the B switch
    std::optional<QString> startPageName;  // the K switch with a name, upper case
    bool singleInstance = true;            // false: never hand over (tests, switches)
    QString instanceSocket;                // empty: the publication's own socket
    bool showSplash = true;
    int screenSaverMode = 0;               // saver_mode (window/screen_saver.h)
    // The player's window: a container dropped onto it replaces the
    // publication (not for a publication that is its own program).
    bool acceptContainerDrops = false;
};

enum class StartResult {
    Started,
    Failed,      // the library or the description could not be read; failureText says why
    HandedOver,  // a copy runs already and took the command line
    Refused,     // the start password was not given
};

// The notices the window sends to the objects of pages (the object messages).
enum class PageNotice {
    Loaded = 1225,
    VariableChanged = 1226,
    Leaving = 1227,
    Entering = 1228,
    Shown = 1229,
    Closing = 1274,
    // A script halted at the debugger ("0") and resumed ("1").
    DebuggerPause = 1281,
};

// An object as the description gives it, until the object classes exist:
// its page, parent, type and keys by property name.
struct ObjectRecord {
    int page = 0;
    int parent = -1;
    int type = 0;
    QString name;
    QVariantMap properties;
    QList<int> members;        // groups and containers
    QPointer<QWidget> widget;  // the object itself, when an ObjectFactory made one
};

struct MenuItemRecord {
    int menu = 0;  // 23 menu bar, 24 tray menu
    int parent = -1;
    QString name, caption, rawCaption, action, varName;
    int state = 3;  // 1 visible, 2 enabled, 4 checked, 8 automatic check
    int shortcut = 0;
    QList<int> children;
    QPointer<QAction> qaction;
};

struct WorkFormServices {
    VariableStore* variables = nullptr;
    Interpreter* interpreter = nullptr;
    PublicationClock* clock = nullptr;
    RuntimeDialogs* dialogs = nullptr;
    RegistryStore* registry = nullptr;  // saved window position; null: none
    ObjectFactory* objects = nullptr;   // page objects; null: the null factory, records only
};

class TWorkForm : public QMainWindow,
                  public LoadTarget,
                  public LoadObserver,
                  public InterpreterHost,
                  public NavigationHost,
                  public SystemVariableHost,
                  public VariableChangeListener,
                  public LibraryHost,
                  public BusyPointer,
                  public MenuItemHost,
                  private SlideShowHost {
public:
    explicit TWorkForm(const WorkFormServices& services);
    ~TWorkForm() override;

    // Creating the publication (also on a switch).
    StartResult createPublication(const StartupOptions& options);
    QString failureText() const { return failureText_; }
    // Where a tray publication's icon comes from (tests); the desktop's tray
    // by default.
    void setTrayIconFactory(TrayIconFactory factory) { trayIcons_ = std::move(factory); }
    // Shows the window as the settings ask (or keeps it hidden in tray mode
    // without a start-up script); the first paint completes the start.
    void showPublication();
    // A screen saver run inside another program's window (the X11
    // screen-saver front-ends): shown there, filling it, from
    // showPublication() on.
    void embedInto(QWindow* host, QSize size);
    bool runningAsScreenSaver() const { return saverRun_; }
    // For a window that is never painted (a hidden start): completes the start.
    void completeStartWithoutPaint();
    // Another publication in this window; "CLOSEWINDOWS", "CLEARVARS" options.
    bool switchPublication(const QString& file, bool clearVariables, bool closeWindows);

    // Scripts of the window (nothing while closing).
    void runWindowScript(const QString& script, const QString& sourceName, quint8 runFlags, quint8 eventKind);
    // The navigation entry points.
    void gotoPage(int index, bool runScripts);
    void showPage(int index);
    // Told when showPage() is done with a page (after its enter script): the
    // headless driver's transcript.
    std::function<void(int page)> onPageShown;
    // The window's Close command as the user gives it (the close button).
    void closeByUser();

    const description::PublicationSettings& settings() const { return settings_; }
    TTVPageList* pageList() const { return pageList_; }
    PageHistory& history() { return history_; }
    SlideShow& slideShow() { return *slideShow_; }
    ContainerLibrary* library() const { return library_.get(); }
    ImageCache* imageCache() const { return images_.get(); }
    // The dialog and pop-up services (a driver hangs its pop-up host there).
    DialogSetup* dialogSetup() const { return dialogSetup_.get(); }
    TrayIcon* trayIcon() const { return tray_.get(); }
    // The cursors of HOTSPOTCURSOR= and DRAGCURSOR= (or the built-in hand
    // and closed hand), for the objects that are clickable or dragged.
    const QCursor& hotSpotCursor() const { return hotSpotCursor_; }
    const QCursor& dragCursor() const { return dragCursor_; }
    QMenu* trayMenu() const;
    const std::vector<ObjectRecord>& objects() const { return objects_; }
    const std::vector<MenuItemRecord>& menuItems() const { return menuItems_; }
    QString commandLineText() const { return commandLineText_; }
    bool startupActionDone() const { return startupActionDone_; }
    bool firstPaintDone() const { return firstPaintDone_; }
    bool closing() const { return closing_; }
    bool eventsSuspended() const { return eventsSuspended_; }
    int shutdownSource() const { return shutdownSource_; }
    bool hasSubroutineLabel(const QString& label) const;
    // The labels of the publication's subroutine text.
    const QStringList& subroutineLabels() const { return subroutineLabels_; }
    // The plug-ins and, in a test run, the debugger link.
    WorkFormExtensions& extensions() { return *extensions_; }
    QRect pageArea() const;

    // A visible page object of that name (without regard to case) on the
    // current page or the master page shown under it, groups and containers
    // searched; null when there is none.
    QWidget* findVisibleObject(const QString& name) const;

    // Listeners of the page notices (the object layer; tests).
    using NoticeListener = std::function<void(PageNotice notice, int page, const QString& variable)>;
    void addNoticeListener(NoticeListener listener) { noticeListeners_.push_back(std::move(listener)); }

    // A second copy's command line arrived.
    void commandLineHandedOver(const QString& text);

    // NavigationHost
    int pageCount() const override;
    int currentPageIndex() const override;
    int findPage(const QString& name) const override;
    void gotoPage(int index) override { gotoPage(index, true); }
    void returnToPage() override;
    void startSlideShow(const QString& pages, const QString& interval, const QString& loop,
                        const QString& endSubroutine) override;
    void pauseSlideShow() override;
    void stopSlideShow() override;
    void exitPublication(const QString& title, const QString& question) override;
    void runPublication(const QString& file, const QString& options) override;

    // InterpreterHost
    void restartIdleTimer() override;
    bool escapeMayInterruptRunNow() const override;
    int testRunMode() const override;
    QString functionsFolder() const override;
    QString subroutineText() const override { return settings_.subroutineAction; }
    void showExceptionBox(const QString& message) override;
    void closeMainWindow() override { close(); }
    void scriptsPaused(bool resumed) override;
    void showBreakPointDialog(const QString& text) override;
    QString currentPageName() const override;
    void reportScriptError(const QString& text) override;

    // SystemVariableHost
    std::optional<QString> readSystemVariable(SystemVariable variable) override;
    void writeSystemVariable(SystemVariable variable, const QString& value) override;
    std::optional<int> currentPageIndex() override;

    // VariableChangeListener
    void variableChanged(const QString& name, const QString& value) override;

    // LibraryHost
    void loadApplicationIcon(const QString& iconFile) override;
    void applySingleInstance(const LibraryHeader& header) override;
    void removeFont(const QString& path) override;

    // BusyPointer
    void begin() override;
    void end() override;

    // MenuItemHost: depth first through the menu bar, then the tray menu.
    bool changeMenuItem(const QString& name, MenuItemChange change) override;

    // LoadTarget
    void beginLoad() override;
    void endLoad(bool ok, const description::PublicationSettings& settings) override;
    void headerKey(const description::KeyRow& row, const description::RecordValue& value,
                   const description::PublicationSettings& settings) override;
    bool pageNameUsed(const QString& name) const override;
    void addPage(int index, const QString& name) override;
    void selectPage(int index) override;
    void pageKey(int page, const description::KeyRow& row, const description::RecordValue& value) override;
    QPoint pageOrigin() const override { return {}; }
    int createObject(int page, int parent, int type) override;
    void objectKey(int object, const description::KeyRow& row, const description::RecordValue& value) override;
    void objectRead(int object) override;
    void fixTabOrder(int page, int parent) override;
    int beginMenu(int tag) override;
    int addMenuItem(int menu, int parentItem, const QString& name) override;
    void menuKey(int item, const description::KeyRow& row, const description::RecordValue& value) override;
    void endMenu(int menu) override;
    // LoadObserver
    void progress(int percent) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // SlideShowHost
    QStringList pageNames() const override;
    void changeToPage(int index) override { gotoPage(index, true); }
    void setLastError(const QString& text) override;
    bool callSubroutine(const QString& label) override;

    void resetSettings();
    // The steps of createPublication.
    void beginCreate(const StartupOptions& options);
    int openAndLoad(const StartupOptions& options);
    void finishSplash();
    void attachEngine(const StartupOptions& options);
    void applyPublicationSettings();
    void createTrayIcon();
    void enterFirstPage(const StartupOptions& options);
    void applyGeometry();
    void applyShape();
    void installFonts();
    void loadCursors();
    void startStartupFiles();
    void firstShow();
    void firstPaint();
    bool closeQuery();
    void closeHandling();
    void freePublication(bool clearVariables, bool closeWindows = true);
    void savePosition();
    void restorePosition();
    void updateTick();
    void idleTick();
    void notify(PageNotice notice, int page, const QString& variable = QString());
    void notifyCurrent(PageNotice notice, const QString& variable = QString());
    void notifyVariable(const QString& name);
    void buildMenus(int menu);
    QMenu* buildMenu(QMenu* target, const QList<int>& items);
    int findMenuItem(const QList<int>& items, const QString& name) const;
    void menuChosen(int item);
    void refreshMenuCaptions(const QString& name);
    QString publicationText(const char* key, const QString& fallback) const;
    bool keyPressed(QKeyEvent* event);
    // The screen saver's MOUSEEXIT= rule: whether `event` ends it.
    bool saverInputEnds(QEvent* event);
    void endScreenSaver();
    void openHelpFile();
    QString caption() const;

    WorkFormServices services_;
    VariableStore& variables_;
    Interpreter& interpreter_;
    PublicationClock& clock_;
    RuntimeDialogs& dialogs_;
    // The dialog and pop-up services of the running publication (its texts,
    // dialog font and images), hung on the interpreter at start.
    std::unique_ptr<DialogSetup> dialogSetup_;
    // Shows the error dialog of [LastError] while errors are shown.
    std::unique_ptr<ErrorDialogHost> errorDialog_;

    std::unique_ptr<ContainerLibrary> library_;
    std::unique_ptr<ImageCache> images_;
    std::unique_ptr<PublicationFiles> publicationFiles_;
    std::unique_ptr<EmbeddedFiles> embeddedFiles_;
    std::unique_ptr<FileActionServices> fileServices_;
    std::unique_ptr<InstanceChannel> instance_;
    std::unique_ptr<SplashScreen> splash_;
    std::unique_ptr<WorkFormExtensions> extensions_;

    description::PublicationSettings settings_;
    StartupOptions options_;
    QString failureText_;
    QString commandLineText_;
    QString tempFolder_;
    QStringList subroutineLabels_;
    QHash<QString, int> fontIds_;  // extracted font path -> application font id

    QScrollArea* scroll_ = nullptr;
    TTVPageList* pageList_ = nullptr;
    PageHistory history_;
    std::unique_ptr<SlideShow> slideShow_;
    std::unique_ptr<WindowCartoons> cartoons_;  // PlayCartoonFile over the page list
    std::unique_ptr<ClockTimer> idleTimer_;
    std::unique_ptr<ClockTimer> updateTimer_;
    QTime lastTick_;

    HostRef<ObjectFactory> factory_;
    std::vector<ObjectRecord> objects_;
    std::vector<MenuItemRecord> menuItems_;
    int menuBarItems_ = -1;  // the menu-bar's handle
    QPointer<QMenu> trayMenu_;
    std::unique_ptr<TrayIcon> tray_;
    TrayIconFactory trayIcons_;
    std::vector<NoticeListener> noticeListeners_;

    int loadPage_ = -1;
    bool creating_ = false;
    bool eventsSuspended_ = false;
    bool startupActionDone_ = false;
    bool firstPaintPending_ = false;
    bool firstPaintDone_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool switching_ = false;
    bool switchFromFullScreen_ = false;  // the old window had a full-screen style
    // Screen-saver run mode: its window rules, the pointer's rectangle, the
    // hidden cursor and the keyboard held while it runs.
    bool saverRun_ = false;
    bool saverEnding_ = false;
    bool saverCursorHidden_ = false;
    MouseExit mouseExit_;
    QPointer<QWindow> hostWindow_;
    QSize hostSize_;
    bool handedOver_ = false;
    bool showAtStart_ = true;
    bool firstShown_ = false;
    QPoint firstShowPosition_;
    QString pubTitle_, appTitle_;
    int windowOrder_ = 0;
    int shutdownSource_ = 0;
    int busyDepth_ = 0;
    QCursor appCursor_, busyCursor_, hotSpotCursor_, dragCursor_;
    QPoint dragOffset_;
    bool dragging_ = false;
    bool restoreMaximized_ = false;
    bool positionRestored_ = false;
    bool menuCaptionsUseVariables_ = false;
};

}  // namespace tavrin
