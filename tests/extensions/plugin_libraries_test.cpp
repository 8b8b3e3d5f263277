// Plug-ins against real shared libraries built with the tests: the load
// outcomes, every callback, messages, the effect, and the plug-in members of
// a publication.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include "actions/action_families.h"
#include "extensions/plugin_libraries.h"
#include "language/interpreter.h"
#include "language/script_kinds.h"
#include "startup/container_library.h"
#include "support/container_fixture.h"
#include "support/temp_folder.h"
#include "variables/publication_files.h"
#include "variables/variable_store.h"

namespace tavrin::test {
namespace {

// Paths of the shared libraries built with the tests, fixed at build time.
const QString kPlugin = QStringLiteral(TAVRIN_TEST_PLUGIN);
const QString kUnderscorePlugin = QStringLiteral(TAVRIN_UNDERSCORE_PLUGIN);
const QString kNamelessPlugin = QStringLiteral(TAVRIN_NAMELESS_PLUGIN);
const QString kNotAPlugin = QStringLiteral(TAVRIN_NOT_A_PLUGIN);
const QString kBothFormsPlugin = QStringLiteral(TAVRIN_BOTH_FORMS_PLUGIN);

// Collects exception-box messages so each load case can check whether one was shown and what it
// says.
class Host : public InterpreterHost {
public:
    QStringList exceptions;
    int testRun = 0;
    int testRunMode() const override { return testRun; }
    void showExceptionBox(const QString& message) override { exceptions.append(message); }
};

// Answers extension requests with fixed data: two page names, one subroutine label, handle 4242
// for Button1 in any case and 0 for other names, and for page Intro an image handle 99 whose
// pixels are the 8x6 page image.
class Window : public ExtensionHost {
public:
    QStringList messages;
    QImage page{8, 6, QImage::Format_ARGB32_Premultiplied};

    QStringList pageNames() const override { return {"Intro", "Second"}; }
    QStringList subroutineLabels() const override { return {"Sub1"}; }
    quint64 objectWindowHandle(const QString& name) const override
    {
        return name.compare(QLatin1String("Button1"), Qt::CaseInsensitive) == 0 ? 4242 : 0;
    }
    void showExtensionMessage(const QString& text) override { messages.append(text); }
    quint64 renderPageImage(const QString& name) override { return name == QLatin1String("Intro") ? 99 : 0; }
    PixelBuffer pixelBuffer(quint64 handle) override
    {
        // Only handle 99 has pixels; any other handle gives an empty buffer.
        if (handle != 99)
            return {};
        return {page.bits(), page.width(), page.height(), int(page.bytesPerLine())};
    }
};

// The whole file, or an empty array when it cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PluginTest : public ::testing::Test {
protected:
    // Plug-in actions join the interpreter's registry next to the built-in handlers, and the
    // window answers the extension requests.
    PluginTest() : interpreter(store), plugins(interpreter)
    {
        registerBuiltinActionHandlers(interpreter.registry());
        interpreter.setHost(&host);
        interpreter.services().extensions = window;
        store.setShowErrors(false);
    }
    // A publication whose library holds `members`; its files are the
    // engine's publication files.
    void openPublication(FixtureContainer fixture)
    {
        // The fixture is written out as pub.exe and opened as the container library; a non-zero
        // result fails the test with the open error.
        const QString path = fixture.writeTo(folder.file("pub.exe"));
        ASSERT_EQ(library.open(path), 0) << library.lastOpenError().toStdString();
        // store and interpreter get raw pointers to files and library, which the fixture keeps
        // alive.
        files = std::make_unique<ContainerFiles>(library);
        store.setPublicationFiles(files.get());
        interpreter.services().files = files.get();
        interpreter.services().library = &library;
    }
    void run(const QString& script, quint8 flags = 0)
    {
        // Scripts run as publication startup scripts; flags can restrict them.
        interpreter.runScript(script, flags, event_kind::Startup, object_type::Publication, QString());
    }
    QString var(const char* name) { return store.lookupVariable(QString::fromUtf8(name)); }

