/*
 * Keeps the table of system variable names, finds a variable by name without regard to case, and
 * reads and writes their values. A variable's position in the table is its SystemVariable value,
 * so the table order and the enum must agree. Reading tries the clock patterns first, then values
 * held here (page offset, decimal symbol, mail server, publication facts), then the host, then
 * fixed fallbacks. Writing keeps a few variables here and hands the rest to the host;
 * setLocaleDecimalSymbol also resets the current decimal symbol.
 */
#include "variables/system_variables.h"

#include "variables/number_text.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QSysInfo>
#include <QtCore/QHash>

namespace tavrin {
namespace {

using SV = SystemVariable;

// The flag is true for each variable that write() keeps itself (DecimalSymbol, PageNumberOffset,
// MailServer, CurrentDir), among others.
const std::array<SystemVariableInfo, systemVariableCount> table = {{
    {u"PageTitle", false},
    {u"PageNumber", false},
    {u"P", false},
    {u"Time", false},
    {u"Time24", false},
    {u"Hour", false},
    {u"Minute", false},
    {u"Second", false},
    {u"DateShort", false},
    {u"DateLong", false},
    {u"Month", false},
    {u"MonthNum", false},
    {u"Day", false},
    {u"DayNum", false},
    {u"Year", false},
    {u"Clipboard", true},
    {u"WindowLeft", true},
    {u"WindowTop", true},
    {u"WindowWidth", true},
    {u"WindowHeight", true},
    {u"WindowState", true},
    {u"PubWidth", true},
    {u"PubHeight", true},
    {u"PubTitle", true},
    {u"MailServer", true},
    {u"CDRomDrive", false},
    {u"CommandLine", false},
    {u"CurrentDir", true},
    {u"NetworkDrive", false},
    {u"PubAuthor", false},
    {u"PubColors", false},
    {u"PubDir", false},
    {u"PubDrive", false},
    {u"ScreenColors", false},
    {u"ScreenHeight", false},
    {u"ScreenWidth", false},
    {u"SystemDir", false},
    {u"TempDir", false},
    {u"UserName", false},
    {u"WinHandle", false},
    {u"WindowsDir", false},
    {u"WindowsPlatform", false},
    {u"WindowsVer", false},
    {u"ClientWidth", true},
    {u"ClientHeight", true},
    {u"TVMode", false},
    {u"Self", false},
    {u"SystemLanguage", false},
    {u"HDSerialNum", false},
    {u"TavrinVersion", false},
    {u"Embedded", false},
    {u"MyDocuments", false},
    {u"ProgramFiles", false},
    {u"TVType", false},
    {u"WindowOrder", true},
    {u"FocusedObject", false},
    {u"AppTitle", true},
    {u"SystemLanguageExt", false},
    {u"PubVersion", false},
    {u"PageNumberLeft", false},
    {u"PageNumberRight", false},
    {u"PageNumberOffset", true},
    {u"PageCount", false},
    {u"DecimalSymbol", true},
    {u"PubLeft", false},
    {u"PubTop", false},
}};

// Entries read with a pattern from the moment.
struct ClockEntry {
    SV variable;
    const char16_t* pattern;
};
// Only variables listed here read the clock; readsClock and read() both depend on that through
// clockPattern.
const ClockEntry clockEntries[] = {
    {SV::Time, u"h:nn:ss ampm"}, {SV::Time24, u"h:nn:ss"},  {SV::Hour, u"h"},          {SV::Minute, u"nn"},
    {SV::Second, u"ss"},         {SV::DateShort, u"ddddd"}, {SV::DateLong, u"dddddd"}, {SV::Month, u"mmmm"},
    {SV::MonthNum, u"m"},        {SV::Day, u"dddd"},        {SV::DayNum, u"d"},        {SV::Year, u"yyyy"},
};

// A linear search over the entries; nullptr marks a variable that does not read the clock.
const char16_t* clockPattern(SV v)
{
    for (const auto& e : clockEntries)
        if (e.variable == v)
            return e.pattern;
    return nullptr;
}

// Empty stays empty rather than becoming "/"; "/tmp" gives "/tmp/", and a folder ending in "\" is
// kept as is.
QString withSlash(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

// Tries USER, then LOGNAME, and gives "Unknown" when both are unset or empty.
QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

}  // namespace

const std::array<SystemVariableInfo, systemVariableCount>& systemVariableTable()
{
    return table;
}

std::optional<SystemVariable> findSystemVariable(QStringView name)
{
    // Keys are upper-cased names; values are table positions, which are also enum values.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < systemVariableCount; ++i)
            h.insert(QString::fromUtf16(table[size_t(i)].name).toUpper(), i);
        return h;
    }();
    // Which (first letter, length) pairs the table has: most names a script
    // looks up are its own and are turned away here without hashing.
    static const std::array<quint32, 26> shapes = [] {
        // Each letter gets a mask with bit n set when a table name of length n starts with it;
        // "PubDir" sets bit 6 of the mask for P. The "& ~0x20" upper-cases ASCII letters.
        std::array<quint32, 26> bits{};
        for (const SystemVariableInfo& row : table) {
            const QStringView n(row.name);
            const char16_t first = n[0].unicode() & ~char16_t(0x20);
            if (first >= u'A' && first <= u'Z' && n.size() < 32)
                bits[size_t(first - u'A')] |= quint32(1) << n.size();
            else
                bits.fill(~quint32(0));  // a name the filter cannot place: no filtering
        }
        return bits;
    }();
    // Every table name is ASCII and short; fold without allocating.
    if (name.isEmpty() || name.size() > 20)
        return std::nullopt;
    // The length cap of 20 keeps the shift inside 32 bits and fits the buffer. "Total" is turned
    // away here, because no T name has 5 letters. A non-ASCII first character skips the filter and
    // is refused in the loop.
    if (const char16_t first = name[0].unicode(); first < 128) {
        const char16_t letter = first & ~char16_t(0x20);
        if (letter < u'A' || letter > u'Z' || !(shapes[size_t(letter - u'A')] & (quint32(1) << name.size())))
            return std::nullopt;
    }
    // fromRawData below wraps this buffer without copying, which holds because the key is used
    // only in constFind while the buffer is live.
    char16_t buffer[20];
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c >= 128)
            return std::nullopt;
        // ASCII upper-casing only, matching the keys built with toUpper.
        buffer[i] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    }
    const auto it = index.constFind(QString::fromRawData(reinterpret_cast<const QChar*>(buffer), name.size()));
    if (it == index.constEnd())
        return std::nullopt;
    return SystemVariable(*it);
}

