/*
 * Checks the text given with a command-line option and writes what it means into a MapOptions, one
 * function to an option. An applier returns an empty text when it took the value and otherwise a
 * message, so its caller has to test that text before going on. Keys of the setting table reach
 * options.given through applySetting, whether they stand on the command line or in a settings
 * file, while the other appliers write fields of their own. Questions are appended to
 * options.queries in the order of the calls. Standard input is claimed through the shared options:
 * settingsFromInput and a queued "-" point file each bar a second reader.
 */
#include "tools/options/option_appliers.h"

#include "encode/map_image_format.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "model/link_stretches.h"
#include "settings/failure_text.h"
#include "settings/link_settings.h"
#include "settings/option_number.h"
#include "settings/settings.h"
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
    // The upper end is the largest 32-bit value, so wholeNumberLimits(0) gives "from 0 to
    // 2147483647", the range that addHeight and readPoint accept for a height.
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
    // what has to be a phrase that completes "must be", such as "a whole number from 1 to 1024".
    // The value is user text set between single quotes, hence shownQuote.
    return spelled + " must be " + what + ", not '" + shownQuote(value) + "'";
}

// The option's value read as a number of type Number, or nothing.
template <class Number> std::optional<Number> numberIn(const std::string& value) {
    // The reader's own explanation is dropped, because callers answer with a message that also
    // states the permitted range.
    std::string problem;
    return readNumber<Number>(value, problem);
}

std::string addHeight(std::vector<std::int32_t>& heights, const std::string& spelled,
                      const std::string& value) {
    const auto h = numberIn<std::int32_t>(value);
    // Height 0 is allowed and a negative one refused. A refusal leaves heights as it was, and an
    // empty return means exactly one height was added, which applyRange relies on.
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
    // The text --gain '2 dBi' gives two words, --gain and 2 dBi: the blank inside the quotes
    // doesn't part them.
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word being empty, so that '' yields an empty word while a run of blanks
    // yields none.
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
        // Set before the quotes are looked at, so that an opening quote alone already starts a
        // word.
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
            // Appended rather than assigned, since quoted text joins what touches it: a'b c'd
            // becomes "ab cd". Setting i to the closing quote lets the loop's own step move past
            // it.
            word += text.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Stepping over the backslash here keeps an escaped double quote from ending the
                // loop. Before any other character the backslash is kept as text.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                word += text[i];
            }
            // The inner loop stops at the closing quote or at the end of the text; only the second
            // means that the quote is open.
            if (i >= text.size()) {
                return std::nullopt;
            }
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to push it.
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
        // A point file that was asked for earlier may already have claimed standard input.
        // applyAtFile makes the opposite check, so the clash is found whichever option comes
        // first.
        const bool pointsFromInput =
            std::any_of(options.queries.begin(), options.queries.end(), [](const Query& q) {
                return q.kind == Query::Kind::pointFile && q.path == "-";
            });
        if (options.settingsFromInput || pointsFromInput) {
            return spelled + " -: standard input can be read only once";
        }
        // Claimed before the read, so it stays claimed even if the read fails.
        options.settingsFromInput = true;
    }
    SettingsFileProblem fileProblem;
    const auto entries = readSettingsFile(path, SettingsSource::anyInput, fileProblem);
    if (!entries) {
        return where + ": " + settingsProblemText(fileProblem);
    }
    // Entries are applied one at a time in the order they were read. When one is refused, those
    // before it stay in options, so after an error options must not be taken as unchanged.
    for (const SettingEntry& entry : *entries) {
        // applySetting refuses an unknown key too; checking here gives a message that quotes the
        // key beside the file's name.
        if (findSettingKey(entry.key) == nullptr) {
            return where + ": '" + entry.key + "' is no setting";
        }
        const std::string spelledKey =
            where + ": line " + std::to_string(entry.line) + ": " + entry.key;
        if (std::string problem = applySetting(entry.key, spelledKey, entry.value, options);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}

namespace {

// What a number of key's must be, for the message refusing another.
std::string withinRule(const SettingKey& key) {
    if (key.name == "frequency") {
        // The row's limits are in MHz; dividing the highest by 1000 gives the GHz figure, so a
        // limit of 6000 would read "6000 MHz (6 GHz)".
        return "a frequency from " + shortNumber(key.lowest) + " MHz to " +
               shortNumber(key.highest) + " MHz (" + shortNumber(key.highest / 1000) +
               " GHz), where the model's rays hold";
    }
    std::string rule = key.valueWhat + " " + limitsOf(key);
    if (key.name == "height") {
        rule += " (the model is meant for antennas near the ground)";
    }
    return rule;
}

// Why value of key, as spelled, was refused: read says how.
std::string settingRefusal(const SettingKey& key, const std::string& spelled,
                           const std::string& value, const SettingRead& read) {
    using enum SettingValue;
    // There is no default case, which lets a compiler warn when a new SettingValue isn't handled.
    // The return after the switch covers a value outside the enumerators.
    switch (read.value) {
    case Taken:
        return {};
    case NotASetting:
        return spelled + " is no setting";
    case NotABand:
        return spelled + " must be " + toolNames(kBands, ", ", " or ") + " (MHz), not '" + value +
               "'; --frequency takes any other";
    case NotANumber:
    case NotAVoltage:
        // read.detail follows the spelling directly, so it has to read as the rest of that
        // sentence.
        return spelled + " " + read.detail;
    case NotWithin:
        return notValid(spelled, withinRule(key), value);
    case NotAFieldValue:
        // Without a detail from the reader, the message falls back on the row's general
        // description of the value.
        return read.detail.empty() ? notValid(spelled, key.valueWhat, value)
                                   : spelled + " '" + shownQuote(value) + "': " + read.detail;
    case Negative:
        return notValid(spelled, "0 or more", value);
    case NotAScale:
        return notValid(spelled, toolNames(kMapScales, ", ", " or ") + " (km across)", value);
    case NotTrueOrFalse:
        return notValid(spelled, "true or false", value);
    case NotAGround:
        return notValid(spelled, "one of " + key.valueName, value);
    case NotAPolarisation:
        return notValid(spelled, "vertical or horizontal", value);
    case NotAReceiver:
        return notValid(spelled, "model or friis", value);
    }
    return spelled + " is no setting";
}

} // namespace

std::string applySetting(std::string_view key, const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    const SettingKey* row = findSettingKey(key);
    // Has to come before row is used for the grammar below.
    if (row == nullptr) {
        return spelled + " is no setting";
    }
    // A switch given as an option has no value: given, it is on.
    const bool bareSwitch = row->grammar == ValueGrammar::onOff && value.empty();
    // The result goes into options.given, not options.settings. The refusal below still quotes the
    // value as given, not the "true" put in its place.
    const SettingRead read = setSetting(options.given, key, bareSwitch ? "true" : value);
    return settingRefusal(*row, spelled, value, read);
}

std::string applySize(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto x = value.find('x');
    // For "1200x800" the x is at index 4, so the width is read from "1200" and the height from
    // "800". Without an x both stay empty and the check below refuses the text.
    const auto w = x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(x + 1));
    // Both sides are checked before either is stored, so a refused size leaves the earlier one
    // whole.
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
    // 0 is refused because options.threads keeps it for "every core", which is what leaving the
    // option out means.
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
    // An empty name goes straight to setFileName for its message, before any format is looked up.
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
    // Format and path are replaced together, so after a repeated option they still belong to the
    // same file name.
    options.mapFormat = *format;
    return setFileName(options.mapPath, spelled, value);
}

