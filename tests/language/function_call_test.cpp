// Function files and Call: the header, parameters by kind, the one-function
// cache, local scopes, and functions in JavaScript.
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>

#include "actions/function_arguments.h"
#include "language/function_loader.h"
#include "scripting/js_script_host.h"
#include "script_fixture.h"
#include "support/temp_folder.h"
#include "variables/publication_files.h"

namespace tavrin::test {
namespace {

// The publication's library: members by name, and how often each was read.
class MemberFiles : public PublicationFiles {
public:
    // Member text keyed by the exact name, since resolveMemberName passes names through unchanged.
    QHash<QString, QString> members;
    // mutable, so that the const loadMember can count successful reads.
    mutable QHash<QString, int> reads;

    QString resolveMemberName(const QString& name) const override { return name; }
    // Unknown names return nullopt without counting a read. Text is returned as Latin-1 bytes, so
    // members should be written in Latin-1.
    std::optional<QByteArray> loadMember(const QString& name) const override
    {
        auto it = members.constFind(name);
        if (it == members.constEnd())
            return std::nullopt;
        ++reads[name];
        return it->toLatin1();
    }
};

// The script engine needs the application object the runtime always has.
void ensureApplication()
{
    // These are statics because QCoreApplication requires argc and argv to stay valid for its
    // whole lifetime.
    static int argc = 1;
    static char name[] = "language_tests";
    static char* argv[] = {name, nullptr};
    // The function-local static is built on the first call that finds no application and lasts
    // until the program exits.
    if (!QCoreApplication::instance())
        static QCoreApplication application(argc, argv);
}

// The same MemberFiles serves both the variable store and the interpreter's services, and a
// JsScriptHost supplies the script languages. The member objects are built before the constructor
// body wires them in.
class FunctionCallTest : public ScriptTest {
protected:
    FunctionCallTest()
    {
        ensureApplication();
        store.setPublicationFiles(&files);
        interpreter.services().files = &files;
        interpreter.services().scriptLanguages = js;
    }
    // The lines are joined by the fixture's lines() and stored as the member named name.
    void function(const char* name, std::initializer_list<const char*> text)
    {
        files.members.insert(QString::fromUtf8(name), lines(text));
    }

