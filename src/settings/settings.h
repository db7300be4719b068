#pragma once

#include "model/bands.h"
#include "model/scenario.h"
#include "model/units.h"
#include "settings/link_settings.h"
#include "settings/option_number.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamvela {

// Every setting a settings file holds, typed, and read one way for both programs: the tool's
// setting options and the window's controls are two front ends of this.
struct Settings {
    // The model's inputs the settings give: the wavelength of the band or the frequency, the
    // power, the gain, the height, the tilt, the reflectivity and the switches. The ground's and
    // the receiver's fields follow link once applyLinkSettings runs at the final wavelength.
    Scenario scenario;
    LinkSettings link;
    int bandIndex = kStartBandIndex; // in kBands; -1 while a frequency is set
    double megahertz = 0;            // the frequency, while no band is set
    std::string frequencyText;       // the frequency as given, blanks around aside: "0144.50"
    std::string powerText = shortestNumberText(Scenario{}.P); // as given: "100mW", " 0,5"
    std::string gainText = shortestNumberText(Scenario{}.Gt);
    int scaleIndex = kStartScaleIndex; // in kMapScales
    std::optional<Threshold> threshold;

    bool isFrequency() const { return bandIndex < 0; }
    bool operator==(const Settings&) const = default;
};

// What became of a value given for a setting.
enum class SettingValue : std::uint8_t {
    Taken,
    NotASetting,      // no row of the key table
    NotABand,         // none of kBands' tool names
    NotANumber,       // the frequency; detail: the number reader's words
    NotWithin,        // no number within the key's limits, or not a whole one where it must be
    NotAFieldValue,   // power or gain not in the field's grammar; detail: the model's error, if any
    Negative,         // power or gain below 0, where the model has no voltage
    NotAScale,        // none of kMapScales' tool names
    NotAVoltage,      // the threshold; detail: the voltage reader's words
    NotTrueOrFalse,   // a switch's value in a file
    NotAGround,       // as LinkValue's
    NotAPolarisation, //
    NotAReceiver,     //
};

struct SettingRead {
    SettingValue value = SettingValue::Taken;
    std::string detail; // in English, for the tool's messages
};

// Sets the setting key from value as the tool's option and a settings file write it (a switch
// "true" or "false"); a later value of a key overrides an earlier one, a band a frequency and
// back. Leaves settings as they were unless the value is taken.
SettingRead setSetting(Settings& settings, std::string_view key, std::string_view value);

// The value a settings file holds for key, which setSetting reads back as the same setting;
// nothing for the band while a frequency is set and back, for a threshold not given, for the
// link's settings at their start values, and for any other key.
std::optional<std::string> settingValue(const Settings& settings, std::string_view key);

} // namespace tamvela
