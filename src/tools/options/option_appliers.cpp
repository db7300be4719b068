#include "tools/options/option_appliers.h"

#include "encode/map_image_format.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "model/link_stretches.h"
#include "settings/failure_text.h"
#include "settings/link_settings.h"
#include "settings/option_number.h"
#include "settings/settings_file.h"
#include "settings/shown_text.h"
#include "tools/options/map_option_table.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tamvela {

namespace {

// Larger maps would take gigabytes; the window's own map is 500 x 300.
constexpr int kMaxSide = 20000;

// The limits of a whole number of metres or degrees on the command line, for its messages.
std::string wholeNumberLimits(std::int32_t lowest) {
    return "from " + std::to_string(lowest) + " to " +
           std::to_string(std::numeric_limits<std::int32_t>::max());
}
std::string int32Limits() {
    return wholeNumberLimits(std::numeric_limits<std::int32_t>::min());
}

// A setting's limits from its row, for messages: "from 0 to 100".
std::string limitsOf(const SettingKey& key) {
    return "from " + shortNumber(key.lowest) + " to " + shortNumber(key.highest);
}

std::string notValid(const std::string& spelled, const std::string& what,
                     const std::string& value) {
    return spelled + " must be " + what + ", not '" + shownQuote(value) + "'";
}

// The option's value read as a number of type Number, or nothing.
template <class Number> std::optional<Number> numberIn(const std::string& value) {
    std::string problem;
    return readNumber<Number>(value, problem);
}

std::string setRealNumber(double& target, const std::string& spelled, const std::string& value) {
    std::string problem;
    const auto number = readNumber<double>(value, problem);
    if (!number) {
        return spelled + " " + problem;
    }
    target = *number;
    return {};
}

// A power or gain field of the window read as the window reads it, but only when the whole text is
// that value, and 0 or more: below 0 the model has no voltage to give. A misread text is refused
// rather than taken as another power or gain.
std::string setFieldValue(double& target, FieldReading (*read)(std::string_view),
                          const std::string& spelled, const std::string& value,
                          const std::string& examples) {
    FieldReading reading;
    try {
        reading = read(trimBlanks(value));
    } catch (const Error& e) {
        return spelled + " '" + shownQuote(value) + "': " + failureText(e);
    }
    if (!reading.whole) {
        return spelled + " must be " + examples + ", not '" + shownQuote(value) + "'";
    }
    if (reading.value < 0) {
        return spelled + " must be 0 or more, not '" + shownQuote(value) + "'";
    }
    target = reading.value;
    return {};
}

std::string addHeight(std::vector<std::int32_t>& heights, const std::string& spelled,
                      const std::string& value) {
    const auto h = numberIn<std::int32_t>(value);
    if (!h || *h < 0) {
        return notValid(spelled, "a height in whole metres " + wholeNumberLimits(0), value);
    }
    heights.push_back(*h);
    return {};
}

// The words of text as a POSIX shell splits a command line, without expanding anything: blanks
// part words, 'single quotes' keep everything, "double quotes" keep all but a backslash before
// " \\ $ or `, and a backslash elsewhere keeps the next character. Qt's QProcess::splitCommand
// knows double quotes only, and the settings' own values are written with either
// (--versus "--gain '2 dBi'"). Nothing where a quote is not closed.
std::optional<std::vector<std::string>> shellWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\\') {
            if (++i < text.size() && text[i] != '\n') {
                word += text[i];
            }
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) {
                return std::nullopt;
            }
            word += text.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                word += text[i];
            }
            if (i >= text.size()) {
                return std::nullopt;
            }
        } else {
            word += c;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::string setFileName(std::string& target, const std::string& spelled, const std::string& value) {
    // An empty name would otherwise read as "no file asked for" and be skipped silently.
    if (value.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    target = value;
    return {};
}

} // namespace

// Applies the settings file at path (or standard input for "-") as if its keys were given as
// options where --settings stands; what is wrong with the file or one of its values, or an
// empty text.
std::string applySettingsFile(const std::string& spelled, const std::string& path,
                              MapOptions& options) {
    const std::string where = spelled + " " + path;
    if (path.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    if (path == "-") {
        const bool pointsFromInput =
            std::any_of(options.queries.begin(), options.queries.end(), [](const Query& q) {
                return q.kind == Query::Kind::pointFile && q.path == "-";
            });
        if (options.settingsFromInput || pointsFromInput) {
            return spelled + " -: standard input can be read only once";
        }
        options.settingsFromInput = true;
    }
    SettingsFileProblem fileProblem;
    const auto entries = readSettingsFile(path, SettingsSource::anyInput, fileProblem);
    if (!entries) {
        return where + ": " + settingsProblemText(fileProblem);
    }
    for (const SettingEntry& entry : *entries) {
        if (applySwitchSetting(options.settings.scenario, entry.key, entry.value == "true")) {
            continue;
        }
        const auto& table = mapOptionTable();
        const auto option = std::find_if(table.begin(), table.end(), [&](const MapOption& o) {
            return o.names.front() == entry.key;
        });
        if (option == table.end()) {
            return where + ": '" + entry.key + "' is no setting";
        }
        const std::string spelledKey =
            where + ": line " + std::to_string(entry.line) + ": " + entry.key;
        if (std::string problem = option->apply(spelledKey, entry.value, options);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}

std::string applyBand(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto index = bandIndexForToolName(value);
    if (!index) {
        return spelled + " must be " + toolNames(kBands, ", ", " or ") + " (MHz), not '" + value +
               "'; --frequency takes any other";
    }
    options.settings.scenario.lambda = kBands[*index].wavelengthM;
    options.settings.bandText = kBands[*index].label;
    options.settings.frequencyGiven = false;
    return {};
}

std::string applyFrequency(const std::string& spelled, const std::string& value,
                           MapOptions& options) {
    double megahertz = 0;
    if (std::string problem = setRealNumber(megahertz, spelled, value); !problem.empty()) {
        return problem;
    }
    const auto lambda = wavelengthForFrequency(megahertz);
    if (!lambda) {
        const SettingKey& key = settingKey("frequency");
        return notValid(spelled,
                        "a frequency from " + shortNumber(key.lowest) + " MHz to " +
                            shortNumber(key.highest) + " MHz (" + shortNumber(key.highest / 1000) +
                            " GHz), where the model's rays hold",
                        value);
    }
    options.settings.scenario.lambda = *lambda;
    options.settings.bandText = std::string(trimBlanks(value)) + " MHz";
    options.settings.frequencyGiven = true;
    return {};
}

std::string applyPower(const std::string& spelled, const std::string& value, MapOptions& options) {
    options.settings.powerText = powerTextAsGiven(value);
    return setFieldValue(options.settings.scenario.P, readPowerField, spelled, value,
                         "a power in W, mW or dBm such as 0.5, 0,5, 100mW, \"0.5 W\" or "
                         "\"20 dBm\"");
}

std::string applyGain(const std::string& spelled, const std::string& value, MapOptions& options) {
    std::string problem = setFieldValue(options.settings.scenario.Gt, readGainField, spelled, value,
                                        "a gain factor or a gain in dBi or dBd such as 0.3, 0,3, "
                                        "\"2.15 dBi\" or \"0 dBd\"");
    if (problem.empty()) {
        options.settings.gainText = gainTextAsGiven(value);
    }
    return problem;
}

std::string applyHeight(const std::string& spelled, const std::string& value, MapOptions& options) {
    const SettingKey& key = settingKey("height");
    const auto h = numberIn<double>(value);
    if (!h || !withinLimits(key, *h)) {
        return notValid(spelled,
                        "a number of metres " + limitsOf(key) +
                            " (the model is meant for antennas near the ground)",
                        value);
    }
    options.settings.scenario.txHeight = *h;
    return {};
}

std::string applyTilt(const std::string& spelled, const std::string& value, MapOptions& options) {
    const SettingKey& key = settingKey("tilt");
    const auto t = numberIn<std::int32_t>(value);
    if (!t || !withinLimits(key, *t)) {
        return notValid(spelled, "a whole number of degrees " + limitsOf(key), value);
    }
    options.settings.scenario.tiltDeg = *t;
    return {};
}

std::string applyReflectivity(const std::string& spelled, const std::string& value,
                              MapOptions& options) {
    const SettingKey& key = settingKey("reflectivity");
    const auto r = numberIn<std::int32_t>(value);
    if (!r || !withinLimits(key, *r)) {
        return notValid(spelled, "a whole percentage " + limitsOf(key), value);
    }
    options.settings.scenario.reflectivityPct = *r;
    return {};
}

std::string applySwitch(std::string_view key, const std::string& spelled, const std::string&,
                        MapOptions& options) {
    if (!applySwitchSetting(options.settings.scenario, key, true)) {
        return spelled + " is no switch";
    }
    return {};
}

std::string applyLinkSetting(std::string_view key, const std::string& spelled,
                             const std::string& value, MapOptions& options) {
    switch (setLinkSetting(options.settings.link, key, value)) {
    case LinkValue::Taken:
        return {};
    case LinkValue::NotLinkKey:
        return spelled + " is no setting of the ground or the receiver";
    case LinkValue::NotAGround:
        return notValid(spelled, "one of " + settingKey("ground").valueName, value);
    case LinkValue::NotAPolarisation:
        return notValid(spelled, "vertical or horizontal", value);
    case LinkValue::NotAReceiver:
        return notValid(spelled, "model or friis", value);
    case LinkValue::NotANumberWithin:
        return notValid(spelled, settingKey(key).valueWhat + " " + limitsOf(settingKey(key)),
                        value);
    }
    return {};
}

std::string applyScale(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto index = scaleIndexForToolName(value);
    if (!index) {
        return notValid(spelled, toolNames(kMapScales, ", ", " or ") + " (km across)", value);
    }
    options.settings.scaleIndex = static_cast<int>(*index);
    return {};
}

std::string applySize(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto x = value.find('x');
    const auto w = x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(x + 1));
    if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) {
        return notValid(spelled, "WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxSide),
                        value);
    }
    options.settings.width = *w;
    options.settings.height = *h;
    return {};
}

std::string applyThreads(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    const auto n = numberIn<unsigned>(value);
    if (!n || *n < 1 || *n > 1024) {
        return notValid(spelled, "a whole number from 1 to 1024", value);
    }
    options.threads = *n;
    return {};
}

std::string applyQuiet(const std::string&, const std::string&, MapOptions& options) {
    options.quiet = true;
    return {};
}

std::string applyHelp(const std::string&, const std::string&, MapOptions& options) {
    options.help = true;
    return {};
}

std::string applyVersion(const std::string&, const std::string&, MapOptions& options) {
    options.version = true;
    return {};
}

std::string applyMapFile(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    if (value.empty()) {
        return setFileName(options.mapPath, spelled, value);
    }
    const auto format = mapImageFormatFor(value);
    if (!format) {
        std::string names;
        for (const std::string& f : mapImageFormats()) {
            names += (names.empty() ? "." : ", .") + f;
        }
        return spelled + " '" + value + "': the map is written losslessly, as " + names +
               " (or PNG without an extension); not in this format";
    }
    options.mapFormat = *format;
    return setFileName(options.mapPath, spelled, value);
}

std::string applyFigureFile(const std::string& spelled, const std::string& value,
                            MapOptions& options) {
    return setFileName(options.figurePath, spelled, value);
}

std::string applyFigureFormat(const std::string& spelled, const std::string& value,
                              MapOptions& options) {
    if (value != "png" && value != "svg" && value != "pdf") {
        return notValid(spelled, "png, svg or pdf", value);
    }
    options.figureFormat = value;
    return {};
}

std::string applyProfile(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    return addHeight(options.settings.profileHeights, spelled, value);
}

std::string applyTitle(const std::string&, const std::string& value, MapOptions& options) {
    options.settings.title = value;
    return {};
}

std::string applyCsvFile(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    return setFileName(options.csvPath, spelled, value);
}

std::string applyCsvAxes(const std::string&, const std::string&, MapOptions& options) {
    options.csvAxes = true;
    return {};
}

std::string applyJson(const std::string&, const std::string&, MapOptions& options) {
    options.json = true;
    return {};
}

std::string applyAt(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto point = readPoint(value);
    if (!point) {
        return notValid(spelled, pointRule(), value);
    }
    options.queries.push_back({Query::Kind::point, point->first, point->second, {}});
    return {};
}

std::string applyAtFile(const std::string& spelled, const std::string& value, MapOptions& options) {
    if (value.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    const bool again =
        value == "-" &&
        std::any_of(options.queries.begin(), options.queries.end(), [](const Query& q) {
            return q.kind == Query::Kind::pointFile && q.path == "-";
        });
    if (again || (value == "-" && options.settingsFromInput)) {
        return spelled + " -: standard input can be read only once";
    }
    options.queries.push_back({Query::Kind::pointFile, 0, 0, value});
    return {};
}

std::string applyRange(const std::string& spelled, const std::string& value, MapOptions& options) {
    std::vector<std::int32_t> heights;
    std::string problem = addHeight(heights, spelled, value);
    if (problem.empty()) {
        options.queries.push_back(
            {Query::Kind::range, 0, static_cast<double>(heights.front()), {}});
    }
    return problem;
}

std::string applyCeiling(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    const auto d = numberIn<std::int32_t>(value);
    if (!d) {
        return notValid(spelled, "a distance in whole metres " + int32Limits(), value);
    }
    options.queries.push_back({Query::Kind::ceiling, static_cast<double>(*d), 0, {}});
    return {};
}

std::string applyStep(const std::string& spelled, const std::string& value, MapOptions& options) {
    std::string problem;
    const auto step = readNumber<double>(value, problem);
    if (!step || !(*step >= kShortestSearchStepM && *step <= kLongestSearchStepM)) {
        return notValid(spelled,
                        "a step in metres from " + shortNumber(kShortestSearchStepM) + " to " +
                            shortNumber(kLongestSearchStepM),
                        value);
    }
    options.searchStepM = *step;
    return {};
}

std::string applyThreshold(const std::string& spelled, const std::string& value,
                           MapOptions& options) {
    std::string problem;
    const auto threshold = readThreshold(value, problem);
    if (!threshold) {
        return spelled + " " + problem;
    }
    options.threshold = *threshold;
    options.thresholdGiven = true;
    return {};
}

std::string applyVersus(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto words = shellWords(value);
    if (!words) {
        return spelled + " '" + value + "': a quote is not closed";
    }
    options.versusArgs = *words;
    if (options.versusArgs.empty()) {
        return spelled + " needs the settings to change, such as '--tilt 0'";
    }
    return {};
}

std::string pointRule() {
    return "DISTANCE,HEIGHT in metres (\".\" as the decimal point), the distance " + int32Limits() +
           ", the height " + wholeNumberLimits(0);
}

std::optional<std::pair<double, double>> readPoint(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    // Either part read as a real number; a second comma would be read as a decimal point.
    const auto metres = [](const std::string& part) -> std::optional<double> {
        std::string problem;
        if (part.find(',') != std::string::npos) {
            return std::nullopt;
        }
        return readNumber<double>(part, problem);
    };
    const auto a = metres(text.substr(0, comma));
    const auto b = metres(text.substr(comma + 1));
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (!a || !b || !(*a >= lowest && *a <= highest) || !(*b >= 0 && *b <= highest)) {
        return std::nullopt;
    }
    return std::make_pair(*a, *b);
}

} // namespace tamvela
