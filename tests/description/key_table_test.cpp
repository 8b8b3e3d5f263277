/*
 * Checks the table of publication description keys: lookup without regard to case, the value type
 * and target of each row, and rules every row keeps. It also checks how an object key names a
 * property per object type, given either by number or by ObjectType, and that numbers 2 to 24 are
 * the object types, each with its own catalogue class name. It finishes with the defaults of
 * PublicationSettings and its embedded-file map.
 */
#include <gtest/gtest.h>

#include <QtCore/QSet>

#include "description/key_table.h"
#include "description/publication_settings.h"

using namespace tavrin;
using namespace tavrin::description;

// Valued keys end in '=' and markers do not, and the match is exact apart from case. So "TITLE"
// without '=', "MASTERPAGE=" with one, "TITLE==" and "" all fail, and "L_DOWNLOADFILE=" is absent
// although "L_OK=" is present.
TEST(KeyTable, LooksKeysUpWithoutRegardToCase)
{
    struct Case {
        const char* key;
        ValueType type;
        KeyTarget target;
    } cases[] = {
        {"title=", ValueType::Text, KeyTarget::Header},
        {"ScreenWidth=", ValueType::Integer, KeyTarget::Header},
        {"allowesc=", ValueType::Boolean, KeyTarget::Header},
        {"l_ok=", ValueType::Text, KeyTarget::PublicationText},
        {"SSPREVIEW=", ValueType::Boolean, KeyTarget::Inert},
        {"masterpage", ValueType::Marker, KeyTarget::Structure},
        {"PageColor=", ValueType::Integer, KeyTarget::Page},
        {"objAction=", ValueType::Text, KeyTarget::Object},
        {"CHANGINGACTION=", ValueType::Integer, KeyTarget::Object},
        {"MenuEnd", ValueType::Marker, KeyTarget::Menu},
        {"MENUSTATE=", ValueType::Integer, KeyTarget::Menu},
    };
    for (const Case& c : cases) {
        const KeyRow* row = findKey(QByteArrayView(c.key));
        ASSERT_NE(row, nullptr) << c.key;
        EXPECT_EQ(row->type, c.type) << c.key;
        EXPECT_EQ(row->target, c.target) << c.key;
    }
    for (const char* missing : {"TITLE", "NOSUCH=", "", "MASTERPAGE=", "TITLE==", "L_DOWNLOADFILE="})
        EXPECT_EQ(findKey(QByteArrayView(missing)), nullptr) << missing;
}

TEST(KeyTable, RowsAreConsistent)
{
    QSet<QByteArray> seen;
    int texts = 0;
    for (const KeyRow& row : keyTable()) {
        // Keys are stored upper-case and occur once each, so a case-blind lookup finds at most one
        // row.
        const QByteArray key(row.key);
        EXPECT_FALSE(seen.contains(key)) << row.key;
        seen.insert(key);
        EXPECT_EQ(key, key.toUpper()) << row.key;
        // A key ends in '=' exactly when its row is not a marker.
        EXPECT_EQ(key.endsWith('='), row.type != ValueType::Marker) << row.key;
        if (row.target == KeyTarget::PublicationText)
            ++texts;
        if (row.target == KeyTarget::Header) {
            // Every header row must be bound to a settings field.
            EXPECT_FALSE(std::holds_alternative<std::monostate>(row.field)) << row.key;
        }
        if (row.conversion == Conversion::Joins) {
            // Joins is allowed only on text rows, with CHANGINGACTION= as the single exception;
            // that key is an Integer row.
            EXPECT_TRUE(row.type == ValueType::Text || key == "CHANGINGACTION=") << row.key;
        }
    }
    // There must be exactly 35 publication text rows.
    EXPECT_EQ(texts, 35);
}

