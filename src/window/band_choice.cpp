#include "window/band_choice.h"

#include "option_number.h"

#include "model/units.h"

namespace tamvela {

double wavelengthOf(const BandChoice& band) {
    if (band.isFrequency()) {
        return wavelengthForMegahertz(band.megahertz);
    }
    return kBands.at(static_cast<std::size_t>(band.bandIndex)).wavelengthM;
}

QString bandCaption(const BandChoice& band) {
    if (band.isFrequency()) {
        return QString::fromStdString(megahertzText(band.megahertz))
                   .replace(QLatin1Char('.'), QLatin1Char(',')) +
               QStringLiteral(" MHz");
    }
    for (const MenuBand& menuBand : kMenuBands) {
        if (menuBand.bandIndex == band.bandIndex) {
            return QString::fromUtf8(menuBand.caption);
        }
    }
    const std::string_view label = kBands.at(static_cast<std::size_t>(band.bandIndex)).label;
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

std::string bandFigureText(const BandChoice& band) {
    if (band.isFrequency()) {
        return megahertzText(band.megahertz) + " MHz";
    }
    return std::string(kBands.at(static_cast<std::size_t>(band.bandIndex)).label);
}

std::string megahertzText(double megahertz) {
    return shortestNumberText(megahertz);
}

std::optional<double> readMegahertz(const QString& text, QString& problem) {
    std::string numberProblem;
    const auto megahertz = readNumber<double>(text.toStdString(), numberProblem);
    if (!megahertz) {
        problem = QStringLiteral("„%1“ ist keine Zahl: bitte die Frequenz in MHz eingeben, mit "
                                 "„,“ oder „.“ als Dezimalzeichen, etwa 144,5.")
                      .arg(text.trimmed());
        return std::nullopt;
    }
    if (!wavelengthForFrequency(*megahertz)) {
        problem = QStringLiteral("Die Frequenz muss zwischen 1 MHz und 100000 MHz (100 GHz) "
                                 "liegen, wo die Strahlen des Modells gelten, nicht bei %1 MHz.")
                      .arg(text.trimmed());
        return std::nullopt;
    }
    return megahertz;
}

} // namespace tamvela
