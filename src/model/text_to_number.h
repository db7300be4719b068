#pragma once

#include <string_view>

namespace tamvela {

// Converts the text of the power or gain field to a number, locale-independently:
// optional blanks, an optional sign, digits with an optional "." and an optional exponent
// give the double nearest that decimal number; a text that stops fitting gives the whole
// number of the digits read so far, without sign, point or exponent. Never fails but for a
// value beyond the range of a double, which raises the overflow error.
double textToNumber(std::string_view text);

} // namespace tamvela
