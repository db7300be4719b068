#pragma once

#include "tools/options/map_options.h"

#include <string>

namespace tamvela {

// --language de|en: the language of the figure's words, English unless told otherwise; what
// is wrong with the value, or an empty text.
std::string applyLanguage(const std::string& spelled, const std::string& value,
                          MapOptions& options);

} // namespace tamvela
