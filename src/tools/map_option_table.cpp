/*
 * Holds the map tool's command line as data: for each option its names, the word for its value,
 * its group, the function that applies it and its help text. The table is built once, on the first
 * call of mapOptionTable, and is then shared read-only. Parts of the help are put together at run
 * time from the band and scale tables and the unit constants, so those numbers follow the
 * constants. Names are kept without dashes, which spelledOption adds. A new option needs an entry
 * here and a function to apply it.
 */
#include "map_option_table.h"

#include "language_option.h"
#include "model/bands.h"
#include "model/units.h"
#include "option_appliers.h"

#include <cstddef>
#include <cstdio>

namespace tamvela {

namespace {

// A number as briefly as it can be written without losing a digit: "8.57", "299.792458".
std::string shortNumber(double value) {
    // The longest text this format gives for a finite double, such as -1.234567891e-308, has 17
    // characters, so 32 bytes hold it with its ending zero.
    char text[32];
    // Ten significant digits keep the nine of 299.792458 whole, and %g drops trailing zeros, so
    // 8.57 is not written as 8.570000000. Rounding at the tenth digit also hides the tiny
    // remainder that a binary fraction carries.
    std::snprintf(text, sizeof text, "%.10g", value);
    // The return type makes a std::string of the buffer, so the caller gets a copy and no pointer
    // to this local array.
    return text;
}

// What --band says of the bands: the window's with the wavelengths it draws with, the others
// with the free-space rule.
std::string bandHelp() {
    // The first kWindowBandCount entries of kBands are taken as the window's bands and the rest as
    // the others, so the order of kBands matters. The count must be at least 1 and no more than
    // the size of kBands, because the text below reads entry windowBands - 1 as the last of the
    // window's bands.
    const auto windowBands = static_cast<std::size_t>(kWindowBandCount);
    std::string wavelengths; // "11.1, 8.57, ..."
    std::string others;      // "868, ... and 2400"
    // One pass fills both lists, as the window's bands are all met before the first of the others.
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        if (i < windowBands) {
            // The comma goes before each entry but the first, so the list needs no trimming at its
            // end: 11.1 and then 8.57 give "11.1, 8.57".
            wavelengths += (i == 0 ? "" : ", ") + shortNumber(kBands[i].wavelengthM);
            // Skips the rest of the body, so a window band never shows up among the others too.
            continue;
        }
        // The first of the other bands gets no separator, the last gets " and " and those between
        // get a comma. Three names A, B and C give "A, B and C", while two give "A and B", since
        // the second is then the last entry of kBands.
        if (i > windowBands) {
            others += i + 1 == kBands.size() ? " and " : ", ";
        }
        others += kBands[i].toolName;
    }
    // The wavelength at 1 MHz is itself the number to divide by the megahertz, so the rule shown
    // comes from the same function as the calculated wavelengths. With 299.792458, a band of 868
    // MHz has about 0.345 m.
    return "frequency band in MHz; " + std::string(kBands.front().toolName) + " to " +
           std::string(kBands[windowBands - 1].toolName) + " use the window's wavelengths (" +
           wavelengths + " m), " + others + " " + shortNumber(wavelengthForMegahertz(1)) +
           "/MHZ m.";
}

// The entries use designated initializers, which C++ accepts only in the order in which MapOption
// declares its fields: a field added to an entry has to stand in its declared place, and one left
// out takes its default. Switches such as quiet and json leave out valueName, as they take no
// value. The using line lets the entries name their group without its type.
std::vector<MapOption> makeOptionTable() {
    using enum OptionGroup;
    // The value words of band and scale come from kBands and kMapScales, so an entry added there
    // appears here by itself. The defaultText values are literals: nothing in this table ties them
    // to the settings' real defaults, so a changed default has to be changed here as well. The
    // value words of figure-format and language are literals too. The once flag stands on options
    // such as o, figure and threshold, and is left out on those whose help calls them repeatable:
    // profile, at, range and ceiling.
    return {
        {.names = {"settings"},
         .valueName = "FILE",
         .group = setting,
         .apply = applySettingsFile,
         .help = "the settings of a file the window saved (its map menu's \"Einstellungen "
                 "speichern\"), applied where the option stands: options after it override "
                 "them. An INI file whose [tamvela] group has these options' names as keys: band "
                 "or frequency, power, gain, height, tilt, reflectivity, no-ground, echo-only and "
                 "isotropic (true or false), scale, threshold. A file that cannot be read or "
                 "holds a bad value stops the run (exit status~2)."},
        {.names = {"band"},
         .valueName = toolNames(kBands, "|", "|"),
         .group = setting,
         .apply = applyBand,
         .defaultText = "35",
         .help = bandHelp()},
        {.names = {"frequency"},
         .valueName = "MHZ",
         .group = setting,
         .apply = applyFrequency,
         .help = "any frequency in MHz instead of a band, 1 to 100000 (100~GHz): wavelength " +
                 shortNumber(wavelengthForMegahertz(1)) + "/MHZ m"},
        {.names = {"power"},
         .valueName = "W",
         .group = setting,
         .apply = applyPower,
         .defaultText = "0.1",
         .help = "transmitter power in W, 0 or more, or in mW or dBm with \"mW\" or \"dBm\" after "
                 "it, as the window's field reads it: 0.1, 0,5, 2.5e-3, 100mW, \"0.5~W\", "
                 "\"20~dBm\" (0.1~W); anything else is refused."},
        {.names = {"gain"},
         .valueName = "G",
         .group = setting,
         .apply = applyGain,
         .defaultText = "0.3",
         .help = "antenna gain as a linear factor, 0 or more, or in dBi with \"dBi\" or \"dB\" "
                 "after it, or in dBd with \"dBd\" (2.15~dB more in dBi): 0.3, 0,3, \"2.15~dBi\" "
                 "(a factor of 1.64), \"3~dB\", \"0~dBd\"."},
        {.names = {"height"},
         .valueName = "M",
         .group = setting,
         .apply = applyHeight,
         .defaultText = "1.0",
         .help = "antenna height in m, 0 to 10000."},
        {.names = {"tilt"},
         .valueName = "DEG",
         .group = setting,
         .apply = applyTilt,
         .defaultText = "30",
         .help = "antenna tilt in whole degrees; a positive tilt turns the beam down."},
        {.names = {"reflectivity"},
         .valueName = "PCT",
         .group = setting,
         .apply = applyReflectivity,
         .defaultText = "100",
         .help = "ground reflectivity, 0 to 100 percent."},
        {.names = {"no-ground"},
         .group = setting,
         .apply = applyNoGround,
         .help = "the ground does not reflect"},
        {.names = {"echo-only"},
         .group = setting,
         .apply = applyEchoOnly,
         .help = "only the reflected ray counts (\"nur Echo\")"},
        {.names = {"isotropic"},
         .group = setting,
         .apply = applyIsotropic,
         .help = "the antenna radiates equally in all directions (\"Kugelstrahler\")"},
        {.names = {"scale"},
         .valueName = toolNames(kMapScales, "|", "|"),
         .group = setting,
         .apply = applyScale,
         .defaultText = "1",
         .help = "sets the metres per pixel as the window's scale does: the scale's width (" +
                 toolNames(kMapScales, ", ", " or ") +
                 "~km) divided by the map's width in pixels, rounded to whole metres."},
        {.names = {"size"},
         .valueName = "WxH",
         .group = setting,
         .apply = applySize,
         .defaultText = "500x300",
         .help = "map size in pixels. The map covers W x (metres per pixel) by H x (metres per "
                 "pixel): --scale 1 --size 600x360 has 2~m per pixel and covers 1200~m x 720~m."},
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
         .help = "print the voltage at distance A~m and height B~m (0 or more) in uV, dBuV and "
                 "dBm to four significant digits, more where four would round a reading onto or "
                 "across a colour step or the threshold (repeatable; a negative distance works: "
                 "--at -100,10; --json and --csv have every digit).\n"
                 "dBm = dBuV - " + shortestNumberText(kDbuvOfOneMilliwatt) +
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
        {.names = {"threshold"},
         .valueName = "V",
         .group = output,
         .apply = applyThreshold,
         .defaultText = "10uV",
         .once = true,
         .help = "the voltage the link needs, in uV (10, 10uV), dBuV (20dBuV) or dBm at 50~ohm "
                 "(-95dBm), for --range and --ceiling; in a figure, a line on the profiles and a "
                 "contour on the map; in the map of -o, that contour (the map is then held "
                 "whole)."},
        {.names = {"versus"},
         .valueName = "'OPTIONS'",
         .group = output,
         .apply = applyVersus,
         .once = true,
         .help = "draw into the figure a second map beside the first, on the same axes, with "
                 "these settings changed (--versus '--tilt 0', --versus '--band 433 --height "
                 "3'), and its profiles on the same plot (needs --figure). OPTIONS are split into "
                 "words as a shell splits them: --versus \"--gain '2 dBi'\""},
    };
}

} // namespace

// Returns a reference to the one table, which lasts until the program's static objects are
// destroyed. As the vector is const and never grows, pointers to its entries stay valid as long.
const std::vector<MapOption>& mapOptionTable() {
    // A static inside the function is built when the first call reaches it, and the language makes
    // other threads wait until it is ready. If building it throws, for want of memory, the next
    // call tries again.
    static const std::vector<MapOption> table = makeOptionTable();
    return table;
}

// Gives a name from the table as it is typed: a single character takes one dash and a longer name
// two, so "o" becomes "-o" and "help" becomes "--help". The length alone decides, and the name
// must come without dashes of its own.
std::string spelledOption(const std::string& name) {
    return (name.size() == 1 ? "-" : "--") + name;
}

} // namespace tamvela
