#pragma once

#include <string_view>

namespace tamvela {

// What the power or gain field's text gives: the value and whether the whole text was that
// value (the number with its unit, blanks aside). A text that is not whole still gives the
// number as textToNumber reads it, without any unit.
struct FieldReading {
    double value = 0;
    bool whole = false;
};

// The power field: a number of W, or the number with "W", "mW" or "dBm" after it, blanks before
// and after allowed: "0.5", "0,5 W", "100mW" (0.1 W), "20 dBm" (0.1 W). Units are read in any
// case but mW's "m": "MW" would be megawatts, so it is not whole. Raises the overflow error for
// a number, or a power in dBm, beyond a double's range, as textToNumber does.
FieldReading readPowerField(std::string_view text);

// The gain field: a linear factor, or a value with "dBi", "dB" (read as dBi) or "dBd" (2.15 dB
// more in dBi) after it (any case, blanks as for power): "0.3", "2.15 dBi" (10^(2.15/10) =
// 1.6406), "3 dB" (1.995), "0 dBd" (as "2.15 dBi"). Raises the overflow error for a number, or
// a gain in decibels, beyond a double's range.
FieldReading readGainField(std::string_view text);

} // namespace tamvela