// A decimal point that is not exactly one character falls back to "."; the current symbol starts
// as the locale one.
SystemVariables::SystemVariables()
{
    const QString separator = QLocale::system().decimalPoint();
    localeDecimal_ = separator.size() == 1 ? separator[0] : QChar(u'.');
    decimal_ = localeDecimal_;
}

// Any symbol set earlier by a write to [DecimalSymbol] is discarded; a null symbol becomes ".".
void SystemVariables::setLocaleDecimalSymbol(QChar symbol)
{
    localeDecimal_ = symbol.isNull() ? QChar(u'.') : symbol;
    decimal_ = localeDecimal_;
}

bool SystemVariables::readsClock(SystemVariable variable)
{
    return clockPattern(variable) != nullptr;
}

// n = index * factor - offset - shift. With index 3 and offset 1, PageNumber is 2, Left (1, 2) is
// 4 and Right (0, 2) is 5. Paired numbers at or below zero give empty text, but single numbers may
// go negative. Empty when the host has no current page.
QString SystemVariables::readPageNumber(int shift, int factor) const
{
    const auto index = host_->currentPageIndex();
    if (!index)
        return QString();
    const qint64 n = qint64(*index) * factor - pageNumberOffset_ - shift;
    if (factor == 2 && n <= 0)
        return QString();
    return QString::number(n);
}

