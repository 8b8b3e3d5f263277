#pragma once
// What a publication can make the variable store hold: each assignment past
// a cap is refused (the variable keeps its value) with a [LastError] that
// names the cap, so no script, file or description makes the runtime
// allocate without bound through variables. Text built for a parameter
// (substitution) stops one character past the value cap, so it is refused
// when assigned; StrReplace, StrParse and FileToVar measure first and
// refuse before building.
#include <QtCore/QtGlobal>

namespace tavrin {

inline constexpr qsizetype kMaxVariableValueLength = 16 * 1024 * 1024;  // characters of one value
inline constexpr qsizetype kMaxVariableNameLength = 4096;               // characters of one name
inline constexpr int kMaxVariableCount = 1000000;                       // global variables, array elements too
inline constexpr int kMaxArrayElements = 100000;                        // elements one StrParse makes

}  // namespace tavrin
