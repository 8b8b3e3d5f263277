/*
 * Tests registry access by root name and backslash key path, both against an in-memory store and
 * against a store kept in a JSON file. registryRead and registryWrite take a store, the root text,
 * a path whose last part is the value name, and a code page. A read returns ok, value and error; a
 * write returns an empty QString or an error. The stores also expose typed RegistryValue entries
 * through setValue and value, addressed by a RegistryRoot and a list of key parts. The file-store
 * tests cover persistence, file permissions, sharing between instances and the handling of bad
 * files.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "actions/registry_store.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::TempFolder;

namespace {
// Every text conversion in these tests goes through windows-1252; the Bin case shows its byte 0xE9
// read as é.
const CodePage& cp()
{
    return CodePage::windows1252();
}
const QString kUser = QStringLiteral("HKEY_CURRENT_USER");
}  // namespace

// Root names match ignoring case and surrounding blanks. Anything unrecognised, including "HKCU"
// and "", falls back to CurrentUser.
TEST(Registry, RootsByName)
{
    struct Case {
        const char* text;
        RegistryRoot root;
    } cases[] = {
        {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
        {" hkey_classes_root ", RegistryRoot::ClassesRoot},
        {"HKEY_USERS", RegistryRoot::Users},
        {"HKEY_CURRENT_CONFIG", RegistryRoot::CurrentConfig},
        {"HKEY_PERFORMANCE_DATA", RegistryRoot::PerformanceData},
        {"HKEY_DYN_DATA", RegistryRoot::DynData},
        {"HKEY_CURRENT_USER", RegistryRoot::CurrentUser},
        {"HKCU", RegistryRoot::CurrentUser},
        {"", RegistryRoot::CurrentUser},
    };
    for (const Case& c : cases)
        EXPECT_EQ(registryRootFromText(QString::fromLatin1(c.text)), c.root) << c.text;
}

// The part after the last backslash names the value, and the rest is the key. Key and value names
// match ignoring case and surrounding blanks. The unknown root "anything" falls back to
// CurrentUser, so it finds "Ann". A missing value in an existing key reads as ok and empty, and a
// trailing backslash asks for the default, unnamed value. A missing key fails, including the same
// path under LocalMachine. A lone "Name" has no key parts, so it opens the root itself and
// succeeds even in an empty root.
TEST(Registry, WriteThenRead)
{
    MemoryRegistryStore store;
    EXPECT_EQ(registryWrite(store, kUser, QStringLiteral("Software\\Firm\\App\\Name"), QStringLiteral("Ann"), cp()),
              QString());
    struct Case {
        const char* root;
        const char* key;
        bool ok;
        const char* value;
        const char* error;
    } cases[] = {
        {"HKEY_CURRENT_USER", "Software\\Firm\\App\\Name", true, "Ann", ""},
        {"anything", " software\\FIRM\\app\\NAME ", true, "Ann", ""},  // case and blanks do not matter
        {"HKEY_CURRENT_USER", "Software\\Firm\\App\\Missing", true, "", ""},
        {"HKEY_CURRENT_USER", "Software\\Firm\\App\\", true, "", ""},  // default value
        {"HKEY_CURRENT_USER", "Software\\Other\\Name", false, "", "Invalid registry key!"},
        {"HKEY_LOCAL_MACHINE", "Software\\Firm\\App\\Name", false, "", "Invalid registry key!"},
        {"HKEY_LOCAL_MACHINE", "Name", true, "", ""},  // the root itself always opens
    };
    for (const Case& c : cases) {
        const RegistryReadResult r = registryRead(store, QString::fromLatin1(c.root), QString::fromLatin1(c.key), cp());
        EXPECT_EQ(r.ok, c.ok) << c.key;
        EXPECT_EQ(r.value, QString::fromLatin1(c.value)) << c.key;
        EXPECT_EQ(r.error, QString::fromLatin1(c.error)) << c.key;
    }
}

// On read, numbers come back as decimal text. Binary and Other bytes are decoded through the code
// page with zero bytes dropped, so "x\0y\0\0" reads as "xy".
TEST(Registry, ValuesKeepTheirTypes)
{
    MemoryRegistryStore store;
    const QStringList key{QStringLiteral("K")};
    store.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("Int"), RegistryValue::number(42));
    store.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("Bin"),
                   RegistryValue::binary(QByteArray("a\0b\xe9", 4)));
    RegistryValue other;
    other.type = RegistryValue::Type::Other;
    // The explicit length keeps the embedded zero bytes.
    other.bytes = QByteArray("x\0y\0\0", 5);
    store.setValue(RegistryRoot::CurrentUser, key, QStringLiteral("Multi"), other);
    auto read = [&](const char* name) {
        return registryRead(store, kUser, QStringLiteral("K\\") + QLatin1String(name), cp()).value;
    };
    EXPECT_EQ(read("Int"), QStringLiteral("42"));
    EXPECT_EQ(read("Bin"), QString::fromUtf8("ab\xc3\xa9"));  // zero bytes left out
    EXPECT_EQ(read("Multi"), QStringLiteral("xy"));

    // The cases run in order and share one store, so each write sees the type left by the one
    // before. A number value takes numeric text, and empty text counts as 0. Non-numeric text
    // turns the value into a string, and it stays a string even for "9" afterwards. A binary value
    // takes the text's bytes, and empty text stores a single zero byte. A value that did not exist
    // before is created as a string.
    struct Case {
        const char* name;
        const char* text;
        RegistryValue expected;
    } cases[] = {
        {"Int", "17", RegistryValue::number(17)},
        {"Int", "", RegistryValue::number(0)},
        {"Int", "-5", RegistryValue::number(-5)},
        {"Int", "abc", RegistryValue::string(QStringLiteral("abc"))},  // an integer value becomes a string
        {"Int", "9", RegistryValue::string(QStringLiteral("9"))},      // and stays one
        {"Bin", "AB", RegistryValue::binary("AB")},
        {"Bin", "", RegistryValue::binary(QByteArray(1, '\0'))},
        {"New", "12", RegistryValue::string(QStringLiteral("12"))},  // new values are strings
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registryWrite(store, kUser, QStringLiteral("K\\") + QLatin1String(c.name),
                                QString::fromLatin1(c.text), cp()),
                  QString());
        EXPECT_EQ(store.value(RegistryRoot::CurrentUser, key, QString::fromLatin1(c.name)), c.expected)
            << c.name << " " << c.text;
    }
}

TEST(Registry, TooDeepAKeyIsRefused)
{
    MemoryRegistryStore store;
    QString deep;
    // The loop runs kMaxRegistryDepth + 1 times, so the path has one key part more than the limit,
    // plus the value name.
    for (int i = 0; i <= kMaxRegistryDepth; ++i)
        deep += QStringLiteral("k\\");
    EXPECT_EQ(registryWrite(store, kUser, deep + QStringLiteral("v"), QStringLiteral("x"), cp()),
              QStringLiteral("Invalid registry key!"));
}

// The inner block destroys the first store before reopening the file. Group and others must not be
// able to read the file. The reopened store matches "software"/"APP"/"text" ignoring case, and
// keeps the number and binary types, including the zero and 0xFF bytes.
TEST(FileRegistry, PersistsTypedValues)
{
    TempFolder t;
    const QString path = t.file(QStringLiteral("config/tavrin/registry.json"));
    {
        FileRegistryStore store(path);
        EXPECT_EQ(
            registryWrite(store, kUser, QStringLiteral("Software\\App\\Text"), QString::fromUtf8("caf\xc3\xa9"), cp()),
            QString());
        store.setValue(RegistryRoot::LocalMachine, {QStringLiteral("Software")}, QStringLiteral("Count"),
                       RegistryValue::number(-7));
        store.setValue(RegistryRoot::LocalMachine, {QStringLiteral("Software")}, QStringLiteral("Blob"),
                       RegistryValue::binary(QByteArray("\x01\x00\xff", 3)));
    }
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    FileRegistryStore again(path);
    EXPECT_EQ(again.value(RegistryRoot::CurrentUser, {QStringLiteral("software"), QStringLiteral("APP")},
                          QStringLiteral("text")),
              RegistryValue::string(QString::fromUtf8("caf\xc3\xa9")));
    EXPECT_EQ(again.value(RegistryRoot::LocalMachine, {QStringLiteral("Software")}, QStringLiteral("Count")),
              RegistryValue::number(-7));
    EXPECT_EQ(again.value(RegistryRoot::LocalMachine, {QStringLiteral("Software")}, QStringLiteral("Blob")),
              RegistryValue::binary(QByteArray("\x01\x00\xff", 3)));
}

// Each store sees the other's latest write. The first store's write of X merges with what is on
// disk instead of writing back its own older copy, so a third store finds both W and X.
TEST(FileRegistry, SeesAnotherWriter)
{
    TempFolder t;
    const QString path = t.file(QStringLiteral("registry.json"));
    FileRegistryStore first(path);
    FileRegistryStore second(path);
    EXPECT_EQ(registryWrite(first, kUser, QStringLiteral("K\\V"), QStringLiteral("one"), cp()), QString());
    EXPECT_EQ(registryRead(second, kUser, QStringLiteral("K\\V"), cp()).value, QStringLiteral("one"));
    EXPECT_EQ(registryWrite(second, kUser, QStringLiteral("K\\W"), QStringLiteral("two"), cp()), QString());
    // The first store's next write keeps the second's value.
    EXPECT_EQ(registryWrite(first, kUser, QStringLiteral("K\\X"), QStringLiteral("three"), cp()), QString());
    FileRegistryStore third(path);
    EXPECT_EQ(registryRead(third, kUser, QStringLiteral("K\\W"), cp()).value, QStringLiteral("two"));
    EXPECT_EQ(registryRead(third, kUser, QStringLiteral("K\\X"), cp()).value, QStringLiteral("three"));
}

// A file that cannot be parsed makes reads fail. The first write moves the old bytes unchanged to
// path + ".unreadable" and starts afresh, after which reads work again.
TEST(FileRegistry, AnUnreadableStoreIsKept)
{
    TempFolder t;
    const QString path = t.write(QStringLiteral("registry.json"), "{ not json");
    FileRegistryStore store(path);
    EXPECT_EQ(registryRead(store, kUser, QStringLiteral("K\\V"), cp()).error, QStringLiteral("Invalid registry key!"));
    EXPECT_EQ(registryWrite(store, kUser, QStringLiteral("K\\V"), QStringLiteral("x"), cp()), QString());
    EXPECT_EQ(TempFolder::read(path + QStringLiteral(".unreadable")), "{ not json");
    EXPECT_EQ(registryRead(store, kUser, QStringLiteral("K\\V"), cp()).value, QStringLiteral("x"));
}

// fromJson rejects a top level that is not an object, a wrong format tag, an unknown root name and
// an unknown value type. It accepts the "tavrin-registry" tag with empty roots.
TEST(FileRegistry, RejectsForeignAndMalformedFiles)
{
    RegistryTree tree;
    const char* bad[] = {
        "[]",
        "{\"format\":\"other\",\"roots\":{}}",
        "{\"format\":\"tavrin-registry\",\"roots\":{\"HKEY_NOWHERE\":{}}}",
        "{\"format\":\"tavrin-registry\",\"roots\":{\"HKEY_USERS\":{\"values\":{\"v\":{\"type\":\"weird\"}}}}}",
    };
    for (const char* json : bad)
        EXPECT_FALSE(tree.fromJson(json)) << json;
    EXPECT_TRUE(tree.fromJson("{\"format\":\"tavrin-registry\",\"roots\":{}}"));
}
