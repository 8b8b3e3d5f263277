// The type catalogue: every OBJECTTYPE 2 to 24 makes its class with its
// defaults; keys set state by the key table, with the class's checks.
#include <gtest/gtest.h>

#include "description/key_table.h"
#include "description/object_properties.h"
#include "object_fixture.h"
#include "objects/object_catalogue.h"
#include "objects/object_families.h"
#include "objects/repositor.h"

namespace tavrin::test {
namespace {

// Looks the key up by its table name, which includes the trailing '=', and builds a RecordValue
// the way a record line supplies one. It then applies the value through applyObjectKey, so each
// test goes through the same table path as reading. The boolean is "integer is nonzero". The text
// falls back to the integer's decimal form only when no text is passed, so the object sees both
// the number and a string.
void key(TTavrinObj& o, const char* name, qint32 integer, const QString& text = QString())
{
    const description::KeyRow* row = description::findKey(QByteArrayView(name));
    // ASSERT_NE inside a void helper returns only from this helper. An unknown key name fails the
    // test but does not stop the calling test, which goes on to its own expectations.
    ASSERT_NE(row, nullptr) << name;
    description::RecordValue v;
    v.row = row;
    v.integer = integer;
    v.boolean = integer != 0;
    // isNull rather than isEmpty: the default argument is null, but an explicitly passed empty
    // string stays empty and is not replaced by the number.
    v.text = text.isNull() ? QString::number(integer) : text;
    applyObjectKey(o, *row, v);
}

TEST(Catalogue, EveryTypeMakesItsClass)
{
    ObjectFixture f;
    QWidget page;
    // Covers types 2 through 24 inclusive, 23 types. Each must report its own number, the class
    // name the description layer gives for that number, the page as its parent, and no native
    // window.
    for (int type = 2; type <= 24; ++type) {
        TTavrinObj* o = createCatalogueObject(type, &page, &f.context);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(int(o->objType()), type);
        EXPECT_EQ(catalogueClassName(*o), description::objectClassName(type)) << type;
        EXPECT_EQ(o->parentWidget(), &page);
        EXPECT_FALSE(o->testAttribute(Qt::WA_NativeWindow)) << "objects are never native windows";
    }
    // Numbers on both sides of the 2..24 range, including 0 and 1, give a null object rather than
    // some fallback class.
    for (int type : {-1, 0, 1, 25, 255})
        EXPECT_EQ(createCatalogueObject(type, &page, &f.context), nullptr) << type;
}

TEST(Catalogue, CommonAndClassDefaults)
{
    ObjectFixture f;
    QWidget page;
    auto make = [&](int type) { return createCatalogueObject(type, &page, &f.context); };
    // A type-5 object carries the common defaults: a one-pixel line, line colour 0, fill colour
    // 0xFF00000F, fill pattern 0, visible, enabled and not transparent.
    TTavrinObj* rect = make(5);
    EXPECT_EQ(rect->lineWidth(), 1);
    EXPECT_EQ(rect->lineColor(), 0u);
    EXPECT_EQ(rect->fillColor(), 0xFF00000Fu);
    EXPECT_EQ(rect->fillPattern(), 0);
    EXPECT_TRUE(rect->visibleState());
    EXPECT_TRUE(rect->enabledState());
    EXPECT_FALSE(rect->isTransparent());

    // Each case pairs a class with one property and the default a freshly made object of that
    // class holds for it.
    struct Case {
        int type;
        const char* property;
        QVariant expected;
    } cases[] = {
        {3, "Alignment", 2},
        {3, "BevelWidth", 2},
        {3, "DepressEffect", true},
        {3, "UpTransparentColor", int(0x20000000)},
        {12, "Alignment", 1},
        {12, "UseXPTheme", true},
        {4, "TransColor", int(0x1FFFFFFF)},
        {4, "ZoomFactor", 100},
        {4, "Opacity", 255},
        {15, "Interval", 1000},
        {15, "AutoStart", true},
        {16, "Maximum", 100},
        {16, "ThumbWidth", 10},
        {18, "PaintMode", 1},
        {19, "AutoRewind", true},
        {22, "AllowScriptAccess", true},
        {23, "TransColor", int(0x20000000)},
        {14, "AllowContextMenu", true},
        {14, "SilentMode", false},
        {2, "ScrollBars", true},
        {9, "WordWrap", true},
        {21, "HorzMargin", 0},
    };
    // Makes a new object for every case, so no case sees another case's changes.
    for (const Case& c : cases)
        EXPECT_EQ(make(c.type)->value(c.property), c.expected) << c.type << " " << c.property;

    // The timer is 32 by 32 and hidden from the start. Turning its visible state on still leaves
    // the widget hidden, so for this class the stored visible state and the widget's visibility
    // differ.
    TTavrinObj* timer = make(15);
    EXPECT_EQ(timer->size(), QSize(32, 32));
    EXPECT_TRUE(timer->isHidden());
    timer->setVisibleState(true);
    EXPECT_TRUE(timer->isHidden()) << "a timer is never seen";
}

TEST(Catalogue, TransparencyLockedByType)
{
    ObjectFixture f;
    QWidget page;
    // FillPattern 0 leaves a rectangle opaque, yet these eight types stay transparent with it:
    // their transparency is fixed by type, not by the pattern.
    for (int type : {20, 6, 17, 7, 23, 12, 13, 16}) {
        TTavrinObj* o = createCatalogueObject(type, &page, &f.context);
        setObjectProperty(*o, "FillPattern", 0);
        EXPECT_TRUE(o->isTransparent()) << type;
    }
    // The opposite lock: types 14 and 18 stay opaque under a pattern that would otherwise count.
    for (int type : {14, 18}) {
        TTavrinObj* o = createCatalogueObject(type, &page, &f.context);
        setObjectProperty(*o, "FillPattern", 1);
        EXPECT_FALSE(o->isTransparent()) << type;
    }
    // A rectangle's transparency follows the last write. Pattern 7 alone is opaque, the
    // Transparent flag then makes it transparent, and pattern 0 written after the flag makes it
    // opaque again.
    TTavrinObj* rect = createCatalogueObject(5, &page, &f.context);
    setObjectProperty(*rect, "FillPattern", 7);
    EXPECT_FALSE(rect->isTransparent());
    setObjectProperty(*rect, "Transparent", true);
    EXPECT_TRUE(rect->isTransparent());
    setObjectProperty(*rect, "FillPattern", 0);
    EXPECT_FALSE(rect->isTransparent());
}

TEST(Catalogue, KeysWithTheirChecks)
{
    ObjectFixture f;
    QWidget page;
    auto make = [&](int type) { return createCatalogueObject(type, &page, &f.context); };

    TTavrinObj* rect = make(5);
    key(*rect, "LINESTYLE=", 3);
    key(*rect, "LINESTYLE=", 9);  // out of range: the previous value stays
    // Key value 3 maps to tvpsDashDot. It is still in place after the rejected 9.
    EXPECT_EQ(rect->lineStyle(), TTavrinPenStyle::tvpsDashDot);
    // -16777201 is the signed 32-bit reading of 0xFF00000F (4278190095 - 4294967296). The key
    // carries the colour as a qint32, and the object stores the same bits unsigned.
    key(*rect, "FILLCOLOR=", -16777201);
    EXPECT_EQ(rect->fillColor(), 0xFF00000Fu);
    key(*rect, "OBJACTION=", 0, QStringLiteral("Beep"));  // a rectangle reads no script
    // The key is dropped outright: ClickAction is absent from values(), not stored empty.
    EXPECT_FALSE(rect->values().contains(QStringLiteral("ClickAction")));
    // X and W move and size the widget directly. Y and H are never given, so the top stays 0 and
    // the height is whatever the object already had.
    key(*rect, "X=", 12);
    key(*rect, "W=", 30);
    EXPECT_EQ(rect->geometry(), QRect(12, 0, 30, rect->height()));

    TTavrinObj* picture = make(4);
    // A zoom of 5 comes out as 10: the picture raises zooms below 10 to 10, the same bound the
    // family table shows with 9.
    key(*picture, "PICTZOOMFACTOR=", 5);
    EXPECT_EQ(picture->value("ZoomFactor").toInt(), 10);
    // 9 is outside the picture's paint modes (6 is accepted, 7 is not), so PaintMode comes out 0.
    key(*picture, "PICTSTYLE=", 9);
    EXPECT_EQ(picture->value("PaintMode").toInt(), 0);

    TTavrinObj* track = make(16);
    // Maximum 20, then Minimum 50: the new minimum passes the maximum, so the maximum moves to one
    // above it, 51. Maximum 10 then passes below the minimum 50 and pulls it to 9.
    key(*track, "MAX=", 20);
    key(*track, "MIN=", 50);
    EXPECT_EQ(track->value("Maximum").toInt(), 51);
    key(*track, "MAX=", 10);
    EXPECT_EQ(track->value("Minimum").toInt(), 9);
    // 3 is neither of the orientations 0 and 1, so Orientation comes out 0.
    key(*track, "ALIGN=", 3);
    EXPECT_EQ(track->value("Orientation").toInt(), 0);

    TTavrinObj* edit = make(9);
    // The mask "000" is set first, and turning password mode on clears it. A mask set after that
    // ("999") is kept alongside password mode.
    key(*edit, "EDITMASK=", 0, QStringLiteral("000"));
    key(*edit, "EDITPASSWORD=", 1, QStringLiteral("Yes"));
    EXPECT_EQ(edit->text("EditMask"), QString());
    key(*edit, "EDITMASK=", 0, QStringLiteral("999"));
    EXPECT_EQ(edit->text("EditMask"), QStringLiteral("999"));
    EXPECT_TRUE(edit->value("PasswordMode").toBool());
    // Number mode switches password mode off and clears the mask again.
    key(*edit, "EDITNUMBER=", 1, QStringLiteral("Yes"));
    EXPECT_FALSE(edit->value("PasswordMode").toBool());
    EXPECT_EQ(edit->text("EditMask"), QString());
    // CharCase 4 is out of range, and the property stays absent rather than falling back to a
    // value.
    key(*edit, "EDITCASE=", 4);
    EXPECT_FALSE(edit->values().contains(QStringLiteral("CharCase")));

    TTavrinObj* flash = make(22);
    // ENHSECURITY stores the opposite of its value in AllowScriptAccess, so "Yes" turns script
    // access off.
    key(*flash, "ENHSECURITY=", 1, QStringLiteral("Yes"));
    EXPECT_FALSE(flash->value("AllowScriptAccess").toBool());

    TTavrinObj* timer = make(15);
    // A negative interval is stored as its magnitude: -500 gives 500.
    key(*timer, "INTERVAL=", -500);
    EXPECT_EQ(timer->value("Interval").toInt(), 500);

    TTavrinObj* polygon = make(23);
    // A polygon raises opacity 0 to 1. On a polygon, PICTSTYLE sets UseImageRgn instead of a paint
    // mode, and 1 turns it on.
    key(*polygon, "OPACITYEX=", 0);
    EXPECT_EQ(polygon->value("Opacity").toInt(), 1);
    key(*polygon, "PICTSTYLE=", 1);
    EXPECT_TRUE(polygon->value("UseImageRgn").toBool());

    TTavrinObj* button = make(3);
    key(*button, "IMAGESTYLE=", 3);
    // ImageStyle 3 is outside the accepted 0..2, so the default 0 stays.
    EXPECT_EQ(button->value("ImageStyle").toInt(), 0);
    key(*button, "FONTSIZE=", 10);
    // The key's size is not taken as pixels: 10 gives a pixel size of 13.
    EXPECT_EQ(button->font().pixelSize(), 13);
    // 3 | 16 is 19. Bits 1 and 2 give bold and italic, and the font stays without underline even
    // with bit 16 set.
    key(*button, "FONTSTYLE=", 3 | 16);
    EXPECT_TRUE(button->font().bold());
    EXPECT_TRUE(button->font().italic());
    EXPECT_FALSE(button->font().underline());
    key(*button, "TEXTCOLOR=", 0x0000FF);
    // TEXTCOLOR keeps red in the lowest byte, the reverse of a Qt RGB value, so 0x0000FF reads as
    // pure red.
    EXPECT_EQ(button->textColour(), QColor(255, 0, 0));
    key(*button, "KEY=", 0x4041);
    EXPECT_EQ(button->hotKey(), 0x4041);

    // A line's window spans its points once Y2 is read.
    TTavrinObj* line = make(7);
    // Points (50,10) and (10,30) span x 10..50 and y 10..30. The window adds one pixel on every
    // side, giving (9,9)..(51,31), so the key order (X1 greater than X2) does not matter.
    key(*line, "X1=", 50);
    key(*line, "Y1=", 10);
    key(*line, "X2=", 10);
    key(*line, "Y2=", 30);
    EXPECT_EQ(line->geometry(), QRect(QPoint(9, 9), QPoint(51, 31)));
}

// Each family checks and adjusts the values of its own properties; the
// same property name on another family is stored as given.
TEST(Catalogue, EachFamilyAnswersItsOwnProperties)
{
    ObjectFixture f;
    QWidget page;
    using T = ObjectType;
    struct Case {
        ObjectType type;
        const char* property;
        QVariant set;
        QVariant expected;  // invalid: the property stays unset
    } cases[] = {
        {T::PushButton, property::ImageStyle, 2, 2},
        {T::PushButton, property::ImageStyle, 3, 0},  // out of range: the default stays
        {T::PushButton, property::BevelWidth, 255, 255},
        {T::PushButton, property::BevelWidth, 256, 2},
        {T::PushButton, property::BevelWidth, -1, 2},
        {T::EditField, property::CharCase, 2, 2},
        {T::EditField, property::CharCase, 3, QVariant()},
        {T::Picture, property::PaintMode, 6, 6},
        {T::Picture, property::PaintMode, 7, 0},
        {T::MediaPlayer, property::PaintMode, -1, 1},
        {T::MediaPlayer, property::PaintMode, 3, 3},
        {T::Picture, property::ZoomFactor, 9, 10},
        {T::Picture, property::ZoomFactor, 400, 400},
        {T::Picture, property::Opacity, 0, 1},  // pictures and polygons bound their opacity
        {T::Picture, property::ZoomFactor, -200, 200},  // a negative zoom is its magnitude
        {T::Polygon, property::Opacity, 0, 1},
        {T::Polygon, property::Opacity, 300, 255},
        {T::Polygon, property::UseImageRgn, 1, true},
        {T::Polygon, property::UseImageRgn, 2, false},
        {T::Timer, property::Interval, -250, 250LL},
        {T::TrackBar, property::Orientation, 1, 1},
        {T::TrackBar, property::Orientation, 2, 0},
        {T::Flash, property::AllowScriptAccess, true, false},  // set as "enhanced security"
        {T::Flash, property::AllowScriptAccess, false, true},
        {T::WebBrowser, property::EnhancedSecurity, false, false},
        {T::Rectangle, property::Interval, -250, -250},  // not a timer's: as given
        {T::Rectangle, property::ZoomFactor, 5, 5},
        {T::Article, property::Opacity, 0, 0},
    };
    // Every case makes its own object through the ObjectType overload, so a rejected value is
    // compared against that class's fresh default.
    for (const Case& c : cases) {
        TTavrinObj* o = createCatalogueObject(c.type, &page, &f.context);
        ASSERT_NE(o, nullptr) << int(c.type);
        setObjectProperty(*o, c.property, c.set);
        // The failure message names the class, the property and the value that was set.
        EXPECT_EQ(o->value(c.property), c.expected) << description::objectClassName(c.type).toStdString() << " "
                                                    << c.property << " = " << c.set.toString().toStdString();
    }
}

TEST(Catalogue, FamiliesKeepRelatedValues)
{
    ObjectFixture f;
    QWidget page;
    TTavrinObj* track = createCatalogueObject(ObjectType::TrackBar, &page, &f.context);
    // The track bar's default maximum is 100, so a minimum of 100 leaves the range zero steps wide
    // without moving the maximum.
    setObjectProperty(*track, property::Minimum, 100);  // equal to the maximum: allowed
    EXPECT_EQ(track->value(property::Maximum).toInt(), 100);
    // 150 passes the maximum, so the maximum becomes 151. Then a maximum of -5 passes below the
    // minimum 150 and pulls the minimum to -6.
    setObjectProperty(*track, property::Minimum, 150);
    EXPECT_EQ(track->value(property::Maximum).toInt(), 151);
    setObjectProperty(*track, property::Maximum, -5);
    EXPECT_EQ(track->value(property::Minimum).toInt(), -6);

    TTavrinObj* edit = createCatalogueObject(ObjectType::EditField, &page, &f.context);
    setObjectProperty(*edit, property::EditMask, QStringLiteral("000"));
    // Writing false to password mode leaves the mask. Only the write of true clears it.
    setObjectProperty(*edit, property::PasswordMode, false);
    EXPECT_EQ(edit->text(property::EditMask), QStringLiteral("000")) << "only turning it on clears the mask";
    setObjectProperty(*edit, property::PasswordMode, true);
    EXPECT_EQ(edit->text(property::EditMask), QString());
}

// A container lays its objects out again when a margin is set after its
// record was read; while reading, the after-load notice does it once.
TEST(Catalogue, ContainerMarginsApplyAfterReading)
{
    ObjectFixture f;
    TestPage page(QSize(200, 200));
    // A container made through the fixture with line width 0, so no border takes space and its 100
    // by 80 area is all layout room.
    TTavrinObj* box = f.make(21, &page, QRect(0, 0, 100, 80), {{property::LineWidth, 0}});
    TTavrinObj* inner = createCatalogueObject(ObjectType::Rectangle, box, &f.context);
    setObjectProperty(*inner, property::Anchor, 5);  // fill
    // endReading lets the fill-anchored child take part in layout, and realign then stretches it
    // over the whole box.
    inner->endReading();
    static_cast<TTavrinContainer*>(box)->realign();
    EXPECT_EQ(inner->geometry(), QRect(0, 0, 100, 80));
    // Each margin applies on both sides: 100 - 2*10 = 80 wide and 80 - 2*5 = 70 high, starting at
    // (10,5). The layout follows right away because the box has finished reading.
    setObjectProperty(*box, property::HorzMargin, 10);
    setObjectProperty(*box, property::VertMargin, 5);
    EXPECT_EQ(inner->geometry(), QRect(10, 5, 80, 70));

    // Neither this container nor its child ever gets endReading or an AfterLoad notice, so the
    // container is still reading and a margin only stores the value.
    TTavrinObj* reading = createCatalogueObject(ObjectType::Container, &page, &f.context);
    setObjectProperty(*reading, property::Width, 100);
    setObjectProperty(*reading, property::Height, 80);
    TTavrinObj* child = createCatalogueObject(ObjectType::Rectangle, reading, &f.context);
    setObjectProperty(*child, property::Anchor, 5);
    const QRect before = child->geometry();
    setObjectProperty(*reading, property::HorzMargin, 10);
    EXPECT_EQ(child->geometry(), before) << "no layout while the record is read";
}

}  // namespace
}  // namespace tavrin::test