std::string applyFigureFile(const std::string& spelled, const std::string& value,
                            MapOptions& options) {
    return setFileName(options.figurePath, spelled, value);
}

std::string applyFigureFormat(const std::string& spelled, const std::string& value,
                              MapOptions& options) {
    // The match is exact: "PNG" is refused, and so is an empty text, which figureFormat uses for
    // "from the name".
    if (value != "png" && value != "svg" && value != "pdf") {
        return notValid(spelled, "png, svg or pdf", value);
    }
    options.figureFormat = value;
    return {};
}

std::string applyProfile(const std::string& spelled, const std::string& value,
                         MapOptions& options) {
    // Heights add up over repeated options, in order and with duplicates kept.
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
    // Nothing is opened here. The entry holds its place in the list until expandPointFiles puts
    // the file's points there, which keeps the answers in the order asked.
    options.queries.push_back({Query::Kind::pointFile, 0, 0, value});
    return {};
}

std::string applyRange(const std::string& spelled, const std::string& value, MapOptions& options) {
    // A vector of its own lets addHeight do the reading and the refusing; front() is reached only
    // when a height was added.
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
    // Unlike a height, a distance may be negative, down to the lowest 32-bit value.
    if (!d) {
        return notValid(spelled, "a distance in whole metres " + int32Limits(), value);
    }
    options.queries.push_back({Query::Kind::ceiling, static_cast<double>(*d), 0, {}});
    return {};
}

std::string applyStep(const std::string& spelled, const std::string& value, MapOptions& options) {
    std::string problem;
    const auto step = readNumber<double>(value, problem);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!step || !(*step >= kShortestSearchStepM && *step <= kLongestSearchStepM)) {
        return notValid(spelled,
                        "a step in metres from " + shortNumber(kShortestSearchStepM) + " to " +
                            shortNumber(kLongestSearchStepM),
                        value);
    }
    options.searchStepM = *step;
    return {};
}

std::string applyVersus(const std::string& spelled, const std::string& value, MapOptions& options) {
    const auto words = shellWords(value);
    if (!words) {
        return spelled + " '" + value + "': a quote is not closed";
    }
    // The words are only split here, not checked as settings. A later --versus replaces an earlier
    // one rather than adding to it.
    options.versusArgs = *words;
    // Reached by an empty or all-blank value, which splits into no words.
    if (options.versusArgs.empty()) {
        return spelled + " needs the settings to change, such as '--tilt 0'";
    }
    return {};
}

std::string pointRule() {
    // These limits have to stay in step with the ones readPoint checks.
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
    // "1500,2.5" splits at its first comma into 1500 and 2.5. In "1,5,2" the second part is "5,2",
    // which metres refuses for its comma.
    const auto a = metres(text.substr(0, comma));
    const auto b = metres(text.substr(comma + 1));
    // A double holds both 32-bit limits exactly, so the comparisons below don't shift at the ends.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    // The distance may be negative but the height may not. The negated ranges also turn away a
    // NaN.
    if (!a || !b || !(*a >= lowest && *a <= highest) || !(*b >= 0 && *b <= highest)) {
        return std::nullopt;
    }
    return std::make_pair(*a, *b);
}

} // namespace tamvela
