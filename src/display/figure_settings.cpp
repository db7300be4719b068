/*
 * Turns a figure's settings into the input the painter takes. figureInputFor works out the metres
 * per pixel, has figureCaption word the settings as caption lines, then computes a profile for
 * each requested height. Both functions dereference the result of metresPerPixelForScale directly,
 * so scale index and width must be a pair for which it has a value.
 */
#include "figure_settings.h"

#include "model/error.h"
#include "model/interference_period.h"
#include "model/profile.h"

#include <QString>

#include <charconv>

namespace tamvela {

namespace {

// The shortest text that reads back as the same double: 0.1, 2.5e-3 as 0.0025.
QString shortNumber(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // std::to_chars writes no terminating null; the length comes from its end pointer.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

} // namespace

QStringList figureCaption(const FigureSettings& options) {
    const Scenario& s = options.scenario;
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    // The two-argument arg() fills both places in one pass, so that text such as "%2" in the band
    // is not taken for a place marker.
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
            .arg(metresPerPixel),
        QStringLiteral("map %1 x %2 pixels, %3 m x %4 m")
            .arg(options.width)
            .arg(options.height)
            .arg(static_cast<qint64>(options.width) * metresPerPixel)
            .arg(static_cast<qint64>(options.height) * metresPerPixel),
    };
    const auto period = finestInterferencePeriodM(s, metresPerPixel);
    // At 100 m per pixel, a period of 30 m adds the line; one of exactly 100 m does not.
    if (period && *period < metresPerPixel) {
        caption << QStringLiteral("interference pattern finer than a pixel near the transmitter "
                                  "(periods down to %1 m): the map samples it at its %2 m "
                                  "pixel spacing")
                       .arg(QString::number(*period, 'g', 2))
                       .arg(metresPerPixel);
    }
    return caption;
}

std::optional<FigureInput> figureInputFor(const FigureSettings& settings, const QImage& map,
                                          ProfileProblem& problem) {
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(settings.scaleIndex, settings.width);
    FigureInput input;
    input.map = map;
    input.metresPerPixel = metresPerPixel;
    input.txHeightM = settings.scenario.txHeight;
    input.tiltDeg = settings.scenario.tiltDeg;
    input.isotropic = settings.scenario.isotropic;
    input.caption = figureCaption(settings);
    input.title = QString::fromStdString(settings.title);
    const std::int32_t widthM = settings.width * metresPerPixel;
    // The first height that fails ends the work and is reported with its message. Only Error is
    // caught here; other exceptions reach the caller.
    for (const std::int32_t h : settings.profileHeights) {
        try {
            input.profiles.push_back({h, profileMicrovolts(settings.scenario, h, widthM)});
        } catch (const Error& e) {
            problem = {h, e.what()};
            return std::nullopt;
        }
    }
    return input;
}

} // namespace tamvela
