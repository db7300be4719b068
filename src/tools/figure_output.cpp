/*
 * Assembles a figure from a rendered map and the readings gathered with it, and writes it to an
 * output file that is committed at the end. The readings are prepared before the render with
 * figureReadings, filled by it, and then handed to writeFigure, which adds the profiles, the
 * second map of --versus, the threshold and a flight where these are given. Meanwhile a helper
 * object can load the fonts on a thread of its own. Failures are reported on err with a false
 * return, except for lack of memory, which leaves as std::bad_alloc.
 */
#include "tools/figure_output.h"

#include "figure/figure.h"
#include "figure/figure_style.h"
#include "model/error.h"
#include "model/profile.h"
#include "model/units.h"
#include "settings/failure_text.h"
#include "settings/shown_text.h"
#include "support/output_file.h"
#include "support/row_blocks.h"
#include "tools/coverage_map.h"
#include "tools/log_figure.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <new>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

namespace tamvela {

// The threshold has to be in the readings before the render, since the render is what fills
// thresholdHolds for it. Without one, the readings keep their defaults.
MapReadings figureReadings(const MapOptions& options) {
    MapReadings readings;
    if (options.thresholdGiven) {
        readings.thresholdMicrovolts = options.threshold.microvolts;
    }
    return readings;
}

// qobject_cast gives null both where there is no application and where it is not a GUI one. Each
// early return leaves thread_ empty, which the destructor allows for.
FigureFontsAhead::FigureFontsAhead(const MapOptions& options) {
    // Fonts need a GUI application; without one the figure reports that it cannot be drawn.
    if (options.figurePath.empty() ||
        rowThreadCount(options.threads, options.settings.height) < 2 ||
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    try {
        thread_ = std::thread([] {
            // Only ahead of time: where it fails, the figure's own first text loads the fonts,
            // and says so if it cannot.
            try {
                // An exception that left the thread's function would end the program, so all are
                // caught here.
                loadFigureFonts();
            } catch (...) {
            }
        });
    } catch (const std::system_error&) {
        // No thread to spare: the figure loads its fonts itself.
    }
}

FigureFontsAhead::~FigureFontsAhead() {
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits
    // for the loading to finish. An empty thread_ is not joinable and is skipped.
    if (thread_.joinable()) {
        thread_.join();
    }
}

namespace {

// The map of --versus beside the first, its profiles and the caption naming both; false, with
// the reason written to err, when its map or a profile cannot be computed.
bool addVersusMap(const MapOptions& options, FigureInput& input, std::ostream& err) {
    // The width comes from the first map's settings and serves the second map's profiles too: 1000
    // pixels at 5 m per pixel give curves over 5000 m.
    const std::int32_t widthM =
        options.settings.width *
        *metresPerPixelForScale(options.settings.scaleIndex, options.settings.width);
    const MapOptions second = versusOptions(options);
    FigureVersus versus;
    // Taken from the second options, so the second map is read against its own threshold setting.
    MapReadings versusReadings = figureReadings(second);
    try {
        // No progress is passed, so the rows of this map are not reported.
        versus.map = renderCoverageMap(second, options.threads, nullptr, &versusReadings);
        for (const std::int32_t h : options.settings.profileHeights) {
            versus.profiles.push_back({h, profileMicrovolts(second.settings.scenario, h, widthM)});
        }
    } catch (const Error& e) {
        // The second scenario goes to failureText, so that a negative power or gain is named from
        // the settings that failed. Only model errors are caught; std::bad_alloc passes through.
        err << "tamvela-map: the map of --versus cannot be computed: "
            << failureText(e, second.settings.scenario) << '\n';
        return false;
    }
    versus.thresholdHolds = std::move(versusReadings.thresholdHolds);
    versus.highestBand = highestBand(versusReadings);
    versus.txHeightM = second.settings.scenario.txHeight;
    versus.isotropic = second.settings.scenario.isotropic;
    VersusCaption caption = versusCaption(options.settings, second.settings);
    versus.firstName = caption.firstName;
    versus.secondName = caption.secondName;
    // input is changed only from here on, after all that can fail with a model error. The joint
    // caption replaces the one for the first map alone.
    input.caption = caption.caption;
    input.versus = versus;
    return true;
}

} // namespace

bool writeFigure(const MapOptions& options, const QImage& map, MapReadings readings,
                 OutputFile& file, std::ostream& err, WorkProgress* progress,
                 const Flight* flight) {
    ProfileProblem profileProblem;
    std::optional<FigureInput> input =
        figureInputFor(options.settings, map, readings, profileProblem);
    if (!input) {
        err << "tamvela-map: the profile at " << profileProblem.heightM << " m cannot be computed: "
            << failureText(profileProblem.error, options.settings.scenario) << '\n';
        return false;
    }
    if (!options.versusArgs.empty() && !addVersusMap(options, *input, err)) {
        return false;
    }
    // The move must come after figureInputFor, which still needs the readings whole. They are this
    // function's own parameter and are not used again.
    if (options.thresholdGiven) {
        input->threshold =
            FigureThreshold{options.threshold.microvolts,
                            QString::fromStdString(withMicroSign(options.threshold.text)),
                            std::move(readings.thresholdHolds)};
    }
    if (flight) {
        addFlightToFigure(*input, *flight, options);
    }
    const std::string shownPath = shownText(options.figurePath);
    // A given format wins over the path's ending: "svg" is turned into ".svg" and looked up the
    // same way, so "out.dat" can still hold an SVG.
    const auto format =
        options.figureFormat.empty()
            ? figureFormatForPath(QString::fromStdString(options.figurePath))
            : figureFormatForPath(QString::fromStdString("." + options.figureFormat));
    if (!format) {
        err << "tamvela-map: cannot draw the figure " << shownPath
            << ": a figure is written as .png, .svg or .pdf\n";
        return false;
    }
    // The bytes go to file through the callback. An empty result means success; NotWritten is
    // handled apart from the rest because its reason is held by file and not by the figure.
    const auto failure = writeFigure(
        *input, *format, [&file](std::string_view bytes) { return file.write(bytes); }, progress,
        options.threads);
    if (failure == FigureFailure::NotWritten) {
        err << "tamvela-map: cannot write " << shownPath << ": " << file.problem() << '\n';
        return false;
    }
    if (failure) {
        // Lack of memory leaves as the same exception that renderCoverageMap throws for its image,
        // so a caller meets one kind of failure for both.
        if (*failure == FigureFailure::ImageNotAllocated) {
            throw std::bad_alloc();
        }
        err << "tamvela-map: cannot draw the figure " << shownPath << ": "
            << figureFailureText(*failure);
        if (*failure == FigureFailure::TooLarge) {
            err << "; try a smaller --size";
        }
        if (*failure == FigureFailure::MapTooSmall) {
            err << "; give --size " << kMinFigureMapWidth << "x" << kMinFigureMapHeight
                << " or more";
        }
        err << '\n';
        return false;
    }
    // Every earlier return leaves the file uncommitted; the commit can itself fail, and then
    // counts as a failed write.
    if (!file.commit()) {
        err << "tamvela-map: cannot write " << shownPath << ": " << file.problem() << '\n';
        return false;
    }
    return true;
}

} // namespace tamvela
