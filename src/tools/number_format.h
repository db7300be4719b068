#pragma once

#include <string>

namespace tamvela {

// Appends value as printf's %.17g in the C locale, whatever locale the process runs in, and
// fast enough for the hundreds of millions of numbers of a large grid.
void appendNumber(std::string& text, double value);

} // namespace tamvela
