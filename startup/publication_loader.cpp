/*
 * Reads a publication description line by line and applies each record to a LoadTarget. Feeder
 * passes byte chunks to a LineSplitter and reports progress; the splitter hands each line to the
 * Applier, which parses it with readRecord and routes it to the header settings, the current page,
 * the current object or the open menu. load() reads the description member out of a
 * ContainerLibrary, and loadBytes() takes bytes already in memory. Both build a fresh Applier,
 * call beginLoad first and end through finish(), which closes open structures and calls endLoad.
 * Exceptions from the target or from allocation become a failed LoadResult instead of propagating.
 */
#include "startup/publication_loader.h"

#include <algorithm>
#include <limits>
#include <new>

#include "platform/code_page.h"
#include "startup/container_library.h"

namespace tavrin {

using namespace description;

namespace {

// Tags passed to LoadTarget::beginMenu to say whether the menu bar or the tray menu is being
// built.
constexpr int kMenuBarTag = 23;
constexpr int kTrayMenuTag = 24;
// Chunk size loadBytes feeds to the splitter, so progress is reported while an in-memory
// description is read.
constexpr qint64 kFeedChunk = 64 * 1024;

// The only ScreenColors values accepted; any other count leaves the setting untouched and produces
// a note.
bool isColourCount(qint32 n)
{
    return n == 2 || n == 16 || n == 256 || n == 32768 || n == 65536 || n == 16777216;
}

}  // namespace

// The record applier. The authoring tool's reader re-entered its loop for the
// body of every group, container and sub-menu; here the levels are an explicit
// stack with a depth cap, so a hostile description cannot exhaust the stack.
class PublicationLoader::Applier {
public:
    // Keeps references to the target, observer and code page, which must outlive the applier; the
    // context and limits are copied.
    Applier(LoadTarget& target, LoadObserver* observer, const LoadContext& context, const LoadLimits& limits,
            const CodePage& codePage)
        : target_(target), observer_(observer), context_(context), limits_(limits), codePage_(codePage)
    {
        // The run-mode rules hold for the defaults too, so that the settings
        // are right whether or not the key is written.
        if (context_.runningAsScreenSaver()) {
            settings.windowStyle = 1;
            settings.windowOrder = 1;
            settings.noCtrlAltDel = true;
        } else if (context_.runMode == 1 && context_.configureMode) {
            settings.windowStyle = 0;
            settings.windowProps = 13;
        }
    }

    // Filled from header keys as they arrive; handed to the target with each header key and again
    // at endLoad.
    PublicationSettings settings;
    QString error;
    // Set by fail(); once true, loading stops feeding lines and finish passes false to endLoad.
    bool failed = false;

    bool line(const RawLine& raw)
    {
        // An overlong line ends the whole load, unlike bad bytes or unknown keys, which are
        // skipped with a diagnostic.
        if (raw.overlong) {
            return fail(raw.line,
                        QStringLiteral("line %1 of the description is longer than %2 bytes")
                            .arg(raw.line)
                            .arg(limits_.maxLineBytes));
        }
        RecordValue v;
        switch (readRecord(raw.bytes, raw.line, codePage_, v)) {
        case RecordStatus::Empty: return true;
        case RecordStatus::UnknownKey:
            report(LoadDiagnostic::Note, raw.line, QStringLiteral("unknown key \"%1\" skipped").arg(v.key));
            return true;
        case RecordStatus::BadBytes:
            report(LoadDiagnostic::Warning, raw.line,
                   QStringLiteral("\"%1\" holds bytes that are not valid in the code page %2; the line is skipped")
                       .arg(v.key, codePage_.name()));
            return true;
        case RecordStatus::Ok: break;
        }
        // apply returns false only when a nesting cap is exceeded, which stops the splitter.
        return apply(v);
    }

