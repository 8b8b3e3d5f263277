#pragma once
// The object types: the numbers of the description's OBJECTTYPE key (2 to
// 24), and the numbers a script run carries for sources that are not page
// objects (pages, the publication, plug-ins). This is the one place the
// numbers are written; the key table, the object catalogue, the loader and
// the interpreter's callers name them through this enum.
#include <QtCore/QtGlobal>

#include <optional>

namespace tavrin {

enum class ObjectType : quint8 {
    Article = 2,
    PushButton = 3,
    Picture = 4,
    Rectangle = 5,
    Circle = 6,
    Line = 7,
    Text = 8,
    EditField = 9,
    ListBox = 10,
    ComboBox = 11,
    CheckBox = 12,
    RadioButton = 13,
    WebBrowser = 14,
    Timer = 15,
    TrackBar = 16,
    RoundRect = 17,
    MediaPlayer = 18,
    Animator = 19,
    Group = 20,
    Container = 21,
    Flash = 22,
    Polygon = 23,
    LinkedArticle = 24,
    // Script sources that are not page objects.
    Page = 25,         // page enter and exit scripts
    Publication = 26,  // every other publication-level script
    Plugin = 27,       // scripts a plug-in runs
};

// The range OBJECTTYPE accepts; every number in it makes an object.
constexpr ObjectType kFirstObjectType = ObjectType::Article;
constexpr ObjectType kLastObjectType = ObjectType::LinkedArticle;
constexpr int kObjectTypeCount = int(kLastObjectType) - int(kFirstObjectType) + 1;

constexpr bool isObjectType(int number)
{
    return number >= int(kFirstObjectType) && number <= int(kLastObjectType);
}

// The object type of an OBJECTTYPE number; none outside 2 to 24.
constexpr std::optional<ObjectType> objectTypeFromNumber(int number)
{
    if (!isObjectType(number))
        return std::nullopt;
    return ObjectType(number);
}

// Position of a page-object type in tables of kObjectTypeCount rows.
constexpr int objectTypeIndex(ObjectType type)
{
    return int(type) - int(kFirstObjectType);
}

}  // namespace tavrin
