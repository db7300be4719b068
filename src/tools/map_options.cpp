/*
 * Turns the command line of tamvela-map into a checked MapOptions, and writes the tool's help from
 * the same table. Each option is one table entry, whose apply function checks its value, stores it
 * and returns an empty text, or returns the message to show. parseMapOptions has applyArguments
 * split the arguments with Qt and call the apply functions in the order given, then checks the
 * rules that span several options. A settings file goes through the same entries, and the words of
 * --versus through the same argument pass, but on a copy of the finished options and limited to
 * settings.
 */
#include "map_options.h"

#include "encode/map_image_format.h"
#include "failure_text.h"
#include "figure/figure.h"
#include "figure/figure_settings.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/field_reading.h"
#include "option_number.h"
#include "settings/settings_file.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace tamvela {

namespace {

// Larger maps would take gigabytes; the window's own map is 500 x 300.
constexpr int kMaxSide = 20000;

// The model is meant for an antenna near the ground; far higher ones also give figures with
// numbers hundreds of digits long.
constexpr double kMaxAntennaHeightM = 10000;

// The column where --help's descriptions start.
constexpr std::size_t kHelpColumn = 26;

// The limits of a whole number of metres or degrees on the command line, for its messages.
std::string wholeNumberLimits(std::int32_t lowest) {
    // With lowest 0 this reads "from 0 to 2147483647", which is the rule for heights; int32Limits
    // gives the full signed range used for tilts and distances.
    return "from " + std::to_string(lowest) + " to " +
           std::to_string(std::numeric_limits<std::int32_t>::max());
}
std::string int32Limits() {
    return wholeNumberLimits(std::numeric_limits<std::int32_t>::min());
}

// The tool names of a table of bands or scales, as "27|35|40" or "27, 35 or 40".
template <class Table>
std::string toolNames(const Table& table, std::string_view between, std::string_view last) {
    // The text last replaces between before the final name only: with ", " and " or " three names
    // become "27, 35 or 40". Passing "|" for both gives the form used as a value name in the help.
    // A single name comes out alone.
    std::string names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0) {
            names += i + 1 == table.size() ? last : between;
        }
        names += table[i].toolName;
    }
    return names;
}

// Position of value among the tool names of a table of bands or scales, nothing if absent.
template <class Table>
std::optional<std::size_t> toolNameIndex(const Table& table, const std::string& value) {
    // The comparison is exact, so "35" matches where "35.0" or "35 MHz" does not.
    const auto found = std::find_if(table.begin(), table.end(),
                                    [&](const auto& item) { return item.toolName == value; });
    if (found == table.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - table.begin());
}

// Frames the refusals that quote the bad value, as in "--threads must be a whole number from 1 to
// 1024, not '0'". The what argument must therefore read as the end of "must be".
std::string notValid(const std::string& spelled, const std::string& what,
                     const std::string& value) {
    return spelled + " must be " + what + ", not '" + value + "'";
}

// The option's value read as a number of type Number, or nothing.
template <class Number> std::optional<Number> numberIn(const std::string& value) {
    // The reason a reading failed is dropped here, for callers that word their own refusal with
    // notValid. Callers that show the reader's own reason call readNumber themselves.
    std::string problem;
    return readNumber<Number>(value, problem);
}

// The problem text of readNumber is put straight after the option's name, so it has to read as the
// rest of that sentence. The target keeps its old value on failure.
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
    // The three refusals are kept apart so that each message tells its cause: the reader threw an
    // Error, the text holds more than the value, or the value is negative. The target is written
    // only after all three have passed.
    FieldReading reading;
    try {
        reading = read(trimBlanks(value));
    } catch (const Error& e) {
        return spelled + " '" + value + "': " + failureText(e);
    }
    if (!reading.whole) {
        return spelled + " must be " + examples + ", not '" + value + "'";
    }
    if (reading.value < 0) {
        return spelled + " must be 0 or more, not '" + value + "'";
    }
    target = reading.value;
    return {};
}

std::string addHeight(std::vector<std::int32_t>& heights, const std::string& spelled,
                      const std::string& value) {
    // The text is read as a signed number and then tested against 0, so "-5" gets the same
    // message, with its range, as a text that is no number. Both --profile and --range come
    // through here, which keeps their rule the same.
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
    // Tells a word that has begun from a word with characters in it. Without it an empty pair of
    // quotes would vanish: --title '' must give two words, the second one empty.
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
        // Set before the character is looked at, so that an opening quote already starts a word.
        // Quoted and bare parts that touch stay in one word: a'b c'd gives "ab cd".
        inWord = true;
        if (c == '\\') {
            if (++i < text.size() && text[i] != '\n') {
                word += text[i];
            }
        } else if (c == '\'') {
            // Nothing is special between single quotes, not even a backslash, so the next single
            // quote is the closing one.
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string::npos) {
                return std::nullopt;
            }
            word += text.substr(i + 1, close - i - 1);
            // Leaves i on the closing quote; the loop's own step then moves past it.
            i = close;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // The backslash is skipped only before one of these four characters, which is then
                // added as plain text and cannot close the quote. Before any other character it
                // stays: "a\"b" gives a"b, but "a\tb" keeps its backslash.
                if (text[i] == '\\' && i + 1 < text.size() &&
                    std::string_view("\"\\$`").find(text[i + 1]) != std::string_view::npos) {
                    ++i;
                }
                word += text[i];
            }
            // The inner loop ends either on the closing quote or at the end of the text; the
            // second means that the quote was never closed.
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