    // Closes whatever the description left open. An unterminated menu is still handed to endMenu
    // unless it was discarded, each open group or container gets a warning, the last object is
    // reported read, and the last page's tab order is fixed only when the load succeeded.
    void finish(bool ok)
    {
        if (inMenu_) {
            report(LoadDiagnostic::Warning, menuLine_, QStringLiteral("the menu begun here has no MENUEND"));
            if (!discardMenu_)
                target_.endMenu(menu_);
            inMenu_ = false;
        }
        for (const Level& l : parents_)
            report(LoadDiagnostic::Warning, l.line, QStringLiteral("the group or container begun here has no end"));
        if (object_ >= 0)
            target_.objectRead(object_);
        if (ok && page_ >= 0)
            target_.fixTabOrder(page_, -1);
        target_.endLoad(ok, settings);
    }

    // Keeps only the latest message: PublicationLoader::finish may call this again after a throw,
    // replacing an earlier error.
    bool fail(qint64 line, const QString& message)
    {
        failed = true;
        error = message;
        report(LoadDiagnostic::Error, line, message);
        return false;
    }

private:
    struct Level {
        int handle = -1;  // the group or container; -1 when the marker followed no object
        ObjectType type{};
        qint64 line = 0;
    };
    // One level of the open menu: items added here go under parentItem (-1 at the top), and menu
    // keys go to currentItem, the last MENUNAME read on this level.
    struct MenuLevel {
        int parentItem = -1;
        int currentItem = -1;
        bool hasItem = false;  // a MENUNAME was read on this level
    };

    void report(LoadDiagnostic::Severity s, qint64 line, const QString& message)
    {
        if (observer_)
            observer_->diagnostic(LoadDiagnostic{s, line, message});
    }
    // Top-level objects get parent -1; inside a body they get the innermost begin's object, which
    // is itself -1 when that begin followed no object.
    int currentParent() const { return parents_.isEmpty() ? -1 : parents_.last().handle; }

    // While a menu is open every record goes to menuRecord, so page, object and structure rules
    // inside a menu are not acted on. Otherwise structure rules are dispatched first and the
    // remaining keys by their target.
    bool apply(RecordValue& v)
    {
        const KeyRow& row = *v.row;
        if (inMenu_)
            return menuRecord(v);
        switch (row.rule) {
        // Sends later page and object keys to page index 0 without adding a page.
        case Rule::MasterPage: page_ = 0; return true;
        case Rule::NewPage: newPage(v); return true;
        case Rule::ObjectType: newObject(v); return true;
        case Rule::GroupBegin:
        case Rule::ContainerBegin: return beginBody(v);
        case Rule::GroupEnd:
        case Rule::ContainerEnd: endBody(v); return true;
        case Rule::MenuBegin: beginMenu(v, kMenuBarTag, false); return true;
        case Rule::TrayMenuBegin:
            // The tray menu counts only for a tray application; otherwise its
            // records are read past.
            beginMenu(v, kTrayMenuTag, context_.runMode != 2);
            return true;
        case Rule::MenuEnd:
        case Rule::MenuName:
            report(LoadDiagnostic::Warning, v.line, QStringLiteral("\"%1\" outside a menu ignored").arg(v.key));
            return true;
        default: break;
        }
        switch (row.target) {
        case KeyTarget::Header:
        case KeyTarget::PublicationText:
        case KeyTarget::Inert: headerKey(v); break;
        case KeyTarget::Page:
            if (page_ < 0)
                report(LoadDiagnostic::Warning, v.line,
                       QStringLiteral("page key \"%1\" before any page ignored").arg(v.key));
            else
                target_.pageKey(page_, row, v);
            break;
        case KeyTarget::Object: objectKey(v); break;
        case KeyTarget::Menu:
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("menu key \"%1\" outside a menu ignored").arg(v.key));
            break;
        // Structure rows not handled by the rule switch above have no effect.
        case KeyTarget::Structure: break;
        }
        return true;
    }

