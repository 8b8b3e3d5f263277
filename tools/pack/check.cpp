/*
 * Loads a publication's description from a container with the runtime's own loader, then checks
 * what that load leaves behind. CheckTarget extends the description model: it records every value
 * that names a file and every action script from header, page, object and menu keys, and still
 * passes each key on to the base model. Collector keeps the loader's own diagnostics.
 * checkContainer looks each file reference up among the container's members, runs ScriptChecker
 * over every script and checkObjects over the objects, and sorts all findings by line.
 * checkSourceFolder first packs a folder into a temporary container holding names only and checks
 * that, and checkPublication chooses between the two and writes the report.
 */
#include "tools/pack/check.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMap>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

#include "actions/action_families.h"
#include "description/description_model.h"
#include "language/action_registry.h"
#include "language/parsed_script.h"
#include "description/object_support.h"
#include "startup/container_library.h"
#include "startup/publication_loader.h"
#include "tools/pack/packer.h"

namespace tavrin::pack {
namespace {

using namespace description;

// Turns each loader diagnostic into a finding at the same line, so the loader's complaints sit in
// the same list as the checker's own.
struct Collector : LoadObserver {
    QList<CheckFinding> problems;
    void diagnostic(const LoadDiagnostic& d) override { problems.append(CheckFinding{d.line, d.message}); }
};

// A null name counts as false; row.propertyFor can give one for a type without that property.
bool endsWithAction(const char* name)
{
    return name && QByteArrayView(name).endsWith("Action");
}

// The model, plus every value that names a file and every script, for the
// checks that follow the load.
class CheckTarget : public DescriptionModel {
public:
    // A value that names a file, kept with its line and key so that a missing member can be
    // reported where it was written.
    struct FileReference {
        qint64 line;
        QString key;
        QString name;
    };
    // page stays -1 for header and menu scripts, object stays -1 unless the key belongs to an
    // object, and menuItem stays empty unless it came from a menu key; placeOf builds its wording
    // from exactly these three fields.
    struct Script {
        qint64 line;
        QString key;  // as written, with its "="
        int page = -1;
        int object = -1;
        QString menuItem;
        QString text;
    };
    QList<FileReference> files;
    QList<Script> scripts;
    QString subroutines;                // the publication's subroutine script
    // A std::map filled by try_emplace, so each handle keeps the line of its first key;
    // checkObjects uses it as an object's line when there is no Name line, and to point at the
    // first of two duplicate names.
    std::map<int, qint64> objectLines;  // handle -> first line of its keys

    // In the header, a key is a script only when it is converted by joining and ends in "ACTION=".
    // Each override here records first and calls the base afterwards, so the model is still built
    // as the runtime builds it.
    void headerKey(const KeyRow& row, const RecordValue& v, const PublicationSettings& s) override
    {
        note(row, v);
        if (row.conversion == Conversion::Joins && QByteArrayView(row.key).endsWith("ACTION=") && !v.text.isEmpty()) {
            scripts.append(Script{v.line, v.key, -1, -1, QString(), v.text});
            // A later SUBROUTINEACTION= replaces the text kept for GoSub lookups, while both
            // copies stay in scripts and are checked.
            if (QByteArrayView(row.key) == "SUBROUTINEACTION=")
                subroutines = v.text;
        }
        DescriptionModel::headerKey(row, v, s);
    }
    void pageKey(int page, const KeyRow& row, const RecordValue& v) override
    {
        note(row, v);
        if (endsWithAction(row.property) && !v.text.isEmpty())
            scripts.append(Script{v.line, v.key, page, -1, QString(), v.text});
        DescriptionModel::pageKey(page, row, v);
    }
    void objectKey(int object, const KeyRow& row, const RecordValue& v) override
    {
        // A key for a handle outside the objects list reaches the base model without being noted
        // or checked as a script.
        if (object >= 0 && object < objects.size()) {
            const ObjectType type = objects[object].type;
            objectLines.try_emplace(object, v.line);
            // A web browser's FILENAME= is an address.
            if (type != ObjectType::WebBrowser && row.propertyFor(type))
                note(row, v);
            // Which property a key maps to depends on the object's type, so the same key can be a
            // script for one type and not for another.
            if (endsWithAction(row.propertyFor(type)) && !v.text.isEmpty())
                scripts.append(Script{v.line, v.key, objects[object].page, object, QString(), v.text});
        }
        DescriptionModel::objectKey(object, row, v);
    }
    void menuKey(int item, const KeyRow& row, const RecordValue& v) override
    {
        if (endsWithAction(row.property) && !v.text.isEmpty()) {
            // An out-of-range item gives an empty name, and placeOf then adds no menu part to the
            // place.
            const QString name = item >= 0 && item < menuItems.size() ? menuItems[item].name : QString();
            scripts.append(Script{v.line, v.key, -1, -1, name, v.text});
        }
        DescriptionModel::menuKey(item, row, v);
    }

