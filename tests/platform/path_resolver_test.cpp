/*
 * Tests PathResolver: the static helpers that split a name with either separator into folder, file
 * name and extension and detect drives and embedded names, and resolve(), which maps a publication
 * name onto a host folder. Resolution matches each existing path component on disk without regard
 * to case, prefers an exact-case match, maps or drops drive letters, and keeps components that do
 * not exist exactly as written.
 */
#include <gtest/gtest.h>

#include "platform/path_resolver.h"
#include "support/temp_folder.h"

using tavrin::PathResolver;
using tavrin::test::TempFolder;

TEST(PathResolver, SplittingRules)
{
    struct Case {
        const char* name;
        const char* file;
        const char* folder;
        const char* ext;
    } cases[] = {
        {"C:\\Pub\\a.png", "a.png", "C:\\Pub\\", ".png"},
        {"images/a.b.png", "a.b.png", "images/", ".png"},
        {"embedded:\\\\\\x.txt", "x.txt", "embedded:\\\\\\", ".txt"},
        {"C:x", "x", "C:", ""},
        {"plain", "plain", "", ""},
        {"dir\\", "", "dir\\", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathResolver::fileNamePart(QString::fromLatin1(c.name)), QString::fromLatin1(c.file)) << c.name;
        EXPECT_EQ(PathResolver::folderPart(QString::fromLatin1(c.name)), QString::fromLatin1(c.folder)) << c.name;
        EXPECT_EQ(PathResolver::extensionPart(QString::fromLatin1(c.name)), QString::fromLatin1(c.ext)) << c.name;
    }
    // The embedded prefix is recognised regardless of case.
    EXPECT_TRUE(PathResolver::isEmbeddedName(QStringLiteral("EMBEDDED:\\\\\\a")));
    EXPECT_TRUE(PathResolver::hasDrive(QStringLiteral("d:\\x")));
    // A leading separator without a letter and colon is not a drive.
    EXPECT_FALSE(PathResolver::hasDrive(QStringLiteral("\\x")));
}

TEST(PathResolver, MatchesEachPartWithoutRegardToCase)
{
    TempFolder t;
    t.write(QStringLiteral("Images/Sub/Photo.PNG"), "x");
    // Names without a mapped drive resolve under this root.
    PathResolver r(t.path());
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"images\\sub\\photo.png", "/Images/Sub/Photo.PNG"},
        {"IMAGES/SUB/PHOTO.png", "/Images/Sub/Photo.PNG"},
        {"\\images\\sub\\photo.png", "/Images/Sub/Photo.PNG"},  // rooted without a drive: inside the publication
        {"images\\.\\sub\\..\\sub\\photo.png", "/Images/Sub/Photo.PNG"},
        {"images\\new\\file.txt", "/Images/new/file.txt"},  // missing parts are kept as written
        {"images\\sub\\missing.png", "/Images/Sub/missing.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.resolve(QString::fromLatin1(c.name)), t.path() + QString::fromLatin1(c.expected)) << c.name;
}

TEST(PathResolver, DrivesAreMappedOrDropped)
{
    TempFolder t;
    t.write(QStringLiteral("Pub/A.png"), "x");
    // The root points nowhere, so a correct result for the C: name can only come through the drive
    // mapping.
    PathResolver r(QStringLiteral("/nowhere"));
    r.mapDrive(u'c', t.path());
    EXPECT_EQ(r.resolve(QStringLiteral("C:\\pub\\a.PNG")), t.path() + QStringLiteral("/Pub/A.png"));
    // An unmapped drive is dropped: the rest is taken from the host root.
    EXPECT_EQ(r.resolve(QStringLiteral("D:") + t.path() + QStringLiteral("/pub/a.png")),
              t.path() + QStringLiteral("/Pub/A.png"));
    // Host paths stay host paths.
    EXPECT_EQ(r.resolve(t.path() + QStringLiteral("/PUB/a.png")), t.path() + QStringLiteral("/Pub/A.png"));
    // An empty name resolves to an empty path, not to the root.
    EXPECT_EQ(r.resolve(QString()), QString());
}

TEST(PathResolver, ExactCaseWinsOverAnotherCase)
{
    TempFolder t;
    t.write(QStringLiteral("data.txt"), "lower");
    t.write(QStringLiteral("DATA.txt"), "upper");
    PathResolver r(t.path());
    // With two entries differing only in case, the one matching exactly is chosen, whichever way
    // the request is written.
    EXPECT_EQ(r.resolve(QStringLiteral("DATA.txt")), t.file(QStringLiteral("DATA.txt")));
    EXPECT_EQ(r.resolve(QStringLiteral("data.txt")), t.file(QStringLiteral("data.txt")));
}