    // Run-mode rules override the value read before it is applied, matching the defaults set in
    // the constructor. A screen saver always gets window style and order 1 and Ctrl-Alt-Del
    // blocked; outside a screen saver, MouseExit is forced false.
    void headerKey(RecordValue& v)
    {
        const KeyRow& row = *v.row;
        const bool saver = context_.runningAsScreenSaver();
        const bool configure = context_.runMode == 1 && context_.configureMode;
        switch (row.rule) {
        case Rule::ScreenColors:
            if (!isColourCount(v.integer)) {
                report(LoadDiagnostic::Note, v.line,
                       QStringLiteral("colour count %1 is not one of 2, 16, 256, 32768, 65536, 16777216; ignored")
                           .arg(v.integer));
                return;
            }
            break;
        case Rule::WindowStyle:
            if (saver)
                v.integer = 1;
            else if (configure)
                v.integer = 0;
            break;
        case Rule::WindowOrder:
            if (saver)
                v.integer = 1;
            break;
        case Rule::WindowProps:
            if (configure)
                v.integer = 13;
            break;
        case Rule::MouseExit:
            if (!saver)
                v.boolean = false;
            break;
        case Rule::NoCtrlAltDel:
            if (saver)
                v.boolean = true;
            break;
        default: break;
        }
        settings.apply(row, v);
        // In a test run the embedded-file map is rebuilt each time the EmbeddedFiles record is
        // applied.
        if (row.rule == Rule::EmbeddedFiles && context_.testRun != 0)
            settings.buildEmbeddedFileMap();
        target_.headerKey(row, v, settings);
    }

    // Returns the name unchanged when it is free. Otherwise it strips trailing digits and spaces
    // to a stem and numbers it: "My Page 2" taken gives "My Page 1" if that is free; "Page 3"
    // gives "Page1", because a space is put back only when the stem has an inner space; an empty
    // name gives "1".
    QString uniquePageName(const QString& name)
    {
        if (!name.isEmpty() && !target_.pageNameUsed(name))
            return name;
        QString rest = name;
        while (!rest.isEmpty() && (rest.back() == u' ' || (rest.back() >= u'0' && rest.back() <= u'9')))
            rest.chop(1);
        if (rest.contains(u' '))
            rest.append(u' ');
        // Numbering goes on where the last page of this stem stopped: the
        // numbers before it are taken (pages are only added while loading),
        // so thousands of pages of one name are named in linear time.
        int& next = nextPageNumber_[rest.toCaseFolded()];
        // From next to next plus pageCount there are pageCount + 1 candidates, more than there are
        // pages, so one of them is free.
        const int first = qMax(next, 1);
        const int last = first + target_.pageCount();
        for (int n = first; n <= last; ++n) {
            const QString candidate = rest + QString::number(n);
            if (!target_.pageNameUsed(candidate)) {
                next = n + 1;
                return candidate;
            }
        }
        // Unreachable while the target answers consistently: more numbers
        // were tried than there are pages.
        next = last + 2;
        return rest + QString::number(last + 1);
    }

    // Before switching, the previous page's tab order is fixed and that page is selected. The new
    // page is appended at the current count and receives later page and object keys. object_ and
    // parents_ are not reset here, so object keys after a page line still go to the last object
    // created.
    void newPage(const RecordValue& v)
    {
        if (page_ >= 0) {
            target_.fixTabOrder(page_, -1);
            target_.selectPage(page_);
        }
        const int index = target_.pageCount();
        const QString name = uniquePageName(v.text);
        if (name != v.text)
            report(LoadDiagnostic::Note, v.line,
                   QStringLiteral("page name \"%1\" is used already; the page is named \"%2\"").arg(v.text, name));
        target_.addPage(index, name);
        page_ = index;
    }

