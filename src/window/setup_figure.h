#pragma once

#include "figure/figure_settings.h"
#include "window/window_setup.h"

#include <QString>

namespace tamvela {

struct Scenario;

// The settings a figure shows of a window's setup, whose model inputs are scenario: band,
// scale, ground and receiver, and a power or gain as typed where its field reads all of its
// text (else the value the map used); no map size, no profile.
FigureSettings figureSettingsFor(const WindowSetup& setup, const Scenario& scenario);

// A file name for setup without extension: "tamvela-35MHz-1km". Raises std::out_of_range when
// the setup names no scale.
QString settingsNameFor(const WindowSetup& setup);

} // namespace tamvela
