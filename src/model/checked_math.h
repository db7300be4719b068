#pragma once

#include "error.h"

#include <cstdint>
#include <utility>

namespace tamvela {

// Stores an extended-precision value as a double. A value beyond the range of a double
// raises the overflow error, NaN the invalid-operation error; a value too small for a
// double becomes 0 or a subnormal, as the hardware rounds it.
double storeDouble(long double value);

// Rounds to the nearest integer, ties to even. A value that does not fit a signed 64-bit
// integer (or NaN) raises the invalid-operation error, as the FPU's integer store does.
std::int64_t roundToInt64(long double value);

// value as an Int when Int can hold it; raises the overflow error otherwise.
template <class Int> Int narrowOrOverflow(std::int64_t value) {
    if (!std::in_range<Int>(value)) {
        throwOverflow();
    }
    return static_cast<Int>(value);
}

} // namespace tamvela
