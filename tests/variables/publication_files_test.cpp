#include "variables/publication_files.h"
#include "variables/substitution.h"
#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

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
