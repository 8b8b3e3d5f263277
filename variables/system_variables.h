#pragma once
// The system variables: the fixed table of 66 computed variables ([Time],
// [PageNumber], [DecimalSymbol] ...), what a read returns and what a write
// does. The values the engine knows itself (clock, version, decimal symbol,
// folders, publication facts) are computed here; the window, screen, page and
// clipboard values come through SystemVariableHost, which the window layer
// implements (tests use a fake).
#include "hosts/system_variable_host.h"
#include "variables/date_text.h"
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <array>
#include <functional>
#include <optional>

namespace tavrin {

// Positions of the table; reads and writes dispatch on them.
enum class SystemVariable : quint8 {
    PageTitle,
    PageNumber,
    P,
    Time,
    Time24,
    Hour,
    Minute,
    Second,
    DateShort,
    DateLong,
    Month,
    MonthNum,
    Day,
    DayNum,
    Year,
    Clipboard,
    WindowLeft,
    WindowTop,
    WindowWidth,
    WindowHeight,
    WindowState,
    PubWidth,
    PubHeight,
    PubTitle,
    MailServer,
    CDRomDrive,
    CommandLine,
    CurrentDir,
    NetworkDrive,
    PubAuthor,
    PubColors,
    PubDir,
    PubDrive,
    ScreenColors,
    ScreenHeight,
    ScreenWidth,
    SystemDir,
    TempDir,
    UserName,
    WinHandle,
    WindowsDir,
    WindowsPlatform,
    WindowsVer,
    ClientWidth,
    ClientHeight,
    TVMode,
    Self,
    SystemLanguage,
    HDSerialNum,
    TavrinVersion,
    Embedded,
    MyDocuments,
    ProgramFiles,
    TVType,
    WindowOrder,
    FocusedObject,
    AppTitle,
    SystemLanguageExt,
    PubVersion,
    PageNumberLeft,
    PageNumberRight,
    PageNumberOffset,
    PageCount,
    DecimalSymbol,
    PubLeft,
    PubTop,
};
inline constexpr int systemVariableCount = 66;

struct SystemVariableInfo {
    const char16_t* name;
    bool writable;  // the table's "W"; "R" otherwise
};
const std::array<SystemVariableInfo, systemVariableCount>& systemVariableTable();
// Case-insensitive lookup of a table name.
std::optional<SystemVariable> findSystemVariable(QStringView name);

// Facts the engine is told at start.
struct PublicationFacts {
    QString author;
    int colors = 0;
    QString version;
    QString filePath;     // the publication file as a host path
    QString commandLine;  // program path, then CR and each argument
    QString tempDir;      // the runtime's temporary folder
    int runMode = 0;      // 0 application, 1 screen saver, 2 tray, 3 package
    int testRun = 0;
    int screenColors = 0;
};

class SystemVariables {
public:
    SystemVariables();

    // Null: the window went away (the null host answers).
    void setHost(SystemVariableHost* host)
    {
        if (host)
            host_ = *host;
        else
            host_.reset();
    }
    SystemVariableHost& host() const { return *host_; }

    // The clock ("now"); tests pin it.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

    void setDateSettings(const DateSettings& settings) { dates_ = settings; }
    const DateSettings& dateSettings() const { return dates_; }

    // The decimal symbol used by every number conversion. The locale's
    // separator is the start value and what an invalid write restores.
    QChar decimalSymbol() const { return decimal_; }
    void setLocaleDecimalSymbol(QChar symbol);

    void setPublicationFacts(const PublicationFacts& facts) { facts_ = facts; }
    const PublicationFacts& publicationFacts() const { return facts_; }

    // [Self]: set and cleared by the interpreter around object event scripts.
    void setSelf(const QString& name) { self_ = name; }
    QString self() const { return self_; }

    int pageNumberOffset() const { return pageNumberOffset_; }
    QString mailServer() const { return mailServer_; }
    bool mailServerSet() const { return !mailServer_.isEmpty(); }
    bool currentDirSet() const { return currentDirSet_; }

    // The value of an entry; `moment` is "now" for the clock entries.
    QString read(SystemVariable variable, const QDateTime& moment) const;
    // A write to a writable entry. Returns the error text for [LastError]
    // when the write failed ("Path does not exist."), empty otherwise.
    QString write(SystemVariable variable, const QString& value);

    static bool readsClock(SystemVariable variable);

private:
    QString readPageNumber(int shift, int factor) const;
    HostRef<SystemVariableHost> host_;
    std::function<QDateTime()> clock_;
    DateSettings dates_ = DateSettings::english();
    QChar decimal_ = u'.';
    QChar localeDecimal_ = u'.';
    PublicationFacts facts_;
    QString self_;
    QString mailServer_;
    int pageNumberOffset_ = 0;
    bool currentDirSet_ = false;
};

}  // namespace tavrin
