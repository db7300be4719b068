/*
 * Gives a figure its fixed phrases and its numbers as text in English or German. The phrases stand
 * in one table, both languages side by side, and are looked up by the enum's value; they go out
 * with their %1 places still open. Numbers are formatted without regard to the language first and
 * then pass through withDecimalSign, the one place that puts in the German comma.
 */
#include "figure_words.h"

#include "map/colour_rule.h"
#include "model/units.h"
#include "settings/setting_keys.h"

#include <array>
#include <cstddef>

namespace tamvela {

namespace {

// One phrase in both languages, as UTF-8 literals. Both texts need the same %n places, since one
// list of arguments has to fit either; their order within the sentence may differ.
struct Words {
    const char* english;
    const char* german;
};

// In FigureWord's order.
constexpr std::array kWords{
    Words{"Receiver voltage", "Empfängerspannung"},
    Words{"contour at %1", "Kontur bei %1"},
    Words{"transmitter", "Sender"},
    Words{"transmitter, %1 m", "Sender, %1 m"},
    Words{"transmitter at %1 m", "Sender in %1 m"},
    Words{"antenna", "Antenne"},
    Words{"antenna, tilt %1°", "Antenne, Winkel %1°"},
    Words{"Voltage at height", "Spannung in der Höhe"},
    Words{"at %1 m", "in %1 m"},
    Words{", left", ", links"},
    Words{", right", ", rechts"},
    Words{"threshold %1", "Empfindlichkeit %1"},
    Words{"left bar: up to %1 µV, enlarged", "linker Balken: bis %1 µV, vergrößert"},
    Words{"Distance", "Entfernung"},
    Words{"Height", "Höhe"},
    Words{"Voltage (dBµV)", "Spannung (dBµV)"},
    Words{"band %1 (wavelength %2 m)", "Band %1 (Wellenlänge %2 m)"},
    Words{"frequency %1 (wavelength %2 m)", "Frequenz %1 (Wellenlänge %2 m)"},
    Words{"power %1", "Leistung %1"},
    Words{"gain %1", "Gewinn %1"},
    Words{"gain %1 (%2)", "Gewinn %1 (%2)"},
    Words{"antenna height %1 m", "Antennenhöhe %1 m"},
    Words{"tilt %1°", "Winkel %1°"},
    Words{"reflectivity %1 %", "Reflektivität %1 %"},
    Words{"ground on", "Boden an"},
    Words{"ground off", "Boden aus"},
    Words{"echo only %1", "nur Echo %1"},
    Words{"isotropic %1", "Kugelstrahler %1"},
    Words{"ground %1 (εr %2, σ %3 S/m), %4", "Boden %1 (εr %2, σ %3 S/m), %4"},
    Words{"vertical", "vertikal"},
    Words{"horizontal", "horizontal"},
    Words{"roughness %1 m", "Rauigkeit %1 m"},
    Words{"receiver Friis, %1 dBi, losses %2 dB",
          "Empfänger Datenblatt (Friis), %1 dBi, Verluste %2 dB"},
    Words{"yes", "ja"},
    Words{"no", "nein"},
    Words{"scale %1 km: %2 m per pixel", "Maßstab %1 km: %2 m pro Bildpunkt"},
    Words{"map %1 x %2 pixels, %3 m x %4 m", "Karte %1 × %2 Bildpunkte, %3 m × %4 m"},
    Words{"interference pattern finer than two pixels near the transmitter (periods down to %1 "
          "m): the map samples it at its %2 m pixel spacing",
          "Interferenzmuster feiner als zwei Bildpunkte nahe am Sender (Perioden ab %1 m): die "
          "Karte tastet es in ihren %2-m-Schritten ab"},
    Words{"the same settings", "dieselben Einstellungen"},
    Words{"left: %1", "links: %1"},
    Words{"right: %1", "rechts: %1"},
    Words{"left map: %1", "linke Karte: %1"},
    Words{"right map: %1", "rechte Karte: %1"},
    Words{"Tamvela coverage map", "Tamvela-Abdeckungskarte"},
};

// Stops the build when an entry is added or dropped without its enumerator, as long as
// defaultTitle stays the last one. Two entries swapped still compile and show the wrong words.
static_assert(kWords.size() == static_cast<std::size_t>(FigureWord::defaultTitle) + 1,
              "one entry per word");

} // namespace

// The enumerator's value is the index into the table, and at() throws std::out_of_range for a
// value beyond it. A language other than German gets the English text.
QString figureWord(FigureWord word, Language language) {
    const Words& words = kWords.at(static_cast<std::size_t>(word));
    return QString::fromUtf8(language == Language::german ? words.german : words.english);
}

QString legendHeightText(double heightM, Language language) {
    return withDecimalSign(QString::fromStdString(decimalsNumberText(heightM, 1)), language);
}

QString legendLevelText(double microvolts, Language language) {
    return withDecimalSign(QString::fromStdString(colourStepLevelText(microvolts)), language);
}

// Swaps every dot, not just a decimal one: "2.4 GHz" becomes "2,4 GHz", but the full stop of an
// abbreviation would turn into a comma as well, so pass number texts only.
QString withDecimalSign(const QString& text, Language language) {
    if (language != Language::german) {
        return text;
    }
    // QString::replace changes the string in place, so it works on a copy of the const argument.
    QString result = text;
    return result.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString limitText(double value, Language language) {
    return withDecimalSign(QString::fromStdString(shortNumber(value)), language);
}

} // namespace tamvela
