#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tamvela {

// text without the blanks (spaces, tabs) around it: how every option, settings file value and
// tool name is trimmed before it is read.
std::string_view trimBlanks(std::string_view text);

// Converts the text of the power or gain field to a number, locale-independently:
// optional blanks, an optional sign, digits with an optional "." or "," (the same decimal
// point; a second one ends the number) and an optional exponent
// give the double nearest that decimal number. Reading stops at the first character that does
// not fit; the number read up to there counts, with its sign, its point and its exponent if
// that is complete ("2.5e" is 2.5). A text without digits gives 0. Never fails but for a value
// beyond the range of a double, which raises the overflow error.
double textToNumber(std::string_view text);

// The value of text when that reading takes all of it (leading blanks aside) and finds at least
// one digit; nothing when the reading stops early or finds no digit. Raises the overflow error
// as textToNumber does.
std::optional<double> wholeTextToNumber(std::string_view text);

// The number at the start of a text as textToNumber reads it, times 10^powerOfTen rounded once
// (so "100" with -3 is the double nearest 0.1), with where the reading stopped and whether it
// found a digit; the rest of the text is the caller's, such as a unit.
struct LeadingNumber {
    double value = 0;
    std::size_t end = 0;
    bool anyDigit = false;
};
LeadingNumber readLeadingNumber(std::string_view text, int powerOfTen = 0);

} // namespace tamvela
