#include "colour_rule.h"

#include "model/checked_math.h"
#include "model/units.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tamvela {

std::int64_t colourValue(double voltageMicrovolts) {
    std::int64_t colour = 0;
    if (detail::quickColourValue(voltageMicrovolts, colour)) {
        return colour;
    }
    return roundToInt64(static_cast<long double>(voltageMicrovolts) / 100 * 256);
}

std::int32_t pixelColour(double voltageMicrovolts) {
    // The colour value is worked out first, so that a voltage whose value cannot be
    // rounded fails the same way whatever class it would fall into.
    const std::int64_t colour = colourValue(voltageMicrovolts);
    return detail::classColour(voltageMicrovolts, colour);
}

QRgb displayRgb(std::int32_t colourValue) {
    return detail::rgbOfBgr(colourValue);
}

std::int32_t shownBand(std::int32_t colour) {
    static const auto lowestBandColour = static_cast<std::int32_t>(colourValue(kBandMicrovolts));
    const auto shown = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour) & 0xFFFFFFU);
    if (shown == detail::kYellow || shown == detail::kWhite || shown < lowestBandColour) {
        return -1;
    }
    // One band spans the 256 values of the low byte.
    return shown / 256;
}

namespace {

std::string microvolts(double value) {
    return shortestNumberText(value) + " \u00B5V";
}

} // namespace

std::string colourClassText(ColourClass colourClass, Language language) {
    const bool german = language == Language::german;
    switch (colourClass) {
    case ColourClass::noLink:
        // Whether a receiver still hears a level this low its sensitivity's contour says, not
        // the colour.
        return (german ? "unter " : "below ") + microvolts(kWeakMicrovolts);
    case ColourClass::weak:
        return shortestNumberText(kWeakMicrovolts) + (german ? " bis " : " to ") +
               microvolts(kBandMicrovolts) + (german ? ": schwach" : ": weak");
    case ColourClass::bands:
        break;
    }
    return (german ? "ab " : "from ") + microvolts(kBandMicrovolts) +
           (german ? ": Bänder von " : ": bands of ") + microvolts(kBandWidthMicrovolts);
}

std::string colourStepText(double microvoltsValue) {
    return microvolts(microvoltsValue);
}

std::string colourStepLevelText(double microvoltsValue) {
    // Whole dB are enough to name the level beside its voltage: 2 uV is 6.02 dBuV.
    return microvolts(microvoltsValue) + " = " +
           shortestNumberText(std::nearbyint(dbuvOfMicrovolts(microvoltsValue))) + " dB\u00B5V";
}

std::string colourRuleHelp() {
    const std::string weak = shortestNumberText(kWeakMicrovolts) + " uV";
    const std::string band = shortestNumberText(kBandMicrovolts) + " uV";
    const std::string width = shortestNumberText(kBandWidthMicrovolts) + " uV";
    return "Colours: yellow below " + weak + ", white below " + band +
           "; above that the red part climbs\nfrom 0 to 255 within every " + width +
           " and the green part steps up by one every " + width +
           ",\nso the bands restart at each multiple of " + width + ".\n";
}

std::string withColourRuleValues(std::string text) {
    const std::pair<std::string_view, double> values[] = {
        {"{weak}", kWeakMicrovolts},
        {"{band}", kBandMicrovolts},
        {"{bandWidth}", kBandWidthMicrovolts},
    };
    for (const auto& [name, value] : values) {
        const std::string number = shortestNumberText(value);
        for (auto at = text.find(name); at != std::string::npos;
             at = text.find(name, at + number.size())) {
            text.replace(at, name.size(), number);
        }
    }
    return text;
}

namespace detail {

QRgb checkedMapPixelRgb(double voltageMicrovolts) {
    return rgbOfBgr(pixelColour(voltageMicrovolts));
}

} // namespace detail

} // namespace tamvela