    // An invalid type or a missing page creates nothing and leaves object_ as it was. Otherwise
    // the previous object is reported read before the new one is created under the current parent.
    void newObject(const RecordValue& v)
    {
        if (!isObjectType(v.integer)) {
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("object type %1 is not 2 to 24; nothing created, the keys that follow go to the "
                                  "previous object")
                       .arg(v.integer));
            return;
        }
        if (page_ < 0) {
            report(LoadDiagnostic::Warning, v.line, QStringLiteral("object before any page; nothing created"));
            return;
        }
        if (object_ >= 0)
            target_.objectRead(object_);
        object_ = target_.createObject(page_, currentParent(), v.integer);
        // A failed create leaves object_ at -1, so its keys are ignored with warnings until the
        // next object.
        objectType_ = object_ >= 0 ? ObjectType(v.integer) : ObjectType{};
        if (object_ < 0)
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("an object of type %1 could not be created").arg(v.integer));
    }

    void objectKey(RecordValue& v)
    {
        const KeyRow& row = *v.row;
        if (object_ < 0) {
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("object key \"%1\" belongs to no object; ignored").arg(v.key));
            return;
        }
        // A key unknown to the object's class only earns a note; it is still passed to the target
        // below.
        if (!row.propertyFor(objectType_)) {
            report(LoadDiagnostic::Note, v.line,
                   QStringLiteral("\"%1\" is not a key of %2; ignored").arg(v.key, objectClassName(objectType_)));
        }
        // Only top-level objects are shifted by the page origin; inside a group or container
        // coordinates stay as written. For example, OriginX 2147483600 with origin x 100 becomes
        // 2147483647 instead of wrapping negative.
        if (currentParent() < 0) {
            const QPoint origin = target_.pageOrigin();
            // A value near the ends of the range saturates instead of
            // wrapping (the object clamps it further).
            auto shifted = [](qint32 value, int by) {
                return qint32(std::clamp<qint64>(qint64(value) + by, std::numeric_limits<qint32>::min(),
                                                 std::numeric_limits<qint32>::max()));
            };
            if (row.rule == Rule::OriginX)
                v.integer = shifted(v.integer, origin.x());
            if (row.rule == Rule::OriginY)
                v.integer = shifted(v.integer, origin.y());
        }
        target_.objectKey(object_, row, v);
    }

    // The cap counts open groups and containers together, and exceeding it fails the load. A begin
    // that does not follow an object of the matching kind is still pushed with whatever object is
    // current, so its end still pairs up.
    bool beginBody(const RecordValue& v)
    {
        if (parents_.size() >= limits_.maxNesting)
            return fail(v.line,
                        QStringLiteral("groups and containers are nested more than %1 deep at line %2")
                            .arg(limits_.maxNesting)
                            .arg(v.line));
        const ObjectType wanted = v.row->rule == Rule::GroupBegin ? ObjectType::Group : ObjectType::Container;
        if (object_ < 0 || objectType_ != wanted)
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("\"%1\" does not follow a %2").arg(v.key, objectClassName(wanted)));
        parents_.append(Level{object_, objectType_, v.line});
        return true;
    }

    void endBody(const RecordValue& v)
    {
        // A stray end would have ended the whole description in the
        // authoring tool's reader, losing everything after it; it is skipped.
        if (parents_.isEmpty()) {
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("\"%1\" without a group or container begin ignored").arg(v.key));
            return;
        }
        const Level l = parents_.takeLast();
        const bool groupEnd = v.row->rule == Rule::GroupEnd;
        // Tab order is fixed only when the popped level holds an object of the kind this end
        // names; for instance, a GROUPEND that closes a container level just pops it.
        if (l.handle >= 0 &&
            ((groupEnd && l.type == ObjectType::Group) || (!groupEnd && l.type == ObjectType::Container)))
            target_.fixTabOrder(page_, l.handle);
    }

    // A discarded menu still tracks its levels, so its records are read past while nothing reaches
    // the target. A MENUBEGIN read while a menu is open goes to menuRecord as a sub-menu instead
    // of reaching here.
    void beginMenu(const RecordValue& v, int tag, bool discard)
    {
        inMenu_ = true;
        discardMenu_ = discard;
        menuLine_ = v.line;
        menu_ = discard ? -1 : target_.beginMenu(tag);
        // Starts with a single top level whose items have no parent item.
        menuLevels_ = {MenuLevel{}};
    }

    bool menuRecord(const RecordValue& v)
    {
        const KeyRow& row = *v.row;
        MenuLevel& level = menuLevels_.last();
        switch (row.rule) {
        case Rule::MenuName:
            // Each MENUNAME replaces the level's current item; later menu keys on this level go to
            // it.
            level.currentItem = discardMenu_ ? -1 : target_.addMenuItem(menu_, level.parentItem, v.text);
            level.hasItem = true;
            return true;
        case Rule::MenuBegin:
            if (!level.hasItem) {
                report(LoadDiagnostic::Warning, v.line, QStringLiteral("sub-menu before any MENUNAME ignored"));
                return true;
            }
            // The cap counts the top level too, so at most maxNesting levels can be open.
            if (menuLevels_.size() >= limits_.maxNesting)
                return fail(v.line,
                            QStringLiteral("menus are nested more than %1 deep at line %2")
                                .arg(limits_.maxNesting)
                                .arg(v.line));
            // The sub-menu's items hang under the last item of the enclosing level.
            menuLevels_.append(MenuLevel{level.currentItem, -1, false});
            return true;
        case Rule::MenuEnd:
            // MENUEND pops one level; popping the top level closes the menu and hands it to
            // endMenu.
            menuLevels_.removeLast();
            if (menuLevels_.isEmpty()) {
                inMenu_ = false;
                if (!discardMenu_)
                    target_.endMenu(menu_);
            }
            return true;
        default: break;
        }
        if (row.target != KeyTarget::Menu) {
            report(LoadDiagnostic::Warning, v.line, QStringLiteral("\"%1\" inside a menu ignored").arg(v.key));
        } else if (!level.hasItem) {
            report(LoadDiagnostic::Warning, v.line,
                   QStringLiteral("menu key \"%1\" before any MENUNAME ignored").arg(v.key));
        } else if (!discardMenu_ && level.currentItem >= 0) {
            target_.menuKey(level.currentItem, row, v);
        }
        return true;
    }

    LoadTarget& target_;
    LoadObserver* observer_;
    LoadContext context_;
    LoadLimits limits_;
    const CodePage& codePage_;

    // -1 until a master page or page record; page keys and objects are refused until then.
    int page_ = -1;
    // The last object created; it stays set across page changes.
    int object_ = -1;
    ObjectType objectType_{};  // none until an object is made
    QList<Level> parents_;
    QHash<QString, int> nextPageNumber_;  // case-folded stem -> the next number to try

    bool inMenu_ = false;
    bool discardMenu_ = false;
    // -1 for a discarded menu.
    int menu_ = -1;
    qint64 menuLine_ = 0;
    QList<MenuLevel> menuLevels_;
};

