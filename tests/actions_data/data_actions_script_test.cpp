// The file, registry and string actions run as script lines through the
// interpreter: parameters, [LastError] and the variables they write.
#include "fake_embedded_files.h"
#include "language/script_fixture.h"
#include "support/temp_folder.h"

#include "actions/file_action_services.h"

namespace tavrin::test {
namespace {

class DataActionsTest : public ScriptTest {
protected:
    DataActionsTest()
    {
        services.resolver = &resolver;
        services.embedded = &embedded;
        services.registry = &registry;
        interpreter.services().fileActions = services;
    }
    TempFolder t;
    PathResolver resolver{t.path()};
    FakeEmbeddedFiles embedded;
    MemoryRegistryStore registry;
    FileActionServices services;
};

TEST_F(DataActionsTest, FileQueriesAndErrors)
{
    t.write(QStringLiteral("a.txt"), "12345");
    embedded.add(QStringLiteral("embedded:\\\\\\e.txt"), "xy");
    run(lines({"FileExists \"a.txt\" \"[e1]\"", "FileExists \"[Embedded]e.txt\" \"[e2]\"",
               "FileExists \"b.txt\" \"[e3]\"", "FolderExists \"\" \"[f1]\"", "FileSize \"a.txt\" \"[s1]\"",
               "SetVar \"[s1e]\" \"[LastError]\"", "FileSize \"b.txt\" \"[s2]\""}));
    EXPECT_EQ(var(QStringLiteral("e1")), QStringLiteral("True"));
    EXPECT_EQ(var(QStringLiteral("e3")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("f1")), QStringLiteral("False"));
    EXPECT_EQ(var(QStringLiteral("s1")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("s1e")), QString());
    EXPECT_EQ(var(QStringLiteral("s2")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

TEST_F(DataActionsTest, CopyEraseAndFolders)
{
    t.write(QStringLiteral("a.txt"), "data");
    run(lines({"FileCopy \"a.txt\" \"a.txt\"", "SetVar \"[c1]\" \"[LastError]\"", "FileCopy \"a.txt\" \"b.txt\"",
               "SetVar \"[c2]\" \"[LastError]\"", "CreateFolder \"Sub\\Deeper\"", "RemoveFolder \"Sub\""}));
    EXPECT_EQ(var(QStringLiteral("c1")), QStringLiteral("File cannot be copied onto itself."));
    EXPECT_EQ(var(QStringLiteral("c2")), QString());
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("b.txt"))), "data");
    EXPECT_EQ(lastError(), QStringLiteral("\"Sub\"||Unable to remove this folder."));
    run(lines({"FileErase \"b.txt\"", "SetVar \"[d1]\" \"[LastError]\"", "FileErase \"b.txt\""}));
    EXPECT_EQ(var(QStringLiteral("d1")), QString());
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

TEST_F(DataActionsTest, ExtractFileClearsAnOldError)
{
    embedded.add(QStringLiteral("embedded:\\\\\\e.txt"), "xy");
    set(QStringLiteral("LastError"), QStringLiteral("old"));
    run(lines({"ExtractFile \"embedded:\\\\\\e.txt\" \"out.txt\""}));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("out.txt"))), "xy");
    run(lines({"ExtractFile \"embedded:\\\\\\none.txt\" \"out2.txt\""}));
    EXPECT_EQ(lastError(), QStringLiteral("File does not exist."));
}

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
    run(lines({"FileWrite \"notes.txt\" \"APPEND\" \"one\"", "FileWrite \"notes.txt\" \"append\" \"two\"",
               "FileWrite \"notes.txt\" \"5\" \"five\"", "FileInsLine \"notes.txt\" \"1\"",
               "FileDelLine \"notes.txt\" \"4\"", "FileLen \"notes.txt\" \"[n]\"",
               "FileRead \"notes.txt\" \"2\" \"[l2]\"", "FileRead \"notes.txt\" \"99\" \"[l99]\"",
               "FileRead \"notes.txt\" \"ALL\" \"[all]\"", "FileToVar \"notes.txt\" \"[whole]\""}));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("notes.txt"))), "\r\none\r\ntwo\r\n\r\nfive");
    EXPECT_EQ(var(QStringLiteral("n")), QStringLiteral("5"));
    EXPECT_EQ(var(QStringLiteral("l2")), QStringLiteral("one"));
    EXPECT_EQ(var(QStringLiteral("l99")), QString());
    EXPECT_EQ(var(QStringLiteral("all")), QStringLiteral("\r\none\r\ntwo\r\n\r\nfive"));
    EXPECT_EQ(var(QStringLiteral("whole")), var(QStringLiteral("all")));
    EXPECT_EQ(lastError(), QString());
    // A literal text keeps its "|"; a plain one becomes lines.
    run(lines({"FileWrite \"lit.txt\" \"ALL\" \"!a|b\"", "FileWrite \"plain.txt\" \"ALL\" \"a|b\"",
               "FileRead \"missing.txt\" \"1\" \"[m]\""}));
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("lit.txt"))), "a|b");
    EXPECT_EQ(TempFolder::read(t.file(QStringLiteral("plain.txt"))), "a\r\nb");
    EXPECT_EQ(lastError(), QStringLiteral("File not found!"));
}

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
    EXPECT_EQ(lastError(), QStringLiteral("Invalid registry key!"));
    registry.setValue(RegistryRoot::CurrentUser, {QStringLiteral("K")}, QStringLiteral("N"), RegistryValue::number(1));
    run(lines({"RegistryWrite \"\" \"K\\N\" \"abc\""}));
    EXPECT_EQ(lastError(), QString());
    EXPECT_EQ(registry.value(RegistryRoot::CurrentUser, {QStringLiteral("K")}, QStringLiteral("N")),
              RegistryValue::string(QStringLiteral("abc")));
}

TEST_F(DataActionsTest, StringActions)
{
    run(lines({"StrLen \"abcdef\" \"[len]\"", "SubStr \"abcdef\" \"0\" \"3\" \"[sub]\"",
               "StrDel \"abcdef\" \"2\" \"2\" \"[del]\"", "StrIns \"XY\" \"abc\" \"2\" \"[ins]\"",
               "StrUpper \"abc\" \"[up]\"", "StrLower \"ABC\" \"[low]\"", "SearchStr \"B\" \"abc\" \"[s1]\"",
               "SearchStr \"B\" \"abc\" \"[s2]\" \"CaseSensitive\"", "SearchStr \"!b\" \"aBc\" \"[s3]\"",
               "StrReplace \"aXbxc\" \"x\" \"-\" \"[r1]\"", "StrReplace \"aXbxc\" \"!x\" \"-\" \"[r2]\"",
               "StrReplace \"aXbxc\" \"x\" \"-\" \"[r3]\" \"casesensitive\"",
               "StrParse \"a,,b,\" \",\" \"[piece]\" \"[count]\""}));
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        {"len", "6"},    {"sub", "abc"}, {"del", "adef"}, {"ins", "aXYbc"}, {"up", "ABC"},   {"low", "abc"},
        {"s1", "2"},     {"s2", "0"},    {"s3", "0"},     {"r1", "a-b-c"},  {"r2", "aXb-c"}, {"r3", "aXb-c"},
        {"piece1", "a"}, {"piece2", ""}, {"piece3", "b"}, {"count", "3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(var(QString::fromLatin1(c.name)), QString::fromLatin1(c.value)) << c.name;
}

}  // namespace
}  // namespace tavrin::test
