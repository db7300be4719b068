#pragma once

#include "map/colour_rule.h"

#include <QRgb>

#include <cstdint>
#include <optional>

namespace tamvela {

// The colour rule run backwards, as a reader of a saved map would: the band of 100 uV whose
// colour value a map pixel of this RGB shows (alpha aside); nothing for yellow, white and colours
// no voltage of 10 uV and more gives.
inline std::optional<std::int64_t> mapPixelBand(QRgb rgb) {
    const auto colour =
        static_cast<std::int32_t>(qRed(rgb) + 256 * qGreen(rgb) + 65536 * qBlue(rgb));
    const std::int32_t band = shownBand(colour);
    return band < 0 ? std::nullopt : std::optional<std::int64_t>(band);
}

} // namespace tamvela
