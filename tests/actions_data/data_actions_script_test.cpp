// The file, registry and string actions run as script lines through the
// interpreter: parameters, [LastError] and the variables they write.
#include "fake_embedded_files.h"
#include "language/script_fixture.h"
#include "support/temp_folder.h"

#include "actions/file_action_services.h"
#include "actions/registry_store.h"
#include "variables/variable_limits.h"

namespace tavrin::test {
namespace {

// Fixture that wires a temporary publication folder, an in-memory embedded library and an
// in-memory registry into the interpreter's file actions. Each test then runs script lines and
// reads back variables and [LastError].
class DataActionsTest : public ScriptTest {
protected:
    DataActionsTest()
    {
        services.resolver = &resolver;
        services.embedded = &embedded;
        services.registry = &registry;
        // The three pointers are filled in before services is handed to the interpreter.
        interpreter.services().fileActions = services;
    }
    // Member order matters: t is constructed before resolver, which takes t's path in its
    // initialiser.
    TempFolder t;
    PathResolver resolver{t.path()};
    FakeEmbeddedFiles embedded;
    MemoryRegistryStore registry;
    FileActionServices services;
};

// Each query writes its own variable. [s1e] captures [LastError] right after the successful
// FileSize to show that success leaves it empty. The final lastError() comes from the failing
// FileSize on b.txt.
TEST_F(DataActionsTest, FileQueriesAndErrors)
{
    t.write(QStringLiteral("a.txt"), "12345");
    // After the C++ escapes are undone, the name has three backslashes after the colon.
    embedded.add(QStringLiteral("embedded:\\\\\\e.txt"), "xy");
    run(lines({"FileExists \"a.txt\" \"[e1]\"", "FileExists \"[Embedded]e.txt\" \"[e2]\"",
               "FileExists \"b.txt\" \"[e3]\"", "FolderExists \"\" \"[f1]\"", "FileSize \"a.txt\" \"[s1]\"",
               "SetVar \"[s1e]\" \"[LastError]\"", "FileSize \"b.txt\" \"[s2]\""}));
    EXPECT_EQ(var(QStringLiteral("e1")), QStringLiteral("True"));
    EXPECT_EQ(var(QStringLiteral("e3")), QStringLiteral("False"));
    // An empty folder name does not count as an existing folder.
    EXPECT_EQ(var(QStringLiteral("f1")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("s1")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("s1e")), QString());
    // A failed FileSize leaves its output variable empty rather than writing 0.
    EXPECT_EQ(var(QStringLiteral("s2")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

// Copying a file onto itself fails with its own message. A copy to a new name succeeds with an
// empty [LastError]. RemoveFolder on Sub fails because Sub still holds Deeper, and the message
// leads with the quoted folder name.
TEST_F(DataActionsTest, CopyEraseAndFolders)
{
    t.write(QStringLiteral("a.txt"), "data");
    run(lines({"FileCopy \"a.txt\" \"a.txt\"", "SetVar \"[c1]\" \"[LastError]\"", "FileCopy \"a.txt\" \"b.txt\"",
               "SetVar \"[c2]\" \"[LastError]\"", "CreateFolder \"Sub\\Deeper\"", "RemoveFolder \"Sub\""}));
    EXPECT_EQ(var(QStringLiteral("c1")), QStringLiteral("File cannot be copied onto itself."));
    EXPECT_EQ(var(QStringLiteral("c2")), QString());
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("b.txt"))), "data");
    EXPECT_EQ(lastError(), QStringLiteral("\"Sub\"||Unable to remove this folder."));
    // The second FileErase of the same file fails because the first one removed it.
    run(lines({"FileErase \"b.txt\"", "SetVar \"[d1]\" \"[LastError]\"", "FileErase \"b.txt\""}));
    EXPECT_EQ(var(QStringLiteral("d1")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

// [LastError] is seeded with a stale text, so the test shows that a successful ExtractFile empties
// it.
TEST_F(DataActionsTest, ExtractFileClearsAnOldError)
{
    embedded.add(QStringLiteral("embedded:\\\\\\e.txt"), "xy");
    set(QStringLiteral("LastError"), QStringLiteral("old"));
    run(lines({"ExtractFile \"embedded:\\\\\\e.txt\" \"out.txt\""}));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("out.txt"))), "xy");
    run(lines({"ExtractFile \"embedded:\\\\\\none.txt\" \"out2.txt\""}));
    // This text comes from FakeEmbeddedFiles::extractToFile for an unknown member.
    EXPECT_EQ(lastError(), QStringLiteral("File does not exist."));
}

// b.txt is written before a.txt, yet the result lists a first. NOEXT strips the extensions, and
// the names are joined by a carriage return.
TEST_F(DataActionsTest, FileListWritesTheNames)
{
    t.write(QStringLiteral("L/b.txt"), "");
    t.write(QStringLiteral("L/a.txt"), "");
    set(QStringLiteral("Folder"), t.path() + QStringLiteral("/L/"));
    run(lines(
        {"FileList \"[Folder]*.txt\" \"NOEXT\" \"[names]\"", "FileList \"[Folder]nowhere\\*.*\" \"\" \"[names2]\""}));
    EXPECT_EQ(var(QStringLiteral("names")), QStringLiteral("a\rb"));
    EXPECT_EQ(var(QStringLiteral("names2")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("Invalid filename or directory!"));
}

TEST_F(DataActionsTest, TextLinesThroughScripts)
{
    // The append keyword is matched regardless of case. A numbered write targets that line,
    // padding any gap with empty lines.
    run(lines({"FileWrite \"notes.txt\" \"APPEND\" \"one\"", "FileWrite \"notes.txt\" \"append\" \"two\"",
               "FileWrite \"notes.txt\" \"5\" \"five\"", "FileInsLine \"notes.txt\" \"1\"",
               "FileDelLine \"notes.txt\" \"4\"", "FileLen \"notes.txt\" \"[n]\"",
               "FileRead \"notes.txt\" \"2\" \"[l2]\"", "FileRead \"notes.txt\" \"99\" \"[l99]\"",
               "FileRead \"notes.txt\" \"ALL\" \"[all]\"", "FileToVar \"notes.txt\" \"[whole]\""}));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("notes.txt"))), "\r\none\r\ntwo\r\n\r\nfive");
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("l2")), QStringLiteral("one"));
    // A line number past the end gives an empty value and no error, since [LastError] is still
    // empty after the whole script.
    EXPECT_EQ(var(QStringLiteral("l99")), QString());
    EXPECT_EQ(var(QStringLiteral("all")), QStringLiteral("\r\none\r\ntwo\r\n\r\nfive"));
    // FileToVar returns the same text as FileRead with ALL.
    EXPECT_EQ(var(QStringLiteral("whole")), var(QStringLiteral("all")));
    EXPECT_EQ(lastError(), QString());
    // A literal text keeps its "|"; a plain one becomes lines.
    run(lines({"FileWrite \"lit.txt\" \"ALL\" \"!a|b\"", "FileWrite \"plain.txt\" \"ALL\" \"a|b\"",
               "FileRead \"missing.txt\" \"1\" \"[m]\""}));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("lit.txt"))), "a|b");
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("plain.txt"))), "a\r\nb");
    // Only the missing file fails here, so [LastError] holds its text.
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

