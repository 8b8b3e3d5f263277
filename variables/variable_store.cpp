/*
 * Holds the global variable list and an optional local list, and resolves every name in the same
 * order: locals, then globals, then the system variables, then "[#n]" character codes. Every write
 * funnels into assignStored, which applies the length and count caps, shows [LastError] texts,
 * converts values for typed entries, deletes untyped entries set to empty, and then tells the
 * change listener and the debugger link. defineVariable creates or retypes entries, and the file,
 * array and scope functions are built on those same assignment and lookup paths. enterLocalScope
 * and leaveLocalScope must be called in pairs, because the first hands the current local list to
 * the caller and the second takes it back.
 */
#include "variables/variable_store.h"

#include "variables/number_text.h"
#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "platform/atomic_file.h"

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <algorithm>
#include <map>

namespace tavrin {
namespace {

// Compared through sameVariableName, so "lasterror" or "LASTERROR" counts as the same variable.
constexpr QStringView lastErrorName = u"LastError";

// A name that needs substitution or bracket mending.
bool needsNormalizing(QStringView nameText)
{
    // Only a bracket forces substitution; "Name" is used as it stands, while "Item[i]" goes
    // through name-mode substitution.
    return holdsChar(nameText, u'[') || holdsChar(nameText, u']');
}
// A variables file is read whole; larger files are refused rather than
// exhausting memory.
constexpr qint64 maxVariablesFileSize = 64LL * 1024 * 1024;

bool isLastError(QStringView name)
{
    return sameVariableName(name, lastErrorName);
}

// Windows line breaks inside values are kept in a file as character codes.
QString escapeLineBreaks(const QString& text)
{
    // With no CR or LF the text is returned unchanged; otherwise "a\r\nb" is saved as
    // "a[#13][#10]b", which keeps each variable on one file line.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString out = text;
    out.replace(u'\r', QStringLiteral("[#13]"));
    out.replace(u'\n', QStringLiteral("[#10]"));
    return out;
}

// Any "[#13]" or "[#10]" in the loaded text becomes a line break, whether or not escapeLineBreaks
// wrote it.
QString unescapeLineBreaks(QString text)
{
    text.replace(QStringLiteral("[#13]"), QStringLiteral("\r"));
    text.replace(QStringLiteral("[#10]"), QStringLiteral("\n"));
    return text;
}

}  // namespace

VariableStore::VariableStore() = default;
VariableStore::~VariableStore() = default;

// Number conversions use the current decimal symbol and the date settings by pointer, which stay
// valid while system_ lives; callers that convert dates set today themselves.
ConversionContext VariableStore::conversionContext() const
{
    ConversionContext c;
    c.decimalSymbol = system_.decimalSymbol();
    c.dates = &system_.dateSettings();
    return c;
}

// ---------------------------------------------------------------- names

QString VariableStore::normalizeVariableName(QStringView nameText)
{
    // An empty stored name is ignored by assignStored and found by no lookup.
    if (nameText.isEmpty())
        return QString();
    // A plain name without brackets is its own stored name; the common case
    // costs no substitution.
    if (!needsNormalizing(nameText))
        return nameText.toString();
    return substituteVariables(*this, bracketedName(nameText), SubstitutionMode::Name);
}

// A "#n" name yields one code-page character: the digits after "#" are read as an integer and
// clamped to 0..255, so "#300" gives code 255 and an unreadable number gives code 0; a name
// without "#" yields empty.
QString VariableStore::lookupHashChar(QStringView storedName) const
{
    if (storedName.isEmpty() || storedName[0] != u'#')
        return QString();
    const qint64 code = std::clamp<qint64>(readInteger(storedName.mid(1)).value_or(0), 0, 255);
    return QString(codePage_->character(static_cast<unsigned char>(code)));
}

// A local shadows a global of the same name, and a stored variable shadows a system entry; the
// moment is consulted only for clock entries, and the other entries get an invalid QDateTime.
QString VariableStore::lookupVariable(QStringView storedName, const Moment& moment) const
{
    if (locals_)
        if (const VariableEntry* e = locals_->find(storedName))
            return e->value;
    if (const VariableEntry* e = globals_.find(storedName))
        return e->value;
    if (const auto v = findSystemVariable(storedName))
        return system_.read(*v, SystemVariables::readsClock(*v) ? moment.get() : QDateTime());
    return lookupHashChar(storedName);
}

QString VariableStore::lookupVariable(QStringView storedName) const
{
    // A fresh Moment for a single lookup; callers that read several clock entries share one Moment
    // through the other overload.
    Moment moment(system_);
    return lookupVariable(storedName, moment);
}

// Only stored variables have a value text to point at; system entries and "#n" names give nullptr.
// The pointer lasts until that entry is changed or removed.
const QString* VariableStore::storedValue(QStringView storedName) const
{
    if (locals_)
        if (const VariableEntry* e = locals_->find(storedName))
            return &e->value;
    if (const VariableEntry* e = globals_.find(storedName))
        return &e->value;
    return nullptr;
}

bool VariableStore::hasVariable(QStringView storedName) const
{
    // System entries and "#n" names are not counted as variables here.
    return (locals_ && locals_->find(storedName)) || globals_.find(storedName);
}

// ---------------------------------------------------------------- errors

void VariableStore::setLastErrorText(const QString& text)
{
    // Going through assignStored means the error text gets the same caps, dialog, debugger message
    // and broadcast as a script assignment.
    assignStored(QStringLiteral("LastError"), text);
}

void VariableStore::clearLastErrorText()
{
    // Most actions clear [LastError] when they start, and it is absent nearly
    // always: nothing to remove, and nothing to tell unless something shows
    // it (an absent variable "set" to empty is still broadcast).
    static const QString name = QStringLiteral("LastError");
    // Returns early only when no stored [LastError] exists and no listener would be told.
    if (!(locals_ && locals_->find(name)) && !globals_.find(name) && !(listener_ && broadcasts(name)))
        return;
    assignStored(name, QString());
}

// ---------------------------------------------------------------- assignment

void VariableStore::watchVariable(const QString& storedName)
{
    // Counts watchers per stored name, so two watchers of one name need two unwatch calls.
    ++watched_[storedName];
}

void VariableStore::unwatchVariable(const QString& storedName)
{
    // The entry is erased at zero so that broadcasts no longer finds it; unwatching an unknown
    // name does nothing.
    const auto it = watched_.find(storedName);
    if (it != watched_.end() && --it->second <= 0)
        watched_.erase(it);
}

bool VariableStore::broadcasts(const QString& storedName) const
{
    // Outside watched-only mode every change is broadcast; inside it, only when a watcher takes
    // everything or this name is watched.
    return !watchedOnly_ || everyWatchers_ > 0 || watched_.find(storedName) != watched_.end();
}

void VariableStore::broadcast(const QString& storedName, const QString& value)
{
    if (listener_ && broadcasts(storedName)) {
        // Copied: what the listener runs may change the variable that
        // `value` refers to.
        const QString copy = value;
        // A stored name "myVar" reaches the listener as "[MYVAR]".
        listener_->variableChanged(u'[' + storedName.toUpper() + u']', copy);
    }
}

// Sets notify to false when assignStored must not broadcast, either because the entry was deleted
// and told about here or because nothing changed. Sets broadcastValue to the text to broadcast,
// which is the kept old value when a typed conversion fails.
void VariableStore::updateEntry(TVarStringList& list, VariableEntry& entry, const QString& value, bool& notify,
                                const QString*& broadcastValue)
{
    // Only untyped entries are deleted by an empty value; a typed entry stays, and the empty value
    // goes through conversion.
    if (value.isEmpty() && !entry.info) {
        // The entry's name goes with it: copied first, and told here.
        const QString name = entry.name;
        list.remove(name);
        if (debug_ && debug_->isActive())
            debug_->variableDeleted(name);
        notify = false;
        broadcast(name, QString());
        return;
    }
    // An unchanged value produces no conversion, no debugger update and no broadcast.
    if (value == entry.value) {
        notify = false;
        return;
    }
    if (entry.info) {
        ConversionContext context = conversionContext();
        // Date conversions need today's date, taken from the clock that tests can pin.
        if (entry.info->type == VarType::Date)
            context.today = system_.now().date();
        const auto converted = convertToType(value, entry.info->type, entry.info->format, context);
        if (converted) {
            entry.value = *converted;
            list.conversionFailed = false;
        } else {
            // The failure flag stays set until the next successful conversion on this list, and
            // the entry keeps its old value.
            list.conversionFailed = true;
            broadcastValue = &entry.value;
            // Copied before setLastErrorText, whose broadcast may run listeners that change this
            // entry.
            const QString name = entry.name, kept = entry.value;
            setLastErrorText(conversionErrorText(entry.info->type, value));
            if (debug_ && debug_->isActive())
                debug_->variableUpdated(name, kept);
            return;
        }
    } else {
        entry.value = value;
    }
    broadcastValue = &entry.value;
    if (debug_ && debug_->isActive())
        debug_->variableUpdated(entry.name, entry.value);
}

void VariableStore::assignVariable(QStringView nameText, const QString& value)
{
    assignStored(normalizeVariableName(nameText), value);
}

void VariableStore::assignVariable(const QString& nameText, const QString& value)
{
    // This overload skips normalizeVariableName for plain names and passes the caller's string on
    // without building a new one.
    assignStored(needsNormalizing(nameText) ? normalizeVariableName(nameText) : nameText, value);
}

void VariableStore::assignStored(const QString& storedName, const QString& value)
{
    // Not copied: an entry this assignment removes (whose name the caller
    // may have passed) is told about by updateEntry, before it goes.
    const QString& name = storedName;
    if (name.isEmpty())
        return;
    // The caps are checked before anything else, so a refused assignment leaves the variable as it
    // was; the error quotes at most 100 characters of the name.
    if (value.size() > kMaxVariableValueLength) {
        setLastErrorText(QStringLiteral("The value for [%1] is too long: %2 characters, at most %3.")
                             .arg(QStringView(name).left(100))
                             .arg(value.size())
                             .arg(kMaxVariableValueLength));
        return;
    }
    if (name.size() > kMaxVariableNameLength) {
        setLastErrorText(QStringLiteral("The variable name [%1...] is too long: %2 characters, at most %3.")
                             .arg(QStringView(name).left(100))
                             .arg(name.size())
                             .arg(kMaxVariableNameLength));
        return;
    }
    // Setting [LastError] to empty, which is how it is cleared, shows no dialog.
    if (!value.isEmpty() && isLastError(name)) {
        // Shown even when the stored text does not change.
        if (showErrors_ && !errorDialogSuppressed_ && errorDialog_)
            errorDialog_->showErrorDialog(value);
        if (debug_ && debug_->isActive())
            debug_->errorMessage(value);
    }
    bool notify = true;
    const QString* broadcastValue = &value;
    // Same order as lookupVariable, so a write always lands on the entry a read would find.
    if (VariableEntry* e = locals_ ? locals_->find(name) : nullptr) {
        updateEntry(*locals_, *e, value, notify, broadcastValue);
    } else if (VariableEntry* g = globals_.find(name)) {
        updateEntry(globals_, *g, value, notify, broadcastValue);
    } else if (const auto v = findSystemVariable(name)) {
        // A read-only entry gets an error and no broadcast.
        if (!systemVariableTable()[size_t(*v)].writable) {
            setLastErrorText(QStringLiteral("Cannot modify value of read-only global variable [") + name +
                             QStringLiteral("]."));
            notify = false;
        } else {
            QString written = value;
            // Only a non-empty [CurrentDir] is mapped to a host path, and only when a file mapper
            // is attached.
            if (*v == SystemVariable::CurrentDir && !value.isEmpty() && files_)
                written = files_->hostPath(value);
            // notify stays true, so the attempted value is broadcast even when the write reports
            // an error.
            const QString error = system_.write(*v, written);
            if (!error.isEmpty())
                setLastErrorText(error);
        }
    } else if (!value.isEmpty()) {
        // [LastError] is always taken: it says why the others were not.
        if (globals_.size() >= kMaxVariableCount && !isLastError(name)) {
            // Counts globals only, and [LastError] is exempt, so the error explaining a refusal
            // can always be stored.
            setLastErrorText(QStringLiteral("Too many variables: [%1] is not created, at most %2 exist at once.")
                                 .arg(QStringView(name).left(100))
                                 .arg(kMaxVariableCount));
            return;
        }
        // Entries created by assignment are untyped. Assigning empty to an unknown name creates
        // nothing but still reaches the broadcast below.
        globals_.append(name, value);
        if (debug_ && debug_->isActive())
            debug_->variableAdded(name, value);
    }
    if (notify)
        broadcast(name, *broadcastValue);
}

// ---------------------------------------------------------------- definition

bool VariableStore::defineVariable(QStringView nameText, QStringView typeName, QStringView format, bool local)
{
    // An unknown type name fails with an error. The function returns true only when an entry was
    // created or retyped.
    const auto type = varTypeFromName(typeName);
    if (!type) {
        setLastErrorText(QStringLiteral("\"%1\" is not a valid variable type.").arg(typeName.toString()));
        return false;
    }
    const QString name = normalizeVariableName(nameText);
    if (name.isEmpty())
        return false;
    // The local list is created on the first local definition.
    if (local && !locals_)
        locals_ = std::make_unique<TVarStringList>();
    TVarStringList& list = local ? *locals_ : globals_;
    // Mended: [LastError] is refused whether or not it exists. A typed
    // [LastError] could never be cleared, and an Integer one would set its own
    // conversion error forever.
    if (isLastError(name)) {
        setLastErrorText(QStringLiteral("Cannot change the type of global variable \"[%1]\".").arg(name));
        return false;
    }
    ConversionContext context = conversionContext();
    // Needed for the empty value of a Date and for reading dates relative to today.
    context.today = system_.now().date();

    if (VariableEntry* e = list.find(name)) {
        // The same type and format changes nothing and counts as not defined.
        if (e->type() == *type && e->format() == format)
            return false;
        const VarType oldType = e->type();
        const QString oldFormat = e->format();
        // Undefined drops the type record, leaving the entry untyped with its value converted
        // below.
        if (*type != VarType::Undefined)
            e->info = TGenericVarInfo{*type, format.toString()};
        else
            e->info.reset();
        std::optional<QString> converted;
        // For a Date that stays a Date, the value is read with the old pattern's field order and
        // written with the new pattern; "Default", in any case, stands for the settings' short
        // date format.
        if (oldType == VarType::Date && *type == VarType::Date) {
            // Read with the old pattern, write with the new one.
            const DateSettings& dates = system_.dateSettings();
            const bool oldDefault = oldFormat.compare(u"Default", Qt::CaseInsensitive) == 0;
            const auto date = readDate(e->value, oldDefault ? shortDateOrder(dates) : dateOrderFromFormat(oldFormat),
                                       dates, context.today);
            if (date) {
                const bool newDefault = format.compare(u"Default", Qt::CaseInsensitive) == 0;
                converted = formatDate(newDefault ? QStringView(dates.shortDateFormat) : format, *date, dates);
            }
        } else {
            converted = convertToType(e->value, *type, format, context);
        }
        // When conversion fails, the value falls back to the type's empty value, so retyping never
        // leaves text that the new type cannot hold.
        e->value = converted ? *converted : emptyValueOf(*type, format, context);
        if (debug_ && debug_->isActive())
            debug_->variableUpdated(e->name, e->value);
        broadcast(e->name, e->value);
        return true;
    }
    // A system entry that no stored variable shadows cannot be defined or typed.
    if (findSystemVariable(name)) {
        setLastErrorText(QStringLiteral("Cannot change the type of global variable \"[%1]\".").arg(name));
        return false;
    }
    // A new global must have a type, but an untyped local can be created, and it then shadows any
    // global of the same name.
    if (!local && *type == VarType::Undefined)
        return false;
    std::optional<TGenericVarInfo> info;
    if (*type != VarType::Undefined)
        info = TGenericVarInfo{*type, format.toString()};
    // Unlike assignStored, this cap applies to whichever list is chosen, locals included.
    if (list.size() >= kMaxVariableCount || name.size() > kMaxVariableNameLength) {
        setLastErrorText(QStringLiteral("[%1] is not defined: at most %2 variables of at most %3 characters a name.")
                             .arg(QStringView(name).left(100))
                             .arg(kMaxVariableCount)
                             .arg(kMaxVariableNameLength));
        return false;
    }
    VariableEntry& entry = list.append(name, emptyValueOf(*type, format, context), std::move(info));
    if (debug_ && debug_->isActive())
        debug_->variableAdded(entry.name, entry.value);
    broadcast(entry.name, entry.value);
    return true;
}

// Undefined covers untyped, absent and system variables alike.
VarType VariableStore::variableType(QStringView nameText)
{
    const QString name = normalizeVariableName(nameText);
    if (name.isEmpty())
        return VarType::Undefined;
    if (locals_)
        if (const VariableEntry* e = locals_->find(name))
            return e->type();
    if (const VariableEntry* e = globals_.find(name))
        return e->type();
    return VarType::Undefined;
}

// ---------------------------------------------------------------- lists

void VariableStore::clearVariableList(QStringView list)
{
    // A non-blank list clears each "|" piece by assignment, so "a|b" clears [a] and [b]; an empty
    // piece normalizes to an empty name and is ignored.
    if (!list.trimmed().isEmpty()) {
        // Pieces are not trimmed: a blank after "|" belongs to the next name.
        for (QStringView piece : list.tokenize(u'|'))
            assignVariable(piece, QString());
        return;
    }
    // Every global variable present at the start, once, in order: untyped
    // ones are deleted, typed ones get their type's empty value.
    QStringList names;
    // Names are copied first because clearing removes entries from globals_ and the broadcasts may
    // add or remove others; the find check skips names that are already gone.
    names.reserve(globals_.size());
    for (const VariableEntry& e : globals_.entries())
        names.append(e.name);
    for (const QString& name : names)
        if (globals_.find(name))
            assignVariable(name, QString());
}

void VariableStore::saveVariablesToFile(const QString& path)
{
    // Only globals are saved, each as name=value plus CRLF in the code page, with line breaks
    // inside values escaped.
    const QString hostPath = files_ ? files_->hostPath(path) : path;
    // Written beside the target and renamed, so a failed save keeps the old
    // file; a short write (disk full, size limit) is reported.
    QByteArray content;
    for (const VariableEntry& e : globals_.entries()) {
        content.append(codePage_->encode(escapeLineBreaks(e.name + u'=' + e.value)));
        content.append("\r\n");
    }
    QString why;
    if (writeFileAtomic(hostPath, content, {}, &why) != 0) {
        // The error text from writeFileAtomic becomes [LastError]; a successful save clears it.
        setLastErrorText(why);
        return;
    }
    clearLastErrorText();
}

void VariableStore::loadVariablesFromFile(const QString& path)
{
    // The test-run name is mapped first, then the publication's own files are tried, and only then
    // a host file.
    QString name = files_ ? files_->mapTestRunName(path) : path;
    std::optional<QByteArray> data = files_ ? files_->loadMember(name) : std::nullopt;
    if (!data) {
        QFile file(files_ ? files_->hostPath(name) : name);
        if (!file.open(QIODevice::ReadOnly)) {
            setLastErrorText(file.errorString());
            return;
        }
        // Checked before and after reading: reading limit+1 bytes catches a file that grew after
        // size() was taken.
        if (file.size() > maxVariablesFileSize) {
            setLastErrorText(QStringLiteral("The variables file is too large."));
            return;
        }
        data = file.read(maxVariablesFileSize + 1);
        if (data->size() > maxVariablesFileSize) {
            setLastErrorText(QStringLiteral("The variables file is too large."));
            return;
        }
        if (file.error() != QFileDevice::NoError) {
            setLastErrorText(file.errorString());
            return;
        }
    }
    // Decoded with the same code page that saveVariablesToFile encodes with.
    loadVariablesFromText(codePage_->decode(*data));
    clearLastErrorText();
}

// Splits on LF and drops a trailing CR; a line without "=" assigns empty to its name, which
// deletes an untyped variable, and lines with an empty name are skipped. The views point into
// text, which outlives both loops.
void VariableStore::loadVariablesFromText(const QString& text)
{
    struct Line {
        QStringView name;
        QStringView value;
    };
    std::vector<Line> lines;
    for (QStringView line : QStringView(text).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const auto eq = line.indexOf(u'=');
        const QStringView name = eq < 0 ? line : line.left(eq);
        if (!name.isEmpty())
            lines.push_back({name, eq < 0 ? QStringView() : line.mid(eq + 1)});
    }
    // A name that appears twice takes its first value every time.
    std::unordered_map<QStringView, QStringView, FoldedNameHash, FoldedNameEqual> first;
    for (const Line& l : lines)
        first.emplace(l.name, l.value);
    for (const Line& l : lines)
        assignVariable(l.name, unescapeLineBreaks(first[l.name].toString()));
}

// ---------------------------------------------------------------- arrays

ArrayBounds VariableStore::findArrayBounds(QStringView prefixText)
{
    // An element is a name longer than the prefix that starts with it, ignoring case, and whose
    // remainder reads as an integer. With Item1, Item3 and Item10, prefix "Item" gives lowest 1,
    // highest 10 and count 3; an index held both locally and globally is counted twice.
    ArrayBounds bounds;
    const QString prefix = normalizeVariableName(prefixText);
    if (prefix.isEmpty())
        return bounds;
    auto scan = [&](const TVarStringList& list) {
        for (const VariableEntry& e : list.entries()) {
            if (e.name.size() <= prefix.size() || !sameVariableName(QStringView(e.name).left(prefix.size()), prefix))
                continue;
            const auto index = readInteger(QStringView(e.name).mid(prefix.size()));
            if (!index)
                continue;
            if (!bounds.found || *index < bounds.lowest)
                bounds.lowest = *index;
            if (!bounds.found || *index > bounds.highest)
                bounds.highest = *index;
            bounds.found = true;
            ++bounds.count;
        }
    };
    if (locals_)
        scan(*locals_);
    scan(globals_);
    return bounds;
}

void VariableStore::deleteArray(QStringView prefixText, QStringView lastIndex)
{
    const ArrayBounds bounds = findArrayBounds(prefixText);
    if (!bounds.found)
        return;
    // "All", in any case, or an unreadable last index uses the highest index found.
    qint64 upper = bounds.highest;
    if (lastIndex.compare(u"All", Qt::CaseInsensitive) != 0)
        if (const auto n = readInteger(lastIndex))
            upper = *n;
    const QString prefix = normalizeVariableName(prefixText);
    // Only the elements that exist are visited (the range itself may be
    // huge): every index in range whose decimal name is a variable.
    std::vector<qint64> indices;
    auto scan = [&](const TVarStringList& list) {
        for (const VariableEntry& e : list.entries()) {
            if (e.name.size() <= prefix.size() || !sameVariableName(QStringView(e.name).left(prefix.size()), prefix))
                continue;
            const auto index = readInteger(QStringView(e.name).mid(prefix.size()));
            if (index && *index >= bounds.lowest && *index <= upper)
                indices.push_back(*index);
        }
    };
    if (locals_)
        scan(*locals_);
    scan(globals_);
    // Sorted and deduplicated because the local and global lists can hold the same index.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (qint64 index : indices) {
        // The name is rebuilt in plain decimal form, and hasVariable skips any rebuilt name that
        // is not stored, including names removed by an earlier step's broadcast.
        const QString name = prefix + QString::number(index);
        if (hasVariable(name))
            assignVariable(name, QString());
    }
}

