#pragma once
// Publication files handed to plug-ins as read-only streams (TvStream of
// include/tavrin/plugin.h) over a copy in memory.
#include <QtCore/QByteArray>

#include "tavrin/plugin.h"

namespace tavrin {

// A new stream over `data`, positioned at 0; the plug-in releases it.
TvStream* newMemoryStream(QByteArray data);

}  // namespace tavrin
