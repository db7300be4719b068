#include "map_options.h"

#include "model/error.h"
#include "model/text_to_number.h"

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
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

} // namespace

std::string mapUsage() {
    return R"(Usage: tamvela-map [settings] [-o MAP.png] [--csv GRID.csv] [--at A,B ...]

Computes Tamvela's coverage map of an RC transmitter without a window: the same
model, colours and antenna line as the window, for the same settings.

Settings (defaults are the window's start settings):
  --band 27|35|40|433     frequency band in MHz                 (35)
  --power TEXT            transmitter power in W, read as the window reads its field (0.1)
  --gain TEXT             antenna gain as a linear factor, likewise                  (0.3)
  --height M              antenna height in m, 0 or more        (1.0)
  --tilt DEG              antenna tilt in whole degrees, positive turns the beam down (30)
  --reflectivity PCT      ground reflectivity, 0 to 100 percent (100)
  --no-ground             the ground does not reflect
  --echo-only             only the reflected ray counts ("nur Echo")
  --isotropic             the antenna radiates equally in all directions ("Kugelstrahler")
  --scale 1|10|25         width of the map in km                (1)
  --size WxH              map size in pixels                    (500x300)
  --threads N             threads for the map, 1 or more        (all cores)

  -h, --help              this text
  --version               the tool's version

Options take their value as the next argument or after "=": --band 433, --band=433.

Outputs (at least one):
  -o FILE.png             write the coverage map as a PNG picture
  --csv FILE              write the voltage grid in uV, one line per map row, top row first
  --at A,B                print the voltage at distance A m and height B m (repeatable;
                          a negative distance works: --at -100,10)

Colours: yellow below 2 uV, white below 10 uV; above that the red part climbs
from 0 to 255 within every 100 uV and the green part steps up by one every 100 uV,
so the bands restart at each multiple of 100 uV.

Examples:
  tamvela-map -o start.png
  tamvela-map --band 433 --scale 10 -o far.png
  tamvela-map --at 800,50 --at 100,10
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
        return fail(parser.errorText().toStdString() + " (see --help)");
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
            const int index = indexOf({"27", "35", "40", "433"}, v);
            if (index < 0) {
                return fail("--band must be 27, 35, 40 or 433, not '" + v + "'");
            }
            options.bandIndex = index;
        } else if (arg == "--power" || arg == "--gain") {
            double number = 0;
            try {
                number = textToNumber(v);
            } catch (const Error& e) {
                return fail(arg + " '" + v + "': " + e.what());
            }
            (arg == "--power" ? options.scenario.P : options.scenario.Gt) = number;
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
            (arg == "-o" ? options.pngPath : options.csvPath) = v;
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
        }
    }

    options.scenario.lambda = *bandWavelength(options.bandIndex);
    if (heightGiven) {
        options.scenario.txHeight = heightM;
    }
    if (options.help || options.version) {
        return ParseResult{options, {}};
    }
    if (options.pngPath.empty() && options.csvPath.empty() && options.points.empty()) {
        return fail("nothing to do: give -o FILE.png, --csv FILE or --at A,B (see --help)");
    }
    // From twice the map's width in metres on, the scale rule rounds to 0 m per pixel: every
    // column would stand for distance 0 and the antenna line's start could not be worked out.
    const bool mapAsked = !options.pngPath.empty() || !options.csvPath.empty();
    if (mapAsked && *scaleMassstab(options.scaleIndex, options.width) == 0) {
        static constexpr int kMapWidthsM[] = {1000, 10000, 25000};
        return fail("--size: a map " + std::to_string(options.width) + " pixels wide at " +
                    std::to_string(kMapWidthsM[options.scaleIndex] / 1000) +
                    " km would have 0 m per pixel; it can be at most " +
                    std::to_string(2 * kMapWidthsM[options.scaleIndex] - 1) + " pixels wide");
    }
    return ParseResult{options, {}};
}

} // namespace tamvela