PublicationLoader::PublicationLoader(LoadTarget& target, LoadObserver* observer, LoadContext context, LoadLimits limits)
    : target_(target), observer_(observer), context_(context), limits_(limits)
{}

PublicationLoader::~PublicationLoader() = default;

// Before the first load there is no applier, so the defaults are returned; afterwards, the
// settings of the latest applier, including after a failed load.
const PublicationSettings& PublicationLoader::settings() const
{
    static const PublicationSettings kDefaults;
    return applier_ ? applier_->settings : kDefaults;
}

namespace {

// Feeds a byte stream to the splitter and the applier, with progress.
class Feeder {
public:
    Feeder(LineSplitter& splitter, const LineSplitter::Sink& sink, LoadObserver* observer, qint64 total)
        : splitter_(splitter), sink_(sink), observer_(observer), total_(total)
    {}
    bool operator()(const char* data, qint64 size)
    {
        if (!splitter_.feed(QByteArrayView(data, size), sink_))
            return false;
        consumed_ += size;
        if (observer_ && total_ > 0) {
            // Rounded to the nearest percent: 50 of 300 bytes gives (5000 + 150) / 300 = 17.
            // Progress is sent only when the value changes, and never when the total is 0.
            const int percent = int((consumed_ * 100 + total_ / 2) / total_);
            if (percent != percent_)
                observer_->progress(percent_ = percent);
        }
        return true;
    }

private:
    LineSplitter& splitter_;
    const LineSplitter::Sink& sink_;
    LoadObserver* observer_;
    qint64 total_;
    qint64 consumed_ = 0;
    int percent_ = -1;
};

}  // namespace

