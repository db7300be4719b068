/*
 * Turns FigureSettings into the texts and data a figure shows. settingItems writes one text per
 * setting; figureCaption adds the sampling note to that list, and versusCaption compares two such
 * lists text by text, so an item's wording also decides what counts as the same. figureInputFor
 * joins the caption with the map, its readings and freshly computed profiles. scaleIndex and width
 * must be a pair for which metresPerPixelForScale has a value, as its result is dereferenced
 * without a test.
 */
#include "figure_settings.h"

#include "figure_words.h"
#include "model/error.h"
#include "model/interference_period.h"
#include "model/profile.h"
#include "model/text_to_number.h"
#include "model/units.h"

#include <QString>

#include <algorithm>
#include <cctype>

namespace tamvela {

namespace {

// The shortest text that reads back as the same double: 0.1, 2.5e-3 as 0.0025.
QString shortNumber(double value) {
    return QString::fromStdString(shortestNumberText(value));
}

// The ground and the receiver where they are other than the model's curve and receiver: the
// ground by name with the constants the map was drawn with.
QStringList linkItems(const FigureSettings& options) {
    const Scenario& s = options.scenario;
    const Language language = options.language;
    const auto word = [language](FigureWord w) { return figureWord(w, language); };
    const auto number = [language](double value) {
        return withDecimalSign(QString::fromStdString(significantNumberText(value, kReadingDigits)),
                               language);
    };
    // Stays empty when neither a Fresnel ground nor a Friis receiver is set, so the caption then
    // says nothing of them.
    QStringList items;
    if (s.groundKind == GroundKind::Fresnel) {
        const bool german = language == Language::german;
        QString name = QString::fromStdString(german ? groundGermanLabel(options.link.ground)
                                                     : std::string(groundKey(options.link.ground)));
        name.replace(QLatin1Char('-'), QLatin1Char(' '));
        if (options.link.ground.kind == GroundChoice::Kind::Own) {
            name = german ? QStringLiteral("eigene Werte") : QStringLiteral("own constants");
        }
        // One arg call with all four texts fills the placeholders in a single pass, so a percent
        // sign within a name is not taken for another placeholder.
        items << word(FigureWord::groundKind)
                     .arg(name, number(s.groundPermittivity), number(s.groundConductivitySPerM),
                          word(s.polarisation == Polarisation::Vertical ? FigureWord::vertical
                                                                        : FigureWord::horizontal));
        if (s.roughnessM > 0) {
            items << word(FigureWord::roughness).arg(number(s.roughnessM));
        }
    }
    if (s.receiverKind == ReceiverKind::Friis) {
        items << word(FigureWord::receiverFriis).arg(number(s.rxGainDbi), number(s.rxLossesDb));
    }
    return items;
}

// Every setting, one item each, in the settings' language.
QStringList settingItems(const FigureSettings& options) {
    const Scenario& s = options.scenario;
    const Language language = options.language;
    const auto word = [language](FigureWord w) { return figureWord(w, language); };
    const auto number = [language](const QString& text) { return withDecimalSign(text, language); };
    const std::int32_t metresPerPixel = *metresPerPixelForScale(options.scaleIndex, options.width);
    const auto yesNo = [&](bool on) { return word(on ? FigureWord::yes : FigureWord::no); };
    const QString watts = number(shortNumber(s.P)) + QStringLiteral(" W");
    // The order here is the caption's order. An item must hold its setting's full text, since
    // versusCaption compares nothing else. With powerText "14 dBm" the power item shows that text
    // and the watts in brackets; with an empty one, the watts alone in their shortest exact form.
    QStringList caption{
        word(options.frequencyGiven ? FigureWord::frequency : FigureWord::band)
            .arg(number(QString::fromStdString(options.bandText)),
                 number(QString::number(s.lambda, 'g', 6))),
        // A power or gain given with its unit stays as given, with the value the model uses.
        word(FigureWord::power)
            .arg(options.powerText.empty()
                     ? watts
                     : number(QString::fromStdString(options.powerText)) +
                           QStringLiteral(" (%1 W)").arg(number(QString::fromStdString(
                               significantNumberText(s.P, kReadingDigits))))),
        options.gainText.empty()
            ? word(FigureWord::gain).arg(number(shortNumber(s.Gt)))
            : word(FigureWord::gainFactor)
                  .arg(number(QString::fromStdString(options.gainText)),
                       number(QString::fromStdString(significantNumberText(s.Gt, kReadingDigits)))),
        word(FigureWord::antennaHeight).arg(number(shortNumber(s.txHeight))),
    };
    // An isotropic antenna has no direction to tilt.
    if (!s.isotropic) {
        caption << word(FigureWord::tilt).arg(s.tiltDeg);
    }
    caption << QStringList{
        word(FigureWord::reflectivity).arg(s.reflectivityPct),
        word(s.groundOn ? FigureWord::groundOn : FigureWord::groundOff),
        word(FigureWord::echoOnly).arg(yesNo(s.echoOnly)),
        word(FigureWord::isotropic).arg(yesNo(s.isotropic)),
    };
    caption << linkItems(options);
    // The factors are widened to qint64 before the multiplication, so the metres cannot overflow
    // 32 bits. At 20 m per pixel, 800 pixels come to 16000 m.
    caption << QStringList{
        word(FigureWord::scale).arg(*scaleWidthM(options.scaleIndex) / 1000).arg(metresPerPixel),
        word(FigureWord::mapSize)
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
    // No period, no note: both captions and mapSamplesInterference rest on this one test.
    const QString period = undersampledPeriodText(options);
    if (period.isEmpty()) {
        return {};
    }
    return figureWord(FigureWord::samplingNote, options.language)
        .arg(period)
        .arg(*metresPerPixelForScale(options.scaleIndex, options.width));
}

// A number with its unit as the caption shows it: "2 dBi" for "2dBi" or " 2,0 dBi" ("." as the
// decimal point, one blank before the unit); empty for a bare number.
std::string unitTextAsGiven(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    // A text that is a number as a whole has no unit; the empty result makes settingItems show the
    // factor or the watts alone.
    try {
        if (wholeTextToNumber(text)) {
            return {};
        }
    } catch (const Error&) {
        // A number beyond a double's range is not a factor the caption could show either.
    }
    // The unit begins at the first letter: "14,5dBm" splits into "14,5" and "dBm" and comes out as
    // "14.5 dBm". The cast is needed because isalpha is undefined for most negative char values.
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

} // namespace

// Keeps whatever unit was typed, where powerTextAsGiven keeps dBm alone.
std::string gainTextAsGiven(std::string_view text) {
    return unitTextAsGiven(text);
}

std::string powerTextAsGiven(std::string_view text) {
    std::string asGiven = unitTextAsGiven(text);
    // Watts and milliwatts read well as watts; a level in dBm does not.
    const auto unit = asGiven.rfind(' ');
    if (unit == std::string::npos) {
        return {};
    }
    std::string name = asGiven.substr(unit + 1);
    // Compared in lower case, so "14DBM" also ends as "14 dBm", while "100mW" gives an empty text
    // and is shown in watts.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "dbm" ? asGiven.substr(0, unit) + " dBm" : std::string();
}

QStringList figureCaption(const FigureSettings& options) {
    QStringList caption = settingItems(options);
    // The note stays out of settingItems, so that versusCaption can assign it to a map instead of
    // comparing it as a setting.
    if (const QString note = samplingNote(options); !note.isEmpty()) {
        caption << note;
    }
    return caption;
}

// Items are shared when their texts are equal, so both settings need the same language, and values
// that print alike are not told apart. With tilts of 30 and 0 degrees and all else equal, the two
// tilt items become the names and the rest is listed once.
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
    const Language language = first.language;
    const QString same = figureWord(FigureWord::sameSettings, language);
    // One side can be empty while the other is not: a roughness above 0, for example, adds an item
    // that a smooth ground lacks.
    result.firstName = onlyFirst.isEmpty() ? same : onlyFirst.join(QStringLiteral(", "));
    result.secondName = onlySecond.isEmpty() ? same : onlySecond.join(QStringLiteral(", "));
    result.caption << figureWord(FigureWord::leftItem, language).arg(result.firstName)
                   << figureWord(FigureWord::rightItem, language).arg(result.secondName);
    const QString firstNote = samplingNote(first);
    const QString secondNote = samplingNote(second);
    // Equal notes are written once without naming a side; otherwise each one that exists names its
    // map.
    if (!firstNote.isEmpty() && firstNote == secondNote) {
        result.caption << firstNote;
    } else {
        if (!firstNote.isEmpty()) {
            result.caption << figureWord(FigureWord::leftMapNote, language).arg(firstNote);
        }
        if (!secondNote.isEmpty()) {
            result.caption << figureWord(FigureWord::rightMapNote, language).arg(secondNote);
        }
    }
    return result;
}

// Stops at the first profile that fails: problem is written only then, and the input built so far
// is dropped. Exceptions other than Error pass through. The second setting, input.versus, is not
// filled here.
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
    input.language = settings.language;
    input.title = QString::fromStdString(settings.title);
    // Profiles run over the same distance as the map, so that one set of distance ticks fits both.
    const std::int32_t widthM = settings.width * metresPerPixel;
    for (const std::int32_t h : settings.profileHeights) {
        try {
            input.profiles.push_back({h, profileMicrovolts(settings.scenario, h, widthM)});
        } catch (const Error& e) {
            problem = {h, e};
            return std::nullopt;
        }
    }
    return input;
}

// Asks for the note itself, so its answer cannot differ from the caption's.
bool mapSamplesInterference(const FigureSettings& settings) {
    return !samplingNote(settings).isEmpty();
}

QString undersampledPeriodText(const FigureSettings& settings) {
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(settings.scaleIndex, settings.width);
    const auto period = undersampledInterferencePeriodM(settings.scenario, metresPerPixel);
    if (!period) {
        return {};
    }
    // Two significant digits: 0.2371 becomes 0.24, or "0,24" in German.
    return withDecimalSign(QString::number(*period, 'g', 2), settings.language);
}

} // namespace tamvela