// Splits Windows-style paths as text: the folder keeps its trailing backslash, the extension its
// dot and the drive its colon.
TEST_F(DataActionsTest, PathParts)
{
    run(lines({"ExtractFilePath \"C:\\Pub\\a.txt\" \"[folder]\"", "ExtractFileName \"C:\\Pub\\a.txt\" \"[n]\"",
               "ExtractFileExt \"C:\\Pub\\a.txt\" \"[e]\"", "ExtractFileDrive \"C:\\Pub\\a.txt\" \"[d]\"",
               "ChangeFileExt \"C:\\Pub\\a.txt\" \".bak\" \"[c]\""}));
    EXPECT_EQ(var(QStringLiteral("folder")), QStringLiteral("C:\\Pub\\"));
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("a.txt"));
    EXPECT_EQ(var(QStringLiteral("e")), QStringLiteral(".txt"));
    EXPECT_EQ(var(QStringLiteral("d")), QStringLiteral("C:"));
    EXPECT_EQ(var(QStringLiteral("c")), QStringLiteral("C:\\Pub\\a.bak"));
}

TEST_F(DataActionsTest, Registry)
{
    run(lines({"RegistryWrite \"HKEY_CURRENT_USER\" \"Software\\Tour\\Visits\" \"3\"",
               "RegistryRead \"HKEY_CURRENT_USER\" \"Software\\Tour\\Visits\" \"[v]\"",
               "RegistryRead \"HKEY_CURRENT_USER\" \"Software\\Nothing\\X\" \"[w]\""}));
    EXPECT_EQ(var(QStringLiteral("v")), QStringLiteral("3"));
    EXPECT_EQ(var(QStringLiteral("w")), QString());
    // Reading a value under a key that doesn't exist leaves [w] empty and sets this error.
    EXPECT_EQ(lastError(), QStringLiteral("Invalid registry key!"));
    // A number is stored first under K\N in the current user's root. The write with an empty root
    // name then replaces it with a string, so an empty root reaches the current user and a write
    // may change the value's type.
    registry.setValue(RegistryRoot::CurrentUser, {QStringLiteral("K")}, QStringLiteral("N"), RegistryValue::number(1));
    run(lines({"RegistryWrite \"\" \"K\\N\" \"abc\""}));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(registry.value(RegistryRoot::CurrentUser, {QStringLiteral("K")}, QStringLiteral("N")),
              RegistryValue::string(QStringLiteral("abc")));
}

