#pragma once

#include "scenario.h"

#include <cstdint>
#include <optional>

namespace tamvela {

// Whether the two rays meet and so make an interference pattern at all: a reflecting ground,
// the direct ray counting, and an antenna above the ground (on the ground both rays are one).
bool raysInterfere(const Scenario& scenario);

// The shortest period in metres of the interference pattern between the direct and the
// reflected ray anywhere on a map of metresPerPixel metres per pixel (it is finest next to the
// antenna). No value when the scenario has no two rays to interfere or metresPerPixel is below 1.
std::optional<double> finestInterferencePeriodM(const Scenario& scenario,
                                                std::int32_t metresPerPixel);

// How many pixels one period of the pattern needs for the map to show it: below two samples a
// period, the map's pixels alias it into false, curved bands (the sampling theorem's limit).
inline constexpr double kPixelsPerPeriodShown = 2;

// The finest interference period where the map of metresPerPixel metres per pixel samples the
// pattern too coarsely to show it (below kPixelsPerPeriodShown pixels a period); no value where
// the map shows it, or where finestInterferencePeriodM has none. Both the window's and the
// figure's notes follow this rule.
std::optional<double> undersampledInterferencePeriodM(const Scenario& scenario,
                                                      std::int32_t metresPerPixel);

} // namespace tamvela
