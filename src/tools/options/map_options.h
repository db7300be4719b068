#pragma once

#include "figure/figure_settings.h"
#include "settings/option_number.h"
#include "settings/settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamvela {

// One answer asked for on the command line: --at, --range, --ceiling, or an --at-file whose
// points stand in its place until the run reads them.
struct Query {
    enum class Kind { point, range, ceiling, pointFile };
    Kind kind = Kind::point;
    double distanceM = 0; // --at, --ceiling
    double heightM = 0;   // --at, --range
    std::string path;     // --at-file: a file name, or "-" for standard input

    bool operator==(const Query&) const = default;
};

// Everything one run of tamvela-map is asked to do.
struct MapOptions {
    // The scenario, band, scale, size, title and profiles, as a figure shows them: the
    // window's start settings unless an option changes them.
    FigureSettings settings;
    // The settings both programs share, as the options and settings files give them; settings
    // and threshold follow them once the command line is read.
    Settings given;
    unsigned threads = 0;          // --threads; 0: every core
    std::string mapPath;           // -o
    std::string mapFormat = "png"; // from -o's extension
    std::string csvPath;           // --csv
    bool csvAxes = false;          // --csv-axes
    std::vector<Query> queries;    // --at, --range, --ceiling, --at-file, in the order given
    double searchStepM = 1;        // --step: how finely --range and --ceiling sample
    bool json = false;             // --json: the answers as one JSON document
    std::string figurePath;        // --figure
    std::string figureFormat;      // --figure-format: "png", "svg", "pdf"; empty: from the name
    std::vector<std::string> versusArgs; // --versus, its settings one word each
    Threshold threshold;                 // --threshold: where the coloured bands begin
    bool thresholdGiven = false;
    bool settingsFromInput = false; // --settings -: standard input is taken
    bool quiet = false;             // --quiet: no progress line
    bool help = false;
    bool version = false;
    std::string logPath;    // --log: a flight's telemetry log, "-" for standard input
    std::string logCsvPath; // --log-csv: the log's rows beside the prediction
    // --home: where the transmitter stood, latitude and longitude in degrees
    std::optional<std::pair<double, double>> logHome;

    bool operator==(const MapOptions&) const = default;
};

// Either options or a message that says what was wrong with the command line.
struct ParseResult {
    std::optional<MapOptions> options;
    std::string error;
};

ParseResult parseMapOptions(const std::vector<std::string>& args);

// The settings of options with those of its --versus applied on top, which the parse has
// checked.
MapOptions versusOptions(const MapOptions& options);

// The --help text, its options' descriptions wrapped from the option table.
std::string mapUsage();

// "DISTANCE,HEIGHT" in metres, "." as the decimal point (the comma parts them), within the
// limits pointRule names, the height 0 or more, as --at and --at-file take it; nothing for
// anything else.
std::optional<std::pair<double, double>> readPoint(const std::string& text);

// What --at and --at-file take, for messages: "DISTANCE,HEIGHT in metres, ...".
std::string pointRule();

} // namespace tamvela