// Joins with single blanks for messages only. The quotes that held a word together are gone, so
// --gain '2 dBi' shows as --gain 2 dBi, and the result must not be split again.
std::string joinWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// Shared by the options that name an output file. A name of "-" is stored like any other; its
// meaning as standard output is looked at later, for instance in the checks of parseMapOptions.
std::string setFileName(std::string& target, const std::string& spelled, const std::string& value) {
    // An empty name would otherwise read as "no file asked for" and be skipped silently.
    if (value.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    target = value;
    return {};
}

// Applies the settings file at path as if its keys were given as options where --settings
// stands; what is wrong with the file or one of its values, or an empty text.
std::string applySettingsFile(const std::string& spelled, const std::string& path,
                              MapOptions& options) {
    // Put before each message, so that a bad value names its file and key, as "--settings my.ini:
    // band must be ...".
    const std::string where = spelled + " " + path;
    if (path.empty()) {
        return "option " + spelled + " needs a file name, not an empty text";
    }
    SettingsFileProblem fileProblem;
    // The path holds the bytes as they were given on the command line, and decodeName reads them
    // in the encoding the system uses for file names.
    const auto entries =
        readSettingsFile(QFile::decodeName(QByteArray::fromStdString(path)), fileProblem);
    if (!entries) {
        return where + ": " + settingsProblemText(fileProblem);
    }
    for (const SettingEntry& entry : *entries) {
        // Switches are tried first because a file can also turn one off with "false". Their table
        // entries ignore the value and can only turn a switch on or the ground off, so sending
        // "no-ground" with "false" through apply would do the opposite of what the file says.
        if (applySwitchSetting(options.settings.scenario, entry.key, entry.value == "true")) {
            continue;
        }
        const auto& table = mapOptionTable();
        // Keys are compared with an option's first name, so the first name of a setting is also
        // its key in saved files. Renaming one makes existing files fail with "is no setting".
        const auto option = std::find_if(table.begin(), table.end(), [&](const MapOption& o) {
            return o.names.front() == entry.key;
        });
        if (option == table.end()) {
            return where + ": '" + entry.key + "' is no setting";
        }
        // The same apply function as on the command line checks the value, so a file cannot hold
        // what an option would refuse. Entries before a bad one are already applied by then; the
        // caller must drop the options once a problem is returned.
        if (std::string problem = option->apply(where + ": " + entry.key, entry.value, options);
            !problem.empty()) {
            return problem;
        }
    }
    return {};
}

// An entry gives, in order, the names, the value's name, the help text, the default, the group,
// the apply function and, where it is true, that the option may be given only once. An empty value
// name makes the option a flag. The default is a text for the help: no apply function reads it, so
// changing it here does not change what the tool starts with. The order of entries within a group
// is their order in --help.
std::vector<MapOption> makeOptionTable() {
    using S = const std::string&;
    // Wraps a setter into the shape of an apply function that cannot fail and ignores name and
    // value. The setter is a plain function pointer, so the lambdas given to it must capture
    // nothing.
    const auto flag = [](void (*set)(MapOptions&)) {
        return [set](S, S, MapOptions& o) {
            set(o);
            return std::string();
        };
    };
    return {
        {{"settings"},
         "FILE",
         "the settings of a file the window saved (its map menu's\n"
         "\"Einstellungen speichern\"), applied where the option\n"
         "stands: options after it override them. An INI file whose\n"
         "[tamvela] group has these options' names as keys: band or\n"
         "frequency, power, gain, height, tilt, reflectivity,\n"
         "no-ground, echo-only and isotropic (true or false), scale,\n"
         "threshold. A file that cannot be read or holds a bad value\n"
         "stops the run (exit status 2).",
         "",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) { return applySettingsFile(spelled, value, o); }},
        {{"band"},
         toolNames(kBands, "|", "|"),
         "frequency band in MHz; 27 to 433 use the window's\n"
         "wavelengths (11.1, 8.57, 7.5, 0.693 m), 868 and 2400\n"
         "299.792458/MHZ m.",
         "35",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto index = toolNameIndex(kBands, value);
             if (!index) {
                 return spelled + " must be " + toolNames(kBands, ", ", " or ") + " (MHz), not '" +
                        value + "'; --frequency takes any other";
             }
             // Wavelength, label and frequencyGiven are set together, here and in --frequency, so
             // that the later of the two options wins as a whole. Leaving one out would, after
             // "--frequency 446 --band 433", mix the band's wavelength with traces of the
             // frequency.
             o.settings.scenario.lambda = kBands[*index].wavelengthM;
             o.settings.bandText = kBands[*index].label;
             o.settings.frequencyGiven = false;
             return std::string();
         }},
        {{"frequency"},
         "MHZ",
         "any frequency in MHz instead of a band, 1 to 100000 (100\n"
         "GHz): wavelength 299.792458/MHZ m",
         "",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             // Read into a local first, because the scenario stores a wavelength and not the
             // frequency. 300 MHz, for example, becomes 299.792458/300, about 0.9993 m.
             double megahertz = 0;
             if (std::string problem = setRealNumber(megahertz, spelled, value); !problem.empty()) {
                 return problem;
             }
             const auto lambda = wavelengthForFrequency(megahertz);
             if (!lambda) {
                 return notValid(spelled,
                                 "a frequency from 1 MHz to 100000 MHz (100 GHz), where the "
                                 "model's rays hold",
                                 value);
             }
             o.settings.scenario.lambda = *lambda;
             // The label keeps the digits the user typed, without outer blanks: " 446.00" is shown
             // as "446.00 MHz".
             o.settings.bandText = std::string(trimBlanks(value)) + " MHz";
             o.settings.frequencyGiven = true;
             return std::string();
         }},
        {{"power"},
         "W",
         "transmitter power in W, 0 or more, or in mW or dBm\n"
         "with \"mW\" or \"dBm\" after it, as the window's\n"
         "field reads it: 0.1, 0,5, 2.5e-3, 100mW, \"0.5 W\",\n"
         "\"20 dBm\" (0.1 W); anything else is refused.",
         "0.1",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             return setFieldValue(o.settings.scenario.P, readPowerField, spelled, value,
                                  "a power in W, mW or dBm such as 0.5, 0,5, 100mW, \"0.5 W\" or "
                                  "\"20 dBm\"");
         }},
        {{"gain"},
         "G",
         "antenna gain as a linear factor, 0 or more, or in\n"
         "dBi with \"dBi\" or \"dB\" after it, or in dBd with\n"
         "\"dBd\" (2.15 dB more in dBi): 0.3, 0,3, \"2.15 dBi\"\n"
         "(a factor of 1.64), \"3 dB\", \"0 dBd\".",
         "0.3",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             std::string problem =
                 setFieldValue(o.settings.scenario.Gt, readGainField, spelled, value,
                               "a gain factor or a gain in dBi or dBd such as 0.3, 0,3, "
                               "\"2.15 dBi\" or \"0 dBd\"");
             // The text is taken over only with a gain that was accepted, so gainText and the
             // factor in Gt describe the same value.
             if (problem.empty()) {
                 o.settings.gainText = gainTextAsGiven(value);
             }
             return problem;
         }},
        {{"height"},
         "M",
         "antenna height in m, 0 to 10000.",
         "1.0",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto h = numberIn<double>(value);
             // The limit is spelled out as 10000 in the help and in the message below as well;
             // change all three together.
             if (!h || *h < 0 || *h > kMaxAntennaHeightM) {
                 return notValid(spelled,
                                 "a number of metres from 0 to 10000 (the model is meant for "
                                 "antennas near the ground)",
                                 value);
             }
             o.settings.scenario.txHeight = *h;
             return std::string();
         }},
        {{"tilt"},
         "DEG",
         "antenna tilt in whole degrees; a positive tilt turns the\n"
         "beam down.",
         "30",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto t = numberIn<std::int32_t>(value);
             if (!t) {
                 return notValid(spelled, "a whole number of degrees " + int32Limits(), value);
             }
             // Stored as given, without folding it into one turn: 390 stays 390.
             o.settings.scenario.tiltDeg = *t;
             return std::string();
         }},
        {{"reflectivity"},
         "PCT",
         "ground reflectivity, 0 to 100 percent.",
         "100",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto r = numberIn<std::int32_t>(value);
             if (!r || *r < 0 || *r > 100) {
                 return notValid(spelled, "a whole percentage from 0 to 100", value);
             }
             o.settings.scenario.reflectivityPct = *r;
             return std::string();
         }},
        {{"no-ground"},
         "",
         "the ground does not reflect",
         "",
         OptionGroup::setting,
         flag([](MapOptions& o) { o.settings.scenario.groundOn = false; })},
        {{"echo-only"},
         "",
         "only the reflected ray counts (\"nur Echo\")",
         "",
         OptionGroup::setting,
         flag([](MapOptions& o) { o.settings.scenario.echoOnly = true; })},
        {{"isotropic"},
         "",
         "the antenna radiates equally in all directions\n"
         "(\"Kugelstrahler\")",
         "",
         OptionGroup::setting,
         flag([](MapOptions& o) { o.settings.scenario.isotropic = true; })},
        {{"scale"},
         toolNames(kMapScales, "|", "|"),
         "sets the metres per pixel as the window's scale does: the\n"
         "scale's width (" +
             toolNames(kMapScales, ", ", " or ") +
             " km) divided by the map's width\n"
             "in pixels, rounded to whole metres.",
         "1",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto index = toolNameIndex(kMapScales, value);
             if (!index) {
                 return notValid(spelled, toolNames(kMapScales, ", ", " or ") + " (km across)",
                                 value);
             }
             // Only the position in the table is kept. The metres per pixel also depend on the
             // map's width and are worked out after all options are read, so --scale and --size
             // can come in either order.
             o.settings.scaleIndex = static_cast<int>(*index);
             return std::string();
         }},
        {{"size"},
         "WxH",
         "map size in pixels. The map covers W x (metres per pixel)\n"
         "by H x (metres per pixel): --scale 1 --size 600x360 has\n"
         "2 m per pixel and covers 1200 m x 720 m.",
         "500x300",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             // Splits at the first small "x": "600x360" gives 600 and 360. Without an "x" both
             // sides stay empty and the value is refused, and "600x" is refused for its missing
             // height.
             const auto x = value.find('x');
             const auto w =
                 x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(0, x));
             const auto h =
                 x == std::string::npos ? std::nullopt : numberIn<int>(value.substr(x + 1));
             if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) {
                 return notValid(spelled,
                                 "WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(kMaxSide),
                                 value);
             }
             // Both sides are stored only once both are valid, so a refused size never leaves a
             // new width with an old height.
             o.settings.width = *w;
             o.settings.height = *h;
             return std::string();
         }},
        {{"threads"},
         "N",
         "threads for the map.",
         "every core",
         OptionGroup::setting,
         [](S spelled, S value, MapOptions& o) {
             const auto n = numberIn<unsigned>(value);
             if (!n || *n < 1 || *n > 1024) {
                 return notValid(spelled, "a whole number from 1 to 1024", value);
             }
             o.threads = *n;
             return std::string();
         }},
        {{"quiet"},
         "",
         "no progress line; without it a run of more than a second\n"
         "shows how far it is on a terminal's standard error",
         "",
         OptionGroup::program,
         flag([](MapOptions& o) { o.quiet = true; })},
        {{"h", "help"}, "", "this text", "", OptionGroup::program, flag([](MapOptions& o) {
             o.help = true;
         })},
        {{"version"}, "", "the tool's version", "", OptionGroup::program, flag([](MapOptions& o) {
             o.version = true;
         })},
        {{"o"},
         "FILE",
         "write the coverage map as a picture, in the lossless format\n"
         "its extension names: .png, .bmp, .ppm (.tif/.tiff where\n"
         "Qt's TIFF plugin is installed); without an extension PNG.\n"
         "A FILE of - is standard output, here and for --figure and\n"
         "--csv",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             // An empty name goes straight to setFileName for its refusal, before a format is
             // looked up; otherwise the message could be about formats instead of the missing
             // name.
             if (value.empty()) {
                 return setFileName(o.mapPath, spelled, value);
             }
             const auto format = mapImageFormatFor(value);
             if (!format) {
                 std::string names;
                 // The list comes from mapImageFormats, so the message names the formats this
                 // installation can write, as ".png, .bmp".
                 for (const std::string& f : mapImageFormats()) {
                     names += (names.empty() ? "." : ", .") + f;
                 }
                 return spelled + " '" + value + "': the map is written losslessly, as " + names +
                        " (or PNG without an extension); not in this format";
             }
             // Format and path are stored together, so a map path that is set has its format
             // beside it.
             o.mapFormat = *format;
             return setFileName(o.mapPath, spelled, value);
         },
         true},
        {{"figure"},
         "FILE",
         "write a figure to share: the map at one pixel per map pixel,\n"
         "with axes in metres, the transmitter, a colour legend and a\n"
         "caption with every setting; .png, .svg or .pdf, as the\n"
         "extension or --figure-format says (the map inside is lossless\n"
         "in each); the map needs at least 100x60 pixels for its axes",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             // The extension is not checked here, because a --figure-format further on may still
             // decide the format. parseMapOptions compares the two once all options are read.
             return setFileName(o.figurePath, spelled, value);
         },
         true},
        {{"figure-format"},
         "png|svg|pdf",
         "the figure's format whatever the file's name; needed for\n"
         "--figure - (standard output)",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             if (value != "png" && value != "svg" && value != "pdf") {
                 return notValid(spelled, "png, svg or pdf", value);
             }
             o.figureFormat = value;
             return std::string();
         },
         true},
        {{"profile"},
         "H",
         "add to the figure the voltage (dBuV) against distance at\n"
         "height H m, every whole metre from 1 m to the map's width, with\n"
         "the 2 uV and 10 uV levels (repeatable; needs --figure)",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             return addHeight(o.settings.profileHeights, spelled, value);
         }},
        {{"title"},
         "TEXT",
         "a title over the figure (needs --figure)",
         "",
         OptionGroup::output,
         [](S, S value, MapOptions& o) {
             // An empty title is accepted and counts as no title: the check that --title needs
             // --figure tests this text for being empty.
             o.settings.title = value;
             return std::string();
         },
         true},
        {{"csv"},
         "FILE",
         "write the voltage grid in uV, one line per map row, top row\n"
         "first: with M metres per pixel and H rows, row r (0 at the\n"
         "top) lies at height (H - r) x M m, so the bottom row one\n"
         "pixel above the ground, and column c at distance c x M m",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) { return setFileName(o.csvPath, spelled, value); },
         true},
        {{"csv-axes"},
         "",
         "with --csv, a first row of the columns' distances and a\n"
         "first column of the rows' heights, in metres, under the\n"
         "corner cell \"height_m\\distance_m\"",
         "",
         OptionGroup::output,
         flag([](MapOptions& o) { o.csvAxes = true; })},
        {{"json"},
         "",
         "print the answers of --at, --at-file, --range and --ceiling,\n"
         "in the order given, and the settings as one JSON document\n"
         "instead of lines: every value with all its digits, in uV,\n"
         "dBuV and dBm; no signal is 0 uV with null dB values",
         "",
         OptionGroup::output,
         flag([](MapOptions& o) { o.json = true; })},
        {{"at"},
         "A,B",
         "print the voltage at distance A m and height B m (0 or more)\n"
         "in uV, dBuV and dBm to four significant digits (repeatable; a\n"
         "negative distance works: --at -100,10; --json and --csv have\n"
         "every digit).\n"
         "dBm = dBuV - 107: the receiver input is taken as 50 ohm.\n"
         "A point without any voltage (0 uV) says \"no signal\".\n"
         "Exit status 1 when any point cannot be computed.",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             // The same reader and the same rule text are offered outside this file, so points
             // from elsewhere can be held to the form --at takes.
             const auto point = readPoint(value);
             if (!point) {
                 return notValid(spelled, pointRule(), value);
             }
             o.queries.push_back({Query::Kind::point, point->first, point->second, {}});
             return std::string();
         }},
        {{"at-file"},
         "FILE",
         "print the voltage at every point of FILE (- for standard\n"
         "input), one DISTANCE,HEIGHT a line as --at takes it, where\n"
         "its --at would stand; blank lines and text from \"#\" on are\n"
         "left out. A bad line is reported with its number (exit\n"
         "status 2) before anything is computed.",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             if (value.empty()) {
                 return "option " + spelled + " needs a file name, not an empty text";
             }
             // Standard input is used up by its first reading, so a second "-" would find no
             // points. A named file may be given more than once.
             const bool again = value == "-" &&
                                std::any_of(o.queries.begin(), o.queries.end(), [](const Query& q) {
                                    return q.kind == Query::Kind::pointFile && q.path == "-";
                                });
             if (again) {
                 return spelled + " -: standard input can be read only once";
             }
             // Only the name is queued, at the option's place among the other queries; the file is
             // not opened here. The two zeros fill the distance and height, which this kind of
             // query has no use for.
             o.queries.push_back({Query::Kind::pointFile, 0, 0, value});
             return std::string();
         }},
        {{"range"},
         "H",
         "print where the link holds at height H m (repeatable): the\n"
         "stretches of distance where the voltage is at least the\n"
         "threshold, checked at every whole metre from 1 m on, past the\n"
         "map's edge, until no farther metre can reach the threshold\n"
         "(at most 1000 km, which the line then says), as \"at height\n"
         "50 m, at least 10 uV: 1-412 431-1830 m, farthest 1830 m\", or\n"
         "\"... none\"",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             // addHeight appends to a list, so a list of its own lets --range share the height
             // check with --profile before the one height moves into a query.
             std::vector<std::int32_t> heights;
             std::string problem = addHeight(heights, spelled, value);
             if (problem.empty()) {
                 o.queries.push_back({Query::Kind::range, 0, heights.front(), {}});
             }
             return problem;
         }},
        {{"ceiling"},
         "D",
         "print how high the link holds at distance D m (repeatable):\n"
         "the stretches of height from 0 m up where the voltage is at\n"
         "least the threshold, checked at every whole metre until no\n"
         "higher metre can reach it (at most 1000 km), as \"at distance\n"
         "800 m, at least 10 uV: 0-612 m, highest 612 m\". Answers are\n"
         "printed in the order of their options.",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             // Unlike a height, a distance may be negative, so the whole signed range is taken.
             const auto d = numberIn<std::int32_t>(value);
             if (!d) {
                 return notValid(spelled, "a distance in whole metres " + int32Limits(), value);
             }
             o.queries.push_back({Query::Kind::ceiling, *d, 0, {}});
             return std::string();
         }},
        {{"threshold"},
         "V",
         "the voltage the link needs, in uV (10, 10uV), dBuV (20dBuV)\n"
         "or dBm at 50 ohm (-95dBm), for --range and --ceiling; in a\n"
         "figure, a line on the profiles and a contour on the map; in\n"
         "the map of -o, that contour (the map is then held whole).",
         "10uV",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             std::string problem;
             const auto threshold = readThreshold(value, problem);
             if (!threshold) {
                 return spelled + " " + problem;
             }
             o.threshold = *threshold;
             // Tells a threshold that was asked for from the default: "--threshold 10uV" names the
             // default value and still sets this.
             o.thresholdGiven = true;
             return std::string();
         },
         true},
        {{"versus"},
         "'OPTIONS'",
         "draw into the figure a second map beside the first, on the\n"
         "same axes, with these settings changed (--versus '--tilt 0',\n"
         "--versus '--band 433 --height 3'), and its profiles on the\n"
         "same plot (needs --figure). OPTIONS are split into words as a\n"
         "shell splits them: --versus \"--gain '2 dBi'\"",
         "",
         OptionGroup::output,
         [](S spelled, S value, MapOptions& o) {
             const auto words = shellWords(value);
             if (!words) {
                 return spelled + " '" + value + "': a quote is not closed";
             }
             // The words are only stored at this point. They are applied after the whole command
             // line is read, so settings that follow --versus still count for both maps.
             o.versusArgs = *words;
             // A value of blanks splits into no words. An empty versusArgs stands for "no --versus
             // given" in the later checks, so letting it through would drop the option silently.
             if (o.versusArgs.empty()) {
                 return spelled + " needs the settings to change, such as '--tilt 0'";
             }
             return std::string();
         },
         true},
    };
}