    // checkObjects treats an empty result as an unnamed object and skips every name check for it.
    QString objectName(int object) const { return objectValue(object, QStringLiteral("Name")).toString(); }

private:
    // Only keys flagged as naming a file, with non-empty text, are kept. For example, a value such
    // as "pic[n].bmp" is skipped because its name is only complete at run time.
    void note(const KeyRow& row, const RecordValue& v)
    {
        if (!row.namesFile || v.text.isEmpty())
            return;
        // Names built from variables are only known at run time.
        if (v.text.contains(u'['))
            return;
        files.append(FileReference{v.line, v.key, v.text});
    }
};

// Where a script stands, for its findings: the key, and the object, page
// or menu item it belongs to.
QString placeOf(const CheckTarget& model, const CheckTarget::Script& s)
{
    // Starts from the key as written and appends object, page and menu parts in that order. For
    // example, a script on object "Start" on page "Intro" reads as the key followed by of object
    // "Start" on page "Intro".
    QString place = s.key;
    if (s.object >= 0) {
        const QString name = model.objectName(s.object);
        place += name.isEmpty() ? QStringLiteral(" of an unnamed %1").arg(objectClassName(model.objects[s.object].type))
                                : QStringLiteral(" of object \"%1\"").arg(name);
    }
    // Page 0 is the master page; -1 or an index past the pages list adds nothing.
    if (s.page == 0)
        place += QStringLiteral(" on the master page");
    else if (s.page > 0 && s.page < model.pages.size())
        place += QStringLiteral(" on page \"%1\"").arg(model.pages[s.page].name);
    if (!s.menuItem.isEmpty())
        place += QStringLiteral(" of menu item \"%1\"").arg(s.menuItem);
    return place;
}

// A parameter written out in full, not built from variables at run time.
bool isLiteral(const QString& parameter)
{
    return !parameter.contains(u'[');
}

// One action the build has no handler for, or one object type without its
// behaviour: how often it is used and where first.
struct Use {
    int count = 0;
    qint64 firstLine = 0;
};

// Built once for each check. It parses the subroutine script a single time; check() is then called
// for each script, appends findings to the shared list and counts the known actions that have no
// handler.
class ScriptChecker {
public:
    ScriptChecker(const CheckTarget& model, bool hasPlugins, QList<CheckFinding>& problems)
        : model_(model), problems_(problems), hasPlugins_(hasPlugins)
    {
        // The registry holds only the built-in actions, which is why unknown actions get a plug-in
        // remark when plug-in members exist.
        registerBuiltinActionHandlers(registry_);
        // Without a subroutine script, subroutines_ stays null and every literal GoSub target is
        // reported.
        if (!model.subroutines.isEmpty())
            subroutines_ = std::make_unique<ParsedScript>(model.subroutines);
    }