TEST(KeyTable, ObjectKeysNameTheirPropertyPerObject)
{
    struct Case {
        const char* key;
        int type;
        // With the same key, the property depends on the object type: OBJACTION= names a different
        // action on types 3, 9, 14, 15 and 21.
        const char* property;  // nullptr: the object ignores the key
    } cases[] = {
        {"OBJACTION=", 3, "ClickAction"},
        {"OBJACTION=", 9, "ChangeAction"},
        {"OBJACTION=", 15, "TimerAction"},
        {"OBJACTION=", 14, "BeforeAction"},
        {"OBJACTION=", 21, "SizeAction"},
        {"OBJACTION=", 5, nullptr},
        {"FILENAME=", 4, "ImageFile"},
        {"FILENAME=", 2, "TextFile"},
        {"FILENAME=", 14, "DefaultURL"},
        {"FILENAME=", 22, "FileName"},
        {"VARNAME=", 14, "StatusVarName"},
        {"X=", 20, "Left"},
        {"FILLCOLOR=", 17, "FillColor"},
        {"INTERVAL=", 3, nullptr},
        {"PICTSTYLE=", 23, "UseImageRgn"},
        {"ALIGN=", 16, "Orientation"},
        {"TEXTCOLOR=", 24, "Font.Color"},
        {"VALIGN=", 3, nullptr},
        {"NAME=", 1, nullptr},
        {"NAME=", 25, nullptr},
    };
    for (const Case& c : cases) {
        const KeyRow* row = findKey(QByteArrayView(c.key));
        ASSERT_NE(row, nullptr) << c.key;
        const char* got = row->propertyFor(c.type);
        if (c.property)
            EXPECT_STREQ(got, c.property) << c.key << " on " << c.type;
        else
            EXPECT_EQ(got, nullptr) << c.key << " on " << c.type;
    }
}

TEST(KeyTable, ObjectCatalogue)
{
    // Numbers outside the object types have an empty class name.
    EXPECT_EQ(objectClassName(2), QStringLiteral("TTavrinArticle"));
    EXPECT_EQ(objectClassName(20), QStringLiteral("TTavrinGroup"));
    EXPECT_EQ(objectClassName(24), QStringLiteral("TTavrinLinkedArticle"));
    EXPECT_TRUE(objectClassName(1).isEmpty());
    EXPECT_TRUE(objectClassName(25).isEmpty());
}

TEST(KeyTable, ObjectTypesAndTheirNumbers)
{
    // For every number from -1 to 30, isObjectType, objectTypeFromNumber and objectClassName agree
    // that exactly 2 to 24 are objects.
    for (int n = -1; n <= 30; ++n) {
        const bool object = n >= 2 && n <= 24;
        EXPECT_EQ(isObjectType(n), object) << n;
        EXPECT_EQ(objectTypeFromNumber(n).has_value(), object) << n;
        EXPECT_EQ(objectClassName(n).isEmpty(), !object) << n;
    }
    EXPECT_EQ(objectTypeFromNumber(14), ObjectType::WebBrowser);
    // objectTypeIndex counts from 0 at kFirstObjectType up to kObjectTypeCount - 1.
    EXPECT_EQ(objectTypeIndex(kFirstObjectType), 0);
    EXPECT_EQ(objectTypeIndex(kLastObjectType), kObjectTypeCount - 1);
    EXPECT_EQ(objectClassName(ObjectType::Group), QStringLiteral("TTavrinGroup"));
    EXPECT_EQ(objectClassName(ObjectType::Container), QStringLiteral("TTavrinContainer"));
    // The script sources that are not objects keep their numbers (a script
    // sees them) and are no object type.
    EXPECT_EQ(int(ObjectType::Page), 25);
    EXPECT_EQ(int(ObjectType::Publication), 26);
    EXPECT_EQ(int(ObjectType::Plugin), 27);
    for (ObjectType t : {ObjectType::Page, ObjectType::Publication, ObjectType::Plugin})
        EXPECT_TRUE(objectClassName(t).isEmpty()) << int(t);

    QSet<QString> classes;
    for (int n = 2; n <= 24; ++n)
        classes.insert(objectClassName(n));
    // The set size equals the type count only if no two types share a name.
    EXPECT_EQ(classes.size(), kObjectTypeCount) << "one class per type";
}

