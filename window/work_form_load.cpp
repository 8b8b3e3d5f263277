// Building the publication from its description: the load target (header,
// page, object and menu records), the loader's progress and the library's
// start-up requests.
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

void TWorkForm::loadCursors()
{
    // An empty name gives the Qt fallback shape directly; a member that cannot be found or whose
    // file does not load as a pixmap also falls back.
    auto load = [this](const QString& name, Qt::CursorShape fallback) {
        if (name.isEmpty())
            return QCursor(fallback);
        const ObtainResult r = library_->obtainFile(name);
        QPixmap pixmap;
        if (r.code != obtain_code::NotFound)
            pixmap.load(r.path);
        // An extracted copy is deleted only after the pixmap has read it into memory, so the
        // cursor keeps working without the file.
        if (r.code == obtain_code::Extracted)
            library_->deleteExtractedMember(name);
        return pixmap.isNull() ? QCursor(fallback) : QCursor(pixmap);
    };
    appCursor_ = load(settings_.appCursor, Qt::ArrowCursor);
    busyCursor_ = load(settings_.busyCursor, Qt::WaitCursor);
    hotSpotCursor_ = load(settings_.hotspotCursor, Qt::PointingHandCursor);
    dragCursor_ = load(settings_.dragCursor, Qt::ClosedHandCursor);
    // Only the page list gets the application cursor here; the busy, hot-spot and drag cursors are
    // just kept for later use.
    pageList_->setCursor(appCursor_);
}

void TWorkForm::installFonts()
{
    QStringList names;
    // Names are gathered first so the member list is not walked while renameMember changes it
    // below.
    for (const LibRec& m : library_->members())
        if (m.kind == KindFont)
            names.append(m.name);
    for (const QString& name : names) {
        const ExtractResult r = library_->extractMember(name, true);
        // A file already present from an earlier extraction (Exists) is registered just like a
        // newly written one.
        if (r.code != extract_code::Written && r.code != extract_code::Exists)
            continue;
        const int id = QFontDatabase::addApplicationFont(r.path);
        // A failed registration (-1) stores nothing, so removeFont later ignores that path.
        if (id >= 0)
            fontIds_.insert(r.path, id);
        // The member takes the extracted path as its name, the same key fontIds_ uses.
        if (const LibRec* member = library_->findMember(name))
            library_->renameMember(member, r.path);
    }
}

void TWorkForm::removeFont(const QString& path)
{
    // take() drops the entry, so a second call for the same path does nothing.
    if (fontIds_.contains(path))
        QFontDatabase::removeApplicationFont(fontIds_.take(path));
}

void TWorkForm::startStartupFiles()
{
    QStringList names;
    // Members with no stored data are skipped, and extraction results below are not checked.
    for (const LibRec& m : library_->members())
        if (m.kind == KindStartupFile && m.storedSize > 0)
            names.append(m.name);
    for (const QString& name : names)
        library_->extractMember(name, false);
    // Plug-in libraries (kinds 10 and 16) start through the plug-in interface.
    extensions_->startPlugins(*library_);
}

void TWorkForm::loadApplicationIcon(const QString& iconFile)
{
    const QIcon icon(iconFile);
    if (!icon.isNull())
        setWindowIcon(icon);
}

void TWorkForm::applySingleInstance(const LibraryHeader& header)
{
    // Both the command-line option and a header value of exactly 1 are needed.
    if (!options_.singleInstance || header.singleInstance != 1)
        return;
    const QString path = options_.instanceSocket.isEmpty() ? InstanceChannel::socketPathFor(options_.publicationFile)
                                                           : options_.instanceSocket;
    // When a running instance accepts the command line, this one records the hand-over and does
    // not listen at all.
    if (InstanceChannel::handOver(path, commandLineText_)) {
        handedOver_ = true;
        return;
    }
    instance_ = std::make_unique<InstanceChannel>();
    // If listening fails, instance_ still exists but nothing is connected, and the publication
    // runs as an ordinary instance.
    if (instance_->listen(path))
        QObject::connect(instance_.get(), &InstanceChannel::commandLineReceived, this,
                         [this](const QString& text) { commandLineHandedOver(text); });
}

