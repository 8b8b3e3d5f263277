/*
 * Exercises the file operations directly, without the script interpreter. Each test builds a Pub:
 * a temporary publication folder with a resolver, an in-memory embedded library and a busy pointer
 * that counts its calls. The Pub's FileContext is passed to each operation. Names use Windows
 * separators in any case and resolve inside the folder, while embedded: names go to the in-memory
 * library. Each operation is checked by the error text it returns, the files it leaves on disk
 * and, where shown, the busy pointer's balance.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "actions/file_operations.h"
#include "fake_embedded_files.h"
#include "support/temp_folder.h"

using namespace tavrin;
using tavrin::test::FakeEmbeddedFiles;
using tavrin::test::TempFolder;

namespace {

// depth must be back to 0 after an operation, showing each begin() was matched by an end(). shown
// counts how often the pointer was raised.
struct CountingBusy : BusyPointer {
    int depth = 0;
    int shown = 0;
    void begin() override
    {
        ++depth;
        ++shown;
    }
    void end() override { --depth; }
};

// A publication folder with a resolver, code page and library around it.
struct Pub {
    TempFolder t;
    PathResolver resolver{t.path()};
    FakeEmbeddedFiles embedded;
    CountingBusy busy;
    // A fresh FileContext is built on each call, with the second field left null.
    FileContext ctx() { return FileContext{&resolver, nullptr, &busy, &embedded}; }
};

// Returns the permission bits only; the 07777 mask drops the file-type bits. A failed stat leaves
// st zeroed and gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(FileQueries, ExistsAndSize)
{
    Pub p;
    p.t.write(QStringLiteral("Data/Notes.txt"), "12345");
    QDir().mkpath(p.t.file(QStringLiteral("Folder")));
    p.embedded.add(QStringLiteral("embedded:\\\\\\inside.txt"), "abc");
    struct Case {
        const char* name;
        bool file;
        bool folder;
        const char* size;
        const char* error;
    } cases[] = {
        {"data\\notes.txt", true, false, "5", ""},
        {"\\DATA\\NOTES.TXT", true, false, "5", ""},   // rooted: inside the publication's folder
        {"Data", false, true, "", "File not found!"},  // a folder is no file
        {"Folder", false, true, "", "File not found!"},
        {"missing.txt", false, false, "", "File not found!"},
        {"missing\\x.txt", false, false, "", "File not found!"},
        {"embedded:\\\\\\inside.txt", true, false, "3", ""},
        {"embedded:///inside.txt", true, false, "3", ""},  // "/" stands for "\"
        {"EMBEDDED:\\\\\\nothing.txt", false, false, "", "File not found!"},
    };
    // Each name is checked for both existence and size. A folder counts as no file, and its size
    // error reads like a missing file's.
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(fileExists(p.ctx(), name), c.file) << c.name;
        const FileSizeResult size = fileSize(p.ctx(), name);
        EXPECT_EQ(size.size, QString::fromLatin1(c.size)) << c.name;
        EXPECT_EQ(size.error, QString::fromLatin1(c.error)) << c.name;
    }
    // Surrounding spaces are ignored, as is case. An all-space name or a file name is not a
    // folder.
    EXPECT_TRUE(folderExists(p.ctx(), QStringLiteral("  folder  ")));
    EXPECT_FALSE(folderExists(p.ctx(), QStringLiteral("   ")));
    EXPECT_FALSE(folderExists(p.ctx(), QStringLiteral("Data\\Notes.txt")));
}

TEST(FileCopy, PathRulesAndResult)
{
    Pub p;
    const QString src = p.t.write(QStringLiteral("Sub/a.txt"), "hello");
    QDir().mkpath(p.t.file(QStringLiteral("Out")));
    // A destination without a folder lands beside the source, and one ending in a backslash keeps
    // the source's name. An empty source or destination gives Cannot copy file., and a missing
    // destination folder gives Access denied!.
    struct Case {
        const char* source;
        const char* dest;
        const char* error;
        const char* created;
    } cases[] = {
        {"Sub\\a.txt", "b.txt", "", "Sub/b.txt"},  // no folder: beside the source
        {"Sub\\a.txt", "Out\\", "", "Out/a.txt"},  // no name: the source's name
        {"Sub\\a.txt", "Out\\c.txt", "", "Out/c.txt"},
        {"", "x.txt", "Cannot copy file.", nullptr},
        {"Sub\\a.txt", "", "Cannot copy file.", nullptr},
        {"Sub\\none.txt", "x.txt", "File not found!", nullptr},
        {"Sub\\a.txt", "Sub\\A.TXT", "File cannot be copied onto itself.", nullptr},
        {"Sub\\a.txt", "NoFolder\\x.txt", "Access denied!", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(copyFile(p.ctx(), QString::fromLatin1(c.source), QString::fromLatin1(c.dest)),
                  QString::fromLatin1(c.error))
            << c.dest;
        if (c.created) {
            EXPECT_EQ(TempFolder::read(p.t.file(QString::fromLatin1(c.created))), "hello") << c.dest;
        }
    }
    // The source is unchanged after all the cases.
    EXPECT_EQ(TempFolder::read(src), "hello");
    // The busy pointer was raised at least once and ends balanced, failing cases included.
    EXPECT_EQ(p.busy.depth, 0);
    EXPECT_GT(p.busy.shown, 0);
}

TEST(FileCopy, NeverDestroysTheSourceThroughAnotherName)
{
    Pub p;
    const QString src = p.t.write(QStringLiteral("a.txt"), "precious");
    ASSERT_EQ(::symlink(QFile::encodeName(src).constData(),
                        QFile::encodeName(p.t.file(QStringLiteral("link.txt"))).constData()),
              0);
    ASSERT_EQ(
        ::link(QFile::encodeName(src).constData(), QFile::encodeName(p.t.file(QStringLiteral("hard.txt"))).constData()),
        0);
    // A symbolic link and a hard link to the source both count as the same file. The copy is
    // refused in either direction, and the source's content survives each attempt.
    for (const char* dest : {"link.txt", "hard.txt"}) {
        EXPECT_EQ(copyFile(p.ctx(), QStringLiteral("a.txt"), QString::fromLatin1(dest)),
                  QStringLiteral("File cannot be copied onto itself."));
        EXPECT_EQ(TempFolder::read(src), "precious") << dest;
    }
    EXPECT_EQ(copyFile(p.ctx(), QStringLiteral("link.txt"), QStringLiteral("a.txt")),
              QStringLiteral("File cannot be copied onto itself."));
    EXPECT_EQ(TempFolder::read(src), "precious");
}

TEST(FileCopy, KeepsTheTimeAndDropsReadOnly)
{
    Pub p;
    const QString src = p.t.write(QStringLiteral("a.txt"), "x");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile f(src);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    ::chmod(QFile::encodeName(src).constData(), 0444);
    const QString old = p.t.write(QStringLiteral("b.txt"), "old content");
    EXPECT_EQ(copyFile(p.ctx(), QStringLiteral("a.txt"), QStringLiteral("b.txt")), QString());
    // The existing target is overwritten, takes the source's modification time and is writable by
    // its owner, even though the source was read-only.
    EXPECT_EQ(TempFolder::read(old), "x");
    EXPECT_EQ(QFileInfo(old).lastModified().toSecsSinceEpoch(), when.toSecsSinceEpoch());
    EXPECT_TRUE(modeOf(old) & S_IWUSR);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(p.t.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The name is matched regardless of case. A second erase finds nothing, and a directory is neither
// erased nor treated as a file.
TEST(FileErase, RemovesFilesOnly)
{
    Pub p;
    p.t.write(QStringLiteral("a.txt"), "x");
    QDir().mkpath(p.t.file(QStringLiteral("Dir")));
    EXPECT_EQ(eraseFile(p.ctx(), QStringLiteral("A.TXT")), QString());
    EXPECT_FALSE(QFile::exists(p.t.file(QStringLiteral("a.txt"))));
    EXPECT_EQ(eraseFile(p.ctx(), QStringLiteral("a.txt")), QStringLiteral("File not found!"));
    EXPECT_EQ(eraseFile(p.ctx(), QStringLiteral("Dir")), QStringLiteral("File not found!"));
    EXPECT_TRUE(QFileInfo(p.t.file(QStringLiteral("Dir"))).isDir());
    EXPECT_EQ(p.busy.depth, 0);
}

TEST(Folders, CreateAndRemove)
{
    Pub p;
    EXPECT_EQ(createFolder(p.ctx(), QString()), QStringLiteral("Invalid filename or directory!"));
    EXPECT_EQ(createFolder(p.ctx(), QStringLiteral("One\\Two\\Three")), QString());
    EXPECT_TRUE(QFileInfo(p.t.file(QStringLiteral("One/Two/Three"))).isDir());
    EXPECT_EQ(createFolder(p.ctx(), QStringLiteral("one\\two")), QString());  // exists: success
    p.t.write(QStringLiteral("file"), "x");
    // A file standing where a path part should be a folder makes creation fail.
    EXPECT_EQ(createFolder(p.ctx(), QStringLiteral("file\\sub")), QStringLiteral("Invalid filename or directory!"));

    // A folder that still holds a child can't be removed, and a missing folder gives the same
    // quoted-name message. Removing the empty leaf succeeds.
    EXPECT_EQ(removeFolder(p.ctx(), QStringLiteral("One\\Two")),
              QStringLiteral("\"One\\Two\"||Unable to remove this folder."));
    EXPECT_EQ(removeFolder(p.ctx(), QStringLiteral("One\\Two\\Three")), QString());
    EXPECT_FALSE(QFileInfo(p.t.file(QStringLiteral("One/Two/Three"))).exists());
    EXPECT_EQ(removeFolder(p.ctx(), QStringLiteral("Nowhere")),
              QStringLiteral("\"Nowhere\"||Unable to remove this folder."));
}

// * matches any run of characters, including none, and ? matches exactly one. *.* also matches a
// name with no dot, and case is ignored. a*bc on abcbc shows * moving past the first bc to match
// at the end. An empty pattern matches nothing.
TEST(FileList, Wildcards)
{
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"a.txt", "*.txt", true},  {"A.TXT", "*.txt", true}, {"a.txt", "*.*", true},
        {"noext", "*.*", true},    {"a.txt", "?.txt", true}, {"ab.txt", "?.txt", false},
        {"a.txt", "*.doc", false}, {"abc", "a*c", true},     {"abcbc", "a*bc", true},
        {"ab", "a*bc", false},     {"x", "", false},         {"report1.txt", "rep*1.*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesWildcard(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " " << c.pattern;
}

TEST(FileList, OptionsAndPatterns)
{
    Pub p;
    p.t.write(QStringLiteral("L/b.txt"), "");
    p.t.write(QStringLiteral("L/A.txt"), "");
    p.t.write(QStringLiteral("L/c.doc"), "");
    p.t.write(QStringLiteral("L/.hidden.txt"), "");
    QDir().mkpath(p.t.file(QStringLiteral("L/Sub.d")));
    const QString folder = p.t.path() + QStringLiteral("/L/");
    struct Case {
        const char* pattern;
        const char* options;
        const char* names;
    } cases[] = {
        {"*.txt", "", ".hidden.txt\rA.txt\rb.txt"},
        {"*.*", "", ".hidden.txt\rA.txt\rb.txt\rc.doc"},
        {"*.*", "folders", "Sub.d"},
        {"*.*", "Folders Files", ".hidden.txt\rA.txt\rb.txt\rc.doc\rSub.d"},
        {"*.txt|*.doc", "noext", ".hidden\rA\rb\rc"},
        {"*.xyz", "", ""},
    };
    for (const Case& c : cases) {
        const FileListResult r =
            listFiles(p.ctx(), folder + QString::fromLatin1(c.pattern), QString::fromLatin1(c.options));
        EXPECT_TRUE(r.ok) << c.pattern;
        EXPECT_EQ(r.error, QString()) << c.pattern;
        EXPECT_EQ(r.names, QString::fromLatin1(c.names)) << c.pattern << " " << c.options;
    }
    // Windows names go through the resolver.
    EXPECT_EQ(listFiles(p.ctx(), QStringLiteral("l\\*.doc"), QString()).names, QStringLiteral("c.doc"));
    const FileListResult missing = listFiles(p.ctx(), QStringLiteral("Nowhere\\*.*"), QString());
    // A missing folder fails with ok false, unlike a pattern that matches nothing, which is ok
    // with empty names.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, QStringLiteral("Invalid filename or directory!"));
}

TEST(ExtractFile, WritesTheMember)
{
    Pub p;
    p.embedded.add(QStringLiteral("embedded:\\\\\\data.bin"), "payload");
    QDir().mkpath(p.t.file(QStringLiteral("Out")));
    struct Case {
        const char* member;
        const char* dest;
        const char* error;
        const char* created;
    } cases[] = {
        {"embedded:\\\\\\data.bin", "copy.bin", "", "copy.bin"},
        {"embedded:\\\\\\data.bin", "out\\", "", "Out/data.bin"},
        {"", "x.bin", "File not found!", nullptr},
        {"embedded:\\\\\\none.bin", "x.bin", "File does not exist.", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(extractFile(p.ctx(), QString::fromLatin1(c.member), QString::fromLatin1(c.dest)),
                  QString::fromLatin1(c.error))
            << c.dest;
        if (c.created) {
            EXPECT_EQ(TempFolder::read(p.t.file(QString::fromLatin1(c.created))), "payload");
        }
    }
    // Failed extractions create no file.
    EXPECT_FALSE(QFile::exists(p.t.file(QStringLiteral("x.bin"))));
}

// The | and the CR LF come back as they are. The single byte \xe9 comes back as é, so the content
// is not read as UTF-8.
TEST(FileToVar, ReadsFilesAndMembersUnchanged)
{
    Pub p;
    p.t.write(QStringLiteral("t.txt"), "a|b\r\nc\xe9");
    p.embedded.add(QStringLiteral("embedded:\\\\\\m.txt"), "member\r\n");
    FileContentResult r = fileToVar(p.ctx(), QStringLiteral("t.txt"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.content, QString::fromUtf8("a|b\r\ncé"));
    // The member name is matched regardless of case.
    r = fileToVar(p.ctx(), QStringLiteral("embedded:\\\\\\M.TXT"));
    EXPECT_EQ(r.content, QStringLiteral("member\r\n"));
    r = fileToVar(p.ctx(), QStringLiteral("none.txt"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("File not found!"));
}

// Writing through a symlink replaces the target's content, keeps the link a link and keeps the
// target's 0640 mode. A missing folder gives a non-zero result, 5. Only f.txt and l.txt remain
// afterwards, so no temporary file is left.
TEST(AtomicWrite, KeepsModeAndLinks)
{
    TempFolder t;
    const QString target = t.write(QStringLiteral("f.txt"), "old");
    ::chmod(QFile::encodeName(target).constData(), 0640);
    const QString link = t.file(QStringLiteral("l.txt"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(writeFileAtomically(link, "new"), 0);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(TempFolder::read(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(writeFileAtomically(t.file(QStringLiteral("no/such/f.txt")), "x"), 5);
    EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}