    void check(const CheckTarget::Script& s)
    {
        const ParsedScript script(s.text);
        const QString place = placeOf(model_, s);
        // Script lines are numbered from 1, and these are the numbers shown as "script line N" in
        // findings.
        for (int n = 1; n <= script.lineCount(); ++n) {
            const ParsedLine& line = script.line(n);
            if (line.form != LineForm::Action)
                continue;
            auto report = [&](const QString& what) {
                problems_.append(
                    CheckFinding{s.line, QStringLiteral("%1, script line %2: %3").arg(place).arg(n).arg(what)});
            };
            const Action* action = script.actionOf(line, registry_);
            if (!action) {
                // Plug-in libraries add actions only when the publication runs.
                report(QStringLiteral("unknown action \"%1\"%2")
                           .arg(line.commandAsWritten,
                                hasPlugins_ ? QStringLiteral(" (unless a plug-in library adds it)") : QString()));
                // Nothing else is checked on a line whose action is unknown, since there is no
                // minimum, maximum or name to compare with.
                continue;
            }
            if (!action->handler) {
                Use& use = actions_[action->name];
                // count++ == 0 holds only on the first use, so firstLine is the description line
                // of the first script that uses the action.
                if (use.count++ == 0)
                    use.firstLine = s.line;
            }
            const RawParameters& p = line.parameters;
            // The interpreter stops at an open quote before it counts.
            if (p.quoteLeftOpen)
                report(QStringLiteral("a double quote is left open"));
            const int count = p.count;
            // Counts are not judged while a quote is open, and ExtraParams removes the upper
            // limit. For example, with minimum 1, maximum 2 and 3 parameters, the finding reads
            // "takes 1 to 2 parameters, not 3".
            if (!p.quoteLeftOpen &&
                (count < action->minimum || (count > action->maximum && !action->has(action_flag::ExtraParams)))) {
                const QString wanted = action->minimum == action->maximum
                    ? QString::number(action->minimum)
                    : QStringLiteral("%1 to %2").arg(action->minimum).arg(action->maximum);
                // The plural follows the maximum: a maximum of 1 gives "parameter", any other
                // gives "parameters".
                report(QStringLiteral("%1 takes %2 parameter%3, not %4")
                           .arg(action->name, wanted, action->maximum == 1 ? QString() : QStringLiteral("s"))
                           .arg(count));
            }
            // Targets are checked only for a first parameter written in full; a name built from
            // variables is only known at run time.
            if (count < 1 || !isLiteral(p.values[0]))
                continue;
            const QString first = p.values[0];
            auto is = [action](const char* name) {
                return action->name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            };
            if (is("GotoLine")) {
                bool number = false;
                // Any whole number is accepted as a line target, without checking its range;
                // anything else must be a label in the same script, and findLabel returning 0
                // means it was not found.
                first.trimmed().toInt(&number);
                if (!number && script.findLabel(first) == 0)
                    report(QStringLiteral("GotoLine: no label \"%1\" in this script").arg(first.trimmed()));
            } else if (is("GoSub")) {
                // GoSub labels are looked up in the subroutine script, not in the script that
                // calls them.
                if (!subroutines_ || subroutines_->findLabel(first) == 0)
                    report(QStringLiteral("GoSub: no subroutine \"%1\" (a label of SUBROUTINEACTION=)")
                               .arg(first.trimmed()));
            } else if (is("GotoPage")) {
                // Any result below 1 is reported, so index 0 counts as not found here too.
                if (model_.findPage(first) < 1)
                    report(QStringLiteral("GotoPage: no page \"%1\"").arg(first));
            }
        }
    }

