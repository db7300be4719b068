#include "map_tool.h"

#include "display/antenna_line.h"
#include "display/figure.h"
#include "display/image_file.h"
#include "display/label_texts.h"
#include "display/map_geometry.h"
#include "display/map_render.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "output_file.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <ostream>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

namespace tamvela {

namespace {

std::int32_t massstabFor(const MapOptions& options) {
    return *scaleMassstab(options.scaleIndex, options.width);
}

unsigned threadCount(unsigned requested, int rows) {
    unsigned n = requested != 0 ? requested : std::max(1u, std::thread::hardware_concurrency());
    return std::min(n, static_cast<unsigned>(std::max(rows, 1)));
}

// Runs work(firstRow, endRow) over all rows in small blocks, on up to `threads` threads. Each
// thread claims the next block when it is free, so a thread slowed by expensive rows or by
// other load on the machine never holds the others up. Every block is done exactly once,
// whichever thread does it, so the result does not depend on the threads. The first error
// (the one of the lowest block that failed) is raised again once every thread has stopped.
template <class Work> void forRowBlocks(int rows, unsigned threads, Work work) {
    constexpr int kBlock = 8;
    const int blocks = (rows + kBlock - 1) / kBlock;
    std::atomic<int> nextBlock{0};
    std::atomic<bool> failed{false};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(blocks));
    const auto worker = [&] {
        for (int block = nextBlock++; block < blocks && !failed.load(std::memory_order_relaxed);
             block = nextBlock++) {
            try {
                work(block * kBlock, std::min(rows, (block + 1) * kBlock));
            } catch (...) {
                errors[static_cast<std::size_t>(block)] = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    try {
        for (unsigned t = 1; t < threads; ++t) {
            pool.emplace_back(worker);
        }
    } catch (const std::system_error&) {
        // The system refused another thread: the threads that did start claim its blocks.
    }
    worker();
    for (auto& thread : pool) {
        thread.join();
    }
    for (const auto& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
}

// As printf's %.17g in the C locale, whatever locale the process runs in, and fast enough
// for the hundreds of millions of numbers of a large grid.
void appendNumber(std::string& text, double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    text.append(buffer, result.ptr);
}

std::string formatNumber(double value) {
    std::string text;
    appendNumber(text, value);
    return text;
}

// A large map's image is tens of megabytes. Backing it with transparent huge pages, where the
// kernel offers them, saves thousands of page faults, which would otherwise cost as much as
// a tenth of the whole render.
QImage allocateMapImage(int width, int height) {
    constexpr std::size_t kHugePage = 2 * 1024 * 1024;
    const std::size_t bytesPerLine = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
    if (bytes < kHugePage) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* const buffer = std::aligned_alloc(kHugePage, rounded);
    if (buffer == nullptr) {
        return QImage(width, height, QImage::Format_RGB32);
    }
    madvise(buffer, rounded, MADV_HUGEPAGE); // only advice: the render works either way
    return QImage(
        static_cast<uchar*>(buffer), width, height, static_cast<qsizetype>(bytesPerLine),
        QImage::Format_RGB32, [](void* data) { std::free(data); }, buffer);
}

// The voltage grid as CSV, written through a temporary file a slice of rows at a time: the
// text of a 20000 x 20000 grid runs to gigabytes and is never held whole. A model error leaves
// through the exception; the temporary file then goes and the target stays as it was.
bool writeVoltageCsv(const MapOptions& options, unsigned threads, std::string& problem) {
    constexpr int kSliceRows = 128;
    const int width = options.width;
    const int height = options.height;
    const std::int32_t massstab = massstabFor(options);
    OutputFile file(options.csvPath);
    if (!file.open()) {
        problem = file.problem();
        return false;
    }
    std::vector<std::string> rows(static_cast<std::size_t>(std::min(height, kSliceRows)));
    for (int first = 0; first < height; first += kSliceRows) {
        const int count = std::min(kSliceRows, height - first);
        forRowBlocks(count, threadCount(threads, count), [&](int begin, int end) {
            for (int r = begin; r < end; ++r) {
                const std::int32_t b = heightAtRow(first + r, height, massstab);
                std::string& text = rows[static_cast<std::size_t>(r)];
                text.clear();
                for (int x = 0; x < width; ++x) {
                    if (x > 0) {
                        text += ',';
                    }
                    appendNumber(text,
                                 pointVoltage(options.scenario, distanceAtColumn(x, massstab), b));
                }
                text += '\n';
            }
        });
        for (int r = 0; r < count; ++r) {
            if (!file.write(rows[static_cast<std::size_t>(r)])) {
                problem = file.problem();
                return false;
            }
        }
    }
    if (!file.commit()) {
        problem = file.problem();
        return false;
    }
    return true;
}

// Whether any of the antenna line can lie inside the picture. It is 300 pixels long and
// starts txHeight / massstab rows above the bottom edge, so an antenna far above the map (a
// height the model takes but the window cannot set) puts all of it out of sight, where its
// start row need not even fit an integer.
bool antennaLineReachesPicture(double txHeight, std::int32_t massstab, int height) {
    return static_cast<long double>(txHeight) / massstab <= height + kAntennaLineLength + 1;
}

// Whether everything sent to out arrived; a full disk or a closed output must not pass for
// success.
bool outputWritten(std::ostream& out, std::ostream& err) {
    if (out) {
        return true;
    }
    err << "tamvela-map: cannot write the output\n";
    return false;
}

std::string_view asView(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// The shortest text that reads back as the same double: 0.1, 2.5e-3 as 0.0025.
QString shortNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// Fonts for a figure's texts need a GUI application; a command-line tool runs without a
// display, so it brings its own on the offscreen platform when none exists yet.
class FigureApplication {
public:
    FigureApplication() {
        if (QCoreApplication::instance() == nullptr) {
            previousHandler_ = qInstallMessageHandler(dropRuntimeDirectoryNotice);
            app_ = std::make_unique<QGuiApplication>(argc_, argv_);
        }
    }
    ~FigureApplication() {
        if (app_) {
            app_.reset();
            qInstallMessageHandler(previousHandler_);
        }
    }
    FigureApplication(const FigureApplication&) = delete;
    FigureApplication& operator=(const FigureApplication&) = delete;

private:
    // Without a desktop session Qt notes that it has no runtime folder; the tool needs none,
    // and the notice would read like a problem with the figure.
    static void dropRuntimeDirectoryNotice(QtMsgType type, const QMessageLogContext& context,
                                           const QString& message) {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: "))) {
            return;
        }
        qt_message_output(type, context, message);
    }

    QtMessageHandler previousHandler_ = nullptr;
    int argc_ = 3;
    char name_[12] = "tamvela-map";
    char platformOption_[10] = "-platform";
    char platform_[10] = "offscreen";
    char* argv_[4] = {name_, platformOption_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

// Draws the figure of this map and writes it; false (with the reason on err) on failure.
bool writeFigure(const MapOptions& options, const QImage& map, std::ostream& err) {
    const std::int32_t massstab = massstabFor(options);
    FigureInput input;
    input.map = map;
    input.massstab = massstab;
    input.txHeightM = options.scenario.txHeight;
    input.tiltDeg = options.scenario.tiltDeg;
    input.isotropic = options.scenario.isotropic;
    input.caption = figureCaption(options);
    input.title = QString::fromStdString(options.title);
    const std::int32_t widthM = options.width * massstab;
    for (const std::int32_t h : options.profileHeights) {
        try {
            input.profiles.push_back({h, profileMicrovolts(options.scenario, h, widthM)});
        } catch (const Error& e) {
            err << "tamvela-map: the profile at " << h << " m cannot be computed: " << e.what()
                << '\n';
            return false;
        }
    }
    const auto format = figureFormatForPath(QString::fromStdString(options.figurePath));
    if (!format) {
        err << "tamvela-map: cannot draw the figure " << options.figurePath
            << ": a figure is written as .png, .svg or .pdf\n";
        return false;
    }
    const FigureApplication application;
    const FigureFile figure = renderFigure(input, *format);
    if (figure.failure) {
        err << "tamvela-map: cannot draw the figure " << options.figurePath << ": "
            << figureFailureText(*figure.failure);
        if (*figure.failure == FigureFailure::TooLarge) {
            err << "; try a smaller --size";
        }
        err << '\n';
        return false;
    }
    std::string problem;
    if (!writeWholeFile(options.figurePath, asView(figure.bytes), problem)) {
        err << "tamvela-map: cannot write " << options.figurePath << ": " << problem << '\n';
        return false;
    }
    return true;
}

} // namespace

std::vector<double> profileMicrovolts(const Scenario& scenario, std::int32_t heightM,
                                      std::int32_t widthM) {
    std::vector<double> microvolts;
    microvolts.reserve(static_cast<std::size_t>(widthM) + 1);
    for (std::int32_t a = 0; a <= widthM; ++a) {
        microvolts.push_back(pointVoltage(scenario, a, heightM));
    }
    return microvolts;
}

std::optional<double> finestInterferencePeriodM(const Scenario& s, std::int32_t massstab) {
    // Two rays meet only with a reflecting ground, the direct ray counting and an antenna
    // above the ground (on the ground both rays are one).
    if (!s.groundOn || s.echoOnly || s.reflectivityPct == 0 || !(s.txHeight > 0)) {
        return std::nullopt;
    }
    // The phase follows d1 - d2, whose gradient at a point is the difference of the unit
    // vectors from the antenna and from its mirror image: 2 sin(alpha / 2), alpha the angle
    // between them. alpha is largest at the map's point nearest the antenna that is not
    // straight above it, one pixel out and one pixel up; there one period of the pattern
    // spans lambda / (2 sin(alpha / 2)).
    const double m = massstab;
    const double h = s.txHeight;
    const double alpha = std::atan((m + h) / m) - std::atan((m - h) / m);
    return s.lambda / (2 * std::sin(alpha / 2));
}

QStringList figureCaption(const MapOptions& options) {
    const Scenario& s = options.scenario;
    const std::int32_t massstab = massstabFor(options);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    QStringList caption{
        QStringLiteral("band %1 (wavelength %2 m)")
            .arg(QString::fromStdString(options.bandText), QString::number(s.lambda, 'g', 6)),
        QStringLiteral("power %1 W").arg(shortNumber(s.P)),
        QStringLiteral("gain %1").arg(shortNumber(s.Gt)),
        QStringLiteral("antenna height %1 m").arg(shortNumber(s.txHeight)),
        QStringLiteral("tilt %1°").arg(s.tiltDeg),
        QStringLiteral("reflectivity %1 %").arg(s.reflectivityPct),
        QStringLiteral("ground %1").arg(s.groundOn ? QStringLiteral("on") : QStringLiteral("off")),
        QStringLiteral("echo only %1").arg(yesNo(s.echoOnly)),
        QStringLiteral("isotropic %1").arg(yesNo(s.isotropic)),
        QStringLiteral("scale %1 km: %2 m per pixel")
            .arg(*scaleWidthM(options.scaleIndex) / 1000)
            .arg(massstab),
        QStringLiteral("map %1 x %2 pixels, %3 m x %4 m")
            .arg(options.width)
            .arg(options.height)
            .arg(static_cast<qint64>(options.width) * massstab)
            .arg(static_cast<qint64>(options.height) * massstab),
    };
    const auto period = finestInterferencePeriodM(s, massstab);
    if (period && *period < massstab) {
        caption << QStringLiteral("interference pattern finer than a pixel near the transmitter "
                                  "(periods down to %1 m): the map samples it at its %2 m "
                                  "pixel spacing")
                       .arg(QString::number(*period, 'g', 2))
                       .arg(massstab);
    }
    return caption;
}

QImage renderCoverageMap(const MapOptions& options, unsigned threads) {
    const int width = options.width;
    const int height = options.height;
    const std::int32_t massstab = massstabFor(options);
    QImage image = allocateMapImage(width, height);
    const auto eval = [&](std::int32_t a, std::int32_t b) {
        return pointVoltage(options.scenario, a, b);
    };
    forRowBlocks(height, threadCount(threads, height),
                 [&](int first, int end) { renderMapRows(image, massstab, eval, first, end); });
    if (!options.scenario.isotropic &&
        antennaLineReachesPicture(options.scenario.txHeight, massstab, height)) {
        drawAntennaLine(image, antennaLine(options.scenario.txHeight, options.scenario.tiltDeg,
                                           massstab, height));
    }
    return image;
}

PointReport pointReport(const Scenario& scenario, std::int32_t a, std::int32_t b) {
    // Distance and height as the window's cursor readout writes them.
    std::string line =
        distanceReadoutText(a).toStdString() + "  " + heightReadoutText(b).toStdString() + "  ";
    try {
        const double u = pointVoltage(scenario, a, b);
        line += "U: " + formatNumber(u) + " uV  ";
        if (u > 0) {
            const double dbuv = 20 * std::log10(u);
            line += formatNumber(dbuv) + " dBuV  " + formatNumber(dbuv - kDbmToDbuv) + " dBm";
        } else {
            line += "no signal"; // 0 uV has no level in dB
        }
        return {line, true};
    } catch (const Error& e) {
        return {line + "error: " + e.what(), false};
    }
}

Stretches linkStretches(const Scenario& scenario, std::int32_t heightM, std::int32_t widthM,
                        double thresholdMicrovolts) {
    Stretches stretches;
    bool inside = false;
    for (std::int32_t a = 1; a <= widthM; ++a) {
        const bool holds = pointVoltage(scenario, a, heightM) >= thresholdMicrovolts;
        if (holds && !inside) {
            stretches.emplace_back(a, a);
        } else if (holds) {
            stretches.back().second = a;
        }
        inside = holds;
    }
    return stretches;
}

std::string rangeLine(std::int32_t heightM, const Stretches& stretches) {
    std::string line = "at " + std::to_string(heightM) + " m: ";
    if (stretches.empty()) {
        return line + "none";
    }
    for (const auto& [first, last] : stretches) {
        line += std::to_string(first) + "-" + std::to_string(last) + " ";
    }
    return line + "m, farthest " + std::to_string(stretches.back().second) + " m";
}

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
        out << report.line << '\n';
        if (!report.computed) {
            status = 1;
        }
    }
    if (!options.rangeHeights.empty()) {
        const std::int32_t widthM = options.width * massstabFor(options);
        for (const std::int32_t h : options.rangeHeights) {
            try {
                out << rangeLine(h, linkStretches(options.scenario, h, widthM,
                                                  options.thresholdMicrovolts))
                    << '\n';
            } catch (const Error& e) {
                err << "tamvela-map: the range at " << h << " m cannot be computed: " << e.what()
                    << '\n';
                status = 1;
            }
        }
    }
    if ((!options.points.empty() || !options.rangeHeights.empty()) &&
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
            if (bytes.isEmpty() || !writeWholeFile(options.mapPath, asView(bytes), problem)) {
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
        err << "tamvela-map: the map cannot be computed: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        err << "tamvela-map: not enough memory for a " << options.width << "x" << options.height
            << " map; try a smaller --size\n";
        return 1;
    }
    return status;
}

} // namespace tamvela
