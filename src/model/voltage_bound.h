#pragma once

#include "scenario.h"

#include <cstdint>

namespace tamvela {

// Upper bounds on pointVoltage, in uV, from the two rays' amplitudes added without their phase:
// pattern, reflection factor and reflectivity are all at most 1, so neither ray is stronger than
// a free-space ray over its path, and no path is shorter than the point's distance allows.

// No point at heightM at a distance of distanceM or more from the transmitter (either side)
// has a higher voltage; infinity where a path can be 0 long (the antenna itself). Never raises.
double voltageBoundBeyond(const Scenario& scenario, double heightM, double distanceM);

// No point at distanceM at a height of heightM or more has a higher voltage. Never raises.
double voltageBoundAbove(const Scenario& scenario, double distanceM, double heightM);

} // namespace tamvela
