/*
 * Builds the one table of command-line options that the argument parser and the help text both
 * read. Each entry joins an option's names and help with the function that applies its value.
 * applyArguments in map_options.cpp declares the entries to Qt's parser, then calls apply for each
 * option in the order typed; mapUsage prints them group by group. Rules that depend on which
 * outputs are asked for wait for the checks of parseMapOptions, which run once all arguments are
 * read.
 */
#include "tools/options/map_option_table.h"

#include "model/bands.h"
#include "model/units.h"
#include "settings/setting_keys.h"
#include "tools/options/language_option.h"
#include "tools/options/log_options.h"
#include "tools/options/option_appliers.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace tamvela {

namespace {

// The option of a setting, made from its row of the key table: its name, value, default and
// help; its value is read as the settings both programs share read it.
MapOption settingOption(std::string_view name, OptionGroup group = OptionGroup::setting,
                        bool once = false) {
    const SettingKey& key = settingKey(name);
    // Members left out take the struct's defaults, but apply must be set: calling an empty
    // std::function throws std::bad_function_call. The members must be named in the order
    // MapOption declares them. A row with an empty valueName becomes a switch, whose apply gets an
    // empty value.
    return {.names = {key.name},
            .valueName = key.valueName,
            .group = group,
            .apply =
                [name = key.name](const std::string& spelled, const std::string& value,
                                  MapOptions& options) {
                    // ApplyOption has no parameter for the setting, so the lambda carries it: for
                    // -band 433, name is band, spelled is --band and value is 433.
                    return applySetting(name, spelled, value, options);
                },
            .defaultText = key.defaultText,
            .once = once,
            .help = key.help};
}

// The option of each row of the key table, in its order, but the threshold, an option among
// the answers'.
void addKeyTableOptions(std::vector<MapOption>& options) {
    for (const SettingKey& key : settingKeys()) {
        // answerOptions makes the threshold's entry, in the output group and with once set. Adding
        // it here too would declare the name twice, which Qt's parser refuses. The group also
        // matters to --versus: applyArguments accepts only the setting group there, so --versus
        // '--threshold 20dBuV' is refused.
        if (key.name != "threshold") {
            options.push_back(settingOption(key.name));
        }
    }
}

// The settings: a settings file, then the key table's rows in its order, then the map's size.
std::vector<MapOption> settingOptions() {
    using enum OptionGroup;
    // None of the settings has once set, so one may be repeated and each value is applied in turn.
    // The names settings and size are also written out in applyArguments, which refuses both
    // inside --versus; a name changed here has to change there.
    std::vector<MapOption> options{
        {.names = {"settings"},
         .valueName = "FILE",
         .group = setting,
         .apply = applySettingsFile,
         .help = "the settings of a file the window saved (its map menu's \"Einstellungen "
                 "speichern\"; - for standard input), applied where the option stands: options "
                 "after it override them. An INI file whose [tamvela] group has these options' "
                 "names as keys: " +
                 settingKeyList() +
                 " (the switches true or false, band or frequency, not both). A file that cannot "
                 "be read or holds a bad value stops the run (exit status~2)."},
    };
    addKeyTableOptions(options);
    // Whether a size suits the rest of the command line is decided later, in mapSizeProblem: it
    // depends on the scale and on whether a figure is asked for, and either may come after --size.
    options.push_back(
        {.names = {"size"},
         .valueName = "WxH",
         .group = setting,
         .apply = applySize,
         .defaultText = std::to_string(kMapWidthPx) + "x" + std::to_string(kMapHeightPx),
         .help = "map size in pixels. The map covers W x (metres per pixel) by H x (metres per "
                 "pixel): --scale 1 --size 600x360 has 2~m per pixel and covers 1200~m x 720~m."});
    return options;
}

// How the program runs, and what it tells about itself.
std::vector<MapOption> programOptions() {
    using enum OptionGroup;
    // defaultText is only shown and sets nothing: an option not given never reaches apply, so the
    // value then in force comes from MapOptions. With help or version set, parseMapOptions returns
    // before the checks between options, so --help alone does not end in "nothing to do".
    return {
        {.names = {"threads"},
         .valueName = "N",
         .group = program,
         .apply = applyThreads,
         .defaultText = "every core",
         .help = "threads for the map."},
        {.names = {"quiet"},
         .group = program,
         .apply = applyQuiet,
         .help = "no progress line; without it a run of more than a second shows how far it is "
                 "on a terminal's standard error"},
        {.names = {"h", "help"}, .group = program, .apply = applyHelp, .help = "this text"},
        {.names = {"version"},
         .group = program,
         .apply = applyVersion,
         .help = "the tool's version"},
    };
}

// The files of pictures and numbers: the map, the figure and what it shows, the voltage grid.
std::vector<MapOption> fileOptions() {
    using enum OptionGroup;
    // With once, -o a.png -o b.png is reported with both names. --profile leaves it out, so each
    // height is applied; on the switch --csv-axes it would do nothing, as applyArguments counts
    // values. The partner that --figure-format, --profile, --title or --csv-axes needs may come
    // later, so figureFileProblem and companionProblem look for it at the end.
    return {
        {.names = {"o"},
         .valueName = "FILE",
         .group = output,
         .apply = applyMapFile,
         .once = true,
         .help = "write the coverage map as a picture, in the lossless format its extension "
                 "names: .png, .bmp, .ppm (.tif/.tiff where Qt's TIFF plugin is installed); "
                 "without an extension PNG. A FILE of - is standard output, here and for "
                 "--figure and --csv"},
        {.names = {"figure"},
         .valueName = "FILE",
         .group = output,
         .apply = applyFigureFile,
         .once = true,
         .help = "write a figure to share: the map at one pixel per map pixel, with axes in "
                 "metres, the transmitter, a colour legend and a caption with every setting; "
                 ".png, .svg or .pdf, as the extension or --figure-format says (the map inside "
                 "is lossless in each); the map needs at least 100x60 pixels for its axes"},
        {.names = {"figure-format"},
         .valueName = "png|svg|pdf",
         .group = output,
         .apply = applyFigureFormat,
         .once = true,
         .help = "the figure's format whatever the file's name; needed for --figure~- (standard "
                 "output)"},
        {.names = {"profile"},
         .valueName = "H",
         .group = output,
         .apply = applyProfile,
         .help = "add to the figure the voltage (dBuV) against distance at height H~m, every "
                 "whole metre from 1~m to the map's width, with the 2~uV and 10~uV levels "
                 "(repeatable; needs --figure)"},
        {.names = {"title"},
         .valueName = "TEXT",
         .group = output,
         .apply = applyTitle,
         .once = true,
         .help = "a title over the figure (needs --figure)"},
        {.names = {"language"},
         .valueName = "de|en",
         .group = output,
         .apply = applyLanguage,
         .defaultText = "en",
         .once = true,
         .help = "the language of the figure's words: de for German, as the window's figures, "
                 "en for English."},
        {.names = {"csv"},
         .valueName = "FILE",
         .group = output,
         .apply = applyCsvFile,
         .once = true,
         .help = "write the voltage grid in uV, one line per map row, top row first: with M "
                 "metres per pixel and H rows, row r (0 at the top) lies at height (H - r) x M~m, "
                 "so the bottom row one pixel above the ground, and column c at distance c x M~m"},
        {.names = {"csv-axes"},
         .group = output,
         .apply = applyCsvAxes,
         .help = "with --csv, a first row of the columns' distances and a first column of the "
                 "rows' heights, in metres, under the corner cell \"height_m\\distance_m\""},
    };
}

// The answers printed: voltages at points, where and how high the link holds, and against
// which threshold.
std::vector<MapOption> answerOptions() {
    using enum OptionGroup;
    // --at, --at-file, --range and --ceiling may be repeated and are applied as typed: --range 10
    // --at 5,5 --range 50 calls applyRange with 10, applyAt with 5,5, then applyRange with 50. The
    // value -100,10 gets past missingValue because no option in the table is named 100,10.
    return {
        {.names = {"json"},
         .group = output,
         .apply = applyJson,
         .help = "print the answers of --at, --at-file, --range and --ceiling, in the order "
                 "given, and the settings as one JSON document instead of lines: every value "
                 "with all its digits, in uV, dBuV and dBm; no signal is 0~uV with null dB values"},
        {.names = {"at"},
         .valueName = "A,B",
         .group = output,
         .apply = applyAt,
         .help = "print the voltage at distance A~m and height B~m (0 or more; between the "
                 "metres too, --at 12.5,3.25) in uV, dBuV and dBm to four significant digits, "
                 "more where four would round a reading onto or across a colour step or the "
                 "threshold (repeatable; a negative distance works: --at -100,10; --json and "
                 "--csv have every digit).\n"
                 "dBm = dBuV - " +
                 shortestNumberText(kDbuvOfOneMilliwatt) +
                 ": the receiver input is taken as 50 ohm.\n"
                 "A point without any voltage (0~uV) says \"no signal\".\n"
                 "Exit status 1 when any point cannot be computed."},
        {.names = {"at-file"},
         .valueName = "FILE",
         .group = output,
         .apply = applyAtFile,
         .help = "print the voltage at every point of FILE (- for standard input), one "
                 "DISTANCE,HEIGHT a line as --at takes it, where its --at would stand; blank "
                 "lines and text from \"#\" on are left out. A bad line is reported with its "
                 "number (exit status~2) before anything is computed."},
        {.names = {"range"},
         .valueName = "H",
         .group = output,
         .apply = applyRange,
         .help = "print where the link holds at height H~m (repeatable): the stretches of "
                 "distance where the voltage is at least the threshold, checked at every whole "
                 "metre from 1~m on, past the map's edge, until no farther metre can reach the "
                 "threshold (at most 1000~km, which the line then says), as \"at height 50~m, at "
                 "least 10~uV: 1-412 431-1830~m, farthest 1830~m\", or \"... none\""},
        {.names = {"ceiling"},
         .valueName = "D",
         .group = output,
         .apply = applyCeiling,
         .help = "print how high the link holds at distance D~m (repeatable): the stretches of "
                 "height from 0~m up where the voltage is at least the threshold, checked at "
                 "every whole metre until no higher metre can reach it (at most 1000~km), as "
                 "\"at distance 800~m, at least 10~uV: 0-612~m, highest 612~m\". Answers are "
                 "printed in the order of their options."},
        {.names = {"step"},
         .valueName = "M",
         .group = output,
         .apply = applyStep,
         .defaultText = "1",
         .once = true,
         .help = "how finely --range and --ceiling sample, in metres, from 0.01 to 1: at 2.4~GHz "
                 "the nulls near the antenna lie closer than a metre. Where the pattern along an "
                 "answer is finer than two samples, its line says so and names a step that "
                 "samples it"},
        settingOption("threshold", output, true),
    };
}

// A flight's telemetry log beside the prediction.
std::vector<MapOption> flightLogOptions() {
    using enum OptionGroup;
    // --log-csv and --home need --log, which logOptionsProblem checks after all options are read,
    // so they may come before it. A southern home such as -33.5,18.25 counts as a value despite
    // its dash, as no option has that name.
    return {
        {.names = {"log"},
         .valueName = "FILE",
         .group = output,
         .apply = applyLogFile,
         .once = true,
         .help = "set a flight's telemetry log beside the prediction (- for standard input): "
                 "the CSV file an EdgeTX or OpenTX radio writes to its SD card with its logging "
                 "switch on, with the receiver's 1RSS/2RSS in dBm, GPS and Alt or GAlt. Home is "
                 "the first row with a GPS fix (or --home); each row's distance is measured "
                 "along the WGS84 ellipsoid, its height above home's altitude (the first Alt "
                 "column, else GAlt), and it is predicted as --at would, at its logged TPWR "
                 "power where the log has one. Prints rows read and compared, the median of "
                 "measured - predicted (what the settings miss: cables, the receiver's antenna, "
                 "the model's body), its interquartile range, and the reflectivity that spreads "
                 "it least; with --json a \"log\" member of every row and the summary; with "
                 "--figure the track on the map and the levels over the flight's time. A log "
                 "without GPS, RSSI or altitude, or one that cannot be read, stops the run "
                 "(exit status~2)."},
        {.names = {"log-csv"},
         .valueName = "FILE",
         .group = output,
         .apply = applyLogCsvFile,
         .once = true,
         .help = "write the rows of --log's flight as CSV: line, time, time_s, distance_m, "
                 "height_m, power_W, measured_dBm, predicted_dBm, residual_dB, compared (1 "
                 "where the row counts in the summary); an empty cell where a row has no value"},
        {.names = {"home"},
         .valueName = "LAT,LON",
         .group = output,
         .apply = applyHome,
         .once = true,
         .help = "where the transmitter stood during --log's flight, in degrees (--home "
                 "47.5,-3.25), when it was not where the GPS first had a fix"},
    };
}

// A second map with some settings changed, drawn beside the first.
MapOption versusOption() {
    // missingValue knows this option by its first name and lets its value look like an option;
    // otherwise --versus --tilt=0 would be reported as lacking a value. The words go through
    // applyArguments on a copy of the options, so a setting they don't name keeps the first map's
    // value.
    return {.names = {"versus"},
            .valueName = "'OPTIONS'",
            .group = OptionGroup::output,
            .apply = applyVersus,
            .once = true,
            .help =
                "draw into the figure a second map beside the first, on the same axes, with "
                "these settings changed (--versus '--tilt 0', --versus '--band 433 --height "
                "3'), and its profiles on the same plot (needs --figure). OPTIONS are split into "
                "words as a shell splits them: --versus \"--gain '2 dBi'\""};
}

// Every option, in the order --help lists them: the settings, how the program runs, then the
// outputs.
std::vector<MapOption> makeOptionTable() {
    std::vector<MapOption> table;
    const auto add = [&table](std::vector<MapOption> options) {
        std::move(options.begin(), options.end(), std::back_inserter(table));
    };
    // mapUsage picks out one group at a time, so the order counts within a group: fileOptions and
    // the calls after it all give outputs, and swapping two of them reorders that part of --help.
    // How a command line is applied doesn't depend on it.
    add(settingOptions());
    add(programOptions());
    add(fileOptions());
    add(answerOptions());
    table.push_back(versusOption());
    add(flightLogOptions());
    return table;
}

} // namespace

const std::vector<MapOption>& mapOptionTable() {
    // Built once, at the first call, and const from then on: optionNamed and addTableOptions hand
    // out pointers to its entries, which a growing vector could leave dangling.
    static const std::vector<MapOption> table = makeOptionTable();
    return table;
}

std::string spelledOption(const std::string& name) {
    // The name's length alone decides, not what was typed: applyArguments uses this for its
    // messages, so a user who typed -band reads --band.
    return (name.size() == 1 ? "-" : "--") + name;
}

} // namespace tamvela