    TempFolder folder;
    VariableStore store;
    Interpreter interpreter;
    Host host;
    Window window;
    ContainerLibrary library;
    std::unique_ptr<ContainerFiles> files;
    PluginLibraries plugins;
};

TEST_F(PluginTest, LoadOutcomes)
{
    // The first file holds 24 bytes that the load reports as a Windows library, the second is
    // plain text, and the third is a byte copy of the test plug-in under another file name.
    const QString mz = folder.file("windows.dll");
    {
        QFile f(mz);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MZ\x90\0\3\0\0\0 a Windows library", 24);
    }
    const QString text = folder.file("text.so");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library at all");
    }
    const QString copy = folder.file("copy-of-plugin.so");
    ASSERT_TRUE(QFile::copy(kPlugin, copy));
    // The cases run in order on one PluginLibraries, so later outcomes depend on earlier ones.
    // Loading kPlugin again gives AlreadyLoaded, and its copy gives NameConflict because the
    // plug-in's name is taken. Only the two unloadable files show an exception box, and the text
    // file's message names the file.
    const struct {
        QString path;
        int code;
        const char* exception;  // what the exception box shows, when anything
    } cases[] = {
        {folder.file("missing.so"), plugin_load::NoSuchFile, ""},
        {mz, plugin_load::CannotLoad, "is a plug-in library for Windows"},
        {text, plugin_load::CannotLoad, "text.so"},
        {kNotAPlugin, plugin_load::NotAPlugin, ""},
        {kNamelessPlugin, plugin_load::NotAPlugin, ""},
        {kPlugin, plugin_load::Loaded, ""},
        {kPlugin, plugin_load::AlreadyLoaded, ""},
        {copy, plugin_load::NameConflict, ""},
        {kUnderscorePlugin, plugin_load::Loaded, ""},
        {kBothFormsPlugin, plugin_load::Loaded, ""},
    };
    for (const auto& c : cases) {
        host.exceptions.clear();
        EXPECT_EQ(plugins.loadPlugin(0, c.path), c.code) << c.path.toStdString();
        if (*c.exception) {
            ASSERT_EQ(host.exceptions.size(), 1) << c.path.toStdString();
            EXPECT_TRUE(host.exceptions[0].contains(QString::fromUtf8(c.exception)))
                << host.exceptions[0].toStdString();
        } else {
            EXPECT_TRUE(host.exceptions.isEmpty()) << c.path.toStdString();
        }
    }
    // Three loads succeeded: the test plug-in, the underscore plug-in and the both-forms plug-in.
    EXPECT_EQ(plugins.loadedCount(), 3);
    EXPECT_TRUE(interpreter.registry().findGroupByName(QStringLiteral("TestPlugIn")));
    EXPECT_TRUE(interpreter.registry().findGroupByName(QStringLiteral("UnderscorePlugIn")));
    // A library with both forms is taken in the plain form.
    EXPECT_TRUE(interpreter.registry().findGroupByName(QStringLiteral("BothFormsPlugIn")));
    EXPECT_FALSE(interpreter.registry().findGroupByName(QStringLiteral("UnderscoreFormUsed")));
    // The message's two parts are joined by "|".
    EXPECT_EQ(pluginLoadMessage(plugin_load::NameConflict),
              "This Plug-In's name conflicts with a previously installed Plug-In.|Please contact the Plug-In vendor.");
}

TEST_F(PluginTest, ActionsAreInTheOneTableWithTheirKinds)
{
    ASSERT_EQ(plugins.loadPlugin(0, kPlugin), plugin_load::Loaded);
    const Action* echo = interpreter.registry().findAction(QStringLiteral("tpecho"));
    ASSERT_TRUE(echo);
    EXPECT_FALSE(echo->isBuiltin());
    // TpEcho takes exactly three parameters; kind(1), the second, is a number, which is why "2+3"
    // reaches the plug-in as 5, and kind(2) names the result variable.
    EXPECT_EQ(echo->minimum, 3);
    EXPECT_EQ(echo->maximum, 3);
    EXPECT_EQ(echo->kind(1), ParameterKind::Number);
    EXPECT_EQ(echo->kind(2), ParameterKind::Variable);
    // Identifier 0 is ignored.
    EXPECT_FALSE(interpreter.registry().findAction(QStringLiteral("TpIgnored")));

    store.assignVariable(QStringLiteral("x"), QStringLiteral("X"));
    // The first parameter has [x] replaced by X, the second is evaluated to 5, and the plug-in
    // writes its answer into Out.
    run(R"(TpEcho "a [x]" "2+3" "[Out]")");
    // Parameters prepared by kind; entries beyond the count are null; the
    // no-op callback gives back its first argument.
    EXPECT_EQ(var("Out"), "a X|5|nulls=7|noop=7");
    EXPECT_EQ(var("LastError"), QString());

    run(R"(TpEcho "a" "1")");
    // With too few parameters the plug-in is not called, and LastError names the action and the
    // required count, separated by two CRs.
    EXPECT_EQ(var("LastError"), "TpEcho\r\rThis action requires 3 parameter(s).");
    // Scripts from web pages with enhanced security may not run plug-in actions.
    store.assignVariable(QStringLiteral("Out"), QString());
    // Out stays empty because the action does not run, and LastError is set.
    run(R"(TpEcho "web" "1" "[Out]")", run_flag::WebRestricted);
    EXPECT_EQ(var("Out"), QString());
    EXPECT_FALSE(var("LastError").isEmpty());
}

