/*
 * Hosts one publication in a main window, from opening its container library to running its
 * scripts and closing it. createPublication builds the state in a fixed order: beginCreate resets
 * it, openAndLoad reads the library and its description, attachEngine hands files and facts to the
 * variables and interpreter, applyPublicationSettings applies header settings, and enterFirstPage
 * picks the start page. showPublication, firstShow and firstPaint then bring the window up; the
 * page list stays hidden and events stay suspended until firstPaint, which shows the page and runs
 * the start-up script. Page changes pass through gotoPage and showPage, which tell every
 * registered notice listener. An application-wide event filter handles screen-saver exit, keys,
 * window dragging and the first paint, and the destructor undoes each service link the constructor
 * made.
 */
#include "window/work_form.h"

#include "window/work_form_extensions.h"
#include "window/work_form_support.h"

#include "window/cartoon_player.h"
#include "window/dialog_setup.h"
#include "window/transition_player.h"

#include <algorithm>
#include <cstdio>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QBitmap>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTextEdit>

#include "actions/embedded_files.h"
#include "description/object_limits.h"
#include "actions/file_action_services.h"
#include "actions/registry_store.h"
#include "imaging/image_cache.h"
#include "imaging/image_paint.h"
#include "language/action_request.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "startup/publication_loader.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "window/instance_channel.h"
#include "hosts/object_factory.h"
#include "window/page_list.h"
#include "window/publication_switch.h"
#include "hosts/publication_clock.h"
#include "window/qt_event_pump.h"
#include "window/runtime_dialogs.h"
#include "window/shortcut_keys.h"
#include "window/splash_screen.h"
#include "window/window_placement.h"