// The option as a user writes it: "-o", "--band".
std::string spelled(const std::string& name) {
    // A name of one letter gets one dash and a longer one two, however the user typed it: "-band"
    // appears in messages as "--band".
    return (name.size() == 1 ? "-" : "--") + name;
}

// The option's lines of --help: its names and value in the first column, then its description.
std::string helpEntry(const MapOption& option) {
    // Starts with one blank so that a length above 1 shows that a name is already there. The first
    // name adds a second blank and later ones a comma, giving "  -h, --help".
    std::string left = " ";
    for (const std::string& name : option.names) {
        left += (left.size() > 1 ? ", " : " ") + spelled(name);
    }
    if (!option.valueName.empty()) {
        left += " " + option.valueName;
    }
    const std::string indent(kHelpColumn, ' ');
    // "  --tilt DEG" has 12 characters and is padded with 14 blanks to column 26. A left part of
    // 26 characters or more has no room for a gap, so its description starts on the next line.
    std::string entry = left.size() < kHelpColumn
                            ? left + std::string(kHelpColumn - left.size(), ' ')
                            : left + "\n" + indent;
    // Help texts hold their own line breaks, and each one is followed by the indent to keep the
    // description in its column. A new help text must be broken by hand to fit the width.
    for (const char c : option.help) {
        entry += c;
        if (c == '\n') {
            entry += indent;
        }
    }
    if (!option.defaultText.empty()) {
        entry += " Default: " + option.defaultText + ".";
    }
    return entry + "\n";
}

