/*
 * Tests the system variables served by VariableStore: the name table, clock values, engine
 * constants, page numbers and writable entries. The fixture wires a RecordingListener, a
 * FakeSystemHost and a fixed clock into the store. The clock lambda counts its calls, so a test
 * can check how often the current time is read. value reads a variable by name through
 * lookupVariable.
 */
#include "variables/substitution.h"
#include "variables/variable_store.h"
#include "variable_fakes.h"

#include <QtCore/QDir>
#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

class SystemTest : public ::testing::Test {
protected:
    SystemTest()
    {
        store.setChangeListener(&listener);
        store.system().setHost(&host);
        store.system().setLocaleDecimalSymbol(u'.');
        // Captures this, so each read returns the fixture's current now and bumps clockReads.
        store.system().setClock([this] {
            ++clockReads;
            return now;
        });
    }
    QString value(const char* name) { return store.lookupVariable(QString::fromLatin1(name)); }

    VariableStore store;
    RecordingListener listener;
    FakeSystemHost host;
    QDateTime now{QDate(2008, 12, 5), QTime(15, 7, 9)};
    int clockReads = 0;
};

}  // namespace

TEST_F(SystemTest, TableHasSixtySixEntriesInOrder)
{
    const auto& table = systemVariableTable();
    EXPECT_EQ(QString::fromUtf16(table[0].name), "PageTitle");
    EXPECT_EQ(QString::fromUtf16(table[49].name), "TavrinVersion");
    EXPECT_EQ(QString::fromUtf16(table[65].name), "PubTop");
    EXPECT_TRUE(table[size_t(SystemVariable::DecimalSymbol)].writable);
    EXPECT_FALSE(table[size_t(SystemVariable::PageCount)].writable);
    // Each entry must be found by its lowercased name at its own index, so lookup ignores case and
    // the SystemVariable order follows the table.
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(findSystemVariable(QString::fromUtf16(table[i].name).toLower()), SystemVariable(i));
    EXPECT_FALSE(findSystemVariable(u"NoSuchThing"));
    EXPECT_FALSE(findSystemVariable(u""));
}

TEST_F(SystemTest, ClockValues)
{
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"Time", "3:07:09 PM"},
        {"Time24", "15:07:09"},
        {"Hour", "15"},
        {"Minute", "07"},
        {"Second", "09"},
        {"DateShort", "12/5/2008"},
        {"DateLong", "Friday, December 5, 2008"},
        {"Month", "December"},
        {"MonthNum", "12"},
        {"Day", "Friday"},
        {"DayNum", "5"},
        {"Year", "2008"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(value(c.name), QString::fromLatin1(c.value)) << c.name;
}

TEST_F(SystemTest, NowIsTakenOncePerSubstitution)
{
    clockReads = 0;
    // Four clock references in one text must read the clock once, so they cannot straddle a change
    // of second.
    EXPECT_EQ(substituteVariables(store, u"[Hour]:[Minute]:[Second] [Year]", SubstitutionMode::Value), "15:07:09 2008");
    EXPECT_EQ(clockReads, 1);
    clockReads = 0;
    // A text with no clock variable must not read the clock at all.
    substituteVariables(store, u"[Embedded]x", SubstitutionMode::Value);
    EXPECT_EQ(clockReads, 0);
}

TEST_F(SystemTest, EngineConstants)
{
    EXPECT_EQ(value("TavrinVersion"), "560.0");
    EXPECT_EQ(value("Embedded"), "embedded:\\\\\\");
    EXPECT_EQ(value("DecimalSymbol"), ".");
    EXPECT_EQ(value("TVMode"), "R");
    EXPECT_EQ(value("TVType"), "A");
    PublicationFacts facts;
    facts.testRun = 1;
    facts.runMode = 3;
    facts.author = "Ann";
    facts.version = "1.2";
    facts.colors = 256;
    store.system().setPublicationFacts(facts);
    // Per the cases, testRun 1 turns TVMode from R to D and runMode 3 gives TVType W; runMode 9
    // below gives empty text.
    EXPECT_EQ(value("TVMode"), "D");
    EXPECT_EQ(value("TVType"), "W");
    EXPECT_EQ(value("PubAuthor"), "Ann");
    EXPECT_EQ(value("PubVersion"), "1.2");
    EXPECT_EQ(value("PubColors"), "256");
    facts.runMode = 9;
    store.system().setPublicationFacts(facts);
    EXPECT_EQ(value("TVType"), "");
}