namespace tavrin {

using namespace work_form;


// The image cache is built over the library's pointer, so the library is created earlier in this
// initialiser list.
TWorkForm::TWorkForm(const WorkFormServices& services)
    : services_(services), variables_(*services.variables), interpreter_(*services.interpreter),
      clock_(*services.clock), dialogs_(*services.dialogs), library_(std::make_unique<ContainerLibrary>(this)),
      images_(std::make_unique<ImageCache>(library_.get()))
{
    // Without an object factory in the services, factory_ keeps the value it already had; attach
    // here and detach in the destructor use it either way.
    if (services.objects)
        factory_ = *services.objects;
    menuBar()->hide();  // shown when the description has a menu bar
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setAlignment(Qt::AlignCenter);
    // Created without a parent; setWidget hands it to the scroll area, which owns it from then on.
    pageList_ = new TTVPageList(nullptr, images_.get());
    scroll_->setWidget(pageList_);
    setCentralWidget(scroll_);
    // Its events also reach eventFilter through the application-wide filter installed below.
    pageList_->installEventFilter(this);

    // The page list calls this when its page changes. Returning true allows the change.
    pageList_->onPageChange = [this](int from, int to) {
        // While a publication is being created no leaving or entering notices are sent; creating_
        // is cleared in createPublication just before the first page is entered.
        if (creating_)
            return true;
        // The old page's objects are told first, then the master page moves,
        // then the new page's objects are told.
        notify(PageNotice::Leaving, from);
        pageList_->arrangeMaster(to);
        notify(PageNotice::Entering, to);
        return true;
    };

    // The window is the slide show's host, so the slide show turns pages through this object.
    slideShow_ = std::make_unique<SlideShow>(static_cast<SlideShowHost&>(*this), clock_);
    // The idle timer drives the return action (idleTick); the update timer refreshes the time and
    // date variables (updateTick).
    idleTimer_ = clock_.createTimer([this] { idleTick(); });
    updateTimer_ = clock_.createTimer([this] { updateTick(); });

    // The interpreter reaches navigation, busy cursor and menu items through this window; the
    // destructor clears each of these links again.
    interpreter_.setHost(this);
    interpreter_.setEventPump(&qtPump());
    interpreter_.services().navigation = *this;
    interpreter_.services().busy = *this;
    interpreter_.services().menuItems = *this;
    interpreter_.services().clock = clock_;
    interpreter_.services().library = library_.get();
    // Cartoons draw over the page list, and the interpreter reaches them through its services.
    cartoons_ = std::make_unique<WindowCartoons>(images_.get(), clock_);
    cartoons_->setArea(pageList_);
    interpreter_.services().cartoons = *cartoons_;
    dialogSetup_ = std::make_unique<DialogSetup>(interpreter_, dialogs_);
    extensions_ = std::make_unique<WorkFormExtensions>(*this, interpreter_, variables_);
    variables_.system().setHost(this);
    variables_.setChangeListener(this);
    // Installed on the whole application so that input to any widget or window can end a running
    // screen saver.
    qApp->installEventFilter(this);
    // Paired with detach, which the destructor runs first.
    factory_->attach(*this);
}

TWorkForm::~TWorkForm()
{
    // The factory is detached and the application filter removed before anything else is freed, so
    // neither can call back into a window that is half torn down.
    factory_->detach();
    qApp->removeEventFilter(this);
    // Undoes the blank cursor that firstShow sets for a screen saver with mouse exit.
    if (saverCursorHidden_)
        QGuiApplication::restoreOverrideCursor();
    // The publication is freed while the interpreter and variables still point at this window.
    freePublication(true);
    // Debug_Stop while the window still exists; the plug-ins stay loaded
    // with the action table.
    extensions_.reset();
    interpreter_.setHost(nullptr);
    interpreter_.setEventPump(nullptr);
    // resetIf clears a service only while it still refers to this window, so a service that
    // something else installed later stays in place.
    interpreter_.services().navigation.resetIf(*this);
    interpreter_.services().busy.resetIf(*this);
    interpreter_.services().menuItems.resetIf(*this);
    interpreter_.services().clock.resetIf(clock_);
    interpreter_.services().cartoons.resetIf(*cartoons_);
    interpreter_.services().library = nullptr;
    interpreter_.services().fileActions.reset();
    interpreter_.services().files = nullptr;
    variables_.system().setHost(nullptr);
    variables_.setChangeListener(nullptr);
    variables_.setPublicationFiles(nullptr);
}

// --- creating the publication ---------------------------------------------

void TWorkForm::resetSettings()
{
    // Called by beginCreate for each new publication and switch. menuBarItems_ goes back to -1.
    settings_ = description::PublicationSettings();
    objects_.clear();
    menuItems_.clear();
    menuBarItems_ = -1;
    subroutineLabels_.clear();
    // Watching every variable is switched off only when the menu captions had switched it on.
    if (menuCaptionsUseVariables_)
        variables_.watchEveryVariable(false);
    menuCaptionsUseVariables_ = false;
}

// Returns HandedOver when a running single-instance copy took the start, Failed with failureText_
// set, Refused on a wrong start password, and Started otherwise. finishSplash runs on every path
// past the hand-over.
StartResult TWorkForm::createPublication(const StartupOptions& options)
{
    beginCreate(options);
    const int code = openAndLoad(options);
    if (handedOver_) {
        // The library is closed without further effect; this window does not run the publication.
        library_->close(false);
        return StartResult::HandedOver;
    }
    if (code != lib_code::Ok) {
        // A failed switch hides the window that held the previous publication.
        if (switching_)
            hide();
        finishSplash();
        // The library's code is turned into readable text after a blank line, which "\r\r"
        // separates.
        failureText_ = QStringLiteral("Unable to access resource data.\r\r") + libraryCodeText(code);
        return StartResult::Failed;
    }
    attachEngine(options);
    applyPublicationSettings();
    // A test run reports to the debugger from here on; one that cannot be
    // started ends the publication.
    if (library_->header().testRun != 0 && !switching_ &&
        !extensions_->startDebugger(library_->header(), options.programPath)) {
        finishSplash();
        failureText_ = QStringLiteral("Unable to initialize debugger.");
        return StartResult::Failed;
    }
    // When a start password is set, anything but a correct answer refuses the start.
    if (!settings_.startPassword.isEmpty() &&
        checkPassword(dialogSetup_->services(), settings_.startPassword) != PasswordCheck::Correct) {
        finishSplash();
        return StartResult::Refused;
    }
    // createTrayIcon may turn this off so that the window waits in the tray.
    showAtStart_ = true;
    if (library_->header().runMode == RunTray)
        createTrayIcon();
    finishSplash();
    // Cleared before the first page is entered, so page changes send their notices from then on.
    creating_ = false;
    enterFirstPage(options);
    // showPublication, firstShow, the Paint filter and completeStartWithoutPaint act only while
    // this is set; firstPaint clears it.
    firstPaintPending_ = true;
    return StartResult::Started;
}

// The state of a publication that is being created (also on a switch).
void TWorkForm::beginCreate(const StartupOptions& options)
{
    // Kept for the drag-and-drop handlers, which check acceptContainerDrops again.
    options_ = options;
    setAcceptDrops(options.acceptContainerDrops);
    failureText_.clear();
    handedOver_ = false;
    // Events stay suspended until firstPaint.
    eventsSuspended_ = true;
    creating_ = true;
    resetSettings();
    startupActionDone_ = false;
    firstPaintDone_ = false;
    firstShown_ = false;
    // The closing state and the flags of the first show and paint are reset, because a switch
    // reuses this window.
    closing_ = closed_ = false;
    shutdownSource_ = 0;
    commandLineText_ = options.commandLineText;
    tempFolder_ = QDir::tempPath() + QLatin1Char('/');
    // Index 0 of the page list is the master page; an empty list gets one before loading.
    if (pageList_->pageCount() == 0)
        pageList_->addPage(QString(), 0);
    interpreter_.raiseGeneration();
}

// Opens the library (a second copy of a single-instance publication hands
// over here) and reads the description with the splash screen shown; the
// library's code.
int TWorkForm::openAndLoad(const StartupOptions& options)
{
    // Passing switching_ lets the library know that the window already runs a publication.
    int code = library_->open(options.publicationFile, OpenOptions{switching_});
    // A hand-over or a failed open returns before any splash screen or loading.
    if (handedOver_ || code != lib_code::Ok)
        return code;
    const LibraryHeader& header = library_->header();
    // A splash is shown only when the header names an image and the options allow it; an image
    // that cannot be loaded gives the splash an empty picture instead of failing.
    if (!header.splashImage.isEmpty() && options.showSplash) {
        const MemoryResult m = library_->loadMemberToMemory(header.splashImage);
        splash_ = std::make_unique<SplashScreen>(m.code == 0 ? QImage::fromData(m.data) : QImage(),
                                                 settings_.texts.value(QStringLiteral("L_PLEASEWAIT")), clock_, this);
    }
    LoadContext context;
    context.runMode = header.runMode;
    context.testRun = header.testRun;
    // A program named as a screen saver runs as one, whatever its library
    // says; its configure starts read the description as a window.
    if (options.screenSaverMode == saver_mode::Run)
        context.runMode = RunScreenSaver;
    // Both configure modes read the description as a window; enterFirstPage later opens the
    // configuration page in either.
    context.configureMode = options.screenSaverMode == saver_mode::Configure ||
        options.screenSaverMode == saver_mode::ConfigureOwned;
    saverRun_ = context.runningAsScreenSaver();
    PublicationLoader loader(*this, this, context);
    const LoadResult result = loader.load(*library_);
    // Any load failure is reported as a read error, whatever the loader found.
    if (!result.ok)
        return lib_code::ReadError;
    // Settings are copied only after a successful load; the open code (Ok at this point) is
    // returned.
    settings_ = loader.settings();
    return code;
}

void TWorkForm::finishSplash()
{
    // Called on every outcome, so the splash never outlives the start.
    if (splash_)
        splash_->finish();
    splash_.reset();
}

// The engine's view of this publication: its files, code page, facts, the
// dialog and pop-up services and the error dialog of [LastError].
void TWorkForm::attachEngine(const StartupOptions& options)
{
    const LibraryHeader& header = library_->header();
    // A test run finds the files embedded for actions under their source
    // names (the loader builds the list in a test run only).
    publicationFiles_ = std::make_unique<ContainerFiles>(
        *library_, header.testRun != 0 ? settings_.embeddedFileMap : QHash<QString, QString>());
    // The variables read publication files, code page and error display through these pointers;
    // the destructor clears the files pointer again.
    variables_.setPublicationFiles(publicationFiles_.get());
    variables_.setCodePage(&library_->codePage());
    variables_.setShowErrors(settings_.showErrors);
    interpreter_.services().files = publicationFiles_.get();
    embeddedFiles_ = std::make_unique<LibraryEmbeddedFiles>(*library_);
    fileServices_ = std::make_unique<FileActionServices>();
    fileServices_->resolver = &library_->resolver();
    fileServices_->busy = this;
    fileServices_->embedded = embeddedFiles_.get();
    fileServices_->registry = services_.registry;
    // File actions are offered only when a registry service exists; otherwise any earlier ones are
    // removed.
    if (services_.registry)
        interpreter_.services().fileActions = *fileServices_;
    else
        interpreter_.services().fileActions.reset();
    PublicationFacts facts;
    facts.author = settings_.author;
    facts.colors = settings_.screenColors;
    facts.version = settings_.pubVersion;
    facts.filePath = options.publicationFile;
    // The program path, then a carriage return and the command-line text when there is any; "prog"
    // with "a b" gives "prog\ra b", and an empty text gives just "prog".
    facts.commandLine =
        options.programPath + (commandLineText_.isEmpty() ? QString() : QLatin1Char('\r') + commandLineText_);
    facts.tempDir = tempFolder_;
    facts.runMode = header.runMode;
    facts.testRun = header.testRun;
    facts.screenColors = 16777216;
    variables_.system().setPublicationFacts(facts);
    // The lambda measures the page area in global coordinates when a dialog needs it, not now;
    // mouse exit applies only to a running screen saver.
    dialogSetup_->apply(
        settings_, appTitle_, images_.get(),
        [this] { return QRect(mapToGlobal(pageArea().topLeft()), pageArea().size()); },
        settings_.mouseExit && saverRun_);
    // A non-empty [LastError] shows the error dialog while errors are shown.
    struct LastErrorDialog : ErrorDialogHost {
        DialogSetup& setup;
        explicit LastErrorDialog(DialogSetup& s) : setup(s) {}
        void showErrorDialog(const QString& text) override { setup.services().errorMessage(text); }
    };
    // The error dialog object is kept in errorDialog_ so the variables' pointer to it stays valid.
    errorDialog_ = std::make_unique<LastErrorDialog>(*dialogSetup_);
    variables_.setErrorDialog(errorDialog_.get());
}

// What the description's header settings ask of the window before the
// first page: extraction, cursors, fonts, the image cache, the subroutine
// labels, the minimum size.
void TWorkForm::applyPublicationSettings()
{
    // An empty extraction folder stays empty; any other is resolved through the library first.
    library_->setExtraction(settings_.extractOp,
                            settings_.extractDir.isEmpty() ? QString()
                                                           : library_->resolver().resolve(settings_.extractDir));
    loadCursors();
    installFonts();
    images_->setCacheSize(settings_.cacheSize);
    // Collects subroutine labels from the subroutine action: for each line, split at any line
    // ending and trimmed, only lines starting with ':' count, and the label ends before the first
    // space or double quote. ":Start \"x\"" gives "Start", "  :Loop here" gives "Loop", and
    // "Start:" gives nothing.
    for (const QString& line : settings_.subroutineAction.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString t = line.trimmed();
        if (!t.startsWith(QLatin1Char(':')))
            continue;
        QString label = t.mid(1);
        const qsizetype cut = label.indexOf(QRegularExpression(QStringLiteral("[ \"]")));
        if (cut >= 0)
            label.truncate(cut);
        subroutineLabels_.append(label);
    }
    // Negative sizes are raised to 0, so a width of 640 with a height of -5 sets a minimum of 640
    // by 0.
    if (settings_.minPubWidth > 0 || settings_.minPubHeight > 0)
        scroll_->setMinimumSize(qMax(0, settings_.minPubWidth), qMax(0, settings_.minPubHeight));
}

// A tray publication's icon; without a start-up script the window waits in
// the tray.
void TWorkForm::createTrayIcon()
{
    QIcon icon = windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    // An installed trayIcons_ hook replaces the desktop tray icon, and it may return null.
    tray_ = trayIcons_ ? trayIcons_(this, icon) : createDesktopTrayIcon(this, icon);
    if (tray_) {
        // The tooltip is the short title cut to its first 63 characters.
        tray_->setToolTip(shortTitle(settings_.title).left(63));
        if (trayMenu_)
            tray_->setMenu(trayMenu_);
        // Picking the icon restores the window and brings it to the front.
        tray_->onRestore = [this] {
            showNormal();
            raise();
            activateWindow();
        };
        tray_->show();
    }
    // Without a start-up script the window waits in the tray; a desktop
    // without a tray shows it, or nothing could ever bring it back.
    showAtStart_ = !tray_ || !settings_.startupAction.isEmpty();
}

// The first page (the K switch's, else the header's start page), the
// start-up files, the pages' loaded notices and the checked menu items.
void TWorkForm::enterFirstPage(const StartupOptions& options)
{
    const LibraryHeader& header = library_->header();
    // The option only turns the bypass on; it never clears a setting that the description turned
    // on.
    if (options.bypassPrintDialog)
        settings_.bypassPrintDlg = true;
    int first = -1;
    if (options.screenSaverMode == saver_mode::Configure || options.screenSaverMode == saver_mode::ConfigureOwned)
        first = pageList_->findPage(QString::fromLatin1(kConfigPageName));
    else if (options.startPageName)
        first = pageList_->findPage(*options.startPageName);
    else
        first = header.startPage;
    // Anything outside 1 to pageCount - 1, including -1 from a name that was not found, falls back
    // to page 1. With four entries (master and three pages) a start page of 7 becomes 1.
    if (first < 1 || first >= pageList_->pageCount())
        first = 1;
    // Checked after the clamp, so a description with only the master page always starts on this
    // added page 1.
    if (pageList_->pageCount() < 2)
        pageList_->addPage(QStringLiteral("1"), 1);  // a description without pages
    pageList_->setPageIndex(first);
    pageList_->arrangeMaster(first);
    startStartupFiles();
    extensions_->pluginMessage(plugin_message::SettingsApplied);
    // Each real page hears Loaded in order, and the master page last; notify never repeats Loaded
    // for the master page.
    for (int i = 1; i < pageList_->pageCount(); ++i)
        notify(PageNotice::Loaded, i);
    notify(PageNotice::Loaded, 0);
    // Menu items with both bit 8 and bit 4 set in their state and a variable name start with that
    // variable set to "Checked".
    for (const MenuItemRecord& item : menuItems_)
        if ((item.state & 8) && (item.state & 4) && !item.varName.isEmpty())
            variables_.assignVariable(item.varName, QStringLiteral("Checked"));
}

bool TWorkForm::hasSubroutineLabel(const QString& label) const
{
    // Labels match regardless of case.
    return subroutineLabels_.contains(label, Qt::CaseInsensitive);
}

// --- the description -------------------------------------------------------

QWidget* TWorkForm::findVisibleObject(const QString& name) const
{
    // Only objects on the current page count, plus master-page objects when the current page shows
    // the master page.
    const int current = pageList_->pageIndex();
    TTVPage* page = pageList_->pageAt(current);
    const bool withMaster = page && current > 0 && page->surface()->showMasterPage;
    for (const ObjectRecord& r : objects_) {
        // Records without a widget are skipped.
        if (!r.widget || (r.page != current && !(withMaster && r.page == 0)))
            continue;
        if (r.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // Visible itself and through every group or container up to its page.
        TTVPage* owner = pageList_->pageAt(r.page);
        // An invisible match does not end the search: a later object of the same name that is
        // visible can still be returned. Master-page objects are checked against the master
        // surface, others against their page.
        if (owner &&
            r.widget->isVisibleTo(r.page == 0 ? static_cast<QWidget*>(pageList_->masterSurface())
                                              : static_cast<QWidget*>(owner)))
            return r.widget;
    }
    return nullptr;
}

// --- geometry ----------------------------------------------------------------

QRect TWorkForm::pageArea() const
{
    // The page list's position inside the scroll area with its size; attachEngine's dialog lambda
    // maps this to screen coordinates.
    return QRect(pageList_->mapTo(scroll_, QPoint(0, 0)), pageList_->size());
}

void TWorkForm::applyGeometry()
{
    const int style = settings_.windowStyle;
    const WindowFrame frame = windowFrame(style, settings_.windowProps);
    Qt::WindowFlags flags = tavrin::windowFlags(frame);
    // Window order 1 keeps the window on top and 2 keeps it at the bottom.
    if (settings_.windowOrder == 1)
        flags |= Qt::WindowStaysOnTopHint;
    if (settings_.windowOrder == 2)
        flags |= Qt::WindowStaysOnBottomHint;
    windowOrder_ = settings_.windowOrder;
    const bool wasVisible = isVisible();
    // Qt hides a visible widget when its flags change, so a visible window is shown again.
    setWindowFlags(flags);
    if (wasVisible)
        show();

    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen an 800 by 600 work area is assumed.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Held to what the window system can show, like every object's size.
    int w = std::clamp(int(settings_.screenWidth), 1, kMaxExtent);
    int h = std::clamp(int(settings_.screenHeight), 1, kMaxExtent);
    // A shaped window (style 2) takes its size from the shape image when that image loads.
    if (style == 2 && !settings_.shapeFile.isEmpty()) {
        const CachedImage shape = images_->getImage(settings_.shapeFile, false, quint32(settings_.shapeTransColor));
        if (!shape.isNull()) {
            w = shape.image().width();
            h = shape.image().height();
        }
    }
    const int menuHeight = menuBar()->isHidden() ? 0 : menuBar()->sizeHint().height();
    // With auto size, a style-0 or full-screen page list grows with the scroll area; otherwise it
    // keeps the publication's fixed size.
    const bool fillClient = settings_.screenAutoSize && (style == 0 || isFullScreenStyle(style));
    scroll_->setWidgetResizable(fillClient);
    if (!fillClient)
        pageList_->setFixedSize(w, h);
    else {
        pageList_->setMinimumSize(0, 0);
        pageList_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    const bool scrolls = style == 0 || (isFullScreenStyle(style) && !fillClient);
    scroll_->setHorizontalScrollBarPolicy(scrolls && !fillClient ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(scrolls && !fillClient ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    // Full-screen styles fill the area around the pages with the background colour and cover the
    // whole screen (style 1) or the work area; they return here, so no size, move or saved
    // position applies.
    if (isFullScreenStyle(style)) {
        QPalette pal = scroll_->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(colourFromBgr(quint32(settings_.bkndColor))));
        scroll_->setPalette(pal);
        scroll_->setAutoFillBackground(true);
        setGeometry(style == 1 && screen ? screen->geometry() : work);
        return;
    }
    // The scroll area's own minimum (its bars and frame) must not make a
    // small publication's window larger than its pages.
    scroll_->setMinimumSize(1, 1);
    QSize client(w, h + menuHeight);
    // The window never exceeds the work area: a 1024 by 748 page with a 20-pixel menu bar on a
    // 1280 by 720 work area gives 1024 by 720.
    client = client.boundedTo(work.size());
    // A frame that cannot be resized gets a fixed size; a sizable one has its limits removed
    // before the resize.
    if (!frame.sizable)
        setFixedSize(client);
    else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    }
    // A switch from a full-screen publication keeps the window where it is.
    const bool fromFullScreen = switching_ && switchFromFullScreen_;
    if (!fromFullScreen)
        move(startPosition(settings_.windowPos, work, frameGeometry().size()));
    // A saved position, when there is one, overrides the start position just set.
    restorePosition();
}

void TWorkForm::restorePosition()
{
    // Cleared first, so firstShow measures the start position again unless this call applies a
    // saved place.
    positionRestored_ = false;
    if (settings_.windowRegKey.isEmpty() || !services_.registry)
        return;
    const auto place = splitRegistryPlace(settings_.windowRegKey);
    if (!place)
        return;
    const RegistryReadResult r =
        registryRead(*services_.registry, place->root, place->keyAndName, library_->codePage());
    if (!r.ok)
        return;  // registry failures are ignored
    const auto saved = parseSavedPosition(r.value);
    if (!saved)
        return;
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens.append(s->availableGeometry());
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary ? primary->virtualGeometry() : QRect(0, 0, 800, 600);
    const QRect work = primary ? primary->availableGeometry() : desktop;
    const bool sizable = windowFrame(settings_.windowStyle, settings_.windowProps).sizable;
    // The saved rectangle is fitted to the desktop, the screens' work areas and the window's
    // position setting; the size is applied only to a sizable frame.
    const QRect g =
        restoredGeometry(*saved, QRect(pos(), size()), sizable, desktop, screens, work, settings_.windowPos);
    move(g.topLeft());
    if (sizable)
        resize(g.size());
    positionRestored_ = true;
    // showPublication shows the window maximized when this is set.
    restoreMaximized_ = saved->maximized;
}

void TWorkForm::savePosition()
{
    if (settings_.windowRegKey.isEmpty() || !services_.registry)
        return;
    const auto place = splitRegistryPlace(settings_.windowRegKey);
    if (!place)
        return;
    // A maximized window saves its normal geometry and a maximized flag, so restoring gives back
    // the size it had before.
    const QRect normal = isMaximized() ? normalGeometry() : QRect(pos(), size());
    registryWrite(*services_.registry, place->root, place->keyAndName, formatSavedPosition(normal, isMaximized()),
                  library_->codePage());
}

void TWorkForm::applyShape()
{
    // Only shaped windows (style 2) with a shape file get a mask.
    if (settings_.windowStyle != 2 || settings_.shapeFile.isEmpty())
        return;
    const CachedImage shape = images_->getImage(settings_.shapeFile, false, quint32(settings_.shapeTransColor));
    if (shape.isNull())
        return;
    const QImage& img = shape.image();
    QRegion region;
    // The region comes from the image's alpha, else from a region the cache already holds, else
    // from the pixels that are not the transparent colour; the kOwnTransparentColour setting makes
    // ownTransparentColour pick that colour from the image.
    if (shape.hasAlpha())
        region = QRegion(QBitmap::fromImage(img.createAlphaMask()));
    else if (shape.hasRegion)
        region = shape.region;
    else
        region = opaqueRegion(img,
                              quint32(settings_.shapeTransColor) == kOwnTransparentColour
                                  ? ownTransparentColour(img)
                                  : colourFromBgr(quint32(settings_.shapeTransColor)));
    // The rectangle from (0, 0) to (width - 1, height - 1), as the window
    // region was always cut.
    setMask(region.intersected(QRect(0, 0, width() - 1, height() - 1)));
}

// --- showing and the first paint ----------------------------------------------

void TWorkForm::showPublication()
{
    // A tray publication waiting in the tray is never shown, but it still completes its start.
    if (!showAtStart_) {
        completeStartWithoutPaint();
        return;
    }
    if (hostWindow_) {
        // Inside the front-end's window, filling it; the window flags are
        // final before the window is made native.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        winId();
        windowHandle()->setParent(hostWindow_);
        setGeometry(QRect(QPoint(0, 0), hostSize_));
        show();
    } else if (restoreMaximized_)
        showMaximized();
    else
        show();
    // A platform that never exposes the window still completes the start.
    QTimer::singleShot(1000, this, [this] {
        if (firstPaintPending_)
            firstPaint();
    });
}

void TWorkForm::embedInto(QWindow* host, QSize size)
{
    // Takes effect only when called before showPublication.
    hostWindow_ = host;
    hostSize_ = size;
}

void TWorkForm::completeStartWithoutPaint()
{
    // The first paint then runs while the window is still hidden, starting timers and scripts.
    if (firstPaintPending_)
        firstPaint();
}

void TWorkForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Runs once per publication: beginCreate clears firstShown_, and only while the first paint is
    // pending.
    if (!firstShown_ && firstPaintPending_)
        firstShow();
}

void TWorkForm::firstShow()
{
    firstShown_ = true;
    // The pages stay hidden until firstPaint shows them.
    pageList_->hide();
    // The frame is known only now: the start position is measured again
    // with it, unless a saved position was restored.
    const bool placed = settings_.windowStyle == 0 || settings_.windowStyle == 2;
    if (placed && !positionRestored_ && !isMaximized()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen)
            move(startPosition(settings_.windowPos, screen->availableGeometry(), frameGeometry().size()));
    }
    // moveEvent moves a window whose frame cannot be moved back to this point.
    firstShowPosition_ = pos();
    applyShape();
    if (saverRun_) {
        if (settings_.mouseExit && !saverCursorHidden_) {
            // Restored in the destructor.
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
            saverCursorHidden_ = true;
        }
        // The task-switch keys come to the screen saver while it runs (a
        // front-end that holds the keyboard itself keeps it).
        if (!hostWindow_)
            grabKeyboard();
    }
    // The splash closes once the window is on screen.
    if (splash_)
        splash_->finish();
    splash_.reset();
}

void TWorkForm::firstPaint()
{
    // Runs once per start, whichever comes first: the queued Paint filter call, the one-second
    // timer or completeStartWithoutPaint.
    if (!firstPaintPending_)
        return;
    firstPaintPending_ = false;
    if (!switching_)
        waitRunningEvents(150);
    pageList_->show();
    // Events suspended in beginCreate are accepted from here.
    eventsSuspended_ = false;
    if (settings_.useUpdateTimer) {
        // lastTick_ starts at the present time, so updateTick only sees a date change after
        // midnight passes.
        lastTick_ = clock_.timeOfDay();
        updateTimer_->start(1000);
    }
    if (settings_.autoReturn && !settings_.returnAction.isEmpty())
        idleTimer_->start(qMax(1, settings_.returnTime) * 1000);
    // Set before showPage, so the page is drawn, may play its transition and sends its plugin
    // message; startupActionDone_ is still false there, so the start-up script runs too.
    firstPaintDone_ = true;
    showPage(pageList_->pageIndex());
    extensions_->pluginMessage(plugin_message::Started);
    // A tray publication hides once started unless it is minimized, a script is still running, or
    // StartInSystemTray reads "FALSE" in any case; an empty variable also hides it.
    if (tray_ && isVisible() && !isMinimized() && interpreter_.activeRunCount() == 0 &&
        variables_.lookupVariable(QStringLiteral("StartInSystemTray"))
                .compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0)
        hide();
}

// --- pages -----------------------------------------------------------------------

int TWorkForm::currentPageIndex() const
{
    return pageList_->pageIndex();
}

int TWorkForm::findPage(const QString& name) const
{
    return pageList_->findPage(name);
}

QStringList TWorkForm::pageNames() const
{
    return pageList_->pageNames();
}

void TWorkForm::runWindowScript(const QString& script, const QString& sourceName, quint8 runFlags, quint8 eventKind)
{
    // Nothing runs while closing or for an empty script.
    if (closing_ || script.isEmpty())
        return;
    const quint8 type = eventKind == event_kind::PageEnter || eventKind == event_kind::PageExit
        ? object_type::Page
        : object_type::Publication;
    // guarded runs the script through the interpreter's error handling.
    interpreter_.guarded([&] { interpreter_.runScript(script, runFlags, eventKind, type, sourceName); });
}

void TWorkForm::gotoPage(int index, bool runScripts)
{
    if (runScripts) {
        // The page-change action sees the target's name in PageChangeName and may change it: an
        // empty name cancels the change, another name redirects it. Target "Intro" with the script
        // setting "Menu" goes to Menu; a name that matches no page sets the last error and stays
        // put.
        if (!settings_.pageChangeAction.isEmpty() && !closing_) {
            const QString name = QStringLiteral("PageChangeName");
            TTVPage* target = pageList_->pageAt(index);
            variables_.assignVariable(name, target ? target->name() : QString());
            // NoPageChange is passed to this script and to the exit script below.
            runWindowScript(settings_.pageChangeAction, QString(), run_flag::NoPageChange, event_kind::PageChange);
            const QString wanted = variables_.lookupVariable(name);
            // The variable is emptied again after being read, so it holds a name only while the
            // script runs.
            variables_.assignVariable(name, QString());
            if (wanted.isEmpty())
                return;
            index = pageList_->findPage(wanted);
            if (index < 0) {
                variables_.setLastErrorText(QStringLiteral("This page does not exist."));
                return;
            }
        }
        // Only real pages 1 to pageCount - 1 can be reached; the current page's exit script runs
        // only after this check.
        if (index < 1 || index >= pageList_->pageCount())
            return;
        if (TTVPage* current = pageList_->pageAt(pageList_->pageIndex()))
            runWindowScript(current->surface()->exitAction, current->name(), run_flag::NoPageChange,
                            event_kind::PageExit);
    }
    showPage(index);
}

void TWorkForm::showPage(int index)
{
    // The master page (0) and indexes outside the list are never shown.
    if (index < 1 || index >= pageList_->pageCount())
        return;
    {
        // BusyScope holds the busy cursor (begin and end) for the page switch only, not for the
        // scripts below.
        BusyScope busy(this);
        const int previous = pageList_->pageIndex();
        if (index != previous && firstPaintDone_)
            extensions_->pluginMessage(plugin_message::PageChange, index);
        // History records the page being left.
        history_.recordLeft(previous);
        // Objects moving along paths stop at every page change.
        interpreter_.services().movers->stop(QString());
        try {
            // The old picture is what the page list shows before the switch;
            // the new one the page fully drawn after it, before anything of
            // it reaches the screen.
            TTVPage* target = pageList_->pageAt(index);
            const bool onScreen = isVisible() && firstPaintDone_;
            // A transition needs a window on screen after the first paint, a real change and an
            // effect that animates; otherwise a visible window just repaints.
            const bool transition =
                onScreen && index != previous && target && effectAnimates(target->surface()->effect);
            // The old picture must be grabbed before the index changes.
            const QImage oldPicture = transition ? pageList_->grab().toImage() : QImage();
            pageList_->setPageIndex(index);
            pageList_->arrangeMaster(pageList_->pageIndex());
            // The transition plays only when the page list really moved to the new page; direction
            // is the index difference, so going from page 5 to 3 gives -2.
            if (transition && pageList_->pageIndex() == index) {
                TransitionPlay play;
                play.effect = target->surface()->effect;
                play.speedText = target->surface()->effectOptions;
                play.direction = index - previous;
                play.oldImage = oldPicture;
                play.newImage = pageList_->grab().toImage();
                EngineServices& services = interpreter_.services();
                playTransition(*pageList_, pageList_->rect(), play, *services.effects, *services.random, clock_);
            } else if (onScreen) {
                pageList_->repaint();
            }
            // Errors while switching are swallowed so that the start-up and enter scripts below
            // still run.
            notify(PageNotice::Shown, pageList_->pageIndex());
        } catch (const std::exception&) {
            // The start-up and enter scripts still run.
        }
    }
    // The start-up script runs on the first page shown after each creation.
    if (!startupActionDone_) {
        startupActionDone_ = true;
        runWindowScript(settings_.startupAction, QString(), 0, event_kind::Startup);
    }
    // The enter script runs only when the page list shows the requested page.
    if (index == pageList_->pageIndex()) {
        TTVPage* page = pageList_->pageAt(index);
        if (page)
            runWindowScript(page->surface()->enterAction, page->name(), 0, event_kind::PageEnter);
    }
    extensions_->debuggerMessage(debug_message::PageChanged, pageList_->pageIndex());
    if (onPageShown)
        onPageShown(index);
    // Each shown page restarts the idle timer.
    restartIdleTimer();
}

void TWorkForm::notify(PageNotice notice, int page, const QString& variable)
{
    // Every listener hears each notice for the page.
    for (const NoticeListener& l : noticeListeners_)
        l(notice, page, variable);
    // The master page's objects hear what the page showing it hears.
    if (page > 0 && notice != PageNotice::Loaded) {
        TTVPage* p = pageList_->pageAt(page);
        if (p && p->surface()->showMasterPage)
            for (const NoticeListener& l : noticeListeners_)
                l(notice, 0, variable);
    }
}

void TWorkForm::notifyCurrent(PageNotice notice, const QString& variable)
{
    notify(notice, pageList_->pageIndex(), variable);
}

void TWorkForm::notifyVariable(const QString& name)
{
    // Listeners are told only when there are some, but the menu captions are always refreshed.
    if (!noticeListeners_.empty())
        notifyCurrent(PageNotice::VariableChanged, name);
    refreshMenuCaptions(name);
}

void TWorkForm::variableChanged(const QString& name, const QString&)
{
    // Called by the variable store, because the constructor set this window as its change
    // listener.
    notifyVariable(name);
}

void TWorkForm::returnToPage()
{
    if (history_.isEmpty())
        return;
    // Recording is off while going back, so the return itself is not added to the history; an
    // exception turns it back on before it is rethrown.
    history_.setRecording(false);
    try {
        const int target = history_.last();
        if (target != pageList_->pageIndex() && target >= 1 && target < pageList_->pageCount())
            gotoPage(target, true);
    } catch (...) {
        history_.setRecording(true);
        throw;
    }
    // The entry for the page just returned to is removed; if the page change was cancelled, the
    // history keeps it.
    if (history_.last() == pageList_->pageIndex())
        history_.removeLast();
    history_.setRecording(true);
}

void TWorkForm::startSlideShow(const QString& pages, const QString& interval, const QString& loop,
                               const QString& endSubroutine)
{
    // The slide show functions below only pass their arguments to the SlideShow, which turns pages
    // through this window as its host.
    slideShow_->start(pages, interval, loop, endSubroutine);
}

void TWorkForm::pauseSlideShow()
{
    slideShow_->pause();
}
void TWorkForm::stopSlideShow()
{
    slideShow_->stop();
}

void TWorkForm::setLastError(const QString& text)
{
    variables_.setLastErrorText(text);
}

bool TWorkForm::callSubroutine(const QString& label)
{
    // result starts as Ran, so a run that guarded cuts short still counts as having found its
    // label.
    SubroutineResult result = SubroutineResult::Ran;
    interpreter_.guarded([&] { result = interpreter_.runSubroutine(label, 0); });
    return result != SubroutineResult::NoSuchLabel;
}

QString TWorkForm::publicationText(const char* key, const QString& fallback) const
{
    const QString text = settings_.texts.value(QString::fromLatin1(key));
    // An empty or missing text gives the fallback: without L_ERRORTITLE, showExceptionBox titles
    // its box with appTitle_.
    return text.isEmpty() ? fallback : text;
}

// --- timers --------------------------------------------------------------------

void TWorkForm::restartIdleTimer()
{
    // Every key press, mouse event and shown page restarts the countdown.
    idleTimer_->restart();
}

void TWorkForm::idleTick()
{
    // Stopped first, so the timer does not fire again while the return action runs.
    idleTimer_->stop();
    // A disabled window skips the action, but the timer is still re-armed.
    if (!closing_ && isEnabled())
        runWindowScript(settings_.returnAction, QString(), 0, event_kind::Idle);
    if (!closing_ && settings_.autoReturn && !settings_.returnAction.isEmpty())
        idleTimer_->start(qMax(1, settings_.returnTime) * 1000);
}

void TWorkForm::updateTick()
{
    // The time variables are refreshed on every tick.
    static const char* const kTime[] = {"[TIME]", "[TIME24]", "[HOUR]", "[MINUTE]", "[SECOND]"};
    static const char* const kDate[] = {"[DATESHORT]", "[DATELONG]", "[MONTH]", "[MONTHNUM]",
                                        "[DAY]",       "[DAYNUM]",   "[YEAR]"};
    const QTime now = clock_.timeOfDay();
    for (const char* name : kTime)
        notifyVariable(QString::fromLatin1(name));
    // Midnight passed since the last tick.
    if (now < lastTick_)
        for (const char* name : kDate)
            notifyVariable(QString::fromLatin1(name));
    lastTick_ = now;
}

// --- keyboard, mouse and window events -------------------------------------------

void TWorkForm::openHelpFile()
{
    // A name with variables is taken as substituted; one without is obtained
    // from the library (extracted when embedded, else found on disk).
    QString file;
    // A file name holding variable references is substituted and resolved; a missing file only
    // shows up when the help viewer fails.
    if (containsReference(settings_.helpFile)) {
        file =
            library_->resolver().resolve(substituteVariables(variables_, settings_.helpFile, SubstitutionMode::Value));
    } else {
        const ObtainResult r = library_->obtainFile(settings_.helpFile);
        // A name without references that the library cannot find reports its name and opens
        // nothing.
        if (r.code == obtain_code::NotFound) {
            dialogSetup_->services().errorMessage(
                QStringLiteral("The help file \"%1\" was not found.").arg(settings_.helpFile));
            return;
        }
        file = r.path;
    }
    const DialogServices& d = dialogSetup_->services();
    QString error;
    // A help viewer failure shows its own error text.
    if (!d.help->showHelp(file, QString(), error))
        d.errorMessage(error);
}

// Returns true when the key was used and must not reach the focused widget.
bool TWorkForm::keyPressed(QKeyEvent* e)
{
    const int key = e->key();
    // NOCTRLALTDEL= never changes system settings here: Alt+Tab is only
    // swallowed while it reaches our own window.
    if (settings_.noCtrlAltDel && key == Qt::Key_Tab && (e->modifiers() & Qt::AltModifier))
        return true;
    // The current page's objects are offered the key first (hot keys).
    if (TTVPage* page = pageList_->pageAt(pageList_->pageIndex()))
        if (factory_->hotKey(page->surface(), e))
            return true;
    // Any modifier ends the search; only plain keys act below.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier))
        return false;
    // Escape is always consumed; it closes the window only when allowed or in a screen saver.
    if (key == Qt::Key_Escape) {
        if (settings_.allowEsc || saverRun_ || library_->header().runMode == RunScreenSaver)
            close();
        return true;
    }
    if (key == Qt::Key_F1) {
        if (settings_.helpFile.isEmpty())
            return false;
        openHelpFile();
        return true;
    }
    if (!settings_.allowPageUpDn)
        return false;
    const int current = pageList_->pageIndex();
    const int last = pageList_->pageCount() - 1;
    // Home and End are left to a focused text or spin box; page keys never are.
    QWidget* focus = QApplication::focusWidget();
    const bool inEdit = qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
        qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
    int target = -1;
    switch (key) {
    case Qt::Key_PageUp: target = current - 1; break;
    case Qt::Key_PageDown: target = current + 1; break;
    case Qt::Key_Home: target = inEdit ? -1 : 1; break;
    case Qt::Key_End: target = inEdit ? -1 : last; break;
    default: return false;
    }
    // PageUp and PageDown are consumed even when no page lies in that direction: on page 1, PageUp
    // gives 0 and changes nothing. Home and End are consumed unless an editor has focus.
    if (target >= 1 && target <= last && target != current)
        gotoPage(target, true);
    return target != -1 || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

bool TWorkForm::saverInputEnds(QEvent* event)
{
    // Input only ends a screen saver that exits on the mouse, once it has been shown and while it
    // is not closing.
    if (!saverRun_ || !settings_.mouseExit || !firstShown_ || closing_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    case QEvent::MouseMove:
        // A mouse move ends it only when mouseExit_ judges the move large enough.
        return mouseExit_.moveEnds(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    default: return false;
    }
}

// Closed once the input that ended it has been delivered: the close runs
// the password check and the shutdown script, which may keep it open.
void TWorkForm::endScreenSaver()
{
    // A burst of input queues only one close.
    if (saverEnding_)
        return;
    saverEnding_ = true;
    // Queued, so the close runs after the input event is delivered; saverEnding_ is cleared first
    // so a close that is refused can be ended again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            saverEnding_ = false;
            close();
        },
        Qt::QueuedConnection);
}

bool TWorkForm::eventFilter(QObject* watched, QEvent* event)
{
    // Input that ends a screen saver is consumed, whichever widget or window it was meant for.
    if (saverRun_ && (watched->isWidgetType() || watched->isWindowType()) && saverInputEnds(event)) {
        endScreenSaver();
        return true;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* w = qobject_cast<QWidget*>(watched);
        // Only key presses for widgets inside this window are handled; others pass on.
        if (!w || w->window() != this)
            break;
        restartIdleTimer();
        bool handled = false;
        // A script that a key starts runs under the interpreter's guard.
        interpreter_.guarded([&] { handled = keyPressed(static_cast<QKeyEvent*>(event)); });
        if (handled)
            return true;
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != this)
            break;
        restartIdleTimer();
        // Dragging the window by its page background: style 2 with bit 4,
        // style 0 with bit 4 and without a caption.
        const int props = settings_.windowProps;
        const bool drags = (props & window_props::Movable) &&
            (settings_.windowStyle == 2 || (settings_.windowStyle == 0 && !(props & window_props::Caption)));
        // Only presses on the page background drag the window, and only for window styles that
        // allow it.
        if (!drags || !dynamic_cast<TTavrinBackground*>(w))
            break;
        auto* m = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            dragging_ = true;
            // The offset from the frame's corner keeps the point under the cursor fixed while
            // dragging.
            dragOffset_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
        } else if (event->type() == QEvent::MouseMove && dragging_ && (m->buttons() & Qt::LeftButton)) {
            move(m->globalPosition().toPoint() - dragOffset_);
            // Keeps moveEvent from moving a dragged window back.
            firstShowPosition_ = pos();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            dragging_ = false;
        }
        break;
    }
    case QEvent::Paint:
        // Queued so firstPaint runs after the paint event instead of inside it; several queued
        // calls are harmless, because firstPaint returns once its flag is clear.
        if (firstPaintPending_ && firstShown_ && qobject_cast<QWidget*>(watched) &&
            static_cast<QWidget*>(watched)->window() == this)
            QMetaObject::invokeMethod(
                this, [this] { firstPaint(); }, Qt::QueuedConnection);
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TWorkForm::event(QEvent* event)
{
    if (event->type() == ActionRequestEvent::eventType()) {
        auto* request = static_cast<ActionRequestEvent*>(event);
        // While closing, requests are claimed without running.
        if (closing_)
            request->claim();
        else
            interpreter_.runWindowActionRequest(*request);
        return true;
    }
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        // Posted, not run inside the activation message.
        const bool active = event->type() == QEvent::WindowActivate;
        // Activation only reaches plug-ins and scripts after the first paint and before closing.
        if (firstPaintDone_ && !closing_)
            extensions_->pluginMessage(active ? plugin_message::Activated : plugin_message::Deactivated);
        const QString& script = active ? settings_.activateAction : settings_.deactivateAction;
        // queueScript posts the script so it runs after the activation event.
        if (firstPaintDone_ && !closing_ && !script.isEmpty())
            queueScript(this, script, active ? event_kind::WindowActivated : event_kind::WindowDeactivated, 0);
    }
    return QMainWindow::event(event);
}

