/*
 * Turns one key and its text into a typed field of Settings, and such a field back into text.
 * setSetting looks up the key's row and goes by the row's home: a scenario row names the member to
 * write, a link row goes on to setLinkSetting, and the rest is matched by key in readOwnSetting.
 * The readers here parse and check into locals and write to the settings last, so a refusal
 * returns its reason before any field has changed. settingValue takes the same three ways in
 * reverse.
 */
#include "settings/settings.h"

#include "model/error.h"
#include "model/field_reading.h"
#include "settings/failure_text.h"
#include "settings/setting_keys.h"

namespace tamvela {

namespace {

// The power or the gain field's text read as the tool reads it (blanks around aside), 0 or more.
SettingRead readField(double& target, std::string& text, FieldReading (*read)(std::string_view),
                      std::string_view value) {
    FieldReading reading;
    try {
        reading = read(trimBlanks(value));
    } catch (const Error& e) {
        return {SettingValue::NotAFieldValue, failureText(e)};
    }
    // Refused without a detail: nothing was thrown here, so there are no words of the model's to
    // pass on.
    if (!reading.whole) {
        return {SettingValue::NotAFieldValue, {}};
    }
    if (reading.value < 0) {
        return {SettingValue::Negative, {}};
    }
    target = reading.value;
    // Kept with its blanks, which were trimmed for the reading alone, so that settingValue gives
    // back the text as it was typed.
    text = std::string(value);
    return {};
}

// A number of Number within key's limits into target.
template <class Number, class Target>
SettingRead readWithin(Target& target, std::string_view key, std::string_view value) {
    std::string problem;
    const auto number = readNumber<Number>(value, problem);
    // Text that is no number and a number outside the limits end alike, so problem is dropped. The
    // limits are doubles, and an int32_t converts to double exactly, so the cast cannot shift a
    // value across a limit.
    if (!number || !withinLimits(settingKey(key), static_cast<double>(*number))) {
        return {SettingValue::NotWithin, {}};
    }
    target = *number;
    return {};
}

SettingRead readFrequency(Settings& settings, std::string_view value) {
    std::string problem;
    const auto megahertz = readNumber<double>(value, problem);
    if (!megahertz) {
        return {SettingValue::NotANumber, problem};
    }
    const auto lambda = wavelengthForFrequency(*megahertz);
    if (!lambda) {
        return {SettingValue::NotWithin, {}};
    }
    // These four change together: lambda is what the model uses, and a bandIndex of -1 is what
    // makes isFrequency true, so that megahertz and frequencyText count.
    settings.scenario.lambda = *lambda;
    settings.bandIndex = -1;
    settings.megahertz = *megahertz;
    settings.frequencyText = std::string(trimBlanks(value));
    return {};
}

SettingRead readLinkSetting(Settings& settings, std::string_view key, std::string_view value) {
    switch (setLinkSetting(settings.link, key, value)) {
    case LinkValue::Taken:
        return {};
    case LinkValue::NotLinkKey:
        return {SettingValue::NotASetting, {}};
    case LinkValue::NotAGround:
        return {SettingValue::NotAGround, {}};
    case LinkValue::NotAPolarisation:
        return {SettingValue::NotAPolarisation, {}};
    case LinkValue::NotAReceiver:
        return {SettingValue::NotAReceiver, {}};
    case LinkValue::NotANumberWithin:
        return {SettingValue::NotWithin, {}};
    }
    return {SettingValue::NotASetting, {}};
}

// The settings of a reading of their own: the band or the frequency, the power, the gain, the
// map's scale and the threshold.
SettingRead readOwnSetting(Settings& settings, std::string_view key, std::string_view value) {
    Scenario& s = settings.scenario;
    if (key == "band") {
        const auto index = bandIndexForToolName(value);
        if (!index) {
            return {SettingValue::NotABand, {}};
        }
        // An index of 0 or more ends a frequency set earlier: isFrequency turns false, and
        // settingValue no longer looks at megahertz or frequencyText, which keep their old
        // content.
        settings.bandIndex = static_cast<int>(*index);
        s.lambda = kBands[*index].wavelengthM;
        return {};
    }
    if (key == "frequency") {
        return readFrequency(settings, value);
    }
    if (key == "power") {
        return readField(s.P, settings.powerText, readPowerField, value);
    }
    if (key == "gain") {
        return readField(s.Gt, settings.gainText, readGainField, value);
    }
    if (key == "scale") {
        const auto index = scaleIndexForToolName(value);
        if (!index) {
            return {SettingValue::NotAScale, {}};
        }
        settings.scaleIndex = static_cast<int>(*index);
        return {};
    }
    if (key == "threshold") {
        std::string problem;
        auto threshold = readThreshold(value, problem);
        if (!threshold) {
            return {SettingValue::NotAVoltage, problem};
        }
        settings.threshold = std::move(threshold);
        return {};
    }
    return {SettingValue::NotASetting, {}};
}

} // namespace

SettingRead setSetting(Settings& settings, std::string_view key, std::string_view value) {
    const SettingKey* row = findSettingKey(key);
    if (row == nullptr) {
        return {SettingValue::NotASetting, {}};
    }
    switch (row->home) {
    case SettingHome::scenario:
        // A row with neither number pointer is taken as a switch, so the pointers must be tested
        // before the value is compared with true and false.
        if (row->number != nullptr) {
            return readWithin<double>(settings.scenario.*row->number, key, value);
        }
        if (row->wholeNumber != nullptr) {
            return readWithin<std::int32_t>(settings.scenario.*row->wholeNumber, key, value);
        }
        // Lower case only; a file's "TRUE" has already become "true" in the file parser's
        // switchWord.
        if (value != "true" && value != "false") {
            return {SettingValue::NotTrueOrFalse, {}};
        }
        applySwitchSetting(settings.scenario, key, value == "true");
        return {};
    case SettingHome::link:
        return readLinkSetting(settings, key, value);
    case SettingHome::own:
        break;
    }
    return readOwnSetting(settings, key, value);
}

std::optional<std::string> settingValue(const Settings& settings, std::string_view key) {
    const SettingKey* row = findSettingKey(key);
    if (row == nullptr) {
        return std::nullopt;
    }
    const Scenario& s = settings.scenario;
    if (row->home == SettingHome::scenario) {
        if (row->number != nullptr) {
            return shortestNumberText(s.*row->number);
        }
        if (row->wholeNumber != nullptr) {
            return std::to_string(s.*row->wholeNumber);
        }
        return switchSettingOn(s, key) ? "true" : "false";
    }
    if (row->home == SettingHome::link) {
        return linkSettingValue(settings.link, key);
    }
    if (key == "band" || key == "frequency") {
        // With bandIndex -1, "band" compares true with false and gives nothing, while "frequency"
        // compares true with true and goes on. Exactly one of the two keys therefore has a value
        // at a time.
        if (settings.isFrequency() != (key == "frequency")) {
            return std::nullopt;
        }
        if (settings.isFrequency()) {
            // The text as given wins, so "0144.50" keeps its zeros; the number is written out only
            // where megahertz was set without a text.
            return settings.frequencyText.empty() ? shortestNumberText(settings.megahertz)
                                                  : settings.frequencyText;
        }
        return std::string(kBands.at(static_cast<std::size_t>(settings.bandIndex)).toolName);
    }
    if (key == "power" || key == "gain") {
        // The typed text rather than the scenario's number, so that "100mW" is written back with
        // its unit.
        return key == "power" ? settings.powerText : settings.gainText;
    }
    if (key == "scale") {
        return std::string(kMapScales.at(static_cast<std::size_t>(settings.scaleIndex)).toolName);
    }
    if (key == "threshold" && settings.threshold) {
        return settings.threshold->text;
    }
    return std::nullopt;
}

} // namespace tamvela
