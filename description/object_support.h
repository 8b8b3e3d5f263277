#pragma once
// The object types whose behaviour this build carries out. The catalogue
// creates every type, but the others are still plain boxes: no image, no
// browser or Flash. The packer's check tells a
// publication's owner which of them it uses. A family that gets its
// behaviour adds its type here.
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
    ObjectType::MediaPlayer, ObjectType::Flash,
};

constexpr bool objectTypeHasBehaviour(ObjectType type)
{
    return std::find(kObjectTypesWithBehaviour.begin(), kObjectTypesWithBehaviour.end(), type) !=
        kObjectTypesWithBehaviour.end();
}

}  // namespace tavrin
