#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

#include <QtCore/QFile>
#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;
using namespace tavrin::test;

// The adapter over the real embedded file library: file parameters resolve
// to member names, LoadVariables reads a member.
TEST(ContainerFiles, ResolvesAndLoadsMembers)
{
    TempFolder folder;
    FixtureContainer fixture;
    fixture.add("C:\\Build\\Media\\pic.png", "PNG")
        .add("embedded:\\\\\\vars.txt", "Loaded=yes\r\nTwo=a[#13][#10]b\r\n", true);
    const QString path = fixture.writeTo(folder.file("pub.exe"));
    ContainerLibrary library;
    ASSERT_EQ(library.open(path), 0) << library.lastOpenError().toStdString();
    ContainerFiles files(library);

    VariableStore store;
    store.setPublicationFiles(&files);
    EXPECT_EQ(prepareParameter(store, "pic.png", ParameterKind::PublicationFile, true).text,
              "C:\\Build\\Media\\pic.png");
    EXPECT_EQ(prepareParameter(store, "none.png", ParameterKind::PublicationFile, true).text, "none.png");

    store.loadVariablesFromFile("embedded:\\\\\\vars.txt");
    EXPECT_EQ(store.lookupVariable(u"Loaded"), "yes");
    EXPECT_EQ(store.lookupVariable(u"Two"), "a\r\nb");
    EXPECT_EQ(store.lookupVariable(u"LastError"), "");
    EXPECT_FALSE(files.loadMember("embedded:\\\\\\absent.txt").has_value());
}

// A test run's files embedded for actions are on disk: an "embedded:\\\"
// name is looked up by its name part, ignoring case, in the description's
// list; LoadVariables then reads the listed file.
TEST(ContainerFiles, TestRunFindsEmbeddedFilesUnderTheirSourceNames)
{
    TempFolder folder;
    FixtureContainer fixture;
    fixture.add("RUNTIME.PUB", "Title=x\r\n");
    const QString path = fixture.writeTo(folder.file("pub.exe"));
    ContainerLibrary library;
    ASSERT_EQ(library.open(path), 0) << library.lastOpenError().toStdString();
    const QString source = folder.file("Source Vars.txt");
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("FromDisk=yes\r\n");
    }
    ContainerFiles files(library, {{QStringLiteral("vars.txt"), source}});

    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"embedded:\\\\\\vars.txt", source},
        {"EMBEDDED:\\\\\\VARS.TXT", source},
        {"embedded:\\\\\\other.txt", "embedded:\\\\\\other.txt"},
        {"vars.txt", "vars.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.mapTestRunName(QString::fromUtf8(c.name)), c.expected) << c.name;

    VariableStore store;
    store.setPublicationFiles(&files);
    store.loadVariablesFromFile("embedded:\\\\\\Vars.txt");
    EXPECT_EQ(store.lookupVariable(u"FromDisk"), "yes");
    EXPECT_EQ(store.lookupVariable(u"LastError"), "");

    // Outside a test run there is no list: the name stays as it is.
    ContainerFiles normal(library);
    EXPECT_EQ(normal.mapTestRunName("embedded:\\\\\\vars.txt"), "embedded:\\\\\\vars.txt");
}
