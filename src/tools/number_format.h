#pragma once

#include <string>

namespace tamvela {

// Appends value as printf's %.17g in the C locale, whatever locale the process runs in, and
// fast enough for the hundreds of millions of numbers of a large grid.
void appendNumber(std::string& text, double value);

// value as appendNumber writes it.
std::string formatNumber(double value);

// value to this many significant digits, as printf's %.Ng in the C locale.
std::string formatNumber(double value, int significantDigits);

} // namespace tamvela
