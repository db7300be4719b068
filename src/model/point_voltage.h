#pragma once

#include "scenario.h"

#include <cstdint>

namespace tamvela {

// Receiver input voltage in microvolts at horizontal distance a and height b (whole
// metres) from the two-ray model: the direct ray plus the ground reflection, weighted by the
// tilted antenna's pattern. Distance 0 gives 0. A negative product of P and Gt raises the
// invalid-operation error, a result beyond the range of a double the overflow error; no NaN
// or infinity is ever returned. Pure: safe to call from any thread. docs/model.md states the
// model, its steps and its reference values.
double pointVoltage(const Scenario& scenario, std::int32_t a, std::int32_t b);

} // namespace tamvela
