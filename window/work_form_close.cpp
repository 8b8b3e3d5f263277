// Ending the publication and switching to another: the close sequence, the
// exit question, freeing the publication.
#include "window/work_form.h"
#include "window/work_form_extensions.h"
#include "window/work_form_support.h"

#include "window/dialog_setup.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QBitmap>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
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
#include "actions/file_action_services.h"
#include "actions/registry_store.h"
#include "imaging/image_paint.h"
#include "language/action_request.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "imaging/image_cache.h"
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

// Asks only when a title or a question is given; the first button (Yes) answers 0, so No or any
// other answer keeps the publication running. The source is set to 1 before close() so that
// closeEvent, which sets 2 only while it is 0, reports the exit as a scripted one.
void TWorkForm::exitPublication(const QString& title, const QString& question)
{
    if (!title.isEmpty() || !question.isEmpty()) {
        const int answer = dialogs_.ask(
            title, question,
            {publicationText("L_YES", QStringLiteral("Yes")), publicationText("L_NO", QStringLiteral("No"))},
            settings_.exitBoxImage);
        if (answer != 0)
            return;
    }
    shutdownSource_ = 1;
    close();
}

void TWorkForm::closeEvent(QCloseEvent* event)
{
    // Once closeHandling has run, later close events (the one from switchPublication's failure
    // path included) are accepted without asking again.
    if (closed_) {
        event->accept();
        return;
    }
    // Only a close from the window system is checked against the frame; a close() from code passes
    // even when the frame has no close command.
    if (event->spontaneous()) {
        // The window's Close command.
        if (windowFrame(settings_.windowStyle, settings_.windowProps).closeDisabled) {
            event->ignore();
            return;
        }
        if (shutdownSource_ == 0)
            shutdownSource_ = 2;
    }
    bool allowed = false;
    interpreter_.guarded([&] { allowed = closeQuery(); });
    // A refused close clears the source, so the next attempt starts from 0 again.
    if (!allowed) {
        shutdownSource_ = 0;
        event->ignore();
        return;
    }
    closeHandling();
    event->accept();
}

bool TWorkForm::closeQuery()
{
    // A second call during the same close (a switch, then the window's own close) passes at once.
    if (closing_)
        return true;
    if (!settings_.exitPassword.isEmpty()) {
        if (checkPassword(dialogSetup_->services(), settings_.exitPassword) != PasswordCheck::Correct)
            return false;
    }
    // The shutdown script can refuse by setting ShutdownStatus to anything but TRUE (compared
    // without case, so "true" also allows). Both variables are emptied afterwards and the source
    // goes back to 0 whether or not the close goes on.
    if (!settings_.shutdownAction.isEmpty()) {
        const QString status = QStringLiteral("ShutdownStatus");
        const QString source = QStringLiteral("ShutdownSource");
        variables_.assignVariable(status, QStringLiteral("TRUE"));
        variables_.assignVariable(source, QString::fromLatin1(shutdownSourceText(shutdownSource_)));
        runWindowScript(settings_.shutdownAction, QString(), 0, event_kind::Shutdown);
        const bool ok = variables_.lookupVariable(status).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
        variables_.assignVariable(status, QString());
        variables_.assignVariable(source, QString());
        shutdownSource_ = 0;
        if (!ok)
            return false;
    }
    slideShow_->stop();
    // The page's exit script runs before closing_ is set, since window scripts do nothing once
    // closing.
    if (TTVPage* page = pageList_->pageAt(pageList_->pageIndex()))
        runWindowScript(page->surface()->exitAction, page->name(), run_flag::NoPageChange, event_kind::PageExit);
    // From here no event scripts run; the Closing notice and the plug-in message are the last
    // things the page objects and plug-ins get.
    closing_ = true;
    eventsSuspended_ = true;
    notifyCurrent(PageNotice::Closing);
    extensions_->pluginMessage(plugin_message::Closing);
    return true;
}

void TWorkForm::closeByUser()
{
    // As the close button does it: refused when the frame has no close
    // command, and the shutdown script learns that the user closed.
    if (windowFrame(settings_.windowStyle, settings_.windowProps).closeDisabled)
        return;
    if (shutdownSource_ == 0)
        shutdownSource_ = 2;
    close();
}