// The argument that named the unknown option, as the user typed it up to any "=" ("-ox.png",
// "--colour").
std::string typedOption(const std::vector<std::string>& args, const std::string& name) {
    for (const std::string& arg : args) {
        // What follows a lone "--" is no option, so it cannot be the one the parser did not know.
        if (arg == "--") {
            break;
        }
        const std::string typed = arg.substr(0, arg.find('='));
        // Qt reports an unknown name without dashes, so they are counted and cut before comparing.
        // "--colour=red" is first cut to "--colour", then compared as "colour", and returned with
        // its dashes.
        const std::size_t dashes = typed.rfind("--", 0) == 0 ? 2 : typed.rfind('-', 0) == 0 ? 1 : 0;
        if (dashes > 0 && typed.substr(dashes) == name) {
            return typed;
        }
    }
    // Reached when no argument matches the name; the usual spelling is then the best that can be
    // shown.
    return spelled(name);
}

// The option of the table an argument names ("--band", "-band=433", "-o"), or none.
const MapOption* optionNamed(const std::string& arg) {
    // A lone "-" stands for standard input or output and must stay usable as a value, as in "-o
    // -"; "--" ends the options.
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
        return nullptr;
    }
    const std::size_t dashes = arg[1] == '-' ? 2 : 1;
    // For "-band=433" this takes the 4 characters after the dash. Without an "=", find gives npos,
    // and npos less one or two is still far longer than an argument, so the rest of the text is
    // taken.
    const std::string name = arg.substr(dashes, arg.find('=') - dashes);
    for (const MapOption& option : mapOptionTable()) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) {
            return &option;
        }
    }
    return nullptr;
}

