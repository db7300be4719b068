#include "window/setup_figure.h"

#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "window/band_choice.h"
#include "window/layout_controls.h"

#include <string>
#include <string_view>

namespace tamvela {

FigureSettings figureSettingsFor(const WindowSetup& setup, const Scenario& scenario) {
    FigureSettings settings;
    settings.scenario = scenario;
    settings.link = setup.link;
    settings.language = Language::german;
    // A power or gain typed with its unit is shown as typed, as the tool shows its --power and
    // --gain; a text the field does not read whole, or cannot read, as the value the map used.
    try {
        if (const std::string gain = setup.gainText.toStdString(); readGainField(gain).whole) {
            settings.gainText = gainTextAsGiven(gain);
        }
        if (const std::string power = setup.powerText.toStdString(); readPowerField(power).whole) {
            settings.powerText = powerTextAsGiven(power);
        }
    } catch (const Error&) {
    }
    settings.bandText = bandFigureText(setup.band);
    settings.frequencyGiven = setup.band.isFrequency();
    settings.scaleIndex = setup.scaleIndex;
    return settings;
}

QString settingsNameFor(const WindowSetup& setup) {
    const auto squeezed = [](std::string_view label) {
        return fromView(label).remove(QLatin1Char(' '));
    };
    return QStringLiteral("tamvela-%1-%2")
        .arg(bandCaption(setup.band).remove(QLatin1Char(' ')),
             squeezed(kMapScales.at(static_cast<std::size_t>(setup.scaleIndex)).label));
}

} // namespace tamvela
