#include "tools/options/map_options.h"

#include "figure/figure.h"
#include "model/bands.h"
#include "model/error.h"
#include "settings/failure_text.h"
#include "settings/link_settings.h"
#include "settings/shown_text.h"
#include "tools/options/log_options.h"
#include "tools/options/map_option_table.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tamvela {

namespace {

std::string joinWords(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The argument that named the unknown option, as the user typed it up to any "=" ("-ox.png",
// "--colour").
std::string typedOption(const std::vector<std::string>& args, const std::string& name) {
    for (const std::string& arg : args) {
        if (arg == "--") {
            break;
        }
        const std::string typed = arg.substr(0, arg.find('='));
        const std::size_t dashes = typed.rfind("--", 0) == 0 ? 2 : typed.rfind('-', 0) == 0 ? 1 : 0;
        if (dashes > 0 && typed.substr(dashes) == name) {
            return typed;
        }
    }
    return spelledOption(name);
}

// The option of the table an argument names ("--band", "-band=433", "-o"), or none.
const MapOption* optionNamed(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-' || arg == "--") {
        return nullptr;
    }
    const std::size_t dashes = arg[1] == '-' ? 2 : 1;
    const std::string name = arg.substr(dashes, arg.find('=') - dashes);
    for (const MapOption& option : mapOptionTable()) {
        if (std::find(option.names.begin(), option.names.end(), name) != option.names.end()) {
            return &option;
        }
    }
    return nullptr;
}

// "--threshold needs a value" where an option that takes a value is last, or followed by
// another option ("--threshold --ceiling 5"), which would otherwise become its value and leave
// the next word unexpected; an empty text where none is. A value may start with "-" (-o -x.png,
// --tilt -40), and the value of --versus is options.
std::string missingValue(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const MapOption* const option = optionNamed(args[i]);
        if (option == nullptr || option->valueName.empty() ||
            args[i].find('=') != std::string::npos) {
            continue;
        }
        const std::string typed = args[i];
        if (i + 1 == args.size() ||
            (option->names.front() != "versus" && optionNamed(args[i + 1]) != nullptr)) {
            return typed + " needs a value";
        }
        ++i;
    }
    return {};
}

// Declares every option of the table to parser; the table's option of each name.
std::map<QString, const MapOption*> addTableOptions(QCommandLineParser& parser) {
    // "-band 433" and "-help" mean what they say, rather than a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::map<QString, const MapOption*> byName;
    for (const MapOption& option : mapOptionTable()) {
        QStringList names;
        for (const std::string& name : option.names) {
            names << QString::fromStdString(name);
            byName[names.back()] = &option;
        }
        parser.addOption(
            option.valueName.empty()
                ? QCommandLineOption(names)
                : QCommandLineOption(names, QString(), QString::fromStdString(option.valueName)));
    }
    return byName;
}

// The figure's settings and the threshold from the settings given, once all are read: a named
// ground's constants follow the frequency, which may come after it.
std::string takeGivenSettings(MapOptions& options) {
    const Settings& given = options.given;
    FigureSettings& figure = options.settings;
    figure.scenario = given.scenario;
    figure.link = given.link;
    figure.frequencyGiven = given.isFrequency();
    figure.bandText = given.isFrequency()
                          ? given.frequencyText + " MHz"
                          : std::string(kBands.at(static_cast<std::size_t>(given.bandIndex)).label);
    figure.powerText = powerTextAsGiven(given.powerText);
    figure.gainText = gainTextAsGiven(given.gainText);
    figure.scaleIndex = given.scaleIndex;
    if (given.threshold) {
        options.threshold = *given.threshold;
        options.thresholdGiven = true;
    }
    try {
        applyLinkSettings(figure.link, figure.scenario);
    } catch (const Error& e) {
        return "--ground at this frequency: " + failureText(e);
    }
    return {};
}

// Applies the options of args to options in the order given, so that a later one overrides an
// earlier one; what is wrong with the command line, or an empty text.
std::string applyArguments(const std::vector<std::string>& args, MapOptions& options,
                           bool settingsOnly) {
    QCommandLineParser parser;
    const std::map<QString, const MapOption*> byName = addTableOptions(parser);
    // Every byte stands for one Latin-1 character on the way through the parser, so that
    // values (file names above all) come back byte for byte, whatever their encoding.
    QStringList arguments{QStringLiteral("tamvela-map")};
    for (const std::string& arg : args) {
        arguments << QString::fromLatin1(arg.data(), static_cast<qsizetype>(arg.size()));
    }
    const auto bytesOf = [](const QString& text) { return text.toLatin1().toStdString(); };
    if (std::string problem = missingValue(args); !problem.empty()) {
        return problem + " (see --help)";
    }
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return "unknown option '" + shownQuote(typedOption(args, bytesOf(unknown.front()))) +
                   "' (see --help)";
        }
        // Qt's own wording, in the tool's style: lower case, no full stop.
        QString problem = parser.errorText();
        if (problem.endsWith(QLatin1Char('.'))) {
            problem.chop(1);
        }
        if (!problem.isEmpty()) {
            problem[0] = problem[0].toLower();
        }
        return problem.toStdString() + " (see --help)";
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        return "unexpected argument '" + shownQuote(bytesOf(extra.front())) + "' (see --help)";
    }

    std::map<QString, qsizetype> used;
    for (const QString& name : parser.optionNames()) {
        const MapOption& option = *byName.at(name);
        const std::string written = spelledOption(name.toStdString());
        if (settingsOnly && option.group != OptionGroup::setting) {
            return "--versus changes settings, not " + written;
        }
        if (settingsOnly && name == QLatin1String("settings")) {
            return "--versus takes the settings to change as options, not " + written;
        }
        if (settingsOnly && (name == QLatin1String("scale") || name == QLatin1String("size"))) {
            return "--versus draws both maps on the same axes: " + written + " cannot differ";
        }
        if (option.once && parser.values(name).size() > 1) {
            const QStringList values = parser.values(name);
            return written + " is given twice ('" + shownQuote(bytesOf(values.at(0))) + "' and '" +
                   shownQuote(bytesOf(values.at(1))) + "'); give it once";
        }
        const std::string value = option.valueName.empty()
                                      ? std::string()
                                      : bytesOf(parser.values(name).at(used[name]++));
        if (std::string problem = option.apply(written, value, options); !problem.empty()) {
            return problem;
        }
    }
    return takeGivenSettings(options);
}