TEST_F(DataActionsTest, StringActions)
{
    // Worked results: StrIns puts XY before the second character of abc, giving aXYbc. SearchStr
    // returns a 1-based position, or 0 when not found. StrParse of a,,b, keeps the empty middle
    // piece but not the trailing one, so the count is 3.
    run(lines({"StrLen \"abcdef\" \"[len]\"", "SubStr \"abcdef\" \"0\" \"3\" \"[sub]\"",
               "StrDel \"abcdef\" \"2\" \"2\" \"[del]\"", "StrIns \"XY\" \"abc\" \"2\" \"[ins]\"",
               "StrUpper \"abc\" \"[up]\"", "StrLower \"ABC\" \"[low]\"", "SearchStr \"B\" \"abc\" \"[s1]\"",
               "SearchStr \"B\" \"abc\" \"[s2]\" \"CaseSensitive\"", "SearchStr \"!b\" \"aBc\" \"[s3]\"",
               "StrReplace \"aXbxc\" \"x\" \"-\" \"[r1]\"", "StrReplace \"aXbxc\" \"!x\" \"-\" \"[r2]\"",
               "StrReplace \"aXbxc\" \"x\" \"-\" \"[r3]\" \"casesensitive\"",
               "StrParse \"a,,b,\" \",\" \"[piece]\" \"[count]\""}));
    // r1 shows StrReplace ignores case by default. A leading ! on the search text gives the same
    // result as the CaseSensitive option (r2 and r3, s2 and s3).
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"len", "6"},    {"sub", "abc"}, {"del", "adef"}, {"ins", "aXYbc"}, {"up", "ABC"},   {"low", "abc"},
        {"s1", "2"},     {"s2", "0"},    {"s3", "0"},     {"r1", "a-b-c"},  {"r2", "aXb-c"}, {"r3", "aXb-c"},
        {"piece1", "a"}, {"piece2", ""}, {"piece3", "b"}, {"count", "3"},
    };
    // The variable name is streamed into the failure message so a failing case can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(var(QString::fromLatin1(c.name)), QString::fromLatin1(c.value)) << c.name;
}

