#include "tools/answers.h"

#include "model/bands.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/units.h"
#include "settings/failure_text.h"
#include "settings/link_settings.h"
#include "settings/option_number.h"
#include "settings/setting_keys.h"
#include "tools/report_lines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>
#include <string_view>

namespace tamvela {

namespace {

QString text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A voltage in uV, dBuV and dBm (50 ohm); no signal (0 uV) has no level in dB, so null.
QJsonObject voltageObject(double microvolts) {
    QJsonObject voltage{{QStringLiteral("uV"), microvolts}};
    if (microvolts > 0) {
        voltage.insert(QStringLiteral("dBuV"), dbuvOfMicrovolts(microvolts));
        voltage.insert(QStringLiteral("dBm"), dbmOfMicrovolts(microvolts));
    } else {
        voltage.insert(QStringLiteral("dBuV"), QJsonValue::Null);
        voltage.insert(QStringLiteral("dBm"), QJsonValue::Null);
    }
    return voltage;
}

QJsonObject thresholdObject(const Threshold& threshold) {
    QJsonObject object = voltageObject(threshold.microvolts);
    object.insert(QStringLiteral("text"), text(threshold.text));
    return object;
}

// The frequency of options in MHz as a number, where it was given as one: read back from its
// text as --frequency took it ("0144,50" is 144.5), else worked out from the wavelength.
double frequencyMegahertz(const MapOptions& options) {
    std::string_view given = options.settings.bandText;
    constexpr std::string_view kUnit = " MHz";
    if (given.size() > kUnit.size() && given.substr(given.size() - kUnit.size()) == kUnit) {
        given.remove_suffix(kUnit.size());
    }
    std::string problem;
    if (const auto megahertz = readNumber<double>(given, problem)) {
        return *megahertz;
    }
    // The speed of light over the one gives the other either way round.
    return wavelengthForMegahertz(options.settings.scenario.lambda);
}

// The ground and the receiver: "ground" is the switch (true unless --no-ground), "ground_kind"
// the ground chosen, with the constants the model takes at this frequency (null for the curve).
void insertGroundAndReceiver(const LinkSettings& link, const Scenario& s, QJsonObject& settings) {
    const bool fresnel = s.groundKind == GroundKind::Fresnel;
    const auto constant = [fresnel](double value) {
        return fresnel ? QJsonValue(value) : QJsonValue();
    };
    settings.insert(QStringLiteral("ground_kind"), text(std::string(groundKey(link.ground))));
    settings.insert(QStringLiteral("ground_permittivity"), constant(s.groundPermittivity));
    settings.insert(QStringLiteral("ground_conductivity_S_per_m"),
                    constant(s.groundConductivitySPerM));
    settings.insert(QStringLiteral("polarisation"),
                    text(std::string(polarisationKey(s.polarisation))));
    settings.insert(QStringLiteral("receiver"), text(std::string(receiverKey(s.receiverKind))));
}

// The switches and the numbers of the scenario and the link, each under the name the key
// table gives it.
void insertTableSettings(const LinkSettings& link, const Scenario& s, QJsonObject& settings) {
    for (const SettingKey& key : settingKeys()) {
        if (key.jsonName.empty()) {
            continue;
        }
        const QString name = QString::fromStdString(key.jsonName);
        if (key.flag != nullptr) {
            settings.insert(name, s.*key.flag);
        } else if (key.number != nullptr) {
            settings.insert(name, s.*key.number);
        } else if (key.wholeNumber != nullptr) {
            settings.insert(name, s.*key.wholeNumber);
        } else if (key.linkNumber != nullptr) {
            settings.insert(name, link.*key.linkNumber);
        }
    }
}

QJsonObject settingsObject(const MapOptions& options) {
    const Scenario& s = options.settings.scenario;
    QJsonObject settings{
        {options.settings.frequencyGiven ? QStringLiteral("frequency") : QStringLiteral("band"),
         text(options.settings.bandText)},
        {QStringLiteral("wavelength_m"), s.lambda},
        {QStringLiteral("threshold"), thresholdObject(options.threshold)},
    };
    if (options.settings.frequencyGiven) {
        settings.insert(QStringLiteral("frequency_MHz"), frequencyMegahertz(options));
    }
    insertGroundAndReceiver(options.settings.link, s, settings);
    insertTableSettings(options.settings.link, s, settings);
    return settings;
}

QJsonObject answerObject(const Answer& answer, const MapOptions& options) {
    const Query& q = answer.query;
    QJsonObject object;
    QJsonObject query;
    switch (q.kind) {
    case Query::Kind::point:
        object.insert(QStringLiteral("kind"), QStringLiteral("at"));
        query.insert(QStringLiteral("distance_m"), q.distanceM);
        query.insert(QStringLiteral("height_m"), q.heightM);
        break;
    case Query::Kind::range:
        object.insert(QStringLiteral("kind"), QStringLiteral("range"));
        query.insert(QStringLiteral("height_m"), q.heightM);
        query.insert(QStringLiteral("step_m"), options.searchStepM);
        break;
    case Query::Kind::ceiling:
        object.insert(QStringLiteral("kind"), QStringLiteral("ceiling"));
        query.insert(QStringLiteral("distance_m"), q.distanceM);
        query.insert(QStringLiteral("step_m"), options.searchStepM);
        break;
    case Query::Kind::pointFile:
        object.insert(QStringLiteral("kind"), QStringLiteral("at-file"));
        query.insert(QStringLiteral("file"), text(q.path));
        break;
    }
    object.insert(QStringLiteral("query"), query);
    object.insert(QStringLiteral("threshold"), thresholdObject(options.threshold));
    if (!answer.failure.empty()) {
        object.insert(QStringLiteral("error"), text(answer.failure));
        return object;
    }
    if (q.kind == Query::Kind::point) {
        object.insert(QStringLiteral("voltage"), voltageObject(answer.microvolts));
        object.insert(QStringLiteral("at_least_threshold"),
                      answer.microvolts >= options.threshold.microvolts);
        // At 0 uV there is no level, so no margin either: null.
        const double margin = marginDb(answer.microvolts, options.threshold.microvolts);
        object.insert(QStringLiteral("margin_dB"),
                      std::isfinite(margin) ? QJsonValue(margin) : QJsonValue());
        return object;
    }
    QJsonArray stretches;
    for (const auto& [first, last] : answer.search.stretches) {
        stretches.append(QJsonArray{first, last});
    }
    object.insert(QStringLiteral("stretches_m"), stretches);
    // The finest period of the interference pattern along the answer where it is finer than
    // two samples, null where the samples see it whole.
    object.insert(QStringLiteral("finer_pattern_m"), answer.search.finerPatternM
                                                         ? QJsonValue(*answer.search.finerPatternM)
                                                         : QJsonValue(QJsonValue::Null));
    const QString end =
        q.kind == Query::Kind::range ? QStringLiteral("farthest_m") : QStringLiteral("highest_m");
    object.insert(end, answer.search.stretches.empty()
                           ? QJsonValue(QJsonValue::Null)
                           : QJsonValue(answer.search.stretches.back().second));
    object.insert(QStringLiteral("search_stopped_at_cap"), answer.search.reachedCap);
    return object;
}

} // namespace

Answer answerFor(const Query& query, const MapOptions& options) {
    Answer answer{query, 0, {}, {}};
    const double threshold = options.threshold.microvolts;
    try {
        switch (query.kind) {
        case Query::Kind::point:
            answer.microvolts =
                pointVoltage(options.settings.scenario, query.distanceM, query.heightM);
            break;
        case Query::Kind::range:
            answer.search =
                linkReach(options.settings.scenario, query.heightM, threshold, options.searchStepM);
            break;
        case Query::Kind::ceiling:
            answer.search = linkCeiling(options.settings.scenario, query.distanceM, threshold,
                                        options.searchStepM);
            break;
        case Query::Kind::pointFile:
            answer.failure = "the points of --at-file were not read";
            break;
        }
    } catch (const Error& e) {
        answer.failure = failureText(e, options.settings.scenario);
    }
    return answer;
}

std::string answerLine(const Answer& answer, const MapOptions& options) {
    const Query& q = answer.query;
    switch (q.kind) {
    case Query::Kind::point:
        return pointLine(q.distanceM, q.heightM, answer.microvolts, options.threshold.microvolts,
                         options.thresholdGiven);
    case Query::Kind::range:
        return rangeLine(q.heightM, options.threshold.text, answer.search);
    case Query::Kind::ceiling:
    case Query::Kind::pointFile:
        break;
    }
    return ceilingLine(q.distanceM, options.threshold.text, answer.search);
}

std::string answerFailureMessage(const Answer& answer) {
    const Query& q = answer.query;
    switch (q.kind) {
    case Query::Kind::point:
        return pointFailure(q.distanceM, q.heightM, answer.failure);
    case Query::Kind::range:
        return "the range at " + shortestFixedText(q.heightM) +
               " m cannot be computed: " + answer.failure;
    case Query::Kind::ceiling:
    case Query::Kind::pointFile:
        break;
    }
    return "the ceiling at " + shortestFixedText(q.distanceM) +
           " m cannot be computed: " + answer.failure;
}

// The document is written as Qt indents it, its members in the order of their names:
// "answers", then "settings" and "tool"; each part is Qt's own text of that part, moved in.

std::string answersJsonStart() {
    return "{\n    \"answers\": [";
}

std::string answersJsonItem(const Answer& answer, const MapOptions& options, bool first) {
    const QByteArray item =
        QJsonDocument(answerObject(answer, options)).toJson(QJsonDocument::Indented);
    std::string shifted = first ? "\n" : ",\n";
    shifted.reserve(item.size() * 2);
    // Every line two levels in, the last newline left to what follows.
    for (qsizetype start = 0; start < item.size() - 1;) {
        qsizetype end = item.indexOf('\n', start);
        if (end < 0) {
            end = item.size();
        }
        if (start > 0) {
            shifted += '\n';
        }
        shifted += "        ";
        shifted.append(item.constData() + start, static_cast<std::size_t>(end - start));
        start = end + 1;
    }
    return shifted;
}

std::string answersJsonEnd(const MapOptions& options, const std::string& version,
                           const QJsonObject* log) {
    QJsonObject rest{
        {QStringLiteral("tool"), text("tamvela-map " + version)},
        {QStringLiteral("settings"), settingsObject(options)},
    };
    if (log) {
        rest.insert(QStringLiteral("log"), *log);
    }
    // Qt's text of the rest without its opening brace is the document's end.
    const QByteArray end = QJsonDocument(rest).toJson(QJsonDocument::Indented).mid(1);
    return "\n    ]," + end.toStdString();
}

} // namespace tamvela