    // The actions without a handler, in name order.
    QStringList unsupportedActions() const
    {
        // std::map orders by QString's case-sensitive comparison, which gives the name order of
        // the lines.
        QStringList out;
        for (const auto& [name, use] : actions_)
            out.append(QStringLiteral("action %1: %2 line%3, first RUNTIME.PUB:%4")
                           .arg(name)
                           .arg(use.count)
                           .arg(use.count == 1 ? QString() : QStringLiteral("s"))
                           .arg(use.firstLine));
        return out;
    }

private:
    const CheckTarget& model_;
    QList<CheckFinding>& problems_;
    ActionRegistry registry_;
    std::unique_ptr<ParsedScript> subroutines_;
    std::map<QString, Use> actions_;
    bool hasPlugins_;
};

// Names a script cannot address: it writes a name in double quotes, and
// "[" begins a variable reference there.
QString invalidNameReason(const QString& name)
{
    // Checks run in this order and the first one that applies wins; for example, "Box]" gives "a
    // square bracket", and "Box " gives "blanks at its ends".
    if (name.contains(u'"'))
        return QStringLiteral("a double quote");
    if (name.contains(u'[') || name.contains(u']'))
        return QStringLiteral("a square bracket");
    for (QChar c : name)
        if (c.unicode() < 32)
            return QStringLiteral("a control character");
    // front() and back() need a non-empty name; checkObjects calls this only after skipping empty
    // names.
    if (name.front().isSpace() || name.back().isSpace())
        return QStringLiteral("blanks at its ends");
    return QString();
}

// For every object it counts types without behaviour for the unsupported list, checks the name for
// characters scripts cannot write, and reports later objects whose name repeats one on the same
// page.
void checkObjects(const CheckTarget& model, QList<CheckFinding>& problems, QStringList& unsupported)
{
    // Scripts find an object by name on the current page (or the master
    // page), without regard to case: a second one of the name is never found.
    std::map<std::pair<int, QString>, int> seen;
    std::map<ObjectType, Use> types;
    for (int i = 0; i < model.objects.size(); ++i) {
        const ModelObject& o = model.objects[i];
        const auto lineIt = model.objectLines.find(i);
        // 0 when the object never received a key.
        const qint64 line = lineIt == model.objectLines.end() ? 0 : lineIt->second;
        if (!objectTypeHasBehaviour(o.type)) {
            Use& use = types[o.type];
            if (use.count++ == 0)
                use.firstLine = line;
        }
        const QString name = model.objectName(i);
        if (name.isEmpty())
            continue;
        const ModelProperty nameProperty = o.properties.value(QStringLiteral("Name"));
        // A finding points at the Name line when there is one, and otherwise at the object's first
        // line.
        const qint64 nameLine = nameProperty.line ? nameProperty.line : line;
        if (const QString why = invalidNameReason(name); !why.isEmpty())
            problems.append(CheckFinding{
                nameLine, QStringLiteral("object name \"%1\" has %2; scripts cannot name it").arg(name, why)});
        // try_emplace keeps the first index. For example, "Button" and then "BUTTON" on the same
        // page fold to the same key, and the second one is reported.
        const auto [it, fresh] = seen.try_emplace({o.page, name.toCaseFolded()}, i);
        if (!fresh) {
            const QString page = o.page == 0 ? QStringLiteral("the master page")
                                             : QStringLiteral("page \"%1\"").arg(model.pages.value(o.page).name);
            const auto firstIt = model.objectLines.find(it->second);
            problems.append(
                CheckFinding{nameLine,
                             QStringLiteral("a second object named \"%1\" on %2 (the first at line %3); scripts reach "
                                            "only the first")
                                 .arg(name, page)
                                 .arg(firstIt == model.objectLines.end() ? 0 : firstIt->second)});
        }
    }
    // Keyed by ObjectType, so the lines come in the type's numeric order.
    for (const auto& [type, use] : types)
        unsupported.append(QStringLiteral("object type %1 (%2): %3 object%4, first RUNTIME.PUB:%5")
                               .arg(int(type))
                               .arg(objectClassName(type))
                               .arg(use.count)
                               .arg(use.count == 1 ? QString() : QStringLiteral("s"))
                               .arg(use.firstLine));
}

// Checks that the path is a regular file, then opens the container in the form that was asked for.
// If the non-package form fails and the file ends in .pkg in any case, it retries as a package.
bool openContainer(ContainerLibrary& lib, const QString& path, bool packageForm, QString* error)
{
    if (!checkRegularFile(path, error))
        return false;
    OpenOptions opt;
    opt.forSwitch = packageForm;
    if (lib.open(path, opt) == lib_code::Ok)
        return true;
    // The error that is reported is always the first attempt's, taken before any retry.
    const QString first = lib.lastOpenError();
    if (!packageForm && QFileInfo(path).suffix().compare(QLatin1String("pkg"), Qt::CaseInsensitive) == 0) {
        opt.forSwitch = true;
        if (lib.open(path, opt) == lib_code::Ok)
            return true;
    }
    if (error)
        *error = QStringLiteral("%1: not a container: %2").arg(path, first);
    return false;
}

}  // namespace

QStringList CheckReport::problemLines() const
{
    QStringList out;
    for (const CheckFinding& p : problems)
        out.append(p.line > 0 ? QStringLiteral("RUNTIME.PUB:%1: %2").arg(p.line).arg(p.text)
                              : QStringLiteral("RUNTIME.PUB: %1").arg(p.text));
    return out;
}

CheckReport checkContainer(const QString& container, bool packageForm, QString* error)
{
    CheckReport report;
    ContainerLibrary lib;
    if (!openContainer(lib, container, packageForm, error))
        return report;

    CheckTarget model;
    Collector collector;
    LoadContext context;
    context.runMode = lib.header().runMode;
    context.testRun = lib.header().testRun;
    PublicationLoader loader(model, &collector, context);
    const LoadResult result = loader.load(lib);
    // The load is refused only when it failed, read no lines and gave no diagnostic; a partial
    // load is still checked and reported.
    if (!result.ok && result.lines == 0 && collector.problems.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(container, result.error);
        return report;
    }
    report.readable = true;
    report.lines = result.lines;
    // Index 0 is the master page, which is not counted.
    report.pages = int(model.pages.size()) - 1;
    report.objects = int(model.objects.size());
    QList<CheckFinding>& problems = report.problems;
    problems = collector.problems;
    for (const CheckTarget::FileReference& f : model.files) {
        // A member may be stored under the name as written or under the settings' embedded-file
        // path, and either one is enough.
        if (lib.findMember(f.name) || lib.findMember(model.settings.embeddedFilePath(f.name)))
            continue;
        problems.append(CheckFinding{
            f.line,
            QStringLiteral("\"%1\" names \"%2\", which is not a member of the publication").arg(f.key, f.name)});
    }
    // Any plug-in member adds the remark to unknown-action findings, because such actions may be
    // added at run time.
    const bool hasPlugins = std::any_of(lib.members().begin(), lib.members().end(),
                                        [](const LibRec& m) { return m.kind == KindPlugIn || m.kind == KindPlugIn2; });
    ScriptChecker scripts(model, hasPlugins, problems);
    for (const CheckTarget::Script& s : model.scripts)
        scripts.check(s);
    // Unsupported actions are listed before unsupported object types.
    report.unsupported = scripts.unsupportedActions();
    checkObjects(model, problems, report.unsupported);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const CheckFinding& a, const CheckFinding& b) { return a.line < b.line; });
    return report;
}

