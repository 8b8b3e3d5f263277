/*
 * Builds page objects from one static table indexed by object type, which holds each type's class
 * name, its maker and its class defaults. createCatalogueObject finds the row, calls a maker
 * registered through replaceObjectMaker if there is one and the row's own maker otherwise, and
 * then sets each default on the new object. catalogueClassName reads the same row. applyObjectKey
 * turns a description key into a property name for the object's type and picks the text, boolean
 * or integer field of the record value by the key's type.
 */
#include "objects/object_catalogue.h"

#include <array>

#include "description/object_properties.h"
#include "objects/article.h"
#include "objects/linked_article.h"
#include "objects/object_families.h"
#include "objects/repositor.h"
#include "objects/text_object.h"

namespace tavrin {

namespace {

using T = ObjectType;
namespace P = property;

// A default of the class, set when the object is created.
struct Default {
    // Key-table name of the property the default sets.
    const char* property;
    // Stored as int even for booleans and colours, so wide unsigned constants go in through
    // int(...).
    int value;
    // When true, value is set as a bool (non-zero is true) instead of as an int.
    bool boolean = false;
};
// Shorthand that marks a default as boolean in the rows below.
constexpr bool B = true;

// One instantiation per family gives each row a plain function pointer with the ObjectMaker
// signature.
template <typename Family>
TTavrinObj* make(QWidget* parent, ObjectContext* context, ObjectType type)
{
    return new Family(parent, context, type);  // owned by its parent widget
}

// One table row; create has the same signature as ObjectMaker, so a replaced maker can stand in
// for it.
struct CatalogueRow {
    ObjectType type;
    const char* className;
    TTavrinObj* (*create)(QWidget*, ObjectContext*, ObjectType);
    // Applied in this order after the object is made; an empty list sets nothing.
    std::initializer_list<Default> defaults;
};

// Kept as unsigned literals and cast to int only where a Default stores them.
constexpr quint32 kAuto = 0x20000000u, kNone = 0x1FFFFFFFu;

// The one table of object types, in type order: class, maker and the
// class's defaults. What a family does with its properties is the family's
// own (TTavrinObj::acceptValue and propertyApplied in its file).
const std::array<CatalogueRow, kObjectTypeCount>& catalogue()
{
    // Built once on first call; rows must stay in type order, because rowFor indexes by
    // objectTypeIndex and only the Q_ASSERT there catches a row out of place.
    static const std::array<CatalogueRow, kObjectTypeCount> kRows = {{
        {T::Article,
         "TTavrinArticle",
         make<TTavrinArticle>,
         {{P::ScrollBars, 1, B}, {P::WordWrap, 1, B}, {P::AllowCopy, 0, B}, {P::OverrideFont, 0, B}}},
        {T::PushButton,
         "TTavrinPushBtn",
         make<TTavrinPushBtn>,
         {{P::Alignment, 2},
          {P::ImageStyle, 0},
          {P::BevelWidth, 2},
          {P::DepressEffect, 1, B},
          {P::OverlayText, 0, B},
          {P::UpTransparentColor, int(kAuto)},
          {P::DownTransparentColor, int(kAuto)},
          {P::OverTransparentColor, int(kAuto)},
          {P::UseXPTheme, 0, B}}},
        {T::Picture,
         "TTavrinPicture",
         make<TTavrinPicture>,
         {{P::PaintMode, 0},
          {P::TransColor, int(kNone)},
          {P::ZoomFactor, 100},
          {P::Opacity, 255},
          {P::Centered, 0, B},
          {P::ScrollBars, 0, B},
          {P::MouseScrollable, 0, B}}},
        {T::Rectangle, "TTavrinRect", make<TTavrinRect>, {}},
        {T::Circle, "TTavrinCircle", make<TTavrinCircle>, {}},
        {T::Line, "TTavrinLine", make<TTavrinLine>, {{P::EndCaps, 0}}},
        {T::Text, "TTavrinText", make<TTavrinText>, {{P::WordWrap, 1, B}, {P::HorzMargin, 0}, {P::VertMargin, 0}}},
        {T::EditField,
         "TTavrinEditField",
         make<TTavrinEditField>,
         {{P::MultiLine, 0, B}, {P::WordWrap, 1, B}, {P::ScrollBar, 1, B}, {P::NumbersOnly, 0, B}}},
        {T::ListBox,
         "TTavrinListBox",
         make<TTavrinListBox>,
         {{P::VariableType, 0}, {P::Sorted, 0, B}, {P::MultiSelect, 0, B}}},
        {T::ComboBox,
         "TTavrinComboBox",
         make<TTavrinComboBox>,
         {{P::VariableType, 0}, {P::Sorted, 0, B}, {P::UseXPTheme, 0, B}}},
        {T::CheckBox, "TTavrinCheckBox", make<TTavrinCheckBox>, {{P::Alignment, 1}, {P::UseXPTheme, 1, B}}},
        {T::RadioButton, "TTavrinRadioBtn", make<TTavrinRadioBtn>, {{P::Alignment, 1}, {P::UseXPTheme, 1, B}}},
        {T::WebBrowser,
         "TTavrinWebBrowser",
         make<TTavrinWebBrowser>,
         {{P::AllowContextMenu, 1, B},
          {P::EnhancedSecurity, 1, B},
          {P::HideScrollBars, 0, B},
          {P::SilentMode, 0, B},
          {P::TrapPopupWindows, 0, B},
          {P::ShowToolBar, 0, B},
          {P::ShowStatusBar, 0, B}}},
        {T::Timer,
         "TTavrinTimer",
         make<TTavrinTimer>,
         {{P::AutoStart, 1, B}, {P::AutoStop, 1, B}, {P::RunOnce, 0, B}, {P::Interval, 1000}}},
        {T::TrackBar,
         "TTavrinTrackBar",
         make<TTavrinTrackBar>,
         {{P::Minimum, 0},
          {P::Maximum, 100},
          {P::Value, 0},
          {P::Orientation, 0},
          {P::TrackWidth, 3},
          {P::TrackHeight, 3},
          {P::ThumbWidth, 10},
          {P::ThumbHeight, 10},
          {P::ThumbTransColor, int(kAuto)},
          {P::TrackTransColor, int(kAuto)}}},
        {T::RoundRect, "TTavrinRoundRect", make<TTavrinRoundRect>, {}},
        {T::MediaPlayer,
         "TTavrinMediaPlayer",
         make<TTavrinMediaPlayer>,
         {{P::ShowControls, 1, B}, {P::PaintMode, 1}, {P::Loop, 0, B}}},
        {T::Animator,
         "TTavrinAnimator",
         make<TTavrinAnimator>,
         {{P::AutoStart, 1, B}, {P::AutoRewind, 1, B}, {P::AutoSizing, 1, B}, {P::LoopCount, 0}}},
        {T::Group, "TTavrinGroup", make<TTavrinGroup>, {}},
        {T::Container, "TTavrinContainer", make<TTavrinContainer>, {{P::HorzMargin, 0}, {P::VertMargin, 0}}},
        {T::Flash,
         "TTavrinFlash",
         make<TTavrinFlash>,
         {{P::AutoStart, 1, B},
          {P::AutoRewind, 1, B},
          {P::AllowScriptAccess, 1, B},
          {P::ScaleMode, 0},
          {P::Loop, 0, B},
          {P::UseFlashLoopSettings, 0, B},
          {P::UseBackgroundColor, 0, B},
          {P::AllowContextMenu, 0, B}}},
        {T::Polygon,
         "TTavrinPolygon",
         make<TTavrinPolygon>,
         {{P::UseImageRgn, 0, B}, {P::TransColor, int(kAuto)}, {P::Opacity, 255}}},
        {T::LinkedArticle,
         "TTavrinLinkedArticle",
         make<TTavrinLinkedArticle>,
         {{P::AllowCopy, 0, B}, {P::OverrideFont, 0, B}}},
    }};
    return kRows;
}

// Null for any value isObjectType rejects, so callers never index the tables out of range.
const CatalogueRow* rowFor(ObjectType type)
{
    if (!isObjectType(int(type)))
        return nullptr;
    // Index, not search: the row's position is its type's index.
    const CatalogueRow* row = &catalogue()[size_t(objectTypeIndex(type))];
    Q_ASSERT(row->type == type);
    return row;
}

// The makers that libraries outside this one put in place of the table's
// (the web engine's browser), by type index.
std::array<ObjectMaker, kObjectTypeCount>& replacedMakers()
{
    // Value-initialised, so every entry starts null and means the table's own maker.
    static std::array<ObjectMaker, kObjectTypeCount> makers{};
    return makers;
}

}  // namespace

// A type outside the catalogue is ignored without any error; a later call for the same type
// overwrites the earlier maker.
void replaceObjectMaker(ObjectType type, ObjectMaker maker)
{
    if (isObjectType(int(type)))
        replacedMakers()[size_t(objectTypeIndex(type))] = maker;
}

TTavrinObj* createCatalogueObject(ObjectType type, QWidget* parent, ObjectContext* context)
{
    const CatalogueRow* row = rowFor(type);
    if (!row)
        return nullptr;
    // Same index as the row, so a replacement applies to that one type only.
    const ObjectMaker replaced = replacedMakers()[size_t(objectTypeIndex(type))];
    // The maker gets row->type, which the assert in rowFor ties to the requested type.
    TTavrinObj* o = (replaced ? replaced : row->create)(parent, context, row->type);
    // Defaults go through setValue after construction, so they override whatever the constructor
    // set; e.g. {P::Loop, 0, B} sets QVariant(false) and {P::ZoomFactor, 100} sets QVariant(100).
    for (const Default& d : row->defaults)
        o->setValue(d.property, d.boolean ? QVariant(d.value != 0) : QVariant(d.value));
    return o;
}

// An unknown number gives an empty optional and so a null object, without reaching rowFor.
TTavrinObj* createCatalogueObject(int number, QWidget* parent, ObjectContext* context)
{
    const std::optional<ObjectType> type = objectTypeFromNumber(number);
    return type ? createCatalogueObject(*type, parent, context) : nullptr;
}

// Uses the object's own type, so a replaced maker's object still reports the catalogue's class
// name.
QString catalogueClassName(const TTavrinObj& object)
{
    const CatalogueRow* row = rowFor(object.objType());
    return row ? QString::fromLatin1(row->className) : QString();
}

void setObjectProperty(TTavrinObj& o, const char* property, const QVariant& value)
{
    o.applyProperty(property, value);
}

// propertyFor gives null when the object's type does not read this key, and the key is then
// dropped.
void applyObjectKey(TTavrinObj& o, const description::KeyRow& row, const description::RecordValue& value)
{
    const char* property = row.propertyFor(o.objType());
    if (!property)
        return;
    // Only one field of the record value is used; e.g. a Boolean key that is not a join sets
    // QVariant(value.boolean) even if value.integer is also filled.
    QVariant v;
    // Scripts keep their text whatever type the key has in the table.
    if (row.conversion == description::Conversion::Joins || row.type == description::ValueType::Text)
        v = value.text;
    else if (row.type == description::ValueType::Boolean)
        v = value.boolean;
    else
        v = value.integer;
    o.applyProperty(property, v);
}

}  // namespace tavrin