// A publication cannot make the runtime allocate without bound: each way of
// growing a value past what a variable holds is refused with a clear
// [LastError] and leaves the target as it was.
TEST_F(DataActionsTest, GrowthPastTheValueCapIsRefused)
{
    // half is one more than half the cap. Doubling every a gives 2 × (cap/2 + 1) = cap + 2
    // characters, the figure in the message.
    const QString half(kMaxVariableValueLength / 2 + 1, u'a');
    set(QStringLiteral("s"), half);
    set(QStringLiteral("keep"), QStringLiteral("kept"));
    // StrReplace doubling a text in a loop: refused before it is built.
    run(lines({"StrReplace \"[s]\" \"a\" \"aa\" \"[keep]\""}));
    EXPECT_EQ(var(QStringLiteral("keep")), QStringLiteral("kept"));
    EXPECT_EQ(lastError(), QStringLiteral("StrReplace: the result would be 16777218 characters, at most 16777216."));
    // Replacing b in abc with [s] gives a + half + c, which is half + 2 characters and within the
    // cap.
    run(lines({"StrReplace \"abc\" \"b\" \"[s]\" \"[r]\""}));
    EXPECT_EQ(var(QStringLiteral("r")).size(), half.size() + 2) << "a result within the cap is made";
    // A value built by substitution past the cap.
    run(lines({"SetVar \"[keep]\" \"[s][s]\""}));
    EXPECT_EQ(var(QStringLiteral("keep")), QStringLiteral("kept"));
    EXPECT_TRUE(lastError().startsWith(QStringLiteral("The value for [keep] is too long")))
        << lastError().toStdString();
    // FileToVar of a file larger than a variable holds, on disk and embedded.
    t.write(QStringLiteral("big.txt"), QByteArray(kMaxVariableValueLength + 1, 'b'));
    embedded.add(QStringLiteral("embedded:\\\\\\big.txt"), QByteArray(kMaxVariableValueLength + 1, 'b'));
    for (const char* file : {"big.txt", "embedded:\\\\\\big.txt"}) {
        set(QStringLiteral("LastError"), QString());
        const QByteArray line = QByteArray("FileToVar \"") + file + "\" \"[keep]\"";
        run(lines({line.constData()}));
        EXPECT_EQ(var(QStringLiteral("keep")), QStringLiteral("kept")) << file;
        EXPECT_EQ(lastError(),
                  QStringLiteral("The file is too large for a variable: 16777217 bytes, at most 16777216."))
            << file;
    }
    // StrParse into more elements than an array may have.
    set(QStringLiteral("commas"), QString(kMaxArrayElements + 1, u','));
    run(lines({"StrParse \"[commas]\" \",\" \"[piece]\" \"[count]\""}));
    // The parse is refused before anything is written: neither the first element nor the count is
    // set.
    EXPECT_EQ(var(QStringLiteral("piece1")), QString());
    EXPECT_EQ(var(QStringLiteral("count")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("StrParse: 100001 pieces, an array has at most 100000 elements."));
}

TEST_F(DataActionsTest, RegistryNamesAndValuesAreCapped)
{
    const QString longKey(kMaxRegistryKeyNameLength + 1, u'k');
    const QString longValue(kMaxRegistryValueLength + 1, u'v');
    set(QStringLiteral("longKey"), longKey);
    set(QStringLiteral("longValue"), longValue);
    // A key name one character over its cap is refused with the generic invalid-key text, and the
    // key is not created.
    run(lines({"RegistryWrite \"\" \"Software\\[longKey]\\N\" \"1\""}));
    EXPECT_EQ(lastError(), QStringLiteral("Invalid registry key!"));
    EXPECT_FALSE(registry.keyExists(RegistryRoot::CurrentUser, {QStringLiteral("Software"), longKey}));
    run(lines({"RegistryWrite \"\" \"Software\\N\" \"[longValue]\""}));
    EXPECT_EQ(lastError(), QStringLiteral("The registry value is too long: 1048577 characters, at most 1048576."));
    // Nothing was stored under N by the refused write.
    EXPECT_FALSE(registry.value(RegistryRoot::CurrentUser, {QStringLiteral("Software")}, QStringLiteral("N")));
    // A short value under the same name still succeeds and clears [LastError].
    run(lines({"RegistryWrite \"\" \"Software\\N\" \"short\""}));
    EXPECT_EQ(lastError(), QString());
}

// Fills the store to its limit under one key. entryCount counts keys and values alike, so max - 1
// values plus the key K reach the cap.
TEST(RegistryStoreCaps, EntriesAreCapped)
{
    MemoryRegistryStore store;
    const QStringList key{QStringLiteral("K")};
    for (int i = 0; i < kMaxRegistryValues - 1; ++i)
        ASSERT_EQ(store.setValue(RegistryRoot::CurrentUser, key, QString::number(i), RegistryValue::number(i)),
                  QString());
    EXPECT_EQ(store.tree().entryCount(), kMaxRegistryValues);
    EXPECT_EQ(store.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("new"), RegistryValue::number(1)),
              QStringLiteral("The registry store is full: at most 100000 keys and values."));
    // Changing a value that exists is still allowed.
    EXPECT_EQ(store.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("5"), RegistryValue::number(7)), QString());
    EXPECT_EQ(store.value(RegistryRoot::CurrentUser, key, QStringLiteral("5")), RegistryValue::number(7));
}

}  // namespace
}  // namespace tavrin::test