// ---------------------------------------------------------------- scopes

std::unique_ptr<TVarStringList> VariableStore::enterLocalScope()
{
    // Hands the current locals to the caller and leaves none; the debugger is told that they
    // vanished. The caller must pass the list back to leaveLocalScope.
    if (locals_ && debug_ && debug_->isActive())
        for (const VariableEntry& e : locals_->entries())
            debug_->variableDeleted(e.name);
    return std::move(locals_);
}

// Discards the scope's own locals and reports them deleted, then restores the saved list and
// reports its entries as added.
void VariableStore::leaveLocalScope(std::unique_ptr<TVarStringList> saved)
{
    const bool report = debug_ && debug_->isActive();
    if (locals_ && report)
        for (const VariableEntry& e : locals_->entries())
            debug_->variableDeleted(e.name);
    locals_ = std::move(saved);
    if (locals_ && report)
        for (const VariableEntry& e : locals_->entries())
            debug_->variableAdded(e.name, e.value);
}

void VariableStore::resetVariables()
{
    // No change broadcasts are made for the cleared variables; the debugger is told once, and the
    // local list object stays, empty.
    globals_.clear();
    if (locals_)
        locals_->clear();
    if (debug_ && debug_->isActive())
        debug_->variablesCleared();
}

}  // namespace tavrin
