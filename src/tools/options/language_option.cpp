/*
 * Turns exactly de or en into the figure's language; other text, DE and the empty text included,
 * leaves options as it was and returns a message.
 */
#include "tools/options/language_option.h"

#include "settings/shown_text.h"

namespace tamvela {

std::string applyLanguage(const std::string& spelled, const std::string& value,
                          MapOptions& options) {
    if (value == "de") {
        options.settings.language = Language::german;
    } else if (value == "en") {
        options.settings.language = Language::english;
    } else {
        return spelled + " must be de or en, not '" + shownQuote(value) + "'";
    }
    return {};
}

} // namespace tamvela
