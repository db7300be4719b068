#pragma once

#include <optional>
#include <string_view>

namespace tamvela {

// Converts the text of the power or gain field to a number, locale-independently:
// optional blanks, an optional sign, digits with an optional "." and an optional exponent
// give the double nearest that decimal number. Reading stops at the first character that does
// not fit; the number read up to there counts, with its sign, its point and its exponent if
// that is complete ("2.5e" is 2.5). A text without digits gives 0. Never fails but for a value
// beyond the range of a double, which raises the overflow error.
double textToNumber(std::string_view text);

// The value of text when that reading takes all of it (leading blanks aside) and finds at least
// one digit; nothing when the reading stops early or finds no digit. Raises the overflow error
// as textToNumber does.
std::optional<double> wholeTextToNumber(std::string_view text);

} // namespace tamvela
