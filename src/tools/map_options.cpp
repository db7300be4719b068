#include "map_options.h"

#include "display/figure.h"
#include "model/error.h"
#include "model/text_to_number.h"

#include <QCommandLineParser>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace tamvela {

namespace {

// Larger maps would take gigabytes; the window's own map is 500 x 300.
constexpr int kMaxSide = 20000;

template <class Int> std::optional<Int> parseInt(const std::string& text) {
    Int value{};
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Position of text in items (the window's item index for a band or scale), -1 if absent.
int indexOf(const std::vector<std::string>& items, const std::string& text) {
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

std::optional<double> parseMetres(const std::string& text) {
    double value{};
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// text in single quotes, for messages. (Built by appending: GCC 12 warns falsely about
// operator+ on a literal and a string here.)
std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('\'');
    result.append(text);
    result.push_back('\'');
    return result;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::optional<double> strictNumber(std::string_view text, std::string& problem) {
    std::optional<double> number;
    try {
        number = wholeTextToNumber(trimBlanks(text));
    } catch (const Error& e) {
        problem = quoted(text) + ": " + e.what();
        return std::nullopt;
    }
    if (!number) {
        problem = quoted(text) +
                  " is not a number: write digits with \".\" as the decimal point and no unit, "
                  "such as 0.5, 2.5e-3 or -3";
    }
    return number;
}

std::optional<double> thresholdMicrovolts(std::string_view text, std::string& problem) {
    const std::string_view trimmed = trimBlanks(text);
    struct Unit {
        std::string_view suffix;
        double (*toMicrovolts)(double);
    };
    static constexpr Unit kUnits[] = {
        {"dBuV", [](double x) { return std::pow(10.0, x / 20); }},
        {"dBµV", [](double x) { return std::pow(10.0, x / 20); }},
        {"dBm", [](double x) { return std::pow(10.0, (x + kDbmToDbuv) / 20); }},
        {"uV", [](double x) { return x; }},
        {"µV", [](double x) { return x; }},
        {"", [](double x) { return x; }},
    };
    const auto endsWith = [&](std::string_view suffix) {
        if (trimmed.size() < suffix.size()) {
            return false;
        }
        const std::string_view tail = trimmed.substr(trimmed.size() - suffix.size());
        return std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                          [](char x, char y) {
                              return std::tolower(static_cast<unsigned char>(x)) ==
                                     std::tolower(static_cast<unsigned char>(y));
                          });
    };
    for (const Unit& unit : kUnits) {
        if (!endsWith(unit.suffix)) {
            continue;
        }
        std::string numberProblem;
        const auto number =
            strictNumber(trimmed.substr(0, trimmed.size() - unit.suffix.size()), numberProblem);
        if (!number) {
            break;
        }
        const double microvolts = unit.toMicrovolts(*number);
        if (!std::isfinite(microvolts) || microvolts < 0) {
            problem = quoted(text) + " is not a voltage of 0 uV or more";
            return std::nullopt;
        }
        return microvolts;
    }
    problem = quoted(text) +
              " is not a voltage: give a number with \".\" as the decimal point, in uV or with "
              "a unit, such as 10uV, 20dBuV or -95dBm";
    return std::nullopt;
}

std::vector<std::string> mapImageFormats() {
    std::vector<std::string> formats{"png", "bmp", "ppm"};
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        formats.insert(formats.end(), {"tif", "tiff"});
    }
    return formats;
}

std::optional<std::string> mapImageFormatFor(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return "png"; // no extension (a pipe, /dev/stdout): the tool's own format
    }
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto formats = mapImageFormats();
    if (std::find(formats.begin(), formats.end(), extension) == formats.end()) {
        return std::nullopt;
    }
    return extension == "tif" ? std::string("tiff") : extension;
}

double wavelengthForMegahertz(double megahertz) {
    return 299.792458 / megahertz;
}

std::string mapUsage() {
    return R"(Usage: tamvela-map [settings] [-o MAP.png] [--figure FIG.png|.svg|.pdf [--profile H ...]]
                   [--csv GRID.csv] [--at A,B ...] [--range H ...]

Computes Tamvela's coverage map of an RC transmitter without a window: the same
model, colours and antenna line as the window, for the same settings.

Settings (the defaults are the window's start settings):
  --band 27|35|40|433|868|2400
                          frequency band in MHz; 27 to 433 use the window's
                          wavelengths (11.1, 8.57, 7.5, 0.693 m), 868 and 2400
                          299.792458/MHZ m. Default: 35.
  --frequency MHZ         any frequency in MHz instead of a band: wavelength
                          299.792458/MHZ m
  --power W               transmitter power in W, a plain number: digits with "."
                          as the decimal point and an optional exponent (0.1,
                          2.5e-3); a comma, a unit or any other character is
                          refused. Default: 0.1.
  --gain G                antenna gain as a linear factor, a plain number as for
                          --power. Default: 0.3.
  --height M              antenna height in m, 0 or more. Default: 1.0.
  --tilt DEG              antenna tilt in whole degrees; a positive tilt turns the
                          beam down. Default: 30.
  --reflectivity PCT      ground reflectivity, 0 to 100 percent. Default: 100.
  --no-ground             the ground does not reflect
  --echo-only             only the reflected ray counts ("nur Echo")
  --isotropic             the antenna radiates equally in all directions
                          ("Kugelstrahler")
  --scale 1|10|25         sets the metres per pixel as the window's scale does: the
                          scale's width (1, 10 or 25 km) divided by the map's width
                          in pixels, rounded to whole metres. Default: 1.
  --size WxH              map size in pixels. The map covers W x (metres per pixel)
                          by H x (metres per pixel): --scale 1 --size 600x360 has
                          2 m per pixel and covers 1200 m x 720 m. Default: 500x300.
  --threads N             threads for the map. Default: every core.

  -h, --help              this text
  --version               the tool's version

Options take their value as the next argument or after "=": --band 433, --band=433.

Outputs (at least one):
  -o FILE                 write the coverage map as a picture, in the lossless format
                          its extension names: .png, .bmp, .ppm (.tif/.tiff where
                          Qt's TIFF plugin is installed); without an extension PNG
  --figure FILE           write a figure to share: the map at one pixel per map pixel,
                          with axes in metres, the transmitter, a colour legend and a
                          caption with every setting; .png, .svg or .pdf, as the
                          extension says (the map inside is lossless in each)
  --profile H             add to the figure the voltage (dBuV) against distance at
                          height H m, every whole metre from 0 to the map's width, with
                          the 2 uV and 10 uV levels (repeatable; needs --figure)
  --title TEXT            a title over the figure (needs --figure)
  --csv FILE              write the voltage grid in uV, one line per map row, top row
                          first
  --at A,B                print the voltage at distance A m and height B m in uV, dBuV
                          and dBm (repeatable; a negative distance works: --at -100,10).
                          dBm = dBuV - 107: the receiver input is taken as 50 ohm.
                          A point without any voltage (0 uV) says "no signal".
                          Exit status 1 when any point cannot be computed.
  --range H               print where the link holds at height H m (repeatable): the
                          stretches of distance where the voltage is at least the
                          threshold, checked at every whole metre from 1 m to the map's
                          width in metres, as "at 50 m: 1-412 431-1830 m, farthest
                          1830 m", or "at 50 m: none"
  --threshold V           the voltage the link needs, in uV (10, 10uV), dBuV (20dBuV)
                          or dBm at 50 ohm (-95dBm). Default: 10uV.

Colours: yellow below 2 uV, white below 10 uV; above that the red part climbs
from 0 to 255 within every 100 uV and the green part steps up by one every 100 uV,
so the bands restart at each multiple of 100 uV.

Where a band's interference pattern is finer than a pixel (2.4 GHz, and 433 or
868 MHz close to the transmitter), the map samples it at its pixel spacing: there
it shows a pattern of the sampling, not the real nulls; a figure's caption then
says so. Use --at, --range or --profile (every metre) for the real values.

Exit status: 0 done, 1 a computation or a file failed, 2 a bad command line.

Examples:
  tamvela-map -o start.png
  tamvela-map --band 2400 --power 0.1 --at 800,50
  tamvela-map --band 433 --scale 10 -o far.png
  tamvela-map --at 800,50 --at 100,10
  tamvela-map --scale 10 --range 10 --range 50 --threshold -95dBm
  tamvela-map --figure start.png --profile 10 --profile 50 --title "My field"
)";
}

namespace {

// Every option the tool takes, for QCommandLineParser; the help text is mapUsage's own.
QList<QCommandLineOption> commandLineOptions() {
    const auto flag = [](QStringList names) { return QCommandLineOption(names, QString()); };
    const auto valued = [](QStringList names) {
        return QCommandLineOption(names, QString(), QStringLiteral("value"));
    };
    return {
        flag({QStringLiteral("h"), QStringLiteral("help")}),
        flag({QStringLiteral("version")}),
        flag({QStringLiteral("no-ground")}),
        flag({QStringLiteral("echo-only")}),
        flag({QStringLiteral("isotropic")}),
        valued({QStringLiteral("band")}),
        valued({QStringLiteral("frequency")}),
        valued({QStringLiteral("threshold")}),
        valued({QStringLiteral("power")}),
        valued({QStringLiteral("gain")}),
        valued({QStringLiteral("height")}),
        valued({QStringLiteral("tilt")}),
        valued({QStringLiteral("reflectivity")}),
        valued({QStringLiteral("scale")}),
        valued({QStringLiteral("size")}),
        valued({QStringLiteral("threads")}),
        valued({QStringLiteral("o")}),
        valued({QStringLiteral("csv")}),
        valued({QStringLiteral("at")}),
        valued({QStringLiteral("range")}),
        valued({QStringLiteral("figure")}),
        valued({QStringLiteral("profile")}),
        valued({QStringLiteral("title")}),
    };
}

// The option as a user writes it: "-o", "--band".
std::string spelled(const QString& name) {
    return (name.size() == 1 ? "-" : "--") + name.toStdString();
}

} // namespace

ParseResult parseMapOptions(const std::vector<std::string>& args) {
    MapOptions options;
    const auto fail = [](std::string message) {
        return ParseResult{std::nullopt, std::move(message)};
    };
    bool heightGiven = false;
    double heightM = 0;

    QCommandLineParser parser;
    // "-band 433" and "-help" mean what they say, rather than a cluster of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(commandLineOptions());
    QStringList arguments{QStringLiteral("tamvela-map")};
    for (const std::string& arg : args) {
        arguments << QString::fromStdString(arg);
    }
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            return fail("unknown option '" + spelled(unknown.front()) + "' (see --help)");
        }
        // Qt's own wording, in the tool's style: lower case, no full stop.
        QString problem = parser.errorText();
        if (problem.endsWith(QLatin1Char('.'))) {
            problem.chop(1);
        }
        if (!problem.isEmpty()) {
            problem[0] = problem[0].toLower();
        }
        return fail(problem.toStdString() + " (see --help)");
    }
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        return fail("unexpected argument '" + extra.front().toStdString() + "' (see --help)");
    }

    // In the order given, so that a later option overrides an earlier one.
    std::map<QString, qsizetype> used;
    for (const QString& name : parser.optionNames()) {
        const std::string arg = spelled(name);
        if (name == QLatin1String("h") || name == QLatin1String("help")) {
            options.help = true;
            continue;
        }
        if (name == QLatin1String("version")) {
            options.version = true;
            continue;
        }
        if (name == QLatin1String("no-ground")) {
            options.scenario.groundOn = false;
            continue;
        }
        if (name == QLatin1String("echo-only")) {
            options.scenario.echoOnly = true;
            continue;
        }
        if (name == QLatin1String("isotropic")) {
            options.scenario.isotropic = true;
            continue;
        }
        const std::string v = parser.values(name).at(used[name]++).toStdString();

        if (arg == "--band") {
            static const std::vector<std::string> kBands{"27", "35", "40", "433", "868", "2400"};
            const int index = indexOf(kBands, v);
            if (index < 0) {
                return fail("--band must be 27, 35, 40, 433, 868 or 2400 (MHz), not '" + v +
                            "'; --frequency takes any other");
            }
            // The window's four bands keep its table's wavelengths.
            const auto tableWavelength = bandWavelength(index);
            options.scenario.lambda = tableWavelength
                                          ? *tableWavelength
                                          : wavelengthForMegahertz(std::stod(kBands[index]));
            options.bandText = v + " MHz";
        } else if (arg == "--frequency") {
            std::string problem;
            const auto megahertz = strictNumber(v, problem);
            if (!megahertz) {
                return fail("--frequency " + problem);
            }
            const double lambda = wavelengthForMegahertz(*megahertz);
            if (!(*megahertz > 0) || !std::isnormal(lambda)) {
                return fail("--frequency must be a frequency in MHz above 0, not '" + v + "'");
            }
            options.scenario.lambda = lambda;
            options.bandText = std::string(trimBlanks(v)) + " MHz";
        } else if (arg == "--power" || arg == "--gain") {
            std::string problem;
            const auto number = strictNumber(v, problem);
            if (!number) {
                return fail(arg + " " + problem);
            }
            (arg == "--power" ? options.scenario.P : options.scenario.Gt) = *number;
        } else if (arg == "--threshold") {
            std::string problem;
            const auto microvolts = thresholdMicrovolts(v, problem);
            if (!microvolts) {
                return fail("--threshold " + problem);
            }
            options.thresholdMicrovolts = *microvolts;
        } else if (arg == "--height") {
            const auto h = parseMetres(v);
            if (!h || *h < 0) {
                return fail("--height must be a number of metres, 0 or more, not '" + v + "'");
            }
            heightGiven = true;
            heightM = *h;
        } else if (arg == "--tilt") {
            const auto t = parseInt<std::int32_t>(v);
            if (!t) {
                return fail("--tilt must be a whole number of degrees, not '" + v + "'");
            }
            options.scenario.tiltDeg = *t;
        } else if (arg == "--reflectivity") {
            const auto r = parseInt<std::int32_t>(v);
            if (!r || *r < 0 || *r > 100) {
                return fail("--reflectivity must be a whole percentage from 0 to 100, not '" + v +
                            "'");
            }
            options.scenario.reflectivityPct = *r;
        } else if (arg == "--scale") {
            const int index = indexOf({"1", "10", "25"}, v);
            if (index < 0) {
                return fail("--scale must be 1, 10 or 25 (km across), not '" + v + "'");
            }
            options.scaleIndex = index;
        } else if (arg == "--size") {
            const auto x = v.find('x');
            const auto w = x == std::string::npos ? std::nullopt : parseInt<int>(v.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : parseInt<int>(v.substr(x + 1));
            if (!w || !h || *w < 1 || *h < 1 || *w > kMaxSide || *h > kMaxSide) {
                return fail("--size must be WIDTHxHEIGHT in pixels, each 1 to " +
                            std::to_string(kMaxSide) + ", not '" + v + "'");
            }
            options.width = *w;
            options.height = *h;
        } else if (arg == "--threads") {
            const auto n = parseInt<unsigned>(v);
            if (!n || *n < 1 || *n > 1024) {
                return fail("--threads must be a whole number from 1 to 1024, not '" + v + "'");
            }
            options.threads = *n;
        } else if (arg == "-o" || arg == "--csv") {
            // An empty name would otherwise read as "no file asked for" and be skipped silently.
            if (v.empty()) {
                return fail("option " + arg + " needs a file name, not an empty text");
            }
            if (arg == "-o") {
                const auto format = mapImageFormatFor(v);
                if (!format) {
                    std::string names;
                    for (const std::string& f : mapImageFormats()) {
                        names += (names.empty() ? "." : ", .") + f;
                    }
                    return fail("-o '" + v + "': the map is written losslessly, as " + names +
                                " (or PNG without an extension); not in this format");
                }
                options.mapFormat = *format;
                options.mapPath = v;
            } else {
                options.csvPath = v;
            }
        } else if (arg == "--at") {
            const auto comma = v.find(',');
            const auto a = comma == std::string::npos ? std::nullopt
                                                      : parseInt<std::int32_t>(v.substr(0, comma));
            const auto b = comma == std::string::npos ? std::nullopt
                                                      : parseInt<std::int32_t>(v.substr(comma + 1));
            if (!a || !b) {
                return fail("--at must be DISTANCE,HEIGHT in whole metres, not '" + v + "'");
            }
            options.points.emplace_back(*a, *b);
        } else if (arg == "--range" || arg == "--profile") {
            const auto h = parseInt<std::int32_t>(v);
            if (!h) {
                return fail(arg + " must be a height in whole metres, not '" + v + "'");
            }
            (arg == "--range" ? options.rangeHeights : options.profileHeights).push_back(*h);
        } else if (arg == "--figure") {
            if (!figureFormatForPath(QString::fromStdString(v))) {
                return fail("--figure '" + v +
                            "': a figure is written as .png, .svg or .pdf, as its extension says");
            }
            options.figurePath = v;
        } else if (arg == "--title") {
            options.title = v;
        }
    }

    if (heightGiven) {
        options.scenario.txHeight = heightM;
    }
    if (options.help || options.version) {
        return ParseResult{options, {}};
    }
    if (options.figurePath.empty() && !options.profileHeights.empty()) {
        return fail("--profile draws into a figure: give --figure FILE too");
    }
    if (options.figurePath.empty() && !options.title.empty()) {
        return fail("--title names a figure: give --figure FILE too");
    }
    if (options.mapPath.empty() && options.csvPath.empty() && options.points.empty() &&
        options.rangeHeights.empty() && options.figurePath.empty()) {
        return fail("nothing to do: give -o FILE.png, --figure FILE, --csv FILE, --at A,B or "
                    "--range H (see --help)");
    }
    // From twice the map's width in metres on, the scale rule rounds to 0 m per pixel: every
    // column would stand for distance 0 and the antenna line's start could not be worked out.
    // --range runs over the map's width in metres, so it needs the scale as a map does.
    const bool mapAsked = !options.mapPath.empty() || !options.csvPath.empty() ||
                          !options.rangeHeights.empty() || !options.figurePath.empty();
    if (mapAsked && *scaleMassstab(options.scaleIndex, options.width) == 0) {
        const std::int32_t widthM = *scaleWidthM(options.scaleIndex);
        return fail("--size: a map " + std::to_string(options.width) + " pixels wide at " +
                    std::to_string(widthM / 1000) +
                    " km would have 0 m per pixel; it can be at most " +
                    std::to_string(2 * widthM - 1) + " pixels wide");
    }
    return ParseResult{options, {}};
}

} // namespace tamvela