// --- containers dropped onto the player's window ------------------------------------

namespace {

// The one local file dropped, when it reads as a container.
QString droppedContainer(const QMimeData* data)
{
    // Accepted only when exactly one local URL is dropped, it names an existing file, and a
    // library can open it.
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().front().isLocalFile())
        return QString();
    const QString file = data->urls().front().toLocalFile();
    if (!QFileInfo(file).isFile())
        return QString();
    // The probe library is opened only to test the file and is destroyed on return.
    ContainerLibrary probe;
    return probe.open(file) == lib_code::Ok ? file : QString();
}

}  // namespace

void TWorkForm::dragEnterEvent(QDragEnterEvent* event)
{
    // The drop is refused for anything the window cannot switch to.
    if (options_.acceptContainerDrops && !closing_ && !droppedContainer(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QMainWindow::dragEnterEvent(event);
}

// The dropped container replaces the publication as RunTavrin with
// "CLOSEWINDOWS" and "CLEARVARS" would: a new publication starts clean. It
// switches once the drop is over (a switch runs scripts and may ask).
void TWorkForm::dropEvent(QDropEvent* event)
{
    // The container is checked again when dropped; while closing, the base class handles the
    // event.
    const QString file = options_.acceptContainerDrops ? droppedContainer(event->mimeData()) : QString();
    if (file.isEmpty() || closing_) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this,
        [this, file] {
            // closing_ is checked again when the queued switch runs.
            if (!closing_)
                switchPublication(file, true, true);
        },
        Qt::QueuedConnection);
}

void TWorkForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Nothing happens during creation or before the first show.
    if (creating_ || !firstShown_)
        return;
    const WindowFrame frame = windowFrame(settings_.windowStyle, settings_.windowProps);
    // A frame that cannot be moved is put back at its first-show position, unless it is being
    // dragged, hidden, minimized or maximized. That move raises another move event, which then
    // finds the position matching and sends the notices.
    if (!frame.movable && !dragging_ && isVisible() && !isMinimized() && !isMaximized() &&
        pos() != firstShowPosition_) {
        move(firstShowPosition_);
        return;
    }
    notifyVariable(QStringLiteral("[WINDOWLEFT]"));
    notifyVariable(QStringLiteral("[WINDOWTOP]"));
    extensions_->pluginMessage(plugin_message::Moved);
}

void TWorkForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes before the first paint (while the pages are hidden) send no notices.
    if (creating_ || !pageList_->isVisible())
        return;
    for (const char* name : {"[WINDOWWIDTH]", "[WINDOWHEIGHT]", "[WINDOWSTATE]", "[CLIENTWIDTH]", "[CLIENTHEIGHT]"})
        notifyVariable(QString::fromLatin1(name));
    extensions_->pluginMessage(plugin_message::Moved);
}

void TWorkForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && firstPaintDone_ && !closing_) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Plug-ins hear minimize and restore only when the minimized state really changed.
        if (isMinimized() && !(change->oldState() & Qt::WindowMinimized))
            extensions_->pluginMessage(plugin_message::Minimized);
        else if (!isMinimized() && (change->oldState() & Qt::WindowMinimized))
            extensions_->pluginMessage(plugin_message::Restored);
    }
    // A tray publication leaves the taskbar when minimized; the tray icon's restore action brings
    // it back.
    if (event->type() == QEvent::WindowStateChange && tray_ && isMinimized())
        hide();
}

// --- closing -------------------------------------------------------------------------

// --- interpreter host --------------------------------------------------------------

bool TWorkForm::escapeMayInterruptRunNow() const
{
    // The same condition under which Escape closes the window.
    return settings_.allowEsc || saverRun_ || library_->header().runMode == RunScreenSaver;
}

