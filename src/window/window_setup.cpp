#include "window/window_setup.h"

#include "model/error.h"
#include "model/field_reading.h"
#include "settings/setting_keys.h"
#include "window/window_layout.h"

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Whether text is a whole power or gain field, 0 or more, that the window's field and the map
// tool (which takes blanks around, tabs too) read as the same value.
bool fieldTakenByTool(FieldReading (*read)(std::string_view), const QString& text) {
    try {
        const std::string typed = text.toStdString();
        const FieldReading byWindow = read(typed);
        const FieldReading byTool = read(trimBlanks(typed));
        return byWindow.whole && byTool.whole && byTool.value >= 0 &&
               byWindow.value == byTool.value;
    } catch (const Error&) {
        return false;
    }
}

} // namespace

SettingEntries settingEntriesFor(const WindowSetup& setup) {
    if (!fieldTakenByTool(readPowerField, setup.powerText)) {
        throw Error(QStringLiteral("Die Leistung „%1“ ist keine Leistung von 0 W oder mehr; "
                                   "die Einstellungen werden erst mit einer solchen gespeichert")
                        .arg(setup.powerText)
                        .toStdString());
    }
    if (!fieldTakenByTool(readGainField, setup.gainText)) {
        throw Error(QStringLiteral("Der Gewinn „%1“ ist kein Gewinn von 0 oder mehr; die "
                                   "Einstellungen werden erst mit einem solchen gespeichert")
                        .arg(setup.gainText)
                        .toStdString());
    }
    const auto number = [](double value) { return megahertzText(value); };
    const auto onOff = [](bool on) { return std::string(on ? "true" : "false"); };
    SettingEntries entries;
    if (setup.band.isFrequency()) {
        entries.push_back({"frequency", megahertzText(setup.band.megahertz)});
    } else {
        entries.push_back(
            {"band",
             std::string(kBands.at(static_cast<std::size_t>(setup.band.bandIndex)).toolName)});
    }
    entries.push_back({"power", setup.powerText.toStdString()});
    entries.push_back({"gain", setup.gainText.toStdString()});
    entries.push_back(
        {"height", number(txHeightFromSlider(layout::kHeightRange.maximum, setup.heightPosition))});
    entries.push_back({"tilt", std::to_string(tiltDegFromSlider(setup.tiltPosition))});
    entries.push_back(
        {"reflectivity", std::to_string(reflectivityPctFromSlider(setup.reflectivityPosition))});
    entries.push_back({"no-ground", onOff(!setup.groundOn)});
    entries.push_back({"echo-only", onOff(setup.echoOnly)});
    entries.push_back({"isotropic", onOff(setup.isotropic)});
    entries.push_back(
        {"scale", std::string(kMapScales.at(static_cast<std::size_t>(setup.scaleIndex)).toolName)});
    if (setup.sensitivity) {
        entries.push_back({"threshold", setup.sensitivity->text});
    }
    return entries;
}