// "--threshold needs a value" where an option that takes a value is last, or followed by
// another option ("--threshold --ceiling 5"), which would otherwise become its value and leave
// the next word unexpected; an empty text where none is. A value may start with "-" (-o -x.png,
// --tilt -40), and the value of --versus is options.
std::string missingValue(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const MapOption* const option = optionNamed(args[i]);
        // Unknown words, flags and the "--band=433" form do not use up the next argument, so the
        // walk goes on with it. Unknown options are left for the parser to report.
        if (option == nullptr || option->valueName.empty() ||
            args[i].find('=') != std::string::npos) {
            continue;
        }
        const std::string typed = args[i];
        // "--tilt -40" passes because "-40" names no option. --versus is exempt because its value
        // may be a single option such as "--no-ground". Another text that equals an option's name
        // has to be given with "=", as "--title=-o".
        if (i + 1 == args.size() ||
            (option->names.front() != "versus" && optionNamed(args[i + 1]) != nullptr)) {
            return typed + " needs a value";
        }
        // Steps over the value, so that it is not itself taken for an option that needs one.
        ++i;
    }
    return {};
}

std::string helpEntries(OptionGroup group) {
    std::string entries;
    for (const MapOption& option : mapOptionTable()) {
        if (option.group == group) {
            entries += helpEntry(option);
        }
    }
    return entries;
}

} // namespace

