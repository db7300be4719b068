#pragma once

#include <cstddef>
#include <string>

namespace tamvela {

// Text from the command line (a file name, an option's value) as a message may show it: valid
// UTF-8 as it stands, every byte that is not part of it and every control character as \xHH,
// so that a name in any encoding is recognisable and cannot play tricks on a terminal.
std::string shownText(const std::string& bytes);

// A value quoted in a message: as shownText shows it, cut after kQuotedCharacters characters
// (an escape counting as one) and closed by "..." where longer, so that a value of any size
// gives a message of one readable line.
inline constexpr std::size_t kQuotedCharacters = 80;
std::string shownQuote(const std::string& bytes);

} // namespace tamvela