std::optional<WindowSetup> windowSetupFrom(const SettingEntries& entries, QString& problem) {
    WindowSetup setup;
    for (const SettingEntry& entry : entries) {
        const std::string& v = entry.value;
        const QString shown = QStringLiteral("„%1“").arg(fromStd(v));
        std::string numberProblem;
        if (entry.key == "band") {
            const auto index = bandIndexForToolName(v);
            if (!index) {
                problem = QStringLiteral("band: %1 ist kein Band; das Fenster kennt 27, 35, 40, "
                                         "433, 868 und 2400 (MHz)")
                              .arg(shown);
                return std::nullopt;
            }
            setup.band = BandChoice::band(static_cast<int>(*index));
        } else if (entry.key == "frequency") {
            QString why;
            const auto megahertz = readMegahertz(fromStd(v), why);
            if (!megahertz) {
                problem = QStringLiteral("frequency: %1").arg(why);
                return std::nullopt;
            }
            setup.band = BandChoice::frequency(*megahertz);
        } else if (entry.key == "power" || entry.key == "gain") {
            const bool power = entry.key == "power";
            if (!fieldTakenByTool(power ? readPowerField : readGainField, fromStd(v))) {
                problem = power ? QStringLiteral("power: %1 ist keine Leistung von 0 W oder mehr "
                                                 "(etwa 0,5, 100mW oder 0.5 W)")
                                      .arg(shown)
                                : QStringLiteral("gain: %1 ist kein Gewinn von 0 oder mehr (etwa "
                                                 "0,3 oder 2.15 dBi)")
                                      .arg(shown);
                return std::nullopt;
            }
            (power ? setup.powerText : setup.gainText) = fromStd(v);
        } else if (entry.key == "height") {
            const auto metres = readNumber<double>(v, numberProblem);
            const double steps = metres ? *metres * 5 : -1;
            const int maximum = layout::kHeightRange.maximum;
            if (!metres || !(steps >= 0 && steps <= maximum) ||
                std::abs(steps - std::round(steps)) > 1e-9) {
                problem = QStringLiteral("height: %1 m kann das Fenster nicht einstellen; es "
                                         "nimmt 0 bis 5 m in Schritten von 0,2 m")
                              .arg(shown);
                return std::nullopt;
            }
            setup.heightPosition = maximum - static_cast<int>(std::lround(steps));
        } else if (entry.key == "tilt") {
            const auto degrees = readNumber<std::int32_t>(v, numberProblem);
            if (!degrees || *degrees < -100 || *degrees > 100 || *degrees % 10 != 0) {
                problem = QStringLiteral("tilt: %1° kann das Fenster nicht einstellen; es nimmt "
                                         "-100° bis 100° in Schritten von 10°")
                              .arg(shown);
                return std::nullopt;
            }
            setup.tiltPosition = *degrees / 10;
        } else if (entry.key == "reflectivity") {
            const auto percent = readNumber<std::int32_t>(v, numberProblem);
            if (!percent || *percent < 50 || *percent > 100) {
                problem = QStringLiteral("reflectivity: %1 % kann das Fenster nicht einstellen; "
                                         "es nimmt ganze 50 bis 100 %")
                              .arg(shown);
                return std::nullopt;
            }
            setup.reflectivityPosition = 100 - *percent;
        } else if (entry.key == "scale") {
            const auto index = scaleIndexForToolName(v);
            if (!index) {
                problem = QStringLiteral("scale: %1 ist kein Massstab; das Fenster kennt 1, 10 "
                                         "und 25 (km)")
                              .arg(shown);
                return std::nullopt;
            }
            setup.scaleIndex = static_cast<int>(*index);
        } else if (entry.key == "threshold") {
            const auto threshold = readThreshold(v, numberProblem);
            if (!threshold) {
                problem = QStringLiteral("threshold: %1 ist keine Spannung (etwa 10 uV, 20 dBuV "
                                         "oder -95 dBm)")
                              .arg(shown);
                return std::nullopt;
            }
            setup.sensitivity = threshold;
        } else if (entry.key == "no-ground") {
            setup.groundOn = v != "true";
        } else if (entry.key == "echo-only") {
            setup.echoOnly = v == "true";
        } else if (entry.key == "isotropic") {
            setup.isotropic = v == "true";
        }
    }
    return setup;
}

QString settingsProblemGerman(const SettingsFileProblem& problem) {
    using Kind = SettingsFileProblem::Kind;
    const QString key = fromStd(quotableText(problem.key));
    const QString line =
        problem.line > 0 ? QStringLiteral("Zeile %1: ").arg(problem.line) : QString();
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::NotReadable:
        return QStringLiteral("kann nicht gelesen werden: %1").arg(fromStd(problem.detail));
    case Kind::NotRegularFile:
        return QStringLiteral("ist keine Datei, sondern eine Pipe oder ein Gerät; das Fenster "
                              "liest Einstellungen nur aus Dateien");
    case Kind::TooLarge:
        return QStringLiteral("ist größer als 1 MB, was keine Einstellungsdatei ist");
    case Kind::NoGroup:
        return QStringLiteral("ist keine Einstellungsdatei (eine INI-Datei mit der Gruppe "
                              "[tamvela])");
    case Kind::UnknownGroup:
        return line + QStringLiteral("[%1] ist keine Gruppe; eine Einstellungsdatei hält nur "
                                     "[tamvela]")
                          .arg(key);
    case Kind::GroupTwice:
        return line + QStringLiteral("[%1] ein zweites Mal").arg(key);
    case Kind::NotALine:
        return line + QStringLiteral("„%1“ ist weder Kommentar noch Gruppe noch Schlüssel=Wert")
                          .arg(key);
    case Kind::UnknownKey:
        return line + QStringLiteral("„%1“ ist keine Einstellung").arg(key);
    case Kind::KeyTwice:
        return line + QStringLiteral("%1 ein zweites Mal; jede Einstellung steht einmal").arg(key);
    case Kind::BadQuotes:
        return line + QStringLiteral("%1: „%2“ ist kein Text in Anführungszeichen, der am "
                                     "Zeilenende schließt")
                          .arg(key, fromStd(quotableText(problem.value)));
    case Kind::BadSwitch:
        return line + QStringLiteral("%1 muss true oder false sein, nicht „%2“")
                          .arg(key, fromStd(quotableText(problem.value)));
    case Kind::BandAndFrequency:
        return QStringLiteral("nennt ein Band und eine Frequenz; nur eines von beiden geht");
    }
    return {};
}

} // namespace tamvela
