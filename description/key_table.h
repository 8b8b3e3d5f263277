#pragma once
// The description's key table: one row per key the runtime recognises, with
// its value type, conversion, default, and where the value goes (publication
// settings, page surface, object property, menu item, structure). The reader
// and the loader dispatch on these rows; no other place lists keys.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QString>

#include <array>
#include <span>
#include <variant>

#include "description/object_type.h"

namespace tavrin::description {

struct PublicationSettings;

enum class ValueType : quint8 {
    Marker = 0,  // no value: the line is the key alone
    Text = 1,
    Integer = 2,
    Boolean = 3,  // true exactly when the value is "Yes" in any case
};

// Where a key's value goes.
enum class KeyTarget : quint8 {
    Header,           // publication settings
    PublicationText,  // the L_... texts of the runtime's own dialogs
    Structure,        // pages, objects, groups, containers
    Page,             // the current page surface
    Object,           // the current object
    Menu,             // menu records
    Inert,            // recognised, has no effect in the player
};

// How a text value is converted before it is applied.
enum class Conversion : quint8 {
    AsGiven,
    Joins,         // every 0xB6 becomes CR LF (scripts and multi-line texts)
    VariableName,  // normalised to a bracketed reference
};

// Behaviour of particular rows that the loader carries out.
enum class Rule : quint8 {
    None,
    // structure
    MasterPage,
    NewPage,
    ObjectType,
    GroupBegin,
    GroupEnd,
    ContainerBegin,
    ContainerEnd,
    MenuBegin,
    TrayMenuBegin,
    MenuEnd,
    MenuName,
    // header keys whose effect depends on the run mode or the value
    ScreenColors,   // taken only for the six colour counts
    WindowStyle,    // 1 as a screen saver, 0 in its configure modes
    WindowOrder,    // 1 as a screen saver
    WindowProps,    // 13 in the screen saver's configure modes
    MouseExit,      // counts only as a screen saver
    NoCtrlAltDel,   // always on as a screen saver
    EmbeddedFiles,  // name map, only in a test run
    // object keys offset by the page area's origin at page level
    OriginX,
    OriginY,
};

// Object types as bits of a mask (type n is bit n).
using ObjectMask = quint32;
constexpr ObjectMask objectBit(ObjectType type)
{
    return ObjectMask(1) << int(type);
}

// One object family and the property a key sets on it.
struct ObjectProperty {
    ObjectMask objects = 0;
    const char* property = nullptr;
};

// A member of PublicationSettings a header key sets.
using SettingsField = std::variant<std::monostate, QString PublicationSettings::*, qint32 PublicationSettings::*,
                                   bool PublicationSettings::*>;

struct KeyRow {
    const char* key;  // upper case; valued keys end in "="
    ValueType type;
    KeyTarget target;
    Conversion conversion = Conversion::AsGiven;
    Rule rule = Rule::None;
    const char* defaultValue = nullptr;       // the value in force when the key is absent
    SettingsField field{};                    // header keys
    const char* property = nullptr;           // page keys; menu keys
    std::array<ObjectProperty, 6> objects{};  // object keys
    bool namesFile = false;                   // the value is a file the publication refers to

    QString name() const { return QString::fromLatin1(key); }
    // The property this key sets on an object of `type`, or nullptr when that
    // object ignores the key.
    const char* propertyFor(ObjectType type) const;
    // The same for an OBJECTTYPE number; nullptr outside 2 to 24.
    const char* propertyFor(int number) const;
    // Every object type that takes the key.
    ObjectMask objectMask() const;
};

// All rows, in table order.
std::span<const KeyRow> keyTable();
// Looks a key up without regard to ASCII letter case ("Title=", "masterpage").
const KeyRow* findKey(QByteArrayView key);
const KeyRow* findKey(const QString& key);

// The object classes by type (OBJECTTYPE 2 to 24); empty for other numbers.
QString objectClassName(ObjectType type);
QString objectClassName(int number);

}  // namespace tavrin::description
