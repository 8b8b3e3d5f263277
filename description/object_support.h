#pragma once
// The object types whose behaviour this build carries out. The catalogue
// creates every type; one missing here would be a plain box, and the
// packer's check would tell a publication's owner that it uses one. A family
// that gets its behaviour adds its type here.
#include <algorithm>
#include <array>

#include "description/object_type.h"

namespace tavrin {

inline constexpr std::array kObjectTypesWithBehaviour = {
    ObjectType::Article,   ObjectType::PushButton, ObjectType::Rectangle, ObjectType::Circle,
    ObjectType::Line,      ObjectType::Text,       ObjectType::EditField, ObjectType::ListBox,
    ObjectType::ComboBox,  ObjectType::CheckBox,   ObjectType::RadioButton, ObjectType::TrackBar,
    ObjectType::RoundRect, ObjectType::Group,      ObjectType::Container, ObjectType::LinkedArticle,
    ObjectType::Polygon,   ObjectType::Picture,   ObjectType::Animator,  ObjectType::Timer,
    ObjectType::MediaPlayer, ObjectType::Flash,  ObjectType::WebBrowser,
};

constexpr bool objectTypeHasBehaviour(ObjectType type)
{
    return std::find(kObjectTypesWithBehaviour.begin(), kObjectTypesWithBehaviour.end(), type) !=
        kObjectTypesWithBehaviour.end();
}

}  // namespace tavrin
