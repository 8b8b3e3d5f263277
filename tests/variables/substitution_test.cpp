/*
 * Tests substituteVariables and the routines built on it. These cover bracketed references
 * replaced by variable values, character codes, nesting and length limits, parameter preparation
 * by kind, and the compiled SubstitutionTemplate. The fixture holds a VariableStore with '.' as
 * its decimal symbol and a FakePublicationFiles attached, so file parameters resolve through the
 * fake's members and test-run map. set assigns by name, and sub substitutes in Value mode unless
 * told otherwise. The last test requires the compiled template and the shaped preparation to
 * reproduce the plain scan's output.
 */
#include "variables/substitution.h"
#include "variable_fakes.h"

#include <gtest/gtest.h>
#include "qstring_print.h"

using namespace tavrin;
using namespace tavrin::test;

namespace {

class SubstitutionTest : public ::testing::Test {
protected:
    SubstitutionTest()
    {
        // The cases assume '.' as the decimal symbol; FlatPiecesAgreeWithScan changes it on
        // purpose in its loop.
        store.system().setLocaleDecimalSymbol(u'.');
        // Attached so PublicationFile, PluginFile and DataFile parameters and substituteFileName
        // go through the fake's tables.
        store.setPublicationFiles(&files);
    }
    void set(const char* name, const char* value)
    {
        store.assignVariable(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QString sub(const char* text, SubstitutionMode mode = SubstitutionMode::Value)
    {
        return substituteVariables(store, QString::fromLatin1(text), mode);
    }

    VariableStore store;
    FakePublicationFiles files;
};

}  // namespace

TEST_F(SubstitutionTest, Modes)
{
    set("Name", "Ann");
    set("i", "k");
    set("k", "2");
    set("Arr2", "two");
    set("Other", "[Name]");
    struct Case {
        const char* text;
        SubstitutionMode mode;
        const char* result;
    } cases[] = {
        {"Hello [Name]!", SubstitutionMode::Value, "Hello Ann!"},
        {"Hello [Nobody]!", SubstitutionMode::Value, "Hello !"},
        {"Hello [Nobody]!", SubstitutionMode::Number, "Hello 0!"},
        {"[Arr[[i]]]", SubstitutionMode::Value, "two"},
        {"[Arr[1]]", SubstitutionMode::Value, ""},    // reads Arr (no variable 1)
        {"[Arr[1]]", SubstitutionMode::Number, "0"},  // reads Arr0
        {"[Arr[k]]", SubstitutionMode::Name, "Arr2"},
        {"[Arr[1]]", SubstitutionMode::Name, "Arr"},
        {"[A][B]", SubstitutionMode::Name, "AB"},
        {"50% [off", SubstitutionMode::Value, "50% "},
        {"a]b[c]", SubstitutionMode::Value, "a"},
        {"[]x]", SubstitutionMode::Value, ""},
        {"[#65][#66]", SubstitutionMode::Value, "AB"},
        {"[Other]", SubstitutionMode::Value, "[Name]"},  // values are not scanned again
        {"[[Nobody]Name]", SubstitutionMode::Value, "Ann"},
        {"[[Nobody]]", SubstitutionMode::Value, ""},  // "]" after an empty name is skipped
        {"no refs", SubstitutionMode::Value, "no refs"},
        {"[Name", SubstitutionMode::Value, ""},
        {"x[Name]y[Name]z", SubstitutionMode::Value, "xAnnyAnnz"},
    };
    // Per the cases, an unknown variable gives empty text in Value mode and 0 in Number mode, and
    // Name mode returns the resolved name instead of a value. Inner references resolve first: in
    // "[Arr[[i]]]", [i] gives k, [k] gives 2, and Arr2 gives two. An unclosed '[' or a stray ']'
    // ends the output there.
    for (const auto& c : cases)
        EXPECT_EQ(sub(c.text, c.mode), QString::fromLatin1(c.result)) << c.text;
    set("x", "X");
    // Once the empty name's ']' is skipped, the scan reads "x" as a name up to the next ']', so
    // defining x changes the result from empty to X.
    EXPECT_EQ(sub("[]x]"), "X");
}

TEST_F(SubstitutionTest, CharacterCodes)
{
    EXPECT_EQ(sub("[#13][#10]"), "\r\n");
    // Per the cases, codes above 255 come out as 0xFF and a non-number gives code 0. Codes 91 and
    // 93 put brackets into the output without starting a reference.
    EXPECT_EQ(sub("[#300]"), QString(QChar(0xFF)));
    EXPECT_EQ(sub("[#x]"), QString(QChar(0)));
    EXPECT_EQ(sub("[#91]x[#93]"), "[x]");
    set("#34", "quote");
    // A variable actually named "#34" takes precedence over the character code.
    EXPECT_EQ(sub("[#34]"), "quote");
    CodePage cyrillic(QStringLiteral("1251"));
    store.setCodePage(&cyrillic);
    // With code page 1251 set, byte 192 maps through it to U+0410 instead of the Latin-1
    // character.
    EXPECT_EQ(sub("[#192]"), QString(QChar(0x0410)));
}

TEST_F(SubstitutionTest, DeepNestingIsBounded)
{
    QString deep = QString(100000, u'[') + u'x' + QString(100000, u']');
    // Deep nesting and long unclosed runs must still finish, with empty output.
    EXPECT_EQ(substituteVariables(store, deep, SubstitutionMode::Value), "");
    QString unterminated(200000, u'[');
    EXPECT_EQ(substituteVariables(store, unterminated, SubstitutionMode::Number), "");
    set("x", "1");
    set("1", "x");
    // 200 levels resolve normally: x -> 1 -> x ...
    QString nested = QString(200, u'[') + u'x' + QString(200, u']') + QStringLiteral("tail");
    // x and 1 name each other, so each level alternates between them; 200 is an even count, so the
    // outermost level ends on x.
    EXPECT_EQ(substituteVariables(store, nested, SubstitutionMode::Value), "xtail");
    // Past the limit the innermost part is dropped; the empty names above it
    // then swallow their brackets, as empty names always do.
    QString tooDeep = QString(300, u'[') + u'x' + QString(300, u']') + QStringLiteral("tail");
    EXPECT_EQ(substituteVariables(store, tooDeep, SubstitutionMode::Value), "");
}

// A reference repeated to a long value stops one character past what a
// variable holds (so assigning it is refused), never building more.
TEST_F(SubstitutionTest, GrowthStopsPastTheValueCap)
{
    // Half the cap: two copies reach it exactly, three would be 1.5 times it.
    store.assignVariable(u"[Long]", QString(kMaxVariableValueLength / 2, u'a'));
    for (const char* text : {"[Long][Long][Long][Long]", "x[Long]y[Long]z[Long]", "[[Long]x]"}) {
        const QString out = substituteVariables(store, QString::fromLatin1(text), SubstitutionMode::Value);
        EXPECT_LE(out.size(), kMaxVariableValueLength + 1) << text;
    }
    // The output is cut at one character past the cap rather than at the full three copies.
    EXPECT_EQ(substituteVariables(store, u"[Long][Long][Long]", SubstitutionMode::Value).size(),
              kMaxVariableValueLength + 1);
    EXPECT_EQ(substituteVariables(store, u"[Long]", SubstitutionMode::Value).size(), kMaxVariableValueLength / 2);
}

TEST_F(SubstitutionTest, VariableValueAndFileNames)
{
    set("Total", "3");
    // variableValue accepts the name with or without brackets; PubTop gives empty text in this
    // store.
    EXPECT_EQ(variableValue(store, u"Total"), "3");
    EXPECT_EQ(variableValue(store, u"[Total"), "3");
    EXPECT_EQ(variableValue(store, u"[Total]"), "3");
    EXPECT_EQ(variableValue(store, u"PubTop"), "");
    set("Dir", "C:\\Data\\");
    files.testRunMap.insert("C:\\Data\\a.txt", "/tmp/a.txt");
    // substituteFileName trims the spaces, substitutes [Dir], then maps the full name through the
    // test-run map; a name absent from the map comes back trimmed.
    EXPECT_EQ(substituteFileName(store, u"  [Dir]a.txt "), "/tmp/a.txt");
    EXPECT_EQ(substituteFileName(store, u" b.txt "), "b.txt");
}

TEST_F(SubstitutionTest, PlainNumbers)
{
    struct Case {
        const char* text;
        bool plain;
    } cases[] = {
        {"-12", true},  {"3.50", true},        {"1.2.3", true}, {" 5", true},  {"2*3", false},
        {"1-2", false}, {"12-25-2008", false}, {"", false},     {"+5", false}, {"1e3", false},
    };
    // Per the cases, a plain number is digits with an optional leading '-' and any number of
    // decimal symbols, with a leading space allowed. '+', an operator after the first character,
    // an exponent and empty text all make it not plain.
    for (const auto& c : cases)
        EXPECT_EQ(isPlainNumber(QString::fromLatin1(c.text), u'.'), c.plain) << c.text;
    // Only the store's symbol counts as a separator, so "1,5" is plain under ',' but not under
    // '.'.
    EXPECT_TRUE(isPlainNumber(u"1,5", u','));
    EXPECT_FALSE(isPlainNumber(u"1,5", u'.'));
}

TEST_F(SubstitutionTest, PrepareParameterByKind)
{
    set("a", "2");
    set("Bang", "!x");
    set("PubDirVar", "D:\\Pub\\");
    files.members = {"C:\\Build\\pic.png", ":intro.avi"};
    struct Case {
        const char* parameter;
        ParameterKind kind;
        bool evaluate;
        const char* text;
        bool literal;
    } cases[] = {
        {"[a]+[b]", ParameterKind::Number, true, "2", false},
        {"[a]+[b]", ParameterKind::Value, true, "2+", false},  // a syntax error keeps the text
        {"!5-3", ParameterKind::Value, true, "5-3", true},
        {"5-3", ParameterKind::Value, true, "2", false},
        {"5-3", ParameterKind::Value, false, "5-3", false},
        {"5-3", ParameterKind::Text, true, "5-3", false},
        {"1/0", ParameterKind::Number, true, "Error", false},
        {"Hello", ParameterKind::Value, true, "Hello", false},  // syntax error: unchanged
        {"7", ParameterKind::Value, true, "7", false},
        {"1.2.3", ParameterKind::Number, true, "1.2.3", false},
        {"[Bang]", ParameterKind::Text, true, "x", true},  // tested after substitution
        {"[Bang]", ParameterKind::ObjectName, true, "!x", false},
        {"[Arr[a]]", ParameterKind::Variable, true, "Arr2", false},
        {"!x", ParameterKind::Variable, true, "!x", false},
        {"C:\\Data\\list.txt", ParameterKind::DataFile, true, "list.txt", false},
        {"[PubDirVar]list.txt", ParameterKind::DataFile, true, "D:\\Pub\\list.txt", false},
        {"!C:\\Data\\list.txt", ParameterKind::DataFile, true, "C:\\Data\\list.txt", true},
        {"pic.png", ParameterKind::PublicationFile, true, "C:\\Build\\pic.png", false},
        {"intro.avi", ParameterKind::PluginFile, true, ":intro.avi", false},
        {"other.png", ParameterKind::PublicationFile, true, "other.png", false},
        {"!pic.png", ParameterKind::PublicationFile, true, "pic.png", true},
        {"E:\\pic.png", ParameterKind::PublicationFile, true, "E:\\pic.png", false},
        {"", ParameterKind::PublicationFile, true, "", false},
    };
    for (const auto& c : cases) {
        const auto p = prepareParameter(store, QString::fromLatin1(c.parameter), c.kind, c.evaluate);
        // Per the cases, Number kind evaluates "[a]+[b]" to 2, while Value keeps the substituted
        // text when evaluation fails. A leading '!' is removed and marks the result literal; for
        // Text it is tested after substitution, but ObjectName keeps it. Variable kind returns the
        // resolved name, and DataFile drops the folder of a typed path but keeps the one
        // "[PubDirVar]" supplies. Publication and plugin files resolve through the fake's members,
        // while unknown names, full paths and empty text stay as given.
        EXPECT_EQ(p.text, QString::fromLatin1(c.text)) << c.parameter << " kind " << int(c.kind);
        EXPECT_EQ(p.literal, c.literal) << c.parameter;
    }
}

// Texts are cut into pieces once; substituting the pieces must give the
// scan's result in every mode (nested names and names that come out empty
// included), and the forms the pieces do not take are left to the scan.
TEST_F(SubstitutionTest, FlatPiecesAgreeWithScan)
{
    set("Name", "Ann");
    set("c", "41");
    set("Other", "[Name]");
    set("Bang", "!x");
    set("i", "k");
    set("k", "2");
    set("Arr2", "two");
    set("A41", "a41");
    const char* flat[] = {
        "[Arr[[i]]]", "[Arr[1]]",
        "[Arr[k]]",   "[[Nobody]Name]",
        "[[Nobody]]", "x[[Nobody]]y",
        "[A[c]]",     "[A[c]] and [A[Nobody]]",
        "[[[[i]]]]",  "[Arr[[[Nobody]]]]",
        "[[c]]",      "[c]",
        "[c]+1",      "x[Name]y[Name]z",
        "[Nobody]",   "a[Nobody]b",
        "[A][B]",     "no refs [c]",
        "[#65][#66]", "[Other]",
        "[Bang]",     "[NAME]",
        "[c] [c]",    "[P]",
        "  [c]  ",    "[Name]x",
    };
    const SubstitutionMode modes[] = {SubstitutionMode::Value, SubstitutionMode::Number, SubstitutionMode::Name};
    for (const char* text : flat) {
        // Each flat text must compile and match the scan in all three modes, including nested
        // names, names that come out empty and the case difference in [NAME].
        const auto pieces = SubstitutionTemplate::compile(QString::fromLatin1(text));
        ASSERT_TRUE(pieces) << text;
        for (SubstitutionMode mode : modes)
            EXPECT_EQ(pieces->substitute(store, mode), sub(text, mode)) << text << " mode " << int(mode);
    }
    // These must not compile: unclosed or stray brackets, an empty name, and five levels of
    // nesting, where the four-level "[[[[i]]]]" above does compile.
    const char* notFlat[] = {"50% [off", "a]b[c]", "[]x]", "[A[]]", "[Name", "x]", "[A[i]", "[[[[[c]]]]]"};
    for (const char* text : notFlat)
        EXPECT_FALSE(SubstitutionTemplate::compile(QString::fromLatin1(text))) << text;

    // Parameters prepared with their shape give what the plain preparation
    // gives, for every kind that substitutes.
    const char* parameters[] = {"[c]",    "[c]+1", "[Bang]", "![c]",   "[Nobody]", "[Arr[[c]]]", "7",
                                "[c]*2 ", "0",     "-12.5",  " 1 000", ">",        "!",          "!7",
                                "1+1",    "1,5",   "1,5*2",  "-",      "",         "abc",        "x"};
    const ParameterKind kinds[] = {ParameterKind::None,           ParameterKind::Text,     ParameterKind::Message,
                                   ParameterKind::Number,         ParameterKind::Value,    ParameterKind::Variable,
                                   ParameterKind::ObjectName,     ParameterKind::MenuItem, ParameterKind::DataFile,
                                   ParameterKind::PublicationFile};
    for (QChar symbol : {QChar(u'.'), QChar(u',')}) {
        // Both symbols are tried because number detection and evaluation follow the store's
        // symbol, as "1,5" and "1,5*2" show.
        store.system().setLocaleDecimalSymbol(symbol);
        for (const char* text : parameters) {
            const QString parameter = QString::fromLatin1(text);
            const ParameterShape shape = shapeOfParameter(parameter);
            // hasReference must be true exactly when the text contains '['.
            EXPECT_EQ(shape.hasReference, parameter.contains(u'[')) << text;
            for (ParameterKind kind : kinds)
                for (bool evaluate : {false, true}) {
                    // The overload given a precomputed shape must match the one without it in text
                    // and literal flag, for every kind and both evaluate settings.
                    const PreparedParameter a = prepareParameter(store, parameter, shape, kind, evaluate);
                    const PreparedParameter b = prepareParameter(store, parameter, kind, evaluate);
                    EXPECT_EQ(a.text, b.text) << text << " kind " << int(kind) << " symbol " << int(symbol.unicode());
                    EXPECT_EQ(a.literal, b.literal) << text << " kind " << int(kind);
                }
        }
    }
}
