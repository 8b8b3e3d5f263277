// The system variables only the window knows, and the writes it acts on.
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

// Yields no index when the page list is empty; otherwise returns the list's next page index.
std::optional<int> TWorkForm::currentPageIndex()
{
    if (pageList_->pageCount() == 0)
        return std::nullopt;
    return pageList_->nextPageIndex();
}

// Returns the variable's value as text, or no value for variables this window does not handle.
std::optional<QString> TWorkForm::readSystemVariable(SystemVariable v)
{
    using V = SystemVariable;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect frame = frameGeometry();
    switch (v) {
    case V::PageTitle: {
        // The title comes from the page at the next page index; a missing page gives an empty
        // string.
        TTVPage* p = pageList_->pageAt(pageList_->nextPageIndex());
        return p ? p->name() : QString();
    }
    // These values come from the frame geometry, so they include the window decoration, not just
    // the client area.
    case V::WindowLeft: return QString::number(frame.x());
    case V::WindowTop: return QString::number(frame.y());
    case V::WindowWidth: return QString::number(frame.width());
    case V::WindowHeight: return QString::number(frame.height());
    // Minimized is checked first, so a window that is both minimized and maximized reports
    // "Minimized".
    case V::WindowState:
        return isMinimized() ? QStringLiteral("Minimized")
            : isMaximized()  ? QStringLiteral("Maximized")
                             : QStringLiteral("Normal");
    case V::PubWidth: return QString::number(pageList_->width());
    case V::PubHeight: return QString::number(pageList_->height());
    case V::PubLeft: return QString::number(pageArea().x());
    case V::PubTop: return QString::number(pageArea().y());
    case V::PubTitle: return windowTitle();
    case V::AppTitle: return appTitle_;
    case V::ClientWidth: return QString::number(scroll_->width());
    case V::ClientHeight: return QString::number(scroll_->height());
    // With no primary screen the result is an empty string rather than no value.
    case V::ScreenWidth: return screen ? QString::number(screen->geometry().width()) : QString();
    case V::ScreenHeight: return screen ? QString::number(screen->geometry().height()) : QString();
    case V::Clipboard: return QGuiApplication::clipboard()->text();
    case V::WinHandle: return QString::number(quintptr(effectiveWinId()));
    case V::WindowOrder: {
        static const char* const kOrder[] = {"Normal", "OnTop", "OnBottom"};
        // Any windowOrder_ outside 0 to 2 reads as "Normal".
        return QString::fromLatin1(kOrder[windowOrder_ >= 0 && windowOrder_ <= 2 ? windowOrder_ : 0]);
    }
    case V::FocusedObject: return factory_->focusedObjectName();
    // The page list's entries less the master page: the number of pages.
    case V::PageCount: return QString::number(std::max(0, pageList_->pageCount() - 1));
    default: return std::nullopt;
    }
}

// The value is parsed as a trimmed integer once, up front. For example, " 120 " gives 120. If
// parsing fails, ok stays false and the numeric cases leave the window as it is.
void TWorkForm::writeSystemVariable(SystemVariable v, const QString& value)
{
    using V = SystemVariable;
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    switch (v) {
    case V::Clipboard: QGuiApplication::clipboard()->setText(value); break;
    case V::WindowLeft:
        if (ok) {
            move(n, y());
            // Moving also updates firstShowPosition_ to the new position.
            firstShowPosition_ = pos();
        }
        break;
    case V::WindowTop:
        if (ok) {
            move(x(), n);
            firstShowPosition_ = pos();
        }
        break;
    case V::WindowWidth:
        // The value is the outer frame width, so the decoration width is removed first. For
        // example, 800 requested with a frame of 816 and a widget width of 800 resizes the widget
        // to 784.
        if (ok)
            resize(n - (frameGeometry().width() - width()), height());
        break;
    case V::WindowHeight:
        if (ok)
            resize(width(), n - (frameGeometry().height() - height()));
        break;
    case V::WindowState: {
        // Matching ignores case. Any value other than minimized or maximized restores a minimized
        // or maximized window; otherwise, with tray_ set, it shows the window.
        const QString s = value.trimmed().toUpper();
        if (s == QLatin1String("MINIMIZED"))
            showMinimized();
        else if (s == QLatin1String("MAXIMIZED"))
            showMaximized();
        else if (isMinimized() || isMaximized())
            showNormal();
        else if (tray_)
            show();
        // The window is raised and activated except when minimizing or when tray_ is set.
        if (s != QLatin1String("MINIMIZED") && !tray_) {
            raise();
            activateWindow();
        }
        break;
    }
    case V::PubWidth:
        // Only positive sizes are taken. The page list is fixed at n, and the window grows by the
        // gap to the scroll area unless the style is full screen. For example, n=640 with a scroll
        // width of 600 widens the window by 40.
        if (ok && n > 0) {
            pageList_->setFixedWidth(n);
            if (!isFullScreenStyle(settings_.windowStyle))
                resize(width() + (n - scroll_->width()), height());
        }
        break;
    case V::PubHeight:
        if (ok && n > 0) {
            pageList_->setFixedHeight(n);
            if (!isFullScreenStyle(settings_.windowStyle))
                resize(width(), height() + (n - scroll_->height()));
        }
        break;
    case V::PubTitle:
        setWindowTitle(value);
        // The tray tooltip gets the shortened title, cut to 63 characters.
        if (tray_)
            tray_->setToolTip(shortTitle(value).left(63));
        break;
    case V::AppTitle: appTitle_ = value; break;
    case V::ClientWidth:
        // Unlike PubWidth, any parsed number is accepted here, zero and negative included.
        if (ok)
            resize(width() + (n - scroll_->width()), height());
        break;
    case V::ClientHeight:
        if (ok)
            resize(width(), height() + (n - scroll_->height()));
        break;
    case V::WindowOrder: {
        const QString s = value.trimmed().toUpper();
        // Unrecognised text maps to 0, the normal order.
        const int mode = s == QLatin1String("ONTOP") ? 1 : s == QLatin1String("ONBOTTOM") ? 2 : 0;
        // An unchanged mode returns early, so neither the flags nor the debugger message are
        // touched.
        if (mode == windowOrder_)
            break;
        windowOrder_ = mode;
        // Visibility is read before the flags change, because changing window flags on a visible
        // Qt widget hides it. The window is shown again only if it was visible.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, mode == 1);
        setWindowFlag(Qt::WindowStaysOnBottomHint, mode == 2);
        if (visible)
            show();
        // The debugger side is told that the top-most state changed.
        extensions_->debuggerMessage(debug_message::TopMostChanged, 0);
        break;
    }
    default: break;
    }
}

}  // namespace tavrin
