#pragma once

#include "map_options.h"

#include <QImage>

namespace tamvela {

class ProgressLine;

// The coverage map for these settings, pixel for pixel as the window draws it (colours and
// antenna line), computed with `threads` threads (0: every core). The picture does not
// depend on the thread count. Raises tamvela::Error as the window's render would; a null
// image when there is no memory for it. Reports its rows to progress, where given.
QImage renderCoverageMap(const MapOptions& options, unsigned threads,
                         ProgressLine* progress = nullptr);

} // namespace tamvela
