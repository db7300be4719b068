#include "map_tool.h"

#include "coverage_map.h"
#include "display/image_file.h"
#include "display/output_file.h"
#include "failure_text.h"
#include "figure_output.h"
#include "map_options.h"
#include "model/error.h"
#include "model/link_stretches.h"
#include "report_lines.h"
#include "voltage_csv.h"

#include <QByteArray>
#include <QImage>

#include <new>
#include <ostream>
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

} // namespace

int runMapTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseResult parsed = parseMapOptions(args);
    if (!parsed.options) {
        err << "tamvela-map: " << parsed.error << '\n';
        return 2;
    }
    const MapOptions& options = *parsed.options;
    if (options.help) {
        out << mapUsage() << std::flush;
        return outputWritten(out, err) ? 0 : 1;
    }
    if (options.version) {
        out << "tamvela-map " << TAMVELA_VERSION << '\n' << std::flush;
        return outputWritten(out, err) ? 0 : 1;
    }
    int status = 0;
    for (const auto& [a, b] : options.points) {
        const PointReport report = pointReport(options.scenario, a, b);
        if (report.failure.empty()) {
            out << report.line << '\n';
        } else {
            err << "tamvela-map: " << report.failure << '\n';
            status = 1;
        }
    }
    const double threshold = options.threshold.microvolts;
    for (const std::int32_t h : options.rangeHeights) {
        try {
            out << rangeLine(h, options.threshold.text, linkReach(options.scenario, h, threshold))
                << '\n';
        } catch (const Error& e) {
            err << "tamvela-map: the range at " << h
                << " m cannot be computed: " << failureText(e, options.scenario) << '\n';
            status = 1;
        }
    }
    for (const std::int32_t d : options.ceilingDistances) {
        try {
            out << ceilingLine(d, options.threshold.text,
                               linkCeiling(options.scenario, d, threshold))
                << '\n';
        } catch (const Error& e) {
            err << "tamvela-map: the ceiling at " << d
                << " m cannot be computed: " << failureText(e, options.scenario) << '\n';
            status = 1;
        }
    }
    if ((!options.points.empty() || !options.rangeHeights.empty() ||
         !options.ceilingDistances.empty()) &&
        !outputWritten(out << std::flush, err)) {
        status = 1;
    }
    try {
        // The map is computed once for -o and the figure alike.
        QImage image;
        if (!options.mapPath.empty() || !options.figurePath.empty()) {
            image = renderCoverageMap(options, options.threads);
            if (image.isNull()) {
                throw std::bad_alloc();
            }
        }
        if (!options.mapPath.empty()) {
            const QByteArray bytes = encodedImage(image, options.mapFormat.c_str());
            std::string problem = "the picture cannot be encoded";
            if (bytes.isEmpty() ||
                !writeWholeFile(
                    options.mapPath,
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    problem)) {
                err << "tamvela-map: cannot write " << options.mapPath << ": " << problem << '\n';
                status = 1;
            }
        }
        if (!options.figurePath.empty() && !writeFigure(options, image, err)) {
            status = 1;
        }
        if (!options.csvPath.empty()) {
            std::string problem;
            if (!writeVoltageCsv(options, options.threads, problem)) {
                err << "tamvela-map: cannot write " << options.csvPath << ": " << problem << '\n';
                status = 1;
            }
        }
    } catch (const Error& e) {
        err << "tamvela-map: the map cannot be computed: " << failureText(e, options.scenario)
            << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "tamvela-map: not enough memory for a " << options.width << "x" << options.height
            << " map; try a smaller --size\n";
        return 1;
    }
    return status;
}

} // namespace tamvela