TEST_F(SystemTest, PageNumbers)
{
    struct Case {
        std::optional<int> page;
        const char* offset;
        const char* number;
        const char* left;
        const char* right;
    } cases[] = {
        {1, "1", "0", "", "1"},
        {1, "0", "1", "1", "2"},
        {3, "2", "1", "3", "4"},
        {std::nullopt, "0", "", "", ""},
    };
    for (const auto& c : cases) {
        host.pageIndex = c.page;
        store.assignVariable(u"PageNumberOffset", QString::fromLatin1(c.offset));
        // PageNumber and P are the host page index less the offset, so page 3 with offset 2 gives
        // 1; with no current page, every value is empty.
        EXPECT_EQ(value("PageNumber"), QString::fromLatin1(c.number));
        EXPECT_EQ(value("P"), QString::fromLatin1(c.number));
        EXPECT_EQ(value("PageNumberLeft"), QString::fromLatin1(c.left));
        EXPECT_EQ(value("PageNumberRight"), QString::fromLatin1(c.right));
    }
    store.assignVariable(u"PageNumberOffset", "junk");
    // An offset that is not a number reads back as 0.
    EXPECT_EQ(value("PageNumberOffset"), "0");
    EXPECT_TRUE(host.writes.contains("PageNumberOffset=1"));  // the window redisplays page numbers
}

TEST_F(SystemTest, DecimalSymbolWrites)
{
    store.assignVariable(u"DecimalSymbol", ",");
    EXPECT_EQ(value("DecimalSymbol"), ",");
    // With ',' set, "1,5*2" is read with a comma decimal and evaluates to 3.
    EXPECT_EQ(prepareParameter(store, "1,5*2", ParameterKind::Value, true).text, "3");
    store.assignVariable(u"DecimalSymbol", "");
    // Empty or multi-character values both fall back to '.'.
    EXPECT_EQ(value("DecimalSymbol"), ".");
    store.assignVariable(u"DecimalSymbol", ";;");
    EXPECT_EQ(value("DecimalSymbol"), ".");
}

TEST_F(SystemTest, CurrentDir)
{
    const QString before = QDir::currentPath();
    store.assignVariable(u"CurrentDir", "/no/such/folder/anywhere");
    // A missing folder sets LastError and leaves the process directory and currentDirSet
    // unchanged, while CurrentDir still reads back ending in '/'.
    EXPECT_EQ(value("LastError"), "Path does not exist.");
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_TRUE(value("CurrentDir").endsWith(u'/'));
    EXPECT_FALSE(store.system().currentDirSet());
}

TEST_F(SystemTest, WindowValuesComeFromTheHostWithFallbacks)
{
    // With no host value, per the cases, ScreenWidth is empty, CDRomDrive is "Error" and
    // HDSerialNum is "0".
    EXPECT_EQ(value("ScreenWidth"), "");
    EXPECT_EQ(value("CDRomDrive"), "Error");
    EXPECT_EQ(value("HDSerialNum"), "0");
    host.values.insert(int(SystemVariable::ScreenWidth), "1024");
    host.values.insert(int(SystemVariable::WindowState), "Normal");
    EXPECT_EQ(value("ScreenWidth"), "1024");
    EXPECT_EQ(value("[WindowState]"), "");  // brackets are no part of a stored name
    EXPECT_EQ(value("windowstate"), "Normal");
    store.assignVariable(u"WindowState", "minimized");
    // A write goes to the host under the table's spelling, and to the listener under the
    // upper-case bracketed name.
    EXPECT_EQ(host.writes, QStringList{"WindowState=minimized"});
    EXPECT_EQ(listener.changes, QStringList{"[WINDOWSTATE]=minimized"});
}

TEST_F(SystemTest, SelfAndMailServer)
{
    store.system().setSelf("Button1");
    EXPECT_EQ(value("Self"), "Button1");
    store.assignVariable(u"MailServer", "smtp.example");
    EXPECT_EQ(value("MailServer"), "smtp.example");
    EXPECT_TRUE(store.system().mailServerSet());
}