// Built on the first call and never changed afterwards, so pointers to its entries, such as those
// optionNamed returns, stay valid for the rest of the run. Apply functions may call it too, as
// --settings does, because they run only after it is built.
const std::vector<MapOption>& mapOptionTable() {
    static const std::vector<MapOption> table = makeOptionTable();
    return table;
}

// The lines for the options come from the table, so a new entry shows up by itself in its group.
// The usage line, the notes and the examples are written by hand and need the same care when an
// option changes.
std::string mapUsage() {
    return R"(Usage: tamvela-map [settings] [-o MAP.png] [--figure FIG.png|.svg|.pdf [--profile H ...]]
                   [--csv GRID.csv [--csv-axes]] [--at A,B ...] [--at-file FILE]
                   [--range H ...] [--ceiling D ...] [--json]

Computes Tamvela's coverage map of an RC transmitter without a window: the same
model, colours and antenna line as the window, for the same settings.

Settings (the defaults are the window's start settings):
)" + helpEntries(OptionGroup::setting) +
           "\n" + helpEntries(OptionGroup::program) + R"(
Options take their value as the next argument or after "=": --band 433, --band=433.

Outputs (at least one):
)" + helpEntries(OptionGroup::output) +
           R"(
Colours: yellow below 2 uV, white below 10 uV; above that the red part climbs
from 0 to 255 within every 100 uV and the green part steps up by one every 100 uV,
so the bands restart at each multiple of 100 uV.

Where a band's interference pattern is finer than two pixels a period (2.4 GHz,
and 433 or 868 MHz close to the transmitter), the map samples it at its pixel
spacing: there it shows a pattern of the sampling, not the real nulls; a figure's
caption then says so. Use --at, --range or --profile (every metre) for the real
values.

Failures are reported on standard error with their cause. Exit status: 0 done,
1 a computation or a file failed, 2 a bad command line or a bad --at-file line.

Examples:
  tamvela-map -o start.png
  tamvela-map --band 2400 --power 0.1 --at 800,50
  tamvela-map --band 433 --scale 10 -o far.png
  tamvela-map --at 800,50 --at 100,10
  tamvela-map --at-file points.txt --range 50 --json
  tamvela-map --range 10 --range 50 --threshold -95dBm
  tamvela-map --ceiling 800 --threshold 20dBuV
  tamvela-map --figure start.png --profile 10 --profile 50 --title "My field"
  tamvela-map --figure holes.png --profile 50 --threshold -95dBm
  tamvela-map --figure tilt.png --profile 10 --versus '--tilt 0'
)";
}