CheckReport checkSourceFolder(const QString& folder, QString* error)
{
    // Packed as the packer packs it, so that member names and the stored
    // description are the ones the runtime will see; the members' contents
    // are left out (the check needs their names only).
    QTemporaryDir scratch;
    // The folder and the container packed into it are removed when scratch goes out of scope, so
    // the check must finish within this function, which it does.
    if (!scratch.isValid()) {
        if (error)
            *error =
                QStringLiteral("%1: cannot create a temporary folder: %2").arg(scratch.path(), scratch.errorString());
        return CheckReport{};
    }
    PackOptions o;
    o.sourceDir = folder;
    o.output = scratch.filePath(QStringLiteral("check.pkg"));
    // The packer's own check is turned off, because checkContainer below runs the same checks;
    // namesOnly leaves out the members' contents.
    o.check = false;
    o.namesOnly = true;
    if (!packFolder(o, error))
        return CheckReport{};
    // Asked for in non-package form; the .pkg name still lets openContainer retry as a package.
    return checkContainer(o.output, false, error);
}

int checkPublication(const QString& path, bool packageForm, QTextStream& out, QString* error)
{
    const CheckReport report =
        QFileInfo(path).isDir() ? checkSourceFolder(path, error) : checkContainer(path, packageForm, error);
    // -1 tells the caller that nothing was read and that error holds the reason.
    if (!report.readable)
        return -1;
    for (const QString& line : report.problemLines())
        out << line << '\n';
    // The summary stays the last line.
    if (!report.unsupported.isEmpty()) {
        out << "Not run by this build yet:\n";
        for (const QString& line : report.unsupported)
            out << "  " << line << '\n';
    }
    out << report.lines << " lines, " << report.pages << " pages, " << report.objects << " objects: ";
    if (report.problems.isEmpty())
        out << "no problems found\n";
    else
        out << report.problems.size() << (report.problems.size() == 1 ? " problem\n" : " problems\n");
    // The return value counts only problems, not unsupported entries.
    return report.problemCount();
}

}  // namespace tavrin::pack