int TWorkForm::testRunMode() const
{
    return library_->header().testRun;
}

// Every page's objects hear that a script halted at the debugger and went
// on (timers hold still meanwhile).
void TWorkForm::scriptsPaused(bool resumed)
{
    // State is "1" when scripts resumed and "0" when they paused.
    const QString state = resumed ? QStringLiteral("1") : QStringLiteral("0");
    // Each page once, the master page too (not again with every page that
    // shows it).
    for (int i = 0; i < pageList_->pageCount(); ++i)
        for (const NoticeListener& l : noticeListeners_)
            l(PageNotice::DebuggerPause, i, state);
}

QString TWorkForm::functionsFolder() const
{
    // Outside a test run there is no functions folder.
    return library_->header().testRun != 0 ? library_->header().functionsFolder : QString();
}

void TWorkForm::showExceptionBox(const QString& message)
{
    dialogs_.message(publicationText("L_ERRORTITLE", appTitle_), message);
}

QString TWorkForm::currentPageName() const
{
    const int index = pageList_->pageIndex();
    // Index 0 (the master page) and a missing page give an empty name.
    const TTVPage* page = index >= 1 ? pageList_->pageAt(index) : nullptr;
    return page ? page->name() : QString();
}

// The author's console: the error dialog does not say where the error was.
void TWorkForm::reportScriptError(const QString& text)
{
    QString line = text;
    line.replace(QLatin1String("\r\r"), QLatin1String(" - ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "tavrin: script error: %s\n", line.toLocal8Bit().constData());
}

void TWorkForm::showBreakPointDialog(const QString& text)
{
    dialogs_.message(QStringLiteral("BreakPoint"), text);
}

void TWorkForm::begin()
{
    // Calls nest: only the outermost begin sets the busy cursor, and only the matching end
    // restores it; after begin, begin, end the cursor stays busy.
    if (busyDepth_++ == 0)
        QGuiApplication::setOverrideCursor(busyCursor_);
}

void TWorkForm::end()
{
    // An end without a begin leaves the count at zero and changes nothing.
    if (busyDepth_ > 0 && --busyDepth_ == 0)
        QGuiApplication::restoreOverrideCursor();
}

// --- system variables ----------------------------------------------------------------

}  // namespace tavrin
