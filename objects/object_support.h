#pragma once
// The object types whose behaviour this build carries out. The catalogue
// creates every type, but the others are still plain boxes: no image, no
// ticking timer, no media, browser or Flash. The packer's check tells a
// publication's owner which of them it uses. A family that gets its
// behaviour adds its type here. (QtCore-free, so the packer can read it
// without the widgets.)
#include <algorithm>
#include <array>

namespace tavrin {

inline constexpr std::array<int, 16> kObjectTypesWithBehaviour = {
    2,   // article
    3,   // push button
    5,   // rectangle
    6,   // circle
    7,   // line
    8,   // text
    9,   // edit field
    10,  // list box
    11,  // combo box
    12,  // check box
    13,  // radio button
    16,  // track bar
    17,  // round rectangle
    20,  // group
    21,  // container
    24,  // linked article
};

constexpr bool objectTypeHasBehaviour(int type)
{
    return std::find(kObjectTypesWithBehaviour.begin(), kObjectTypesWithBehaviour.end(), type) !=
        kObjectTypesWithBehaviour.end();
}

}  // namespace tavrin
