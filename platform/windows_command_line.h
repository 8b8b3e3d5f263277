#pragma once
// A program's parameters as one text, split into arguments by the rules a
// Windows program's start-up code uses, so that publications written for
// it pass the same arguments here. No shell is involved anywhere.
#include <QtCore/QStringList>
#include <QtCore/QStringView>

namespace tavrin {

// Spaces and tabs separate arguments outside double quotes; a quote opens
// or closes a quoted part (a doubled quote inside one is a quote); 2n
// backslashes before a quote are n backslashes and the quote works as one,
// 2n+1 are n backslashes and a plain quote; other backslashes stay as they
// are.
QStringList splitWindowsCommandLine(QStringView text);

}  // namespace tavrin
