/*
 * Builds the list of caption items that states a map's settings, in a fixed order from the
 * frequency to the map's size. Two items depend on the case: the tilt, and a closing note on an
 * interference pattern too fine for the pixels. The metres per pixel are worked out once at the
 * start and feed the scale, the size in metres and that note.
 */
#include "figure_caption.h"

#include "model/interference_period.h"

#include <QString>

#include <charconv>

namespace tamvela {

namespace {

// The shortest text that reads back as the same double: 0.1, 2.5e-3 as 0.0025.
QString shortNumber(double value) {
    char buffer[64];
    // to_chars writes no terminating zero, so the length comes from result.ptr. The shortest form
    // of a double fits well within 64 bytes, which is why the error code is not looked at.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

} // namespace

QStringList figureCaption(const MapOptions& options) {
    const Scenario& s = options.scenario;
    // Dereferenced without a check: the scale index and width must already be a pair that has a
    // scale.
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    // The three texts go in through a single arg call, so a "%3" inside bandText would stay as
    // typed and not be replaced by the wavelength.
    QStringList caption{
        QStringLiteral("%1 %2 (wavelength %3 m)")
            .arg(options.frequencyGiven ? QStringLiteral("frequency") : QStringLiteral("band"),
                 QString::fromStdString(options.bandText), QString::number(s.lambda, 'g', 6)),
        QStringLiteral("power %1 W").arg(shortNumber(s.P)),
        QStringLiteral("gain %1").arg(shortNumber(s.Gt)),
        QStringLiteral("antenna height %1 m").arg(shortNumber(s.txHeight)),
    };
    // An isotropic antenna has no direction to tilt.
    if (!s.isotropic) {
        caption << QStringLiteral("tilt %1°").arg(s.tiltDeg);
    }
    caption << QStringList{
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
    // A period of 0.4 m at 5 m per pixel adds the note; a period of 5 m or more, or none at all,
    // adds nothing.
    const auto period = finestInterferencePeriodM(s, metresPerPixel);
    if (period && *period < metresPerPixel) {
        caption << QStringLiteral("interference pattern finer than a pixel near the transmitter "
                                  "(periods down to %1 m): the map samples it at its %2 m "
                                  "pixel spacing")
                       .arg(QString::number(*period, 'g', 2))
                       .arg(metresPerPixel);
    }
    return caption;
}

} // namespace tamvela
