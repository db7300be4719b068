/*
 * Builds the text of --help: fixed prose with the option table's entries set between in two
 * columns. mapUsage asks helpEntries for one group at a time; helpEntry lays out each option of
 * that group and has wrappedLines break its description to the column's width. The table is only
 * read, so the help follows what it holds.
 */
#include "tools/options/map_option_table.h"
#include "tools/options/map_options.h"

#include "map/colour_rule.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tamvela {

namespace {

// The column where --help's descriptions start, and how many characters of a description a
// line holds.
constexpr std::size_t kHelpColumn = 26;
// With the 26 columns before it, a line reaches 87 characters at most, unless a single word is
// longer than 61.
constexpr std::size_t kHelpWidth = 61;

// The description's lines: its words, as many to a line as kHelpWidth allows, each line of it
// ("\n") a line of its own; "~" keeps two words on one line and shows as a blank.
std::vector<std::string> wrappedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // <= lets an empty text, and one that ends in "\n", give a last empty line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line;
        std::size_t word = start;
        while (word < end) {
            std::size_t wordEnd = text.find(' ', word);
            // The blank found may belong to a later line of the text; the word then ends with its
            // own line.
            if (wordEnd == std::string::npos || wordEnd > end) {
                wordEnd = end;
            }
            const std::string_view next(text.data() + word, wordEnd - word);
            // The 1 counts the blank between: after 55 characters a word of 5 still fits (61), one
            // of 6 starts a new line. A word too long for any line stands alone, uncut.
            if (!line.empty() && line.size() + 1 + next.size() > kHelpWidth) {
                lines.push_back(line);
                line.clear();
            }
            if (!line.empty()) {
                line += ' ';
            }
            line.append(next);
            word = wordEnd + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    // Replaced only after wrapping, since a blank put in earlier would be a place to break.
    for (std::string& line : lines) {
        std::replace(line.begin(), line.end(), '~', ' ');
    }
    return lines;
}

// The option's lines of --help: its names and value in the first column, then its description.
std::string helpEntry(const MapOption& option) {
    std::string left = " ";
    for (const std::string& name : option.names) {
        // A size above 1 means a name is already there: h and help become "  -h, --help".
        left += (left.size() > 1 ? ", " : " ") + spelledOption(name);
    }
    if (!option.valueName.empty()) {
        left += " " + option.valueName;
    }
    const std::string indent(kHelpColumn, ' ');
    // The 12 characters of "  -h, --help" are padded with 14 blanks; "  --figure-format
    // png|svg|pdf" has 29, so its description starts on the next line.
    std::string entry = left.size() < kHelpColumn
                            ? left + std::string(kHelpColumn - left.size(), ' ')
                            : left + "\n" + indent;
    // The default ends the description and is wrapped with it.
    const std::string defaultText =
        option.defaultText.empty() ? "" : " Default: " + option.defaultText + ".";
    const std::vector<std::string> lines = wrappedLines(option.help + defaultText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        entry += (i == 0 ? "" : "\n" + indent) + lines[i];
    }
    return entry + "\n";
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

// Line breaks and blanks inside the raw literals are printed as they stand; the wrapping applies
// to the table's entries alone.
std::string mapUsage() {
    return R"(Usage: tamvela-map [settings] [-o MAP.png] [--figure FIG.png|.svg|.pdf [--profile H ...]]
                   [--csv GRID.csv [--csv-axes]] [--at A,B ...] [--at-file FILE]
                   [--range H ...] [--ceiling D ...] [--json]
                   [--log FLIGHT.csv [--log-csv ROWS.csv] [--home LAT,LON]]

Computes Tamvela's coverage map of an RC transmitter without a window: the same
model, colours and antenna line as the window, for the same settings.

Settings (the defaults are the window's start settings):
)" + helpEntries(OptionGroup::setting) +
           "\n" + helpEntries(OptionGroup::program) + R"(
Options take their value as the next argument or after "=": --band 433, --band=433.

Outputs (at least one):
)" + helpEntries(OptionGroup::output) +
           "\n" + colourRuleHelp() + R"(
Where a band's interference pattern is finer than two pixels a period (2.4 GHz,
and 433 or 868 MHz close to the transmitter), the map samples it at its pixel
spacing: there it shows a pattern of the sampling, not the real nulls; a figure's
caption then says so. Use --at, --range or --profile (every metre) for the real
values.

Failures are reported on standard error with their cause. Exit status: 0 done,
1 a computation or a file failed, 2 a bad command line, a bad --at-file line or
a --log that cannot be used.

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
  tamvela-map --band 2400 --log flight.csv --json
)";
}

} // namespace tamvela