// The applier's finish runs under its own guard because endLoad and the other target calls there
// may throw; the result is read afterwards, so such a throw still counts as failure.
LoadResult PublicationLoader::finish(qint64 lines)
{
    try {
        applier_->finish(!applier_->failed);
    } catch (const std::bad_alloc&) {
        applier_->fail(0, libraryCodeText(lib_code::OutOfMemory));
    } catch (const std::exception& e) {
        applier_->fail(0, QString::fromLocal8Bit(e.what()));
    }
    LoadResult result;
    result.ok = !applier_->failed;
    result.error = applier_->error;
    result.lines = lines;
    return result;
}

// The description is made visible only for the lookup. The record is copied so the found pointer
// is not used after the description is hidden again.
LoadResult PublicationLoader::load(ContainerLibrary& library, const QString& memberName)
{
    LoadResult result;
    library.setDescriptionHidden(false);
    const LibRec* found = library.findMember(memberName);
    const LibRec member = found ? *found : LibRec{};
    library.setDescriptionHidden(true);
    // With no description, no applier is made and neither beginLoad nor endLoad is called;
    // settings() keeps returning the previous applier's values or the defaults.
    if (!found) {
        result.error = QStringLiteral("the publication has no description (\"%1\")").arg(memberName);
        if (observer_)
            observer_->diagnostic(LoadDiagnostic{LoadDiagnostic::Error, 0, result.error});
        return result;
    }
    applier_ = std::make_unique<Applier>(target_, observer_, context_, limits_, library.codePage());
    LineSplitter splitter(limits_.maxLineBytes);
    const LineSplitter::Sink sink = [this](const RawLine& raw) { return applier_->line(raw); };
    try {
        target_.beginLoad();
        // Progress is measured against contentSize, which for a compressed member is the inflated
        // size.
        Feeder feed(splitter, sink, observer_, member.contentSize());
        const bool copied = library.copyMember(member, [&feed](const char* d, qint64 n) { return feed(d, n); });
        // A copy that stopped because the applier failed keeps that applier's error; only a
        // failure of the library itself reports a read error.
        if (!copied && !applier_->failed)
            applier_->fail(0, libraryCodeText(lib_code::ReadError));
        // Finishing the splitter is skipped after a failure, so no further line reaches the
        // applier.
        if (!applier_->failed)
            splitter.finish(sink);
    } catch (const std::bad_alloc&) {
        applier_->fail(0, libraryCodeText(lib_code::OutOfMemory));
    } catch (const std::exception& e) {
        // A target (a page, an object's setter) may throw; the load fails
        // with its message instead of ending the program.
        applier_->fail(0, QString::fromLocal8Bit(e.what()));
    }
    return finish(splitter.linesSeen());
}

// Same flow as load, for bytes already in memory, fed in 64 KiB chunks; a sink that returns false
// stops the chunk loop and skips finishing the splitter.
LoadResult PublicationLoader::loadBytes(QByteArrayView description, const CodePage& codePage)
{
    applier_ = std::make_unique<Applier>(target_, observer_, context_, limits_, codePage);
    LineSplitter splitter(limits_.maxLineBytes);
    const LineSplitter::Sink sink = [this](const RawLine& raw) { return applier_->line(raw); };
    try {
        target_.beginLoad();
        Feeder feed(splitter, sink, observer_, description.size());
        bool go = true;
        for (qint64 at = 0; go && at < description.size(); at += kFeedChunk)
            go = feed(description.data() + at, std::min<qint64>(kFeedChunk, description.size() - at));
        if (go)
            splitter.finish(sink);
    } catch (const std::bad_alloc&) {
        applier_->fail(0, libraryCodeText(lib_code::OutOfMemory));
    } catch (const std::exception& e) {
        // A target (a page, an object's setter) may throw; the load fails
        // with its message instead of ending the program.
        applier_->fail(0, QString::fromLocal8Bit(e.what()));
    }
    return finish(splitter.linesSeen());
}

}  // namespace tavrin