// What --figure, --figure-format and --profile ask of each other: a figure to draw into, and
// a format that the name and --figure-format agree on.
std::string figureFileProblem(const MapOptions& options) {
    if (options.figurePath.empty() && !options.settings.profileHeights.empty()) {
        return "--profile draws into a figure: give --figure FILE too";
    }
    if (options.figurePath == "-" && options.figureFormat.empty()) {
        return "--figure - has no extension to name its format: give --figure-format png, svg "
               "or pdf too";
    }
    if (options.figurePath.empty() && !options.figureFormat.empty()) {
        return "--figure-format names a figure's format: give --figure FILE too";
    }
    if (options.figurePath.empty() || options.figurePath == "-") {
        return {};
    }
    const auto named = figureFormatForPath(QString::fromLatin1(
        options.figurePath.data(), static_cast<qsizetype>(options.figurePath.size())));
    if (!named && options.figureFormat.empty()) {
        return "--figure '" + options.figurePath +
               "': a figure is written as .png, .svg or .pdf, as its extension says, or as "
               "--figure-format says";
    }
    const auto chosen = figureFormatForPath(QString::fromStdString("." + options.figureFormat));
    if (named && chosen && named != chosen) {
        const std::string extension = options.figurePath.substr(options.figurePath.rfind('.') + 1);
        return "--figure '" + options.figurePath + "' names a ." + extension +
               " file, but --figure-format says " + options.figureFormat +
               ": give the file the extension of its format";
    }
    return {};
}

// Answers and a file both on standard output would run into each other.
std::string standardOutputProblem(const MapOptions& options) {
    if ((options.mapPath == "-" || options.figurePath == "-" || options.csvPath == "-") &&
        (!options.queries.empty() || options.json)) {
        return "--at, --at-file, --range, --ceiling and --json print to standard output, which "
               "an output of - takes: write that output to a file";
    }
    return {};
}

