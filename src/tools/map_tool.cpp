#include "tools/map_tool.h"

#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "figure/geometry/threshold_contour.h"
#include "model/error.h"
#include "settings/failure_text.h"
#include "settings/shown_text.h"
#include "support/output_file.h"
#include "tamvela/version.h"
#include "tools/answers.h"
#include "tools/coverage_map.h"
#include "tools/figure_output.h"
#include "tools/log_output.h"
#include "tools/options/map_options.h"
#include "tools/point_file.h"
#include "tools/progress_line.h"
#include "tools/voltage_csv.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include <sys/stat.h>

namespace tamvela {

namespace {

// Whether everything sent to out arrived; a full disk or a closed output must not pass for
// success.
bool outputWritten(std::ostream& out, std::ostream& err) {
    if (out) {
        return true;
    }
    err << "tamvela-map: cannot write the output\n";
    return false;
}

// One file output of the run and the option that asked for it.
struct NamedOutput {
    const char* option;
    const std::string* name;
};

// The path a file name stands for: "-" is standard output.
std::string pathOf(const std::string& name) {
    return name == "-" ? "/dev/stdout" : name;
}

// The files of the run's outputs, each under the option's file name in options.
using OutputFiles = std::map<const std::string*, std::unique_ptr<OutputFile>>;

// One file the run reads and the option that names it.
struct NamedInput {
    std::string option;
    std::string name;
};

// The files the run reads: every --settings and every --at-file. The settings files are taken
// from the words themselves, as an option that takes a value never takes another option's name
// as its value; the point files before they are read into points.
std::vector<NamedInput> inputFilesOf(const std::vector<std::string>& args,
                                     const MapOptions& options) {
    std::vector<NamedInput> inputs;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        for (const std::string_view spelled : {"--settings", "-settings"}) {
            const std::string& word = args[i];
            if (word == spelled && i + 1 < args.size()) {
                inputs.push_back({"--settings", args[++i]});
            } else if (word.size() > spelled.size() &&
                       word.compare(0, spelled.size(), spelled) == 0 &&
                       word[spelled.size()] == '=') {
                inputs.push_back({"--settings", word.substr(spelled.size() + 1)});
            }
        }
    }
    for (const Query& query : options.queries) {
        if (query.kind == Query::Kind::pointFile) {
            inputs.push_back({"--at-file", query.path});
        }
    }
    if (!options.logPath.empty()) {
        inputs.push_back({"--log", options.logPath});
    }
    return inputs;
}

// Whether an output could overwrite what the input at path holds: a regular file, or a name
// with no file behind it (a link to nothing). A terminal, a pipe or a device is read and
// written as a stream, which writing does not replace.
bool holdsContent(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

// The reason, for err, where an output would write over one of the run's inputs: a settings
// file turned into a picture, points replaced by the grid. Empty where none would.
std::string overwrittenInput(const std::vector<NamedInput>& inputs,
                             const std::vector<NamedOutput>& outputs) {
    for (const NamedInput& input : inputs) {
        const std::string path = input.name == "-" ? "/dev/stdin" : input.name;
        if (!holdsContent(path)) {
            continue;
        }
        for (const NamedOutput& output : outputs) {
            if (sameFile(path, pathOf(*output.name))) {
                return std::string(output.option) + " " + shownText(*output.name) +
                       " would write over " + input.option + " " + shownText(input.name) +
                       ", which the run reads; give the output a file of its own";
            }
        }
    }
    return {};
}

// Checks and opens the file of each output asked for, before anything is computed, so that a
// wrong name fails at once and two outputs never write one file. The exit status when one
// cannot be opened (2 where two outputs name one file or one names an input, 1 otherwise),
// with the reason on err; nothing when every file is open.
std::optional<int> openOutputs(const MapOptions& options, const std::vector<NamedInput>& inputs,
                               OutputFiles& files, std::ostream& err) {
    std::vector<NamedOutput> named;
    for (const NamedOutput output :
         {NamedOutput{"-o", &options.mapPath}, NamedOutput{"--figure", &options.figurePath},
          NamedOutput{"--csv", &options.csvPath}, NamedOutput{"--log-csv", &options.logCsvPath}}) {
        if (output.name->empty()) {
            continue;
        }
        for (const NamedOutput& earlier : named) {
            if (sameFile(pathOf(*earlier.name), pathOf(*output.name))) {
                err << "tamvela-map: " << earlier.option << " " << shownText(*earlier.name)
                    << " and " << output.option << " " << shownText(*output.name)
                    << " name the same file; give each output its own\n";
                return 2;
            }
        }
        named.push_back(output);
    }
    if (const std::string problem = overwrittenInput(inputs, named); !problem.empty()) {
        err << "tamvela-map: " << problem << '\n';
        return 2;
    }
    bool opened = true;
    for (const NamedOutput& output : named) {
        auto file = std::make_unique<OutputFile>(pathOf(*output.name));
        if (!file->open()) {
            err << "tamvela-map: cannot write " << shownText(*output.name) << ": "
                << file->problem() << '\n';
            opened = false;
        }
        files[output.name] = std::move(file);
    }
    if (!opened) {
        return 1;
    }
    return std::nullopt;
}

// Prints the answers in the order asked for, each line as soon as it is known, or all of them
// as one JSON document, and the summary of the flight where a log is given; each failure on
// err. The exit status: 1 where an answer failed or standard output took not all of them,
// otherwise 0.
int printAnswers(const MapOptions& options, const Flight* flight, std::ostream& out,
                 std::ostream& err) {
    int status = 0;
    // The JSON document too is written as its answers come, never held whole.
    if (options.json) {
        out << answersJsonStart();
    }
    bool first = true;
    for (const Query& query : options.queries) {
        const Answer answer = answerFor(query, options);
        if (!answer.failure.empty()) {
            err << "tamvela-map: " << answerFailureMessage(answer) << '\n';
            status = 1;
        } else if (!options.json) {
            out << answerLine(answer, options) << '\n';
        }
        if (options.json) {
            out << answersJsonItem(answer, options, std::exchange(first, false));
        }
    }
    if (flight && !options.json) {
        out << flightSummaryLines(*flight, options);
    }
    if (options.json) {
        const QJsonObject log = flight ? flightJson(*flight) : QJsonObject();
        out << answersJsonEnd(options, std::string(kVersion), flight ? &log : nullptr);
    }
    if ((!options.queries.empty() || options.json || flight) &&
        !outputWritten(out << std::flush, err)) {
        status = 1;
    }
    return status;
}

// Writes image, the map of options whose render gathered readings, to file in options'
// format, with the threshold's contour, as the window shows it, where options give one
// (readings then hold its mask); false with the reason on err.
bool writeMapImage(const MapOptions& options, const QImage& image, const MapReadings& readings,
                   OutputFile& file, std::ostream& err) {
    const QImage shown =
        options.thresholdGiven ? mapWithThresholdContour(image, readings.thresholdHolds) : image;
    if (!writeImage([&file](std::string_view bytes) { return file.write(bytes); }, shown,
                    options.mapFormat.c_str(), options.threads) ||
        !file.commit()) {
        // The file's own reason where it failed; otherwise the encoder refused.
        err << "tamvela-map: cannot write " << shownText(options.mapPath) << ": "
            << (file.problem().empty() ? "the picture cannot be encoded" : file.problem()) << '\n';
        return false;
    }
    return true;
}

// Writes the map, the figure and the voltage grid that options ask for to their opened files,
// each failure on err; the exit status (1 where any failed). Raises the model's error and
// std::bad_alloc.
int writeOutputs(const MapOptions& options, const Flight* flight, OutputFiles& files,
                 ProgressLine& progress, std::ostream& err) {
    int status = 0;
    // A map alone, as PNG, PPM or BMP, is computed and written strip by strip, never held
    // whole; with a figure the map is computed once for both.
    // A threshold's contour takes a colour no pixel of the whole map shows: where the model's
    // voltages cannot reach the colours it chooses from, the choice is known before the render
    // and the map goes in strips too; otherwise it is held whole and its pixels decide.
    const bool mapAlone = !options.mapPath.empty() && options.figurePath.empty() &&
                          writableInStrips(options.mapFormat);
    const std::optional<QColor> contourColour =
        mapAlone && options.thresholdGiven ? thresholdColourBeforeRender(options) : std::nullopt;
    const bool inStrips = mapAlone && (!options.thresholdGiven || contourColour);
    if (inStrips) {
        std::string problem;
        const std::optional<StripContour> contour =
            contourColour
                ? std::optional(StripContour{options.threshold.microvolts, *contourColour})
                : std::nullopt;
        if (!writeCoverageMapInStrips(options, options.threads, *files.at(&options.mapPath),
                                      problem, &progress, contour ? &*contour : nullptr)) {
            err << "tamvela-map: cannot write " << shownText(options.mapPath) << ": " << problem
                << '\n';
            status = 1;
        }
    }
    QImage image;
    // The figure and the threshold's contour on the map take what they need from the render
    // that draws the map.
    MapReadings readings = figureReadings(options);
    if ((!options.mapPath.empty() && !inStrips) || !options.figurePath.empty()) {
        const bool gather = !options.figurePath.empty() || options.thresholdGiven;
        // The figure's fonts load while the map renders.
        const FigureFontsAhead fonts(options);
        image =
            renderCoverageMap(options, options.threads, &progress, gather ? &readings : nullptr);
        if (image.isNull()) {
            throw std::bad_alloc();
        }
    }
    if (!options.mapPath.empty() && !inStrips &&
        !writeMapImage(options, image, readings, *files.at(&options.mapPath), err)) {
        status = 1;
    }
    if (!options.figurePath.empty() &&
        !writeFigure(options, image, std::move(readings), *files.at(&options.figurePath), err,
                     &progress, flight)) {
        status = 1;
    }
    if (flight && !options.logCsvPath.empty() &&
        !writeFlightCsv(*flight, options.logCsvPath, *files.at(&options.logCsvPath), err)) {
        status = 1;
    }
    if (!options.csvPath.empty()) {
        std::string problem;
        if (!writeVoltageCsv(options, options.threads, *files.at(&options.csvPath), problem,
                             &progress)) {
            err << "tamvela-map: cannot write " << shownText(options.csvPath) << ": " << problem
                << '\n';
            status = 1;
        }
    }
    return status;
}

// Reads the points of every --at-file of options into its queries. The exit status where a
// file cannot be read or has bad lines (2) or its points do not fit into memory (1), with the
// reasons on err, a line each; nothing when every point is read.
std::optional<int> readPointFiles(MapOptions& options, std::istream& in, std::ostream& err) {
    std::string problem;
    try {
        problem = expandPointFiles(options.queries, in);
    } catch (const std::bad_alloc&) {
        err << "tamvela-map: not enough memory for the points of --at-file\n";
        return 1;
    }
    if (problem.empty()) {
        return std::nullopt;
    }
    for (std::size_t start = 0; start < problem.size();) {
        const std::size_t end = std::min(problem.find('\n', start), problem.size());
        err << "tamvela-map: " << std::string_view(problem).substr(start, end - start) << '\n';
        start = end + 1;
    }
    return 2;
}

} // namespace

int runMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               bool progressOnErr) {
    std::istringstream noInput;
    return runMapTool(args, noInput, out, err, progressOnErr);
}

int runMapTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool progressOnErr) {
    ParseResult parsed = parseMapOptions(args);
    if (!parsed.options) {
        err << "tamvela-map: " << shownText(parsed.error) << '\n';
        return 2;
    }
    const std::vector<NamedInput> inputs = inputFilesOf(args, *parsed.options);
    // The points of --at-file are read, and every line checked, before anything is computed.
    if (const auto failed = readPointFiles(*parsed.options, in, err)) {
        return *failed;
    }
    // The flight log too is read, and refused where it cannot be used, before anything else.
    std::optional<Flight> flight;
    if (const auto failed = readFlight(*parsed.options, in, flight, err)) {
        return *failed;
    }
    const MapOptions& options = *parsed.options;
    if (options.help) {
        out << mapUsage() << std::flush;
        return outputWritten(out, err) ? 0 : 1;
    }
    if (options.version) {
        out << "tamvela-map " << kVersion << '\n' << std::flush;
        return outputWritten(out, err) ? 0 : 1;
    }

    OutputFiles files;
    if (const auto failed = openOutputs(options, inputs, files, err)) {
        return *failed;
    }
    ProgressLine progress(err, progressOnErr && !options.quiet);
    const Flight* const flown = flight ? &*flight : nullptr;
    int status = printAnswers(options, flown, out, err);
    try {
        status = std::max(status, writeOutputs(options, flown, files, progress, err));
    } catch (const Error& e) {
        err << "tamvela-map: the map cannot be computed: "
            << failureText(e, options.settings.scenario) << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "tamvela-map: not enough memory for a " << options.settings.width << "x"
            << options.settings.height << " map; try a smaller --size\n";
        return 1;
    }
    return status;
}

} // namespace tamvela