void TWorkForm::commandLineHandedOver(const QString& text)
{
    commandLineText_ = text;
    PublicationFacts facts = variables_.system().publicationFacts();
    // Example: program path "/opt/pub" and text "-x" give "/opt/pub\r-x"; empty text gives just
    // "/opt/pub".
    facts.commandLine = options_.programPath + (text.isEmpty() ? QString() : QLatin1Char('\r') + text);
    variables_.system().setPublicationFacts(facts);
    // Queued: it runs when the event loop reaches it, as a subroutine.
    if (hasSubroutineLabel(QStringLiteral("CommandLine_OnChange")))
        queueScript(this, QStringLiteral("CommandLine_OnChange"), event_kind::Subroutine, 0);
}

void TWorkForm::progress(int percent)
{
    if (splash_)
        splash_->setProgress(percent);
}

void TWorkForm::beginLoad()
{
    pageList_->setLoading(true);
}

void TWorkForm::endLoad(bool ok, const description::PublicationSettings& settings)
{
    pageList_->setLoading(false);
    if (!ok)
        return;
    settings_ = settings;
    pubTitle_ = shortTitle(settings_.title);
    appTitle_ = settings_.title;
    setWindowTitle(pubTitle_);
    applyGeometry();
}

void TWorkForm::headerKey(const description::KeyRow&, const description::RecordValue&,
                          const description::PublicationSettings&)
{}

int TWorkForm::pageCount() const
{
    return pageList_->pageCount();
}

bool TWorkForm::pageNameUsed(const QString& name) const
{
    return pageList_->hasPage(name);
}

void TWorkForm::addPage(int index, const QString& name)
{
    // Only the first index-0 page is created; later ones are ignored once any page exists.
    if (index == 0 && pageList_->pageCount() > 0)
        return;  // the master page exists
    pageList_->addPage(name, index);
}

void TWorkForm::selectPage(int index)
{
    // Only remembered here; the page is not shown at this point.
    loadPage_ = index;
}

void TWorkForm::pageKey(int page, const description::KeyRow& row, const description::RecordValue& value)
{
    // Keys for a page that does not exist are dropped.
    if (TTVPage* p = pageList_->pageAt(page))
        p->surface()->setPageProperty(row.property, value.text, value.integer, value.boolean);
}

int TWorkForm::createObject(int page, int parent, int type)
{
    ObjectRecord r;
    r.page = page;
    r.parent = parent;
    r.type = type;
    objects_.push_back(r);
    // The handle is the record's index in objects_; a parent counts only if it is an earlier
    // handle, e.g. object 3 naming parent 5 is treated as having no parent.
    const int handle = int(objects_.size()) - 1;
    if (parent >= 0 && parent < handle)
        objects_[size_t(parent)].members.append(handle);
    {
        // The object is a child of its group or container, else of its page.
        QWidget* holder = parent >= 0 && parent < handle ? objects_[size_t(parent)].widget.data() : nullptr;
        // A parent without a widget falls back to the page surface.
        if (!holder)
            if (TTVPage* p = pageList_->pageAt(page))
                holder = p->surface();
        // With no holder the record still gets a handle but no widget, so its keys are stored yet
        // never reach a widget.
        if (holder)
            objects_.back().widget = factory_->createObject(holder, page, type);
    }
    return handle;
}

void TWorkForm::objectKey(int object, const description::KeyRow& row, const description::RecordValue& value)
{
    if (object < 0 || object >= int(objects_.size()))
        return;
    ObjectRecord& r = objects_[size_t(object)];
    const char* property = row.propertyFor(r.type);
    // The property name depends on the object type; a key with no property for this type is not
    // even stored.
    if (!property)
        return;
    QVariant v;
    switch (row.type) {
    case description::ValueType::Integer: v = value.integer; break;
    case description::ValueType::Boolean: v = value.boolean; break;
    // Every value type other than Integer and Boolean is kept as text.
    default: v = value.text; break;
    }
    r.properties.insert(QString::fromLatin1(property), v);
    if (qstrcmp(property, "Name") == 0)
        r.name = value.text;
    if (r.widget)
        factory_->objectKey(r.widget, row, value);
}

void TWorkForm::objectRead(int object)
{
    if (object >= 0 && object < int(objects_.size()) && objects_[size_t(object)].widget)
        factory_->objectRead(objects_[size_t(object)].widget);
}

void TWorkForm::fixTabOrder(int page, int parent)
{
    QWidget* holder = nullptr;
    // A valid parent without a widget leaves holder null, so nothing is fixed and the page is not
    // used instead.
    if (parent >= 0 && parent < int(objects_.size()))
        holder = objects_[size_t(parent)].widget;
    else if (TTVPage* p = pageList_->pageAt(page))
        holder = p->surface();
    if (holder)
        factory_->fixTabOrder(holder);
}

}  // namespace tavrin
