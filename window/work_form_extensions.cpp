/*
 * Connects the main window to its extension libraries, the plug-ins and the optional debugger
 * link. The constructor registers this object as the interpreter's extension host and the plug-ins
 * as its effects service, and the destructor stops the debugger and then undoes both registrations
 * in reverse order. startDebugger creates and starts a DebuggerLink and only then hands it to the
 * interpreter and variable store; stopDebugger detaches it from both before stopping it.
 * renderPageImage grabs a page into a premultiplied ARGB32 image under a fresh handle, and
 * pixelBuffer exposes that image's pixels only for the latest handle.
 */
#include "window/work_form_extensions.h"

#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>

#include "language/interpreter.h"
#include "variables/variable_store.h"
#include "window/dialog_setup.h"
#include "window/page_list.h"
#include "window/work_form.h"

namespace tavrin {

namespace {
// Handles of page images: far from the object handles, never 0.
constexpr quint64 kFirstPageImageHandle = 0x7A000001;
}  // namespace

WorkFormExtensions::WorkFormExtensions(TWorkForm& form, Interpreter& interpreter, VariableStore& variables)
    : form_(form), interpreter_(interpreter), variables_(variables), plugins_(interpreter)
{
    interpreter_.services().extensions = *this;
    interpreter_.services().effects = plugins_;
}

WorkFormExtensions::~WorkFormExtensions()
{
    stopDebugger();
    interpreter_.services().effects.resetIf(plugins_);
    interpreter_.services().extensions.resetIf(*this);
}

bool WorkFormExtensions::startDebugger(const LibraryHeader& header, const QString& programPath)
{
    // Any running debugger is stopped first, so a second start replaces the link rather than
    // leaving two.
    stopDebugger();
    debugger_ = std::make_unique<DebuggerLink>(interpreter_);
    const QString path =
        DebuggerLink::libraryPath(header.debugArgument, QFileInfo(programPath).absolutePath());
    // The same handle is passed for both window arguments; it is 0 off X11 (see mainWindowHandle).
    const quint64 window = mainWindowHandle();
    QString why;
    if (!debugger_->start(path, window, window, header.testRun, &why)) {
        qWarning("tavrin: the debugger cannot be started: %s", qPrintable(why));
        // On failure the link is dropped before the interpreter or variable store ever receives
        // it.
        debugger_.reset();
        return false;
    }
    interpreter_.setDebugLink(debugger_.get());
    variables_.setDebugLink(debugger_.get());
    return true;
}

void WorkFormExtensions::stopDebugger()
{
    if (!debugger_)
        return;
    // Both users are detached before the link is stopped and destroyed, so neither keeps a pointer
    // to a deleted object.
    interpreter_.setDebugLink(nullptr);
    variables_.setDebugLink(nullptr);
    debugger_->stop();
    debugger_.reset();
}

void WorkFormExtensions::startPlugins(ContainerLibrary& library)
{
    plugins_.startMemberPlugIns(library, mainWindowHandle());
}

void WorkFormExtensions::pluginMessage(int code, qint64 data)
{
    plugins_.broadcastMessage(code, data);
}

void WorkFormExtensions::debuggerMessage(int code, qint64 value)
{
    // Without a running debugger the message is silently dropped.
    if (debugger_)
        debugger_->windowMessage(code, value);
}

QStringList WorkFormExtensions::pageNames() const
{
    return form_.pageList()->pageNames();
}

QStringList WorkFormExtensions::subroutineLabels() const
{
    return form_.subroutineLabels();
}

quint64 WorkFormExtensions::objectWindowHandle(const QString& objectName) const
{
    // The first object whose name matches case-insensitively wins; records without a widget are
    // skipped, and 0 means no match.
    for (const ObjectRecord& r : form_.objects()) {
        if (!r.widget || r.name.compare(objectName, Qt::CaseInsensitive) != 0)
            continue;
        // A native window of its own when it has one (never made for the
        // asking: that would change how the object draws), else the native
        // window it is drawn in.
        const WId own = r.widget->internalWinId();
        return quint64(own ? own : r.widget->effectiveWinId());
    }
    return 0;
}

void WorkFormExtensions::showExtensionMessage(const QString& text)
{
    // Without a dialog setup the message is discarded.
    if (DialogSetup* setup = form_.dialogSetup())
        setup->services().errorMessage(text);
}

quint64 WorkFormExtensions::renderPageImage(const QString& pageName)
{
    const int index = form_.findPage(pageName);
    // Any index below 1 yields no image and a 0 handle.
    TTVPage* page = index >= 1 ? form_.pageList()->pageAt(index) : nullptr;
    if (!page)
        return 0;
    pageImage_ = page->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The handle advances on every successful page lookup, even when the grab is null: 0x7A000001,
    // then 0x7A000002, and so on, so every earlier handle stops matching in pixelBuffer.
    pageImageHandle_ = pageImageHandle_ == 0 ? kFirstPageImageHandle : pageImageHandle_ + 1;
    return pageImage_.isNull() ? 0 : pageImageHandle_;
}

PixelBuffer WorkFormExtensions::pixelBuffer(quint64 handle)
{
    // A stale handle, the 0 handle or a null image gives an empty buffer.
    if (handle == 0 || handle != pageImageHandle_ || pageImage_.isNull())
        return {};
    // The pointer is into pageImage_ itself, so it is only good until the next renderPageImage
    // replaces the image.
    return PixelBuffer{pageImage_.bits(), pageImage_.width(), pageImage_.height(), int(pageImage_.bytesPerLine())};
}

quint64 WorkFormExtensions::mainWindowHandle() const
{
    // X11 window ids mean something to other programs; elsewhere there is no
    // handle to give.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    return quint64(form_.winId());
}

}  // namespace tavrin
