#include "map_tool.h"

#include "answers.h"
#include "coverage_map.h"
#include "encode/image_file.h"
#include "encode/strip_image_writer.h"
#include "failure_text.h"
#include "figure/threshold_contour.h"
#include "figure_output.h"
#include "map_options.h"
#include "model/error.h"
#include "point_file.h"
#include "progress_line.h"
#include "shown_text.h"
#include "support/output_file.h"
#include "tamvela/version.h"
#include "voltage_csv.h"

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>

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

// Checks and opens the file of each output asked for, before anything is computed, so that a
// wrong name fails at once and two outputs never write one file. The exit status when one
// cannot be opened (2 where two outputs name one file, 1 otherwise), with the reason on err;
// nothing when every file is open.
std::optional<int> openOutputs(const MapOptions& options, OutputFiles& files, std::ostream& err) {
    std::vector<NamedOutput> named;
    for (const NamedOutput output :
         {NamedOutput{"-o", &options.mapPath}, NamedOutput{"--figure", &options.figurePath},
          NamedOutput{"--csv", &options.csvPath}}) {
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
// as one JSON document; each failure on err. The exit status: 1 where an answer failed or
// standard output took not all of them, otherwise 0.
int printAnswers(const MapOptions& options, std::ostream& out, std::ostream& err) {
    int status = 0;
    std::vector<Answer> answers;
    for (const Query& query : options.queries) {
        Answer answer = answerFor(query, options);
        if (!answer.failure.empty()) {
            err << "tamvela-map: " << answerFailureMessage(answer) << '\n';
            status = 1;
        } else if (!options.json) {
            out << answerLine(answer, options) << '\n';
        }
        if (options.json) {
            answers.push_back(std::move(answer));
        }
    }
    if (options.json) {
        out << answersJson(answers, options, std::string(kVersion));
    }
    if ((!options.queries.empty() || options.json) && !outputWritten(out << std::flush, err)) {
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
int writeOutputs(const MapOptions& options, OutputFiles& files, ProgressLine& progress,
                 std::ostream& err) {
    int status = 0;
    // A map alone, as PNG, PPM or BMP, is computed and written strip by strip, never held
    // whole; with a figure the map is computed once for both.
    // A threshold's contour takes a colour no pixel of the whole map shows, so such a map
    // is held whole.
    const bool inStrips = !options.mapPath.empty() && options.figurePath.empty() &&
                          !options.thresholdGiven && writableInStrips(options.mapFormat);
    if (inStrips) {
        std::string problem;
        if (!writeCoverageMapInStrips(options, options.threads, *files.at(&options.mapPath),
                                      problem, &progress)) {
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
        !writeFigure(options, image, readings, *files.at(&options.figurePath), err, &progress)) {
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
    // The points of --at-file are read, and every line checked, before anything is computed.
    if (std::string problem = expandPointFiles(parsed.options->queries, in); !problem.empty()) {
        err << "tamvela-map: " << problem << '\n';
        return 2;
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
    if (const auto failed = openOutputs(options, files, err)) {
        return *failed;
    }
    ProgressLine progress(err, progressOnErr && !options.quiet);
    int status = printAnswers(options, out, err);
    try {
        status = std::max(status, writeOutputs(options, files, progress, err));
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