TEST_F(PluginTest, VariablesScriptsAndInterfaceRequests)
{
    ASSERT_EQ(plugins.loadPlugin(0, kPlugin), plugin_load::Loaded);
    store.assignVariable(QStringLiteral("Existing"), QStringLiteral("value"));
    // TpGetVar reads the variable twice and wraps each reading in angle brackets; an undefined one
    // reads as empty.
    run(R"(TpGetVar "Existing" "[Got1]")");
    run(R"(TpGetVar "Undefined" "[Got2]")");
    EXPECT_EQ(var("Got1"), "<value>/<value>");
    EXPECT_EQ(var("Got2"), "<>/<>");  // an empty text, never a null pointer

    // The [#34] escapes stand for quotes in the script TpRun hands back, and Ran becoming 21 shows
    // that the inner Math line ran.
    run(R"(TpRun "Math [#34]20+1[#34] [#34]0[#34] [#34]Ran[#34]")");
    EXPECT_EQ(var("Ran"), "21");

    // Each answer is written as "number:text", with 0:NULL when there is no result. 3 lists the
    // pages with CRLF after each, 5 the subroutines, 6 a version text, and 7 an object's handle. 9
    // shows a message, 11 renders a page into an 8x6 bitmap, and an unknown code gives 0:NULL.
    const struct {
        const char* code;
        const char* argument;
        const char* answer;
    } requests[] = {
        {"3", "", "1:Intro\r\nSecond\r\n"},
        {"5", "", "1:Sub1\r\n"},
        {"6", "", "1:560.0"},
        {"7", "button1", "1:4242"},
        {"7", "Nothing", "1:0"},
        {"9", "Look!", "0:NULL"},
        {"11", "Intro", "1:bitmap 8x6"},
        {"11", "Nowhere", "0:NULL"},
        {"42", "x", "0:NULL"},
    };
    for (const auto& r : requests) {
        run(QStringLiteral("TpAsk \"%1\" \"%2\" \"[Answer]\"").arg(QString::fromUtf8(r.code), QString::fromUtf8(r.argument)));
        EXPECT_EQ(var("Answer"), QString::fromUtf8(r.answer)) << r.code << " " << r.argument;
    }
    // Only request 9 reached showExtensionMessage.
    EXPECT_EQ(window.messages, QStringList({"Look!"}));
}

TEST_F(PluginTest, StreamsAndFileParametersReachPublicationFiles)
{
    FixtureContainer fixture;
    fixture.add("C:\\Pub\\data.txt", "stream content").add("C:\\Pub\\note.txt", "extracted note", true);
    openPublication(fixture);
    ASSERT_EQ(plugins.loadPlugin(0, kPlugin), plugin_load::Loaded);
    run(R"(TpStream "data.txt" "[S1]")");
    // The stream gives back data.txt's content, and size=14 is the length of "stream content".
    EXPECT_EQ(var("S1"), "stream content|size=14|seek=1|tre|bad=-1");
    run(R"(TpStream "absent.txt" "[S2]")");
    // A missing file opens no stream, and the plug-in reports "none|cleared".
    EXPECT_EQ(var("S2"), "none|cleared");
    // A publication-file parameter naming an embedded file arrives as the
    // path of its extracted copy.
    run(R"(TpFile "note.txt" "[Content]")");
    EXPECT_EQ(var("Content"), "extracted note");
    EXPECT_TRUE(QFileInfo(var("TpFilePath")).isAbsolute()) << var("TpFilePath").toStdString();
    EXPECT_EQ(readFile(var("TpFilePath")), "extracted note");
}

TEST_F(PluginTest, MessagesGoToEveryPlugInInLoadOrder)
{
    ASSERT_EQ(plugins.loadPlugin(0, kPlugin), plugin_load::Loaded);
    ASSERT_EQ(plugins.loadPlugin(0, kUnderscorePlugin), plugin_load::Loaded);
    // Each plug-in records what it receives, so SettingsApplied, PageChange with 2 and Started
    // come back as 9:0, 6:2 and 1:0 in sending order.
    plugins.broadcastMessage(plugin_message::SettingsApplied, 0);
    plugins.broadcastMessage(plugin_message::PageChange, 2);
    plugins.broadcastMessage(plugin_message::Started, 0);
    run(R"(TpMessages "[M]")");
    EXPECT_EQ(var("M"), "9:0,6:2,1:0");
}

TEST_F(PluginTest, AnEffectIsPacedAndDrawnFrameByFrame)
{
    ASSERT_EQ(plugins.loadPlugin(0, kPlugin), plugin_load::Loaded);
    // pace matches the effect name in any case: for 3, testwipe gives 4 frames with 30 ms pauses,
    // while an unknown effect gives 0 frames.
    EXPECT_EQ(plugins.pace(QStringLiteral("testwipe"), 3).frames, 4);
    EXPECT_EQ(plugins.pace(QStringLiteral("testwipe"), 3).pauseMs, 30);
    EXPECT_EQ(plugins.pace(QStringLiteral("No Such Effect"), 3).frames, 0);

    QImage oldImage(10, 4, QImage::Format_RGB32), newImage(10, 4, QImage::Format_RGB32);
    oldImage.fill(QColor(Qt::red));
    newImage.fill(QColor(Qt::blue));
    QImage frame = oldImage.copy();
    // The rectangle at (2,3) of size 10x4 is handed to the plug-in; the log shows it as 2,3,12,7,
    // since 2+10=12 and 3+4=7.
    const EffectPictures pictures{oldImage, newImage, QRect(2, 3, 10, 4), QStringLiteral("3"), 1};
    // At 0.5 the wipe has replaced the left half, so in row 2 pixels 0 to 4 are blue and 5 to 9
    // still red; at 1.0 the frame equals the new image.
    ASSERT_TRUE(plugins.renderFrame(QStringLiteral("TestWipe"), pictures, 0.5, frame));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(frame.pixel(x, 2), x < 5 ? QColor(Qt::blue).rgb() : QColor(Qt::red).rgb()) << x;
    ASSERT_TRUE(plugins.renderFrame(QStringLiteral("TestWipe"), pictures, 1.0, frame));
    EXPECT_EQ(frame, newImage);
    run(R"(TpEffectLog "[Log]")");
    // Each frame is logged with the progress times 1000 after "@", so 0.5 and 1.0 give 500 and
    // 1000, then the rectangle and the other picture values.
    EXPECT_EQ(var("Log"), "1@500:2,3,12,7:s3:3:d1;1@1000:2,3,12,7:s3:3:d1");

    // A frame of another size or format is refused, never handed over.
    QImage small(4, 4, QImage::Format_RGB32);
    // The small frame differs in size from the pictures, and an unknown effect name fails as well.
    EXPECT_FALSE(plugins.renderFrame(QStringLiteral("TestWipe"), pictures, 0.5, small));
    EXPECT_FALSE(plugins.renderFrame(QStringLiteral("Unknown"), pictures, 0.5, frame));
}

TEST_F(PluginTest, PlugInMembersAreExtractedAndStarted)
{
    FixtureContainer fixture;
    // Three plug-in members: the test plug-in, a file that is not a Linux library, and the
    // nameless library.
    fixture.add("C:\\Authoring\\Plugins\\testplugin.so", readFile(kPlugin), true, 10)
        .add("C:\\Authoring\\Plugins\\broken.so", "MZ no Linux library", false, 16)
        .add("C:\\Authoring\\Plugins\\nameless.so", readFile(kNamelessPlugin), false, 10);
    openPublication(fixture);
    // Only the test plug-in loads. The other two each produce a message in member order, and the
    // Windows-looking one also shows an exception box.
    plugins.startMemberPlugIns(library, 0);
    EXPECT_EQ(plugins.loadedCount(), 1);
    const ActionGroup* group = interpreter.registry().findGroupByName(QStringLiteral("TestPlugIn"));
    ASSERT_TRUE(group);
    // Extracted into the private folder under a unique name; the member now
    // carries that path.
    EXPECT_TRUE(QFileInfo(group->fileName).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(group->fileName));
    EXPECT_TRUE(library.findMember(group->fileName));
    ASSERT_EQ(window.messages.size(), 2) << window.messages.join(u'\n').toStdString();
    EXPECT_TRUE(window.messages[0].endsWith("\rUnable to load this Plug-In!")) << window.messages[0].toStdString();
    EXPECT_TRUE(window.messages[1].endsWith("\rThis is not a Tavrin Plug-In!")) << window.messages[1].toStdString();
    ASSERT_EQ(host.exceptions.size(), 1);
    EXPECT_TRUE(host.exceptions[0].contains("for Windows"));
}

}  // namespace
}  // namespace tavrin::test