TEST(KeyTable, ObjectKeysAnswerTheSameByTypeAndByNumber)
{
    int keys = 0;
    for (const KeyRow& row : keyTable()) {
        if (row.target != KeyTarget::Object)
            continue;
        ++keys;
        // Numbers 0 to 31 cover both sides of the object range. A number that is no type yields
        // nullptr. For a type, asking by number or by ObjectType gives the same property, and the
        // property is present exactly when objectMask has that type's bit.
        for (int n = 0; n <= 31; ++n) {
            const std::optional<ObjectType> type = objectTypeFromNumber(n);
            const char* byNumber = row.propertyFor(n);
            if (!type) {
                EXPECT_EQ(byNumber, nullptr) << row.key << " on " << n;
                continue;
            }
            EXPECT_EQ(byNumber, row.propertyFor(*type)) << row.key << " on " << n;
            EXPECT_EQ(byNumber != nullptr, (row.objectMask() & objectBit(*type)) != 0) << row.key << " on " << n;
        }
        // Every object takes the keys every object reads.
        if (row.rule == Rule::OriginX && qstrcmp(row.key, "X=") == 0)
            for (int n = 2; n <= 24; ++n)
                EXPECT_STREQ(row.propertyFor(n), "Left") << n;
    }
    EXPECT_GT(keys, 100);
}

TEST(PublicationSettings, DefaultsOfTheHeaderKeys)
{
    // A settings object that has read no header key holds these defaults.
    const PublicationSettings s;
    EXPECT_EQ(s.screenWidth, 640);
    EXPECT_EQ(s.screenHeight, 480);
    EXPECT_EQ(s.windowProps, 31);
    EXPECT_EQ(s.shapeTransColor, 0x20000000);
    EXPECT_TRUE(s.allowEsc);
    EXPECT_TRUE(s.allowPageUpDn);
    EXPECT_TRUE(s.useUpdateTimer);
    EXPECT_TRUE(s.showErrors);
    EXPECT_FALSE(s.showMarquee);
    EXPECT_FALSE(s.autoReturn);
    EXPECT_EQ(s.returnTime, 60);
    EXPECT_EQ(s.cacheSize, 30);
    EXPECT_EQ(s.extractOp, 132);
    EXPECT_EQ(s.customFontName, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(s.customFontSize, 8);
    EXPECT_EQ(s.customFontStyle, 1);
    EXPECT_EQ(s.customCharset, 1);
    EXPECT_EQ(s.linkColor, 0x00FF0000);
    EXPECT_TRUE(s.title.isEmpty());
    EXPECT_TRUE(s.texts.isEmpty());
}

TEST(PublicationSettings, EmbeddedFileMapKeepsTheFirstOfTwoNames)
{
    PublicationSettings s;
    // Entries are "name=path", separated by "\r\n"; "a.txt" and "A.TXT" count as the same name.
    s.embeddedFiles = QStringLiteral("a.txt=C:\\one.txt\r\nA.TXT=C:\\two.txt\r\nb.dat=D:\\b.dat");
    s.buildEmbeddedFileMap();
    // The "embedded:" prefix and its three backslashes are matched in any case, and so is the
    // name, so "A.txt" finds the first entry's path.
    EXPECT_EQ(s.embeddedFilePath(QStringLiteral("embedded:\\\\\\A.txt")), QStringLiteral("C:\\one.txt"));
    EXPECT_EQ(s.embeddedFilePath(QStringLiteral("EMBEDDED:\\\\\\b.dat")), QStringLiteral("D:\\b.dat"));
    // A name not in the map comes back unchanged.
    EXPECT_EQ(s.embeddedFilePath(QStringLiteral("embedded:\\\\\\c.dat")), QStringLiteral("embedded:\\\\\\c.dat"));
}