void TWorkForm::closeHandling()
{
    // Every running script ends here (a loop without end included), so the
    // program exits instead of running on with its window gone.
    interpreter_.setAbortAll(true);
    // The position is saved while the window still has its geometry.
    savePosition();
    updateTimer_->stop();
    idleTimer_->stop();
    if (instance_)
        instance_->close();
    // The override cursor is restored only when the screen saver pushed one, so pushes and
    // restores stay paired.
    if (saverCursorHidden_) {
        QGuiApplication::restoreOverrideCursor();
        saverCursorHidden_ = false;
    }
    releaseKeyboard();
    mouseExit_.reset();
    // Makes every later closeEvent accept at once.
    closed_ = true;
}

void TWorkForm::freePublication(bool clearVariables, bool closeWindows)
{
    // Timers and the slide show stop first so no tick or page change runs while the publication's
    // parts are freed.
    slideShow_->stop();
    updateTimer_->stop();
    idleTimer_->stop();
    if (clearVariables)
        variables_.resetVariables();
    images_->clear();
    tray_.reset();
    delete trayMenu_;
    menuBar()->clear();
    instance_.reset();
    // The interpreter's and the variable store's pointers to the file services and the error
    // dialog are cleared before the objects behind them are reset, so none of them points at a
    // freed object.
    interpreter_.services().fileActions.reset();
    interpreter_.services().files = nullptr;
    variables_.setErrorDialog(nullptr);
    errorDialog_.reset();
    dialogSetup_->clear(closeWindows);
    variables_.setPublicationFiles(nullptr);
    fileServices_.reset();
    embeddedFiles_.reset();
    publicationFiles_.reset();
    // Closed only when open, so a publication whose library failed to open can still be freed.
    if (library_->isOpen())
        library_->close(true);
}

void TWorkForm::runPublication(const QString& file, const QString& options)
{
    // Turns the option text (CLOSEWINDOWS, CLEARVARS) into the two flags of the switch.
    const SwitchOptions o = parseSwitchOptions(options);
    switchPublication(file, o.clearVariables, o.closeWindows);
}

bool TWorkForm::switchPublication(const QString& file, bool clearVariables, bool closeWindows)
{
    variables_.clearLastErrorText();
    const QString found = findPublicationFile(file, library_->resolver(), qEnvironmentVariable("PATH"));
    // A file that cannot be found leaves the old publication running untouched and only sets
    // [LastError].
    if (found.isEmpty()) {
        variables_.setLastErrorText(QStringLiteral("File not found!"));
        return false;
    }
    switching_ = true;
    // Recorded while settings_ still hold the old publication's style; they are replaced by
    // createPublication.
    switchFromFullScreen_ = isFullScreenStyle(settings_.windowStyle);
    bool allowed = false;
    interpreter_.guarded([&] { allowed = closeQuery(); });
    // The old publication refused (password or shutdown script): it keeps running and the switch
    // flags are cleared.
    if (!allowed) {
        switching_ = switchFromFullScreen_ = false;
        return false;
    }
    closeHandling();
    if (!isFullScreenStyle(settings_.windowStyle))
        pageList_->hide();
    // The master page goes too (a new one is made at once): the old
    // publication's master objects must not stay under the new pages.
    pageList_->deleteAllPages(false);
    history_.clear();
    freePublication(clearVariables, closeWindows);
    clearMask();
    // The new start keeps the old command-line options but names the found file and shows no
    // splash.
    StartupOptions next = options_;
    next.publicationFile = found;
    next.showSplash = false;
    const StartResult result = createPublication(next);
    // The window is already up, so the first paint is completed here rather than waiting for a
    // paint event.
    if (result == StartResult::Started) {
        firstShown_ = true;
        applyShape();
        if (showAtStart_)
            show();
        firstPaint();
    } else {
        // The new publication cannot run: what the old one left goes, the
        // reason is shown and the program ends.
        if (!closeWindows)
            dialogSetup_->clear(true);
        if (!clearVariables)
            variables_.resetVariables();
        // Only a failed read shows its reason; a refused or handed-over start ends without a
        // message.
        if (result == StartResult::Failed)
            dialogs_.message(appTitle_, failureText_);
        switching_ = switchFromFullScreen_ = false;
        // Both flags are set so closeEvent accepts at once and closeQuery is not asked again.
        closing_ = closed_ = true;
        close();
        return false;
    }
    switching_ = switchFromFullScreen_ = false;
    return true;
}

}  // namespace tavrin
