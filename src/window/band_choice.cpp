/*
 * Turns a band choice into a wavelength and into its names for the window and the map tool, and
 * reads a typed frequency back into megahertz. The functions that take a choice test isFrequency
 * first, since its bandIndex is then -1 and must not reach kBands. Window texts get a decimal
 * comma, tool texts keep the point.
 */
#include "window/band_choice.h"

#include "settings/option_number.h"

#include "model/units.h"

namespace tamvela {

double wavelengthOf(const BandChoice& band) {
    if (band.isFrequency()) {
        return wavelengthForMegahertz(band.megahertz);
    }
    // at raises std::out_of_range for an index beyond the table.
    return kBands.at(static_cast<std::size_t>(band.bandIndex)).wavelengthM;
}

QString bandCaption(const BandChoice& band) {
    if (band.isFrequency()) {
        return QString::fromStdString(megahertzText(band.megahertz))
                   .replace(QLatin1Char('.'), QLatin1Char(',')) +
               QStringLiteral(" MHz");
    }
    // A band from the menu is named as the menu writes it, so index 5 reads "2,4 GHz"; the others
    // use their label in kBands.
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

namespace {

// The units a frequency may carry, as written: its text up to the unit is the number.
struct FrequencyUnit {
    QLatin1String symbol;
    double megahertz;
};
constexpr std::array<FrequencyUnit, 2> kFrequencyUnits{
    {{QLatin1String("GHz"), 1000.0}, {QLatin1String("MHz"), 1.0}}};

} // namespace

QString frequencyOutsideText(const QString& given) {
    const auto german = [](double value) {
        return QString::fromStdString(shortestNumberText(value))
            .replace(QLatin1Char('.'), QLatin1Char(','));
    };
    // The three texts go in through one arg call, which replaces all places at once: a "%1" typed
    // by the user stays as it is.
    return QStringLiteral("Die Frequenz muss zwischen %1 MHz und %2 GHz liegen, wo die Strahlen "
                          "des Modells gelten, nicht bei %3.")
        .arg(german(kMinMegahertz), german(kMaxMegahertz / 1000), given);
}

std::optional<double> readMegahertz(const QString& text, QString& problem) {
    QString number = text.trimmed();
    double unit = 1.0;
    // The match is case-sensitive and removes one unit at most. "2,4 GHz" loses its last three
    // characters, the number 2.4 is read from the rest, and times 1000 it becomes 2400; without a
    // unit the factor stays 1.
    for (const FrequencyUnit& candidate : kFrequencyUnits) {
        if (number.endsWith(candidate.symbol)) {
            number.chop(candidate.symbol.size());
            unit = candidate.megahertz;
            break;
        }
    }
    std::string numberProblem;
    auto megahertz = readNumber<double>(number.trimmed().toStdString(), numberProblem);
    // Tests the whole text, not the number: "MHz" alone also leaves an empty number, but gets the
    // message below that quotes it.
    if (!megahertz && text.trimmed().isEmpty()) {
        problem = QStringLiteral("Bitte eine Frequenz eingeben: eine Zahl in MHz, oder mit "
                                 "Einheit, etwa 144,5 oder 2,4 GHz.");
        return std::nullopt;
    }
    if (!megahertz) {
        problem = QStringLiteral("„%1“ ist keine Frequenz: bitte eine Zahl in MHz eingeben, "
                                 "oder mit Einheit, etwa 144,5 oder 2,4 GHz.")
                      .arg(text.trimmed());
        return std::nullopt;
    }
    *megahertz *= unit;
    // Checked after the unit is applied, so that the limits are compared in MHz.
    if (!wavelengthForFrequency(*megahertz)) {
        problem = frequencyOutsideText(text.trimmed());
        return std::nullopt;
    }
    return megahertz;
}

} // namespace tamvela
