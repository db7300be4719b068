#pragma once

#include "map_options.h"

#include <QStringList>

namespace tamvela {

// The figure's caption: every setting, one item each, and a note where the map samples an
// interference pattern finer than its pixels.
QStringList figureCaption(const MapOptions& options);

} // namespace tamvela