// Options that only say how to write another option's output.
std::string companionProblem(const MapOptions& options) {
    if (options.csvAxes && options.csvPath.empty()) {
        return "--csv-axes writes the grid's axes: give --csv FILE too";
    }
    if (options.figurePath.empty() && !options.settings.title.empty()) {
        return "--title names a figure: give --figure FILE too";
    }
    return {};
}

// --versus needs a figure, and its words must be settings the second map can differ in.
std::string versusProblem(const MapOptions& options) {
    if (options.versusArgs.empty()) {
        return {};
    }
    if (options.figurePath.empty()) {
        return "--versus draws into a figure: give --figure FILE too";
    }
    MapOptions versus = options;
    std::string problem = applyArguments(options.versusArgs, versus, true);
    if (problem.empty()) {
        return {};
    }
    // A shell has already taken the outer quotes; a value with blanks needs its own.
    if (problem.rfind("unexpected argument", 0) == 0) {
        problem = problem.substr(0, problem.find(" (see --help)")) +
                  " (quote a value that has blanks: --versus \"--power '0.5 W'\")";
    }
    return "--versus '" + joinWords(options.versusArgs) + "': " + problem;
}

std::string nothingToDoProblem(const MapOptions& options) {
    if (options.mapPath.empty() && options.csvPath.empty() && options.queries.empty() &&
        !options.json && options.figurePath.empty() && options.logPath.empty()) {
        return "nothing to do: give -o FILE.png, --figure FILE, --csv FILE, --at A,B, --at-file "
               "FILE, --range H, --ceiling D, --log FILE or --json (see --help)";
    }
    return {};
}

// A figure needs room for its axes beside the map, and every map at least one metre per pixel.
std::string mapSizeProblem(const MapOptions& options) {
    const FigureSettings& settings = options.settings;
    if (!options.figurePath.empty() &&
        (settings.width < kMinFigureMapWidth || settings.height < kMinFigureMapHeight)) {
        return "--figure: a map of " + std::to_string(settings.width) + "x" +
               std::to_string(settings.height) +
               " pixels is too small to lay the figure's axes out beside; give --size " +
               std::to_string(kMinFigureMapWidth) + "x" + std::to_string(kMinFigureMapHeight) +
               " or more";
    }
    // From twice the map's width in metres on, the scale rule rounds to 0 m per pixel: every
    // column would stand for distance 0 and the antenna line's start could not be worked out.
    const bool mapAsked =
        !options.mapPath.empty() || !options.csvPath.empty() || !options.figurePath.empty();
    if (mapAsked && *metresPerPixelForScale(settings.scaleIndex, settings.width) == 0) {
        const std::int32_t widthM = *scaleWidthM(settings.scaleIndex);
        return "--size: a map " + std::to_string(settings.width) + " pixels wide at " +
               std::to_string(widthM / 1000) + " km would have 0 m per pixel; it can be at most " +
               std::to_string(2 * widthM - 1) + " pixels wide";
    }
    return {};
}

} // namespace

ParseResult parseMapOptions(const std::vector<std::string>& args) {
    MapOptions options;
    if (std::string problem = applyArguments(args, options, false); !problem.empty()) {
        return ParseResult{std::nullopt, std::move(problem)};
    }
    if (options.help || options.version) {
        return ParseResult{options, {}};
    }
    // Where a command line has more than one problem, the first of this list is reported.
    using Check = std::string (*)(const MapOptions&);
    for (const Check check :
         {figureFileProblem, standardOutputProblem, logOptionsProblem, companionProblem,
          versusProblem, nothingToDoProblem, mapSizeProblem}) {
        if (std::string problem = check(options); !problem.empty()) {
            return ParseResult{std::nullopt, std::move(problem)};
        }
    }
    return ParseResult{options, {}};
}

MapOptions versusOptions(const MapOptions& options) {
    MapOptions versus = options;
    applyArguments(options.versusArgs, versus, true);
    versus.versusArgs.clear();
    return versus;
}

} // namespace tamvela