// The moment is used only by the clock variables, so one moment serves every reference in a text.
QString SystemVariables::read(SystemVariable v, const QDateTime& moment) const
{
    if (const char16_t* pattern = clockPattern(v))
        return formatDateTime(QStringView(pattern), moment, dates_);
    switch (v) {
    case SV::PageNumber:
    case SV::P: return readPageNumber(0, 1);
    case SV::PageNumberLeft: return readPageNumber(1, 2);
    case SV::PageNumberRight: return readPageNumber(0, 2);
    case SV::PageNumberOffset: return QString::number(pageNumberOffset_);
    case SV::MailServer: return mailServer_;
    case SV::CommandLine: return facts_.commandLine;
    case SV::CurrentDir: return withSlash(QDir::currentPath());
    case SV::PubAuthor: return facts_.author;
    case SV::PubColors: return QString::number(facts_.colors);
    case SV::PubDir:
        return facts_.filePath.isEmpty() ? QString() : withSlash(QFileInfo(facts_.filePath).absolutePath());
    case SV::PubDrive: return QString();  // host paths have no drive
    case SV::ScreenColors: return QString::number(facts_.screenColors);
    case SV::TempDir: return withSlash(facts_.tempDir.isEmpty() ? QDir::tempPath() : facts_.tempDir);
    case SV::UserName: return userName();
    // Any nonzero test-run value gives "D".
    case SV::TVMode: return facts_.testRun != 0 ? QStringLiteral("D") : QStringLiteral("R");
    case SV::Self: return self_;
    case SV::TavrinVersion: return QStringLiteral("560.0");
    case SV::Embedded: return QStringLiteral("embedded:\\\\\\");
    case SV::PubVersion: return facts_.version;
    case SV::DecimalSymbol: return QString(decimal_);
    case SV::TVType: {
        // Only runMode 0 to 3 has a letter; any other value gives empty text.
        static const char16_t* const letters[] = {u"A", u"S", u"T", u"W"};
        return facts_.runMode >= 0 && facts_.runMode < 4 ? QString::fromUtf16(letters[facts_.runMode]) : QString();
    }
    default: break;
    }
    // The host may answer any variable not handled above; the fallbacks below apply only when it
    // gives nullopt.
    if (auto value = host_->readSystemVariable(v))
        return *value;
    // What the engine can say without a window, and the table's fallbacks.
    switch (v) {
    case SV::CDRomDrive:
    case SV::NetworkDrive: return QStringLiteral("Error");
    case SV::HDSerialNum: return QStringLiteral("0");
    case SV::SystemLanguage: return QLocale::languageToString(QLocale::system().language());
    case SV::SystemLanguageExt: {
        // The locale's abbreviated language name, e.g. "ENU": the ISO
        // language code and the first letter of the territory code.
        const QLocale locale = QLocale::system();
        const QString name = locale.name();  // "en_US"
        // Names shorter than "xx_YY" give "<unknown>"; "de_CH" gives "DEC".
        if (name.size() < 5 || name == u"C")
            return QStringLiteral("<unknown>");
        return (name.left(2) + name.mid(3, 1)).toUpper();
    }
    case SV::WindowsPlatform: return QStringLiteral("2");
    // Keeps the first two dot-separated parts: "5.15.0-generic" gives "5.15".
    case SV::WindowsVer: return QSysInfo::kernelVersion().section(u'.', 0, 1);
    case SV::MyDocuments: return withSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    case SV::ProgramFiles: return QStringLiteral("/usr/");
    case SV::SystemDir: return QStringLiteral("/usr/lib/");
    case SV::WindowsDir: return QStringLiteral("/etc/");
    default: return QString();
    }
}

// Returns error text, empty on success. Only PageNumberOffset, MailServer and the variables
// without a case here also reach the host; DecimalSymbol and CurrentDir return early.
QString SystemVariables::write(SystemVariable v, const QString& value)
{
    switch (v) {
    // A value that is not exactly one character restores the locale symbol.
    case SV::DecimalSymbol: decimal_ = value.size() == 1 ? value[0] : localeDecimal_; return QString();
    // Unreadable or out-of-range text gives an offset of 0. The host then receives the value as
    // written.
    case SV::PageNumberOffset: pageNumberOffset_ = readInteger(value).value_or(0); break;
    case SV::MailServer: mailServer_ = value; break;
    case SV::CurrentDir:
        // Empty text clears the flag without changing the process directory.
        if (value.isEmpty()) {
            currentDirSet_ = false;
            return QString();
        }
        // On failure the directory stays as it was and the flag becomes false.
        currentDirSet_ = QDir::setCurrent(value);
        return currentDirSet_ ? QString() : QStringLiteral("Path does not exist.");
    default: break;
    }
    host_->writeSystemVariable(v, value);
    return QString();
}

}  // namespace tavrin
