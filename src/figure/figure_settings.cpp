#include "figure_settings.h"

#include "model/error.h"
#include "model/interference_period.h"
#include "model/profile.h"
#include "model/text_to_number.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tamvela {

namespace {

// The shortest text that reads back as the same double: 0.1, 2.5e-3 as 0.0025.
QString shortNumber(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

// Every setting, one item each.
QStringList settingItems(const FigureSettings& options) {
    const Scenario& s = options.scenario;
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    QStringList caption{
        QStringLiteral("%1 %2 (wavelength %3 m)")
            .arg(options.frequencyGiven ? QStringLiteral("frequency") : QStringLiteral("band"),
                 QString::fromStdString(options.bandText), QString::number(s.lambda, 'g', 6)),
        QStringLiteral("power %1 W").arg(shortNumber(s.P)),
        // A gain given with its unit stays as given, with the factor the model uses.
        options.gainText.empty()
            ? QStringLiteral("gain %1").arg(shortNumber(s.Gt))
            : QStringLiteral("gain %1 (%2)")
                  .arg(QString::fromStdString(options.gainText), QString::number(s.Gt, 'g', 4)),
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
    return caption;
}

// The note where the map's pixels sample an interference pattern too coarsely to show it;
// empty where they do not.
QString samplingNote(const FigureSettings& options) {
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const auto period = undersampledInterferencePeriodM(options.scenario, metresPerPixel);
    if (!period) {
        return {};
    }
    return QStringLiteral("interference pattern finer than two pixels near the transmitter "
                          "(periods down to %1 m): the map samples it at its %2 m "
                          "pixel spacing")
        .arg(QString::number(*period, 'g', 2))
        .arg(metresPerPixel);
}

} // namespace

std::string gainTextAsGiven(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    try {
        if (wholeTextToNumber(text)) {
            return {};
        }
    } catch (const Error&) {
        // A number beyond a double's range is not a factor the caption could show either.
    }
    const auto unit = std::find_if(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) != 0;
    });
    std::string number(text.begin(), unit);
    while (!number.empty() && blank(number.back())) {
        number.pop_back();
    }
    std::replace(number.begin(), number.end(), ',', '.');
    return number + " " + std::string(unit, text.end());
}

QStringList figureCaption(const FigureSettings& options) {
    QStringList caption = settingItems(options);
    if (const QString note = samplingNote(options); !note.isEmpty()) {
        caption << note;
    }
    return caption;
}

VersusCaption versusCaption(const FigureSettings& first, const FigureSettings& second) {
    const QStringList a = settingItems(first);
    const QStringList b = settingItems(second);
    VersusCaption result;
    QStringList onlyFirst;
    QStringList onlySecond;
    for (const QString& item : a) {
        (b.contains(item) ? result.caption : onlyFirst) << item;
    }
    for (const QString& item : b) {
        if (!a.contains(item)) {
            onlySecond << item;
        }
    }
    const QString same = QStringLiteral("the same settings");
    result.firstName = onlyFirst.isEmpty() ? same : onlyFirst.join(QStringLiteral(", "));
    result.secondName = onlySecond.isEmpty() ? same : onlySecond.join(QStringLiteral(", "));
    result.caption << QStringLiteral("left: %1").arg(result.firstName)
                   << QStringLiteral("right: %1").arg(result.secondName);
    const QString firstNote = samplingNote(first);
    const QString secondNote = samplingNote(second);
    if (!firstNote.isEmpty() && firstNote == secondNote) {
        result.caption << firstNote;
    } else {
        if (!firstNote.isEmpty()) {
            result.caption << QStringLiteral("left map: %1").arg(firstNote);
        }
        if (!secondNote.isEmpty()) {
            result.caption << QStringLiteral("right map: %1").arg(secondNote);
        }
    }
    return result;
}

std::optional<FigureInput> figureInputFor(const FigureSettings& settings, const QImage& map,
                                          const MapReadings& readings, ProfileProblem& problem) {
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(settings.scaleIndex, settings.width);
    FigureInput input;
    input.map = map;
    input.highestBand = highestBand(readings);
    input.metresPerPixel = metresPerPixel;
    input.txHeightM = settings.scenario.txHeight;
    input.tiltDeg = settings.scenario.tiltDeg;
    input.isotropic = settings.scenario.isotropic;
    input.caption = figureCaption(settings);
    input.title = QString::fromStdString(settings.title);
    const std::int32_t widthM = settings.width * metresPerPixel;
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

bool mapSamplesInterference(const FigureSettings& settings) {
    return !samplingNote(settings).isEmpty();
}

} // namespace tamvela
