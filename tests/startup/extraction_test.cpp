/*
 * Checks how a container library extracts members to a folder, finds files for the runtime, and
 * cleans up on close. Each fixture test opens a container that SetUp builds, with an extraction
 * folder under a temporary folder and a fixed clock. FontHost records the font calls that close
 * makes. The final test checks chooseExtractionFolder on its own, with no open container.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::FixtureContainer;
using tavrin::test::TempFolder;

namespace {

// Host that records every font path passed to removeFont and counts fontsChanged calls, so the
// tests can see what close(true) does with extracted fonts.
struct FontHost : LibraryHost {
    QStringList removed;
    int changed = 0;
    void removeFont(const QString& p) override { removed.append(p); }
    void fontsChanged() override { ++changed; }
};

class Extraction : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixtureContainer c;
        c.add("RUNTIME.PUB", "[Header]", false, 1)
            .add("C:\\Pub\\Sound.wav", "RIFF-sound", true, 4)
            .add("embedded:\\\\\\notes.txt", "notes")
            .add("..", "dots")
            .add("C:\\Pub\\..\\..\\evil.txt", "evil")
            .add("Font.ttf", "font-bytes", false, 6);
        // Appended by hand because add() cannot set unpackedSize. The entry promises 100 bytes,
        // more than the data inflates to, which makes extraction report Short.
        test::FixtureMember broken;
        broken.name = "Short.txt";
        broken.data = "a long enough text";
        broken.compress = true;
        broken.unpackedSize = 100;  // the stream gives fewer bytes
        c.members.append(broken);
        // The container is written inside its own "pub" folder, which is the folder that
        // obtainFile's on-disk and tree-search steps look in.
        pubFolder = t.file(QStringLiteral("pub"));
        QDir().mkpath(pubFolder);
        // open returns 0 on success, and no later test makes sense without it, so this is ASSERT
        // rather than EXPECT.
        ASSERT_EQ(lib.open(c.writeTo(pubFolder + QStringLiteral("/Pub.exe"))), 0);
        extractDir = t.file(QStringLiteral("extract"));
        // With 8 | 128, extracted files are removed on close; WithoutTheDeleteBitOnlyFontsGo shows
        // that with 8 alone only fonts go.
        lib.setExtraction(8 | 128, extractDir);
        // A fixed clock makes the hex names of unique extraction predictable in
        // UniqueNamesFollowTheDosClock.
        lib.setClock([] { return QDateTime(QDate(2024, 5, 17), QTime(13, 45, 30)); });
    }
    TempFolder t;
    QString pubFolder, extractDir;
    FontHost host;
    ContainerLibrary lib{&host};
};

}  // namespace

TEST_F(Extraction, ExtractUnderOwnName)
{
    // The lookup ignores case, but the file takes the member's own spelling, "Sound.wav", from its
    // file-name part.
    ExtractResult r = lib.extractMember(QStringLiteral("c:\\pub\\sound.WAV"), false);
    EXPECT_EQ(r.code, extract_code::Written);
    EXPECT_EQ(r.path, extractDir + QStringLiteral("/Sound.wav"));
    EXPECT_EQ(TempFolder::read(r.path), QByteArray("RIFF-sound"));
    EXPECT_TRUE(lib.findMember(QStringLiteral("C:\\Pub\\Sound.wav"))->extracted);
    // Extracting again leaves the existing file alone.
    QFile::remove(r.path);
    t.write(QStringLiteral("extract/Sound.wav"), "changed by someone");
    // The file was replaced with other content, and Exists shows that the existing file is kept
    // and not rewritten.
    EXPECT_EQ(lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), false).code, extract_code::Exists);
    EXPECT_EQ(TempFolder::read(r.path), QByteArray("changed by someone"));
    EXPECT_EQ(lib.extractMember(QStringLiteral("missing"), false).code, extract_code::Failed);
}

TEST_F(Extraction, UniqueNamesFollowTheDosClock)
{
    // 2024-05-17 13:45:30 as an MS-DOS stamp, plus 1000033037.
    const quint32 stamp = ((44u << 9 | 5u << 5 | 17u) << 16) | (13u << 11 | 45u << 5 | 15u);
    // Seconds are stored halved, so 30 s becomes 15; the year is 2024 - 1980 = 44. The first
    // unique name is the hex of the stamp plus the constant, with the original extension kept.
    const QString first = QString::number(stamp + 1000033037u, 16).toUpper() + QStringLiteral(".wav");
    const QString second = QString::number(stamp + 1000033038u, 16).toUpper() + QStringLiteral(".wav");
    ExtractResult a = lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), true);
    ExtractResult b = lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), true);
    EXPECT_EQ(a.code, extract_code::Written);
    EXPECT_EQ(QFileInfo(a.path).fileName(), first);
    // The second call with the same clock produces a name one higher, so the two extractions do
    // not collide.
    EXPECT_EQ(QFileInfo(b.path).fileName(), second);  // the next attempt number
    EXPECT_EQ(TempFolder::read(b.path), QByteArray("RIFF-sound"));
}

TEST_F(Extraction, NamesNeverLeaveTheFolder)
{
    // A name that is only ".." has no usable file part and fails. The next name keeps only
    // "evil.txt", so its file lands directly in extractDir.
    EXPECT_EQ(lib.extractMember(QStringLiteral(".."), false).code, extract_code::Failed);
    ExtractResult r = lib.extractMember(QStringLiteral("C:\\Pub\\..\\..\\evil.txt"), false);
    EXPECT_EQ(r.code, extract_code::Written);
    EXPECT_EQ(QFileInfo(r.path).absolutePath(), extractDir);
}

// A symlink already sits at the target name and points at a file outside the folder. Extraction
// must write a new regular file in its place and leave the link's target unchanged.
TEST_F(Extraction, ALinkInTheWayIsReplacedNotFollowed)
{
    QDir().mkpath(extractDir);
    const QString victim = t.write(QStringLiteral("victim.txt"), "precious");
    ASSERT_EQ(
        ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(extractDir + "/notes.txt").constData()), 0);
    ExtractResult r = lib.extractMember(QStringLiteral("embedded:\\\\\\notes.txt"), false);
    EXPECT_EQ(r.code, extract_code::Written);
    EXPECT_EQ(TempFolder::read(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(r.path).isSymLink());
    EXPECT_EQ(TempFolder::read(r.path), QByteArray("notes"));
}

TEST_F(Extraction, AShortCopyLeavesNothingBehind)
{
    // The entry's promised size is not reached, so the partly written file must be removed; the
    // folder, hidden entries included, is empty afterwards.
    ExtractResult r = lib.extractMember(QStringLiteral("Short.txt"), false);
    EXPECT_EQ(r.code, extract_code::Short);
    EXPECT_FALSE(QFileInfo::exists(r.path));
    EXPECT_TRUE(QDir(extractDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Extraction, ObtainFileSteps)
{
    // 1: a member is extracted.
    ObtainResult a = lib.obtainFile(QStringLiteral("C:\\Pub\\Sound.wav"));
    EXPECT_EQ(a.code, obtain_code::Extracted);
    // 2: a name inside the publication's folder that exists.
    const QString inside = t.write(QStringLiteral("pub/Media/Clip.avi"), "clip");
    // The on-disk step matches the path to the publication folder without regard to case, and it
    // returns the file's real spelling.
    ObtainResult b = lib.obtainFile(pubFolder + QStringLiteral("/media/clip.AVI"));
    EXPECT_EQ(b.code, obtain_code::OnDisk);
    EXPECT_EQ(b.path, inside);
    // 3: the file-name part is searched for in the folder tree.
    const QString deep = t.write(QStringLiteral("pub/a/b/Deep.mid"), "midi");
    t.write(QStringLiteral("pub/.hidden/Deep.mid"), "hidden");
    // The folder part of the name is ignored and only "DEEP.MID" is searched for. The copy under
    // ".hidden" is skipped, so the visible one is returned.
    ObtainResult c = lib.obtainFile(QStringLiteral("D:\\Elsewhere\\DEEP.MID"));
    EXPECT_EQ(c.code, obtain_code::OnDisk);
    EXPECT_EQ(c.path, deep);
    // 4: the name itself.
    const QString outside = t.write(QStringLiteral("outside/Other.txt"), "o");
    ObtainResult d = lib.obtainFile(outside);
    EXPECT_EQ(d.code, obtain_code::OnDisk);
    EXPECT_EQ(d.path, outside);
    ObtainResult e = lib.obtainFile(QStringLiteral("C:\\Nowhere\\nothing.txt"));
    EXPECT_EQ(e.code, obtain_code::NotFound);
    // A name found by none of the four steps gives error code 2.
    EXPECT_EQ(e.errorCode(), 2);
}

TEST_F(Extraction, ObtainKeepsAnExistingFileAndDoesNotDeleteIt)
{
    t.write(QStringLiteral("extract/Sound.wav"), "already here");
    // Because a file already exists at the extraction path, the result is OnDisk rather than
    // Extracted. The file was not written by this run, so close(true) keeps it.
    ObtainResult r = lib.obtainFile(QStringLiteral("C:\\Pub\\Sound.wav"));
    EXPECT_EQ(r.code, obtain_code::OnDisk);
    EXPECT_EQ(TempFolder::read(r.path), QByteArray("already here"));
    lib.close(true);
    EXPECT_TRUE(QFileInfo::exists(r.path));
}

TEST_F(Extraction, DeleteExtractedMember)
{
    ExtractResult r = lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), false);
    // Forward slashes and a different case still find the member. Deleting removes the file and
    // clears the member's extracted flag.
    lib.deleteExtractedMember(QStringLiteral("c:/pub/sound.wav"));
    EXPECT_FALSE(QFileInfo::exists(r.path));
    EXPECT_FALSE(lib.findMember(QStringLiteral("C:\\Pub\\Sound.wav"))->extracted);
}

TEST_F(Extraction, ExtractMemberToFile)
{
    QString error;
    const QString target = t.file(QStringLiteral("copy.wav"));
    EXPECT_TRUE(lib.extractMemberToFile(QStringLiteral("C:\\Pub\\Sound.wav"), target, &error));
    EXPECT_EQ(TempFolder::read(target), QByteArray("RIFF-sound"));
    EXPECT_FALSE(lib.extractMemberToFile(QStringLiteral("nothing"), target, &error));
    // A missing member fails with this exact message in the out parameter.
    EXPECT_EQ(error, QStringLiteral("File does not exist."));
    // A failed copy keeps the old content of the target.
    EXPECT_FALSE(lib.extractMemberToFile(QStringLiteral("Short.txt"), target, &error));
    EXPECT_EQ(TempFolder::read(target), QByteArray("RIFF-sound"));
}

TEST_F(Extraction, CloseDeletesWhatTheRunExtracted)
{
    const QString sound = lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), false).path;
    const QString font = lib.extractMember(QStringLiteral("Font.ttf"), true).path;
    lib.close(true);
    EXPECT_FALSE(QFileInfo::exists(sound));
    EXPECT_FALSE(QFileInfo::exists(font));
    // Only the font, which was extracted with the unique flag, is passed to removeFont, and
    // fontsChanged is called once for the close.
    EXPECT_EQ(host.removed, QStringList{font});
    EXPECT_EQ(host.changed, 1);
}

TEST_F(Extraction, WithoutTheDeleteBitOnlyFontsGo)
{
    lib.setExtraction(8, extractDir);
    const QString sound = lib.extractMember(QStringLiteral("C:\\Pub\\Sound.wav"), false).path;
    const QString font = lib.extractMember(QStringLiteral("Font.ttf"), true).path;
    lib.close(true);
    EXPECT_TRUE(QFileInfo::exists(sound));
    EXPECT_FALSE(QFileInfo::exists(font));
}

TEST(ExtractionFolder, Rules)
{
    TempFolder t;
    // This temporary folder is the fallback that chooseExtractionFolder returns when isPrivate is
    // set.
    PrivateTempFolder temp;
    const QString pub = t.file(QStringLiteral("pub"));
    QDir().mkpath(pub);
    const QString own = t.file(QStringLiteral("own/deeper"));
    struct Case {
        int op;
        QString ownDir;
        bool expectPrivate;
        QString expected;
    } cases[] = {
        {132, QString(), true, QString()},
        {2, QString(), true, QString()},
        {1, QString(), false, pub},
        {8, own, false, own},  // created with its parents
        {8, QString(), true, QString()},
        {8, QStringLiteral("/proc/no-such/folder"), true, QString()},  // cannot be made: temporary folder
        {0, QString(), true, QString()},
    };
    for (const Case& c : cases) {
        // The table shows the rules. Op 1 gives the publication folder. Op 8 with an own folder
        // uses that folder if it can be created. Op 8 with no folder or an uncreatable one, and
        // ops 132, 2 and 0, give the private temporary folder.
        ExtractionFolderChoice ch = chooseExtractionFolder(c.op, c.ownDir, pub, temp);
        EXPECT_EQ(ch.isPrivate, c.expectPrivate) << c.op;
        if (!c.expectPrivate) {
            EXPECT_EQ(ch.folder, c.expected) << c.op;
        }
        // Whichever folder is chosen, it must exist as a directory when the call returns.
        EXPECT_TRUE(QFileInfo(ch.folder).isDir()) << c.op;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(temp.path()).constData(), &st), 0);
    // The private temporary folder is readable, writable and searchable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}