    MemberFiles files;
    JsScriptHost js;
};

TEST(FunctionFile, HeaderDeclaresLanguageAndParameters)
{
    // The first-line marker matches regardless of case. Keys and values are trimmed, and Param
    // takes "name|kind". Number, mixed, FileName, Variable and DataFile map to their kinds, while
    // a missing or unknown kind such as Colour becomes Text. Lines without '=' are skipped, "End"
    // closes the header, and the remaining lines form the body joined by CRLF.
    const FunctionDefinition f = parseFunctionFile(lines({
        "{tavrin function}",
        "Version=2",
        " Language = JScript ",
        "Param=[A]|Number",
        "Param=[B]|mixed",
        "Param=[C]|FileName",
        "Param=[D]|Variable",
        "Param=[E]|DataFile",
        "Param=[F]",
        "Param=[G]|Colour",
        "a line without an equals sign",
        "End",
        "first body line",
        "second body line",
    }));
    EXPECT_EQ(f.language, "JScript");
    // ASSERT stops the test before parameters is indexed when the count is wrong.
    ASSERT_EQ(f.parameterCount, 7);
    const struct {
        const char* name;
        ParameterKind kind;
    } expected[] = {
        {"[A]", ParameterKind::Number},   {"[B]", ParameterKind::Value},   {"[C]", ParameterKind::PublicationFile},
        {"[D]", ParameterKind::Variable}, {"[E]", ParameterKind::DataFile}, {"[F]", ParameterKind::Text},
        {"[G]", ParameterKind::Text},
    };
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.parameters[size_t(i)].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(f.parameters[size_t(i)].kind, expected[i].kind) << i;
    }
    EXPECT_EQ(f.body, "first body line\r\nsecond body line");
}

TEST(FunctionFile, WithoutTheFirstLineTheWholeFileIsTheBody)
{
    // Without the marker, the language defaults to "Tavrin", there are no parameters, and the body
    // keeps every line, including "End".
    const QString text = lines({"SetVar \"[x]\" \"1\"", "End"});
    const FunctionDefinition f = parseFunctionFile(text);
    EXPECT_EQ(f.language, "Tavrin");
    EXPECT_EQ(f.parameterCount, 0);
    EXPECT_EQ(f.body, text);
}

// Only the first nine Param lines are kept, so [P10] is dropped. A line whose value is "end"
// closes the header whatever its key, here "Marker".
TEST(FunctionFile, AtMostNineParametersAndAnEndByValue)
{
    QStringList text{QStringLiteral("{Tavrin Function}")};
    for (int i = 1; i <= 10; ++i)
        text.append(QStringLiteral("Param=[P%1]").arg(i));
    text.append(QStringLiteral("Marker = end"));
    text.append(QStringLiteral("body"));
    const FunctionDefinition f = parseFunctionFile(text.join(QStringLiteral("\r\n")));
    EXPECT_EQ(f.parameterCount, 9);
    EXPECT_EQ(f.parameters[8].name, "[P9]");
    EXPECT_EQ(f.body, "body");
    // A header that never ends leaves no body.
    EXPECT_EQ(parseFunctionFile(QStringLiteral("{Tavrin Function}\r\nLanguage=JScript\r\nx")).body, QString());
}

// The loader keeps one function. One reads the file, ONE reuses it, Two replaces it, and the
// failed "missing" drops it, so Two is read again: 4 reads in all.
TEST(FunctionFile, TheLoaderKeepsOneFunction)
{
    int reads = 0;
    auto reader = [&](const QString& name) -> std::optional<QString> {
        ++reads;
        if (name == QLatin1String("missing"))
            return std::nullopt;
        return QStringLiteral("body of ") + name;
    };
    TFunctionLoader loader;
    EXPECT_TRUE(loader.loadFunction(QStringLiteral("One"), reader));
    EXPECT_TRUE(loader.loadFunction(QStringLiteral("ONE"), reader));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(loader.loadFunction(QStringLiteral("Two"), reader));
    EXPECT_EQ(loader.function().body, "body of Two");
    EXPECT_FALSE(loader.loadFunction(QStringLiteral("missing"), reader));
    EXPECT_TRUE(loader.loadFunction(QStringLiteral("Two"), reader));
    EXPECT_EQ(reads, 4);
}

TEST(ScriptArguments, AreBoundAsValuesNeverAsCode)
{
    const struct {
        const char* body;
        const char* value;
        bool number;
        const char* expected;
    } cases[] = {
        {"x = [A];", "abc", false, R"js(x = "abc";)js"},
        {"x = \"[A]\";", "abc", false, R"js(x = "abc";)js"},
        {"x = '[A]';", "it's", false, R"js(x = 'it\u0027s';)js"},
        {"x = [A];", "\"); evil(); (\"", false, R"js(x = "\u0022); evil(); (\u0022";)js"},
        {"x = \"[A]\";", "a\\\" + evil() + \"", false, R"js(x = "a\\\u0022 + evil() + \u0022";)js"},
        {"x = [A] * 2;", "5", true, "x = 5 * 2;"},
        {"x = [A] * 2;", "5; evil()", true, R"js(x = "5; evil()" * 2;)js"},
        {"x = [A] + \"[A]\";", "line1\r\nline2", false, R"js(x = "line1\r\nline2" + "line1\r\nline2";)js"},
        {"x = `[A]`;", "${evil()}", false, R"js(x = `\u0024{evil()}`;)js"},
        {"// [A]\nx = [A];", "v", false, "// [A]\nx = \"v\";"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bindScriptArgument(QString::fromUtf8(c.body), QStringLiteral("[A]"), QString::fromUtf8(c.value),
                                     c.number),
                  QString::fromUtf8(c.expected))
            << c.body << " with " << c.value;
}

TEST_F(FunctionCallTest, APlainFileRunsAsAScriptAndIgnoresExtraArguments)
{
    // A file without a header runs as plain script and ignores arguments. Return ends only the
    // function, so the caller still reaches [After].
    function("Plain", {"SetVar \"[Ran]\" \"yes\"", "Return", "SetVar \"[Ran]\" \"after return\""});
    run(lines({"Call \"Plain\" \"extra\" \"more\"", "SetVar \"[After]\" \"1\""}));
    EXPECT_EQ(var("Ran"), "yes");
    EXPECT_EQ(var("After"), "1");
    EXPECT_EQ(lastError(), QString());
}

TEST_F(FunctionCallTest, CountsAndMissingFunctionsAreScriptErrors)
{
    // Too few or too many arguments, or an unknown name, set "Call\r\r" plus the message and stop
    // the caller. A missing function's name is quoted before a CR.
    function("Two", {"{Tavrin Function}", "Param=[A]", "Param=[B]", "End", "SetVar \"[Ran]\" \"yes\""});
    const struct {
        const char* line;
        const char* error;  // empty: no error
    } cases[] = {
        {R"(Call "Two" "1")", "This action requires 2 parameter(s)."},
        {R"(Call "Two" "1" "2" "3")", "This action requires 2 parameter(s)."},
        {R"(Call "Missing")", "\"Missing\"\rA function with this name does not exist."},
        {R"(Call "Two" "1" "2")", ""},
    };
    for (const auto& c : cases) {
        set(QStringLiteral("Ran"), QString());
        set(QStringLiteral("LastError"), QString());
        run(lines({c.line, "SetVar \"[Next]\" \"ran\""}));
        const QString error = QString::fromUtf8(c.error);
        if (error.isEmpty()) {
            EXPECT_EQ(lastError(), QString()) << c.line;
            EXPECT_EQ(var("Ran"), "yes");
        } else {
            EXPECT_EQ(lastError(), QStringLiteral("Call\r\r") + error) << c.line;
            EXPECT_EQ(var("Ran"), QString()) << c.line;
            // The calling script stops at the error.
            EXPECT_EQ(var("Next"), QString()) << c.line;
        }
        set(QStringLiteral("Next"), QString());
    }
}

TEST_F(FunctionCallTest, ArgumentsArePreparedByKindAsLocals)
{
    // A Number argument is evaluated ("2+3" gives 5) and a Text argument has its variables
    // expanded. An empty argument makes an empty local that hides the global [C]. After the call
    // the locals are gone, the globals are unchanged and [B] was never created.
    function("Kinds", {"{Tavrin Function}", "Param=[A]|Number", "Param=[B]|Text", "Param=[C]", "End",
                       "SetVar \"[SeenA]\" \"[A]\"", "SetVar \"[SeenB]\" \"[B]\"", "SetVar \"[SeenC]\" \"[C]\""});
    set(QStringLiteral("A"), QStringLiteral("global A"));
    set(QStringLiteral("C"), QStringLiteral("global C"));
    set(QStringLiteral("Who"), QStringLiteral("world"));
    run(R"(Call "Kinds" "2+3" "hello [Who]" "")");
    EXPECT_EQ(var("SeenA"), "5");
    EXPECT_EQ(var("SeenB"), "hello world");
    // An empty argument is an empty local, not the global of that name.
    EXPECT_EQ(var("SeenC"), QString());
    // The locals are gone, the globals untouched.
    EXPECT_EQ(var("A"), "global A");
    EXPECT_EQ(var("C"), "global C");
    EXPECT_EQ(var("B"), QString());
}

TEST_F(FunctionCallTest, AVariableParameterReachesTheCallersVariableByName)
{
    // A Variable parameter accepts the caller's variable as "[MyTotal]" or as the bare "MyTotal".
    // MyTotal goes 10, 15, 16 and Other goes 1, 3, which shows that the cached body is bound
    // afresh on each call.
    function("Sum", {"{Tavrin Function}", "Param=[Total]|Variable", "Param=[Add]|Number", "End",
                     "Math \"[Total]+[Add]\" \"0\" \"[Total]\""});
    set(QStringLiteral("MyTotal"), QStringLiteral("10"));
    set(QStringLiteral("Other"), QStringLiteral("1"));
    run(lines({R"(Call "Sum" "[MyTotal]" "5")", R"(Call "Sum" "[Other]" "2")", R"(Call "Sum" "MyTotal" "1")"}));
    // The body is bound on a copy: the second call writes its own variable.
    EXPECT_EQ(var("MyTotal"), "16");
    EXPECT_EQ(var("Other"), "3");
    EXPECT_EQ(lastError(), QString());
}

TEST_F(FunctionCallTest, ACallersLocalIsNotReachableFromTheFunction)
{
    function("Set", {"{Tavrin Function}", "Param=[Out]|Variable", "End", "SetVar \"[Out]\" \"from function\""});
    // DefineVar makes [Mine] local to the caller, so the function's write reaches only the global
    // of that name. The caller still reads "local value", and after the script ends the global
    // reads "from function".
    run(lines({R"(DefineVar "[Mine]" "Undefined" "" "Local" "local value")",
               R"(Call "Set" "[Mine]")", R"(SetVar "[SeenLocal]" "[Mine]")"}));
    EXPECT_EQ(var("SeenLocal"), "local value");
    EXPECT_EQ(var("Mine"), "from function");
}

TEST_F(FunctionCallTest, TwoCallsOfTheSameFunctionReadItsFileOnce)
{
    function("Once", {"Math \"[n]+1\" \"0\" \"[n]\""});
    function("Other", {"SetVar \"[o]\" \"1\""});
    // "once" reuses the cached "Once", "Other" replaces it, and the last call reads "Once" again:
    // 2 reads, while [n] counts all three runs. raiseGeneration forgets the cache and forces a
    // third read.
    run(lines({R"(Call "Once")", R"(Call "once")", R"(Call "Other")", R"(Call "Once")"}));
    EXPECT_EQ(var("n"), "3");
    EXPECT_EQ(files.reads.value(QStringLiteral("Once")), 2);
    // A new generation (a new main window) forgets the loaded function.
    interpreter.raiseGeneration();
    run(R"(Call "Once")");
    EXPECT_EQ(files.reads.value(QStringLiteral("Once")), 3);
}

TEST_F(FunctionCallTest, TheFunctionRunsWithEventKind60AndAFileFromDisk)
{
    TempFolder folder;
    {
        // The inner scope closes the file, so its contents are on disk before Call reads it by
        // full path.
        QFile file(folder.file("Disk Function.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{Tavrin Function}\r\nParam=[x]\r\nEnd\r\nSetVar \"[FromDisk]\" \"[x]\"\r\n");
    }
    run(QStringLiteral("Call \"%1\" \"ok\"").arg(folder.file("Disk Function.txt")));
    EXPECT_EQ(var("FromDisk"), "ok");
    EXPECT_EQ(lastError(), QString());
}

TEST_F(FunctionCallTest, ATestRunFindsFunctionFilesInItsFunctionsFolder)
{
    // In a test run, with testRun at 2, the functions folder is searched, and the lowercase
    // "calc.tvf" finds "Calc.TVF".
    struct FolderHost : RecordingHost {
        QString folder;
        QString functionsFolder() const override { return folder; }
    } testRun;
    TempFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Functions"));
    {
        QFile file(folder.file("Functions/Calc.TVF"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("SetVar \"[FromFolder]\" \"yes\"\r\n");
    }
    testRun.testRun = 2;
    testRun.folder = folder.file("Functions");
    interpreter.setHost(&testRun);
    run(R"(Call "calc.tvf")");
    EXPECT_EQ(var("FromFolder"), "yes");
    EXPECT_EQ(lastError(), QString());
    // Outside a test run the folder is not looked at.
    testRun.testRun = 0;
    set(QStringLiteral("FromFolder"), QString());
    // Calling "Other.tvf" first empties the one-function cache, so the next "calc.tvf" cannot
    // reuse the copy loaded during the test run.
    run(R"(Call "Other.tvf")");
    run(R"(Call "calc.tvf")");
    EXPECT_EQ(var("FromFolder"), QString());
    EXPECT_TRUE(lastError().contains("A function with this name does not exist.")) << lastError().toStdString();
    // Restores the fixture's host before the local testRun host is destroyed.
    interpreter.setHost(&host);
}

TEST_F(FunctionCallTest, JavaScriptReadsAndWritesVariablesAndRunsActions)
{
    // [Name] sits inside double quotes, so the value's quotes are escaped. [N] is a Number, so
    // "2+1" is inlined as 3 and doubled to 6. tvSetVar takes names with or without brackets, and
    // also works through Publication. tvExecAction runs an action line.
    function("Js", {"{Tavrin Function}", "Language=JScript", "Param=[Name]", "Param=[N]|Number", "End",
                    "var greeting = 'Hello, ' + \"[Name]\";",
                    "Publication.tvSetVar('Greeting', greeting);",
                    "tvSetVar('[Twice]', String([N] * 2));",
                    "tvSetVar('Read', tvGetVar('[Existing]') + '!');",
                    "tvExecAction('SetVar \"[Ran]\" \"yes\"');"});
    set(QStringLiteral("Existing"), QStringLiteral("there"));
    set(QStringLiteral("Who"), QStringLiteral("Ann \"O'Brien\""));
    run(R"(Call "Js" "[Who]" "2+1")");
    EXPECT_EQ(var("Greeting"), "Hello, Ann \"O'Brien\"");
    EXPECT_EQ(var("Twice"), "6");
    EXPECT_EQ(var("Read"), "there!");
    EXPECT_EQ(var("Ran"), "yes");
    EXPECT_EQ(lastError(), QString());
}

TEST_F(FunctionCallTest, ValuesCannotInjectCodeIntoAScriptFunction)
{
    function("Echo", {"{Tavrin Function}", "Language=JavaScript", "Param=[V]", "End", "tvSetVar('Echo', [V]);"});
    // The value carries both quote styles, which would break out of either kind of literal if it
    // were pasted as code.
    const QString attack = QStringLiteral("x'); tvSetVar('Hacked', '1'); ('\"); tvSetVar(\"Hacked\", \"1\"); (\"");
    set(QStringLiteral("Attack"), attack);
    run(R"(Call "Echo" "[Attack]")");
    EXPECT_EQ(var("Echo"), attack);
    EXPECT_EQ(var("Hacked"), QString());
}

TEST_F(FunctionCallTest, ScriptErrorsAndUnknownLanguagesSayWhat)
{
    function("Broken", {"{Tavrin Function}", "Language=JScript", "End", "this is not javascript"});
    function("Basic", {"{Tavrin Function}", "Language=VBScript", "End", "MsgBox \"hi\""});
    run(lines({R"(Call "Broken")", R"(SetVar "[BrokenError]" "[LastError]")", R"(Call "Basic")",
               R"(SetVar "[After]" "yes")"}));
    EXPECT_TRUE(var("BrokenError").startsWith("Broken, line 1: SyntaxError")) << var("BrokenError").toStdString();
    EXPECT_TRUE(lastError().contains("\"VBScript\" is not available")) << lastError().toStdString();
    EXPECT_EQ(var("After"), "yes");
    // Without a script engine every script language is unavailable.
    interpreter.services().scriptLanguages.reset();
    run(R"(Call "Broken")");
    EXPECT_TRUE(lastError().contains("\"JScript\" is not available"));
}

}  // namespace
}  // namespace tavrin::test