namespace {

// Applies the options of args to options in the order given, so that a later one overrides an
// earlier one; what is wrong with the command line, or an empty text.
std::string applyArguments(const std::vector<std::string>& args, MapOptions& options,
                           bool settingsOnly) {
    // Qt only splits the arguments into names and values; checking the values and applying them is
    // left to the table. The parser is made anew for each call, so the pass for --versus starts
    // without the values of the main one.
    QCommandLineParser parser;
    // "-band 433" and "-help" mean what they say, rather than a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Has an entry for each name, so "h" and "help" both lead to the same option.
    std::map<QString, const MapOption*> byName;
    for (const MapOption& option : mapOptionTable()) {
        QStringList names;
        for (const std::string& name : option.names) {
            names << QString::fromStdString(name);
            byName[names.back()] = &option;
        }
        parser.addOption(
            option.valueName.empty()
                ? QCommandLineOption(names)
                : QCommandLineOption(names, QString(), QString::fromStdString(option.valueName)));
    }
    // Every byte stands for one Latin-1 character on the way through the parser, so that
    // values (file names above all) come back byte for byte, whatever their encoding.
    QStringList arguments{QStringLiteral("tamvela-map")};
    for (const std::string& arg : args) {
        arguments << QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
    }
    // Undoes the Latin-1 reading above, one character back to one byte. Using toStdString on a
    // value instead would write UTF-8 and turn each byte above 127 into two.
    const auto bytesOf = [](const QString& text) { return text.toLatin1().toStdString(); };
    // Must come before the parser, which would take "--ceiling" in "--threshold --ceiling 5" as
    // the threshold and then complain about the 5.
    if (std::string problem = missingValue(args); !problem.empty()) {
        return problem + " (see --help)";
    }
    if (!parser.parse(arguments)) {
        // The parser also fails for other reasons, such as a value given to a flag. The list of
        // unknown names is then empty and its error text is used instead.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return "unknown option '" + typedOption(args, bytesOf(unknown.front())) +
                   "' (see --help)";
        }
        // Qt's own wording, in the tool's style: lower case, no full stop.
        QString problem = parser.errorText();
        if (problem.endsWith(QLatin1Char('.'))) {
            problem.chop(1);
        }
        if (!problem.isEmpty()) {
            problem[0] = problem[0].toLower();
        }
        return problem.toStdString() + " (see --help)";
    }
    // The tool takes no bare arguments, so a leftover word is refused; it is often the second half
    // of a value with blanks that was not quoted.
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        return "unexpected argument '" + bytesOf(extra.front()) + "' (see --help)";
    }

    // Counts how many values of each option are used up. optionNames lists a name once for each
    // time it was given, while values returns all its values at once. For "--at 1,2 --range 5 --at
    // 3,4" the names are at, range, at, and the count picks 1,2 first and 3,4 later. The count
    // goes by name while values joins those of all aliases, so an option that takes a value needs
    // to keep a single name.
    std::map<QString, qsizetype> used;
    for (const QString& name : parser.optionNames()) {
        const MapOption& option = *byName.at(name);
        const std::string written = spelled(name.toStdString());
        // In the words of --versus, options for outputs and for the program are refused: both maps
        // go into one figure, with one set of files, heights and threshold.
        if (settingsOnly && option.group != OptionGroup::setting) {
            return "--versus changes settings, not " + written;
        }
        if (settingsOnly && name == QLatin1String("settings")) {
            return "--versus takes the settings to change as options, not " + written;
        }
        // Scale and size both set the metres per pixel or the extent of the map, and the two maps
        // share their axes.
        if (settingsOnly && (name == QLatin1String("scale") || name == QLatin1String("size"))) {
            return "--versus draws both maps on the same axes: " + written + " cannot differ";
        }
        // Only what stands in these arguments is counted. A threshold from a settings file does
        // not pass through the parser, so one --threshold may still override it. Options that may
        // be repeated either add to a list or replace the earlier value.
        if (option.once && parser.values(name).size() > 1) {
            const QStringList values = parser.values(name);
            return written + " is given twice ('" + bytesOf(values.at(0)) + "' and '" +
                   bytesOf(values.at(1)) + "'); give it once";
        }
        // A flag has no values, so asking for its first one would run past the end of an empty
        // list. The count starts at 0, as a new map entry does.
        const std::string value = option.valueName.empty()
                                      ? std::string()
                                      : bytesOf(parser.values(name).at(used[name]++));
        // Stops at the first problem in the order typed. The options may be half changed by then,
        // so they are of use only when the returned text is empty.
        if (std::string problem = option.apply(written, value, options); !problem.empty()) {
            return problem;
        }
    }
    return {};
}

} // namespace

// Returns either the options with an empty message or no options with a message. The checks after
// applyArguments are those that need two or more options, or the default of one that was not
// given; the first that fails decides the message.
ParseResult parseMapOptions(const std::vector<std::string>& args) {
    const auto fail = [](std::string message) {
        return ParseResult{std::nullopt, std::move(message)};
    };

    MapOptions options;
    if (std::string problem = applyArguments(args, options, false); !problem.empty()) {
        return fail(problem);
    }
    // Comes before the checks on outputs, because "--help" alone would otherwise be refused as
    // nothing to do. A wrong option beside it is still reported, as that has failed above.
    if (options.help || options.version) {
        return ParseResult{options, {}};
    }
    if (options.figurePath.empty() && !options.settings.profileHeights.empty()) {
        return fail("--profile draws into a figure: give --figure FILE too");
    }
    if (options.figurePath == "-" && options.figureFormat.empty()) {
        return fail("--figure - has no extension to name its format: give --figure-format "
                    "png, svg or pdf too");
    }
    if (options.figurePath.empty() && !options.figureFormat.empty()) {
        return fail("--figure-format names a figure's format: give --figure FILE too");
    }
    if (!options.figurePath.empty() && options.figurePath != "-") {
        // The path is decoded as Latin-1 only to look at its extension; the bytes in figurePath
        // stay as they were typed.
        const auto named = figureFormatForPath(QString::fromLatin1(
            options.figurePath.data(), static_cast<qsizetype>(options.figurePath.size())));
        if (!named && options.figureFormat.empty()) {
            return fail("--figure '" + options.figurePath +
                        "': a figure is written as .png, .svg or .pdf, as its extension says, or "
                        "as --figure-format says");
        }
        // A leading dot turns "svg" into ".svg", so the same function reads both formats and they
        // can be compared. A refusal needs both to be known and to differ: "a.png" with svg is
        // refused, while a name without a known extension takes the format of --figure-format.
        const auto chosen = figureFormatForPath(QString::fromStdString("." + options.figureFormat));
        if (named && chosen && named != chosen) {
            const std::string extension =
                options.figurePath.substr(options.figurePath.rfind('.') + 1);
            return fail("--figure '" + options.figurePath + "' names a ." + extension +
                        " file, but --figure-format says " + options.figureFormat +
                        ": give the file the extension of its format");
        }
    }
    // Answers and settings are printed as text on standard output, and mixing them into a picture
    // or a grid written there would spoil both.
    if ((options.mapPath == "-" || options.figurePath == "-" || options.csvPath == "-") &&
        (!options.queries.empty() || options.json)) {
        return fail("--at, --at-file, --range, --ceiling and --json print to standard output, "
                    "which an output of - takes: write that output to a file");
    }
    if (options.csvAxes && options.csvPath.empty()) {
        return fail("--csv-axes writes the grid's axes: give --csv FILE too");
    }
    if (options.figurePath.empty() && !options.settings.title.empty()) {
        return fail("--title names a figure: give --figure FILE too");
    }
    if (options.figurePath.empty() && !options.versusArgs.empty()) {
        return fail("--versus draws into a figure: give --figure FILE too");
    }
    if (!options.versusArgs.empty()) {
        // A trial run on a copy, so that a bad --versus is refused before anything is computed.
        // The copy starts from the finished settings of the first map, which is why only the
        // differences are given. Its changes are dropped here; versusOptions makes them again when
        // they are wanted.
        MapOptions versus = options;
        if (std::string problem = applyArguments(options.versusArgs, versus, true);
            !problem.empty()) {
            // A shell has already taken the outer quotes; a value with blanks needs its own.
            if (problem.rfind("unexpected argument", 0) == 0) {
                // For --versus "--power 0.5 W" the words are --power, 0.5 and W, and the W is left
                // over. The hint at --help is cut off the message and replaced by the one about
                // quotes, which is what solves it.
                problem = problem.substr(0, problem.find(" (see --help)")) +
                          " (quote a value that has blanks: --versus \"--power '0.5 W'\")";
            }
            return fail("--versus '" + joinWords(options.versusArgs) + "': " + problem);
        }
    }
    // --json counts as an output of its own, since it also prints the settings and so has
    // something to say without any query.
    if (options.mapPath.empty() && options.csvPath.empty() && options.queries.empty() &&
        !options.json && options.figurePath.empty()) {
        return fail("nothing to do: give -o FILE.png, --figure FILE, --csv FILE, --at A,B, "
                    "--at-file FILE, --range H, --ceiling D or --json (see --help)");
    }
    // Applies to figures only; a plain map or a grid may go down to 1x1 pixels.
    if (!options.figurePath.empty() && (options.settings.width < kMinFigureMapWidth ||
                                        options.settings.height < kMinFigureMapHeight)) {
        return fail("--figure: a map of " + std::to_string(options.settings.width) + "x" +
                    std::to_string(options.settings.height) +
                    " pixels is too small to lay the figure's axes out beside; give --size " +
                    std::to_string(kMinFigureMapWidth) + "x" + std::to_string(kMinFigureMapHeight) +
                    " or more");
    }
    // From twice the map's width in metres on, the scale rule rounds to 0 m per pixel: every
    // column would stand for distance 0 and the antenna line's start could not be worked out.
    const bool mapAsked =
        !options.mapPath.empty() || !options.csvPath.empty() || !options.figurePath.empty();
    // Queries alone do not need a pixel spacing, so they pass at any size. The results are used
    // without a test for being empty, which relies on scaleIndex being a position in the table of
    // scales, as --scale stores it.
    if (mapAsked &&
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width) == 0) {
        const std::int32_t widthM = *scaleWidthM(options.settings.scaleIndex);
        // At 1 km, 1999 pixels give 1000/1999, just over 0.5, which rounds to 1 m, while 2000
        // pixels give exactly 0.5 and 0 m. The widest map is therefore 2 x 1000 - 1 pixels.
        return fail("--size: a map " + std::to_string(options.settings.width) + " pixels wide at " +
                    std::to_string(widthM / 1000) +
                    " km would have 0 m per pixel; it can be at most " +
                    std::to_string(2 * widthM - 1) + " pixels wide");
    }
    return ParseResult{options, {}};
}

// The rule that readPoint keeps, worded to follow "must be" in a message. Change the two together.
std::string pointRule() {
    return "DISTANCE,HEIGHT in whole metres, the distance " + int32Limits() + ", the height " +
           wholeNumberLimits(0);
}

std::optional<std::pair<std::int32_t, std::int32_t>> readPoint(const std::string& text) {
    // The first comma parts the two numbers, so "0,5" is distance 0 and height 5, not a decimal
    // number. Without a comma there is no point.
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return std::nullopt;
    }
    const auto a = numberIn<std::int32_t>(text.substr(0, comma));
    const auto b = numberIn<std::int32_t>(text.substr(comma + 1));
    // Only the height is held to 0 or more: "-100,10" is a point, "100,-10" is none.
    if (!a || !b || *b < 0) {
        return std::nullopt;
    }
    return std::make_pair(*a, *b);
}

// Gives the settings of the second map: those of the first with the words of --versus applied on
// top. Call it only with options that parseMapOptions returned. It has already tried these words
// on the same settings, and the problem text is not looked at here.
MapOptions versusOptions(const MapOptions& options) {
    MapOptions versus = options;
    applyArguments(options.versusArgs, versus, true);
    // Cleared so that the second map's options do not themselves ask for a further map beside
    // them.
    versus.versusArgs.clear();
    return versus;
}

} // namespace tamvela
