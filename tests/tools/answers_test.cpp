/*
 * Gives the map tool argument lists and checks the exit status, standard output and error text
 * that come back. JSON output is parsed and its numbers compared, mostly for exact equality, with
 * what pointVoltage, linkReach and linkCeiling return when called directly, so each test's
 * Scenario has to match the options it passes. Points, settings and CSV grids pass through files
 * in temporary folders. The tests share no state and can run in any order.
 */
#include "tool_run.h"
#include "tools/map_tool.h"

#include "map/map_geometry.h"
#include "model/link_stretches.h"
#include "model/point_voltage.h"
#include "model/scenario.h"
#include "model/units.h"
#include "settings/setting_keys.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// A parse error marks the test as failed but does not stop it: the result is then an empty object,
// and lookups in it give undefined values instead of crashing.
QJsonObject parsedJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

// The run of the tool with standard input reading input.
ToolRun runWithInput(const std::vector<std::string>& args, const std::string& input) {
    // String streams take the place of the three standard ones, so an --at-file of "-" reads the
    // given text.
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = runMapTool(args, in, out, err);
    return {status, out.str(), err.str()};
}

// Overwrites what was there, so a loop can use one path for all its cases. The stream is closed by
// the end of the statement, before the tool opens the file.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The questions are mixed on purpose, to show that answers keep the command line's order and are
// not grouped by kind. The threshold comes after all of them and must still apply to each.
TEST(Answers, JsonHoldsEveryAnswerInTheOrderGivenAtFullPrecision) {
    const ToolRun run =
        runTool({"--band", "433", "--height", "5", "--at", "100,10", "--range", "50", "--at", "0,5",
                 "--ceiling", "300", "--at", "-100,10", "--threshold", "-95dBm", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject document = parsedJson(run.out);
    // Repeats the options given above; everything else stays at its default. The band has the
    // rounded wavelength 0.693 m, where dividing 299.792458 by 433 would give about 0.6924, and
    // the exact comparisons below would fail with that.
    Scenario s;
    s.lambda = 0.693;
    s.txHeight = 5;
    // -95 dBm is 12 dB over 1 uV, as the level in dBm is the one in dBuV less 107. That makes
    // 10^(12/20), about 3.98 uV.
    const double threshold = std::pow(10.0, 12.0 / 20);

    const QJsonObject settings = document[QStringLiteral("settings")].toObject();
    EXPECT_EQ(settings[QStringLiteral("band")].toString(), QStringLiteral("433 MHz"));
    EXPECT_EQ(settings[QStringLiteral("wavelength_m")].toDouble(), 0.693);
    EXPECT_EQ(settings[QStringLiteral("antenna_height_m")].toDouble(), 5.0);
    // No option sets the tilt or the ground, so these two are defaults, which the settings must
    // list as well.
    EXPECT_EQ(settings[QStringLiteral("tilt_deg")].toInt(), 30);
    EXPECT_TRUE(settings[QStringLiteral("ground")].toBool());
    EXPECT_EQ(settings[QStringLiteral("threshold")][QStringLiteral("dBm")].toDouble(), -95.0);
    EXPECT_EQ(settings[QStringLiteral("threshold")][QStringLiteral("uV")].toDouble(), threshold);

    const QJsonArray answers = document[QStringLiteral("answers")].toArray();
    ASSERT_EQ(answers.size(), 5);
    std::vector<std::string> kinds;
    for (const auto& answer : answers) {
        kinds.push_back(answer[QStringLiteral("kind")].toString().toStdString());
        EXPECT_EQ(answer[QStringLiteral("threshold")][QStringLiteral("text")].toString(),
                  QStringLiteral("-95 dBm"));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"at", "range", "at", "ceiling", "at"}));

    // Every digit: the numbers read back as the very doubles the model gives.
    const auto voltageOf = [&](int i) { return answers[i][QStringLiteral("voltage")]; };
    const double u = pointVoltage(s, 100, 10);
    EXPECT_EQ(answers[0][QStringLiteral("query")][QStringLiteral("distance_m")].toInt(), 100);
    EXPECT_EQ(answers[0][QStringLiteral("query")][QStringLiteral("height_m")].toInt(), 10);
    EXPECT_EQ(voltageOf(0)[QStringLiteral("uV")].toDouble(), u);
    // Exact equality holds only while the tool computes the level with the same operations in the
    // same order.
    EXPECT_EQ(voltageOf(0)[QStringLiteral("dBuV")].toDouble(), 20 * std::log10(u));
    EXPECT_EQ(voltageOf(0)[QStringLiteral("dBm")].toDouble(), 20 * std::log10(u) - 107);
    EXPECT_TRUE(answers[0][QStringLiteral("at_least_threshold")].toBool());
    EXPECT_EQ(voltageOf(4)[QStringLiteral("uV")].toDouble(), pointVoltage(s, -100, 10));
    // No signal: 0 uV, and no level in dB.
    EXPECT_EQ(voltageOf(2)[QStringLiteral("uV")].toDouble(), 0.0);
    // The logarithm of 0 is minus infinity, which JSON cannot express. isNull() is false for a
    // missing key, so the key has to be there and hold null.
    EXPECT_TRUE(voltageOf(2)[QStringLiteral("dBuV")].isNull());
    EXPECT_TRUE(voltageOf(2)[QStringLiteral("dBm")].isNull());
    EXPECT_FALSE(answers[2][QStringLiteral("at_least_threshold")].toBool());

    // Turns the JSON pairs of whole metres back into the model's own type, so that a single
    // comparison covers the number of stretches, their order and both ends of each.
    const auto stretchesOf = [&](int i) {
        Stretches stretches;
        for (const auto& pair : answers[i][QStringLiteral("stretches_m")].toArray()) {
            stretches.emplace_back(pair[0].toInt(), pair[1].toInt());
        }
        return stretches;
    };
    const LinkSearch reach = linkReach(s, 50, threshold);
    // Has to stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_FALSE(reach.stretches.empty());
    EXPECT_EQ(stretchesOf(1), reach.stretches);
    EXPECT_EQ(answers[1][QStringLiteral("query")][QStringLiteral("height_m")].toInt(), 50);
    // The farthest point is the end of the last stretch, not the sum of the lengths: there may be
    // gaps between stretches.
    EXPECT_EQ(answers[1][QStringLiteral("farthest_m")].toInt(), reach.stretches.back().second);
    EXPECT_FALSE(answers[1][QStringLiteral("search_stopped_at_cap")].toBool());
    const LinkSearch ceiling = linkCeiling(s, 300, threshold);
    EXPECT_EQ(stretchesOf(3), ceiling.stretches);
    EXPECT_EQ(answers[3][QStringLiteral("query")][QStringLiteral("distance_m")].toInt(), 300);
    EXPECT_EQ(answers[3][QStringLiteral("highest_m")].toInt(), ceiling.stretches.back().second);

    // A range without any stretch has no farthest point.
    const QJsonObject none =
        parsedJson(runTool({"--range", "50", "--threshold", "1e9", "--json"}).out);
    // The default link does not reach a threshold of 1e9 anywhere. That is an answer and not an
    // error, and farthest_m is null because 0 would read as a distance.
    const QJsonObject noneAnswer = none[QStringLiteral("answers")][0].toObject();
    EXPECT_TRUE(noneAnswer[QStringLiteral("stretches_m")].toArray().isEmpty());
    EXPECT_TRUE(noneAnswer[QStringLiteral("farthest_m")].isNull());
}

// The product of the two 1e308 factors lies far past the largest double, about 1.8e308. The first
// point has no signal and still gets its 0 uV, while the other two answers carry an error in their
// own places, so a script can match answers to questions by index.
TEST(Answers, JsonKeepsAFailedAnswerInItsPlaceAndFailsTheRun) {
    const ToolRun run = runTool({"--power", "1e308", "--gain", "1e308", "--at", "0,10", "--at",
                                 "100,10", "--range", "5", "--json"});
    // A failed computation ends with 1, whereas a bad point line, tested further down, ends with
    // 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("tamvela-map: at 100 m, 10 m: floating-point overflow"),
              std::string::npos)
        << run.err;
    const QJsonArray answers = parsedJson(run.out)[QStringLiteral("answers")].toArray();
    ASSERT_EQ(answers.size(), 3);
    EXPECT_EQ(answers[0][QStringLiteral("voltage")][QStringLiteral("uV")].toDouble(), 0.0);
    EXPECT_TRUE(answers[1][QStringLiteral("error")].toString().startsWith(
        QStringLiteral("floating-point overflow")));
    // The failed answer must not carry a voltage at all, lest a reader take some number for a
    // result.
    EXPECT_FALSE(answers[1].toObject().contains(QStringLiteral("voltage")));
    EXPECT_EQ(answers[2][QStringLiteral("kind")].toString(), QStringLiteral("range"));
    EXPECT_TRUE(answers[2].toObject().contains(QStringLiteral("error")));

    // With nothing to answer, the settings alone.
    const QJsonObject settingsOnly = parsedJson(runTool({"--json", "--gain", "2dBi"}).out);
    EXPECT_TRUE(settingsOnly[QStringLiteral("answers")].toArray().isEmpty());
    // A gain of 2 dBi is given back as the plain factor 10^(2/10), about 1.585.
    EXPECT_NEAR(settingsOnly[QStringLiteral("settings")][QStringLiteral("gain")].toDouble(),
                1.5848931924611134, 1e-15);
}

TEST(Answers, PointFileEqualsTheSameAtOptions) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string points = dir.filePath(QStringLiteral("points.txt")).toStdString();
    // Comments, blank lines, blanks around numbers and a Windows line ending.
    writeText(points, "# distance,height\n100,10\n\n   \n-100, 10  # behind\r\n+5,0\n800,50");
    // What the file's lines must come to: "+5,0" is the same as "5,0", the comment behind -100,10
    // is dropped together with the carriage return, and the last line counts although no newline
    // ends it.
    const std::vector<std::string> same{"--at", "100,10", "--at", "-100,10",
                                        "--at", "5,0",    "--at", "800,50"};

    for (const bool json : {false, true}) {
        // The file stands between two other questions, so its points have to appear at exactly
        // that place in the output.
        std::vector<std::string> fromFile{"--range", "30", "--at-file", points, "--at", "1,1"};
        std::vector<std::string> fromOptions{"--range", "30"};
        fromOptions.insert(fromOptions.end(), same.begin(), same.end());
        fromOptions.insert(fromOptions.end(), {"--at", "1,1"});
        if (json) {
            fromFile.push_back("--json");
            fromOptions.push_back("--json");
        }
        const ToolRun file = runTool(fromFile);
        const ToolRun options = runTool(fromOptions);
        ASSERT_EQ(file.status, 0) << file.err;
        EXPECT_EQ(file.out, options.out) << (json ? "json" : "text");
        // One range, four points from the file and one more point make six answers. Without this
        // check two equally empty outputs would pass.
        EXPECT_EQ(std::count(file.out.begin(), file.out.end(), '\n') >= 6, true) << file.out;
    }

    // "-" is standard input.
    const ToolRun input = runWithInput({"--at-file", "-"}, "100,10\n-100,10\n5,0\n800,50\n");
    ASSERT_EQ(input.status, 0) << input.err;
    EXPECT_EQ(input.out, runTool(same).out);
    // An empty file asks for nothing and answers nothing.
    EXPECT_EQ(runWithInput({"--at-file", "-"}, "# nothing\n").out, "");
}

// The whole file is checked before any work starts. The valid --at in front of it and the map
// asked for after it are there to show that neither leaves a trace when a line is bad.
TEST(Answers, ABadPointLineIsNamedByItsNumberBeforeAnythingIsComputed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string points = dir.filePath(QStringLiteral("points.txt")).toStdString();
    const std::string map = dir.filePath(QStringLiteral("map.png")).toStdString();
    struct Case {
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases{
        {"100,10\n100\n",
         "line 2: '100' is not DISTANCE,HEIGHT in metres (\".\" as the decimal point)"},
        {"# first\n\n1,5,2\n", "line 3: '1,5,2' is not DISTANCE,HEIGHT"},
        {"100,-5\n", "line 1: '100,-5' is not DISTANCE,HEIGHT in metres (\".\" as the decimal "
                     "point), the distance "
                     "from -2147483648 to 2147483647, the height from 0 to 2147483647"},
        {"2147483648,1\n", "line 1: '2147483648,1'"},
        {"1,1\n100 10\nabc\n",
         "line 2: '100 10' is not DISTANCE,HEIGHT in metres (\".\" as the decimal point), the "
         "distance from -2147483648 to 2147483647, the height from 0 to "
         "2147483647\ntamvela-map: --at-file POINTS, line 3: 'abc' is not "
         "a point either\ntamvela-map: --at-file POINTS: 2 bad lines in all\n"},
        {"1,1,1\n", "line 1: '1,1,1'"},
        {"\x1b[2J,1\n", "line 1: '\\x1B[2J,1'"}, // a terminal's escape is shown, not sent
    };
    for (const Case& c : cases) {
        writeText(points, c.text);
        const ToolRun run = runTool({"--at", "1,1", "--at-file", points, "-o", map});
        EXPECT_EQ(run.status, 2) << c.text;
        EXPECT_EQ(run.out, "") << c.text; // not even the --at before it
        std::string message = c.message;
        // A message may name the file more than once, hence the loop. It ends because the path put
        // in does not itself contain the word in capitals.
        for (std::size_t at; (at = message.find("POINTS")) != std::string::npos;) {
            message.replace(at, 6, points);
        }
        EXPECT_NE(run.err.find("tamvela-map: --at-file " + points + ", " + message),
                  std::string::npos)
            << run.err;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(map))) << c.text;
    }
    // A file that cannot be opened or read ends with the same status 2 as a bad line, and the
    // message passes on the system's reason.
    const ToolRun missing = runTool({"--at-file", dir.filePath("none.txt").toStdString()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.txt: cannot read it: No such file or directory"),
              std::string::npos)
        << missing.err;
    const ToolRun folder = runTool({"--at-file", dir.path().toStdString()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find(": cannot read it: Is a directory"), std::string::npos) << folder.err;
    // The first line is valid, yet nothing is printed, not even the beginning of a JSON document:
    // output has to wait until all of the input is read.
    const ToolRun input = runWithInput({"--at-file", "-", "--json"}, "5,5\nfive,5\n");
    EXPECT_EQ(input.status, 2);
    EXPECT_EQ(input.out, "");
    EXPECT_NE(input.err.find("--at-file -, line 2: 'five,5'"), std::string::npos) << input.err;
}

TEST(Answers, CsvAxesReadBackAsTheDistancesAndHeightsOfTheCells) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string csv = dir.filePath(QStringLiteral("grid.csv")).toStdString();
    const ToolRun run =
        runTool({"--size", "40x20", "--scale", "10", "--csv", csv, "--csv-axes", "--threads", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    QFile file(QString::fromStdString(csv));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Trimming removes the newline at the end, which split would otherwise turn into an empty
    // extra row. One header and 20 rows of cells remain.
    const QList<QByteArray> rows = file.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 21);
    const std::int32_t metresPerPixel = *metresPerPixelForScale(1, 40); // 250 m
    const QList<QByteArray> header = rows[0].split(',');
    // One corner cell and 40 distances.
    ASSERT_EQ(header.size(), 41);
    EXPECT_EQ(header[0], QByteArray("height_m\\distance_m"));
    // No option changes the link, so the default scenario must give the values in the cells.
    const Scenario start;
    for (int r = 1; r <= 20; ++r) {
        const QList<QByteArray> cells = rows[r].split(',');
        ASSERT_EQ(cells.size(), 41) << r;
        // At 250 m a pixel the first row is at (21 - 1) * 250 = 5000 m and the last at 250 m. The
        // columns run from 0 to 39 * 250 = 9750 m.
        const int heightM = cells[0].toInt();
        // The bottom row lies one pixel above the ground, the top row H pixels up.
        EXPECT_EQ(heightM, (21 - r) * metresPerPixel) << r;
        for (int c = 1; c <= 40; ++c) {
            const int distanceM = header[c].toInt();
            EXPECT_EQ(distanceM, (c - 1) * metresPerPixel);
            // Equality without a tolerance means the CSV must write enough digits to give the same
            // double when read back.
            EXPECT_EQ(cells[c].toDouble(), pointVoltage(start, distanceM, heightM))
                << distanceM << "," << heightM;
        }
    }
}

TEST(Answers, JsonWrittenAsItGoesIsQtsOwnDocument) {
    // The document is written answer by answer; it must be byte for byte what Qt makes of the
    // whole, so that scripts reading it whole or line by line see no change.
    const std::vector<std::vector<std::string>> cases{
        {"--json"},
        {"--at", "100,10", "--json"},
        {"--at", "100,10", "--range", "30", "--ceiling", "400", "--at", "0,0", "--json"},
        {"--frequency", "0144.50", "--json"},
        {"--power", "1e308", "--gain", "1e308", "--at", "0,10", "--at", "100,10", "--json"},
        {"--threshold", "-95dBm", "--at", "800,50", "--json"},
    };
    for (const auto& args : cases) {
        // The status is not checked, because the row with the overflow fails on purpose and its
        // document must be well formed all the same.
        const ToolRun run = runTool(args);
        // Reading the output and writing it again gives the same bytes only if key order,
        // indentation and number format were Qt's already. Qt sorts an object's keys, so the tool
        // has to write them sorted.
        const QJsonDocument whole = QJsonDocument::fromJson(QByteArray::fromStdString(run.out));
        ASSERT_FALSE(whole.isNull()) << args.size() << ": " << run.out;
        EXPECT_EQ(run.out, whole.toJson(QJsonDocument::Indented).toStdString()) << run.err;
    }
}

TEST(Answers, JsonGivesAFrequencyAsANumberBesideItsText) {
    struct Case {
        std::vector<std::string> args;
        const char* text; // "frequency" as given; nullptr: a band
        double megahertz;
    };
    // The text keeps the leading zero, the trailing zero and the decimal comma as typed and loses
    // only the blanks around it; the number has none of these peculiarities.
    const std::vector<Case> cases{
        {{"--frequency", "0144.50"}, "0144.50 MHz", 144.5},
        {{"--frequency", "2400"}, "2400 MHz", 2400},
        {{"--frequency", " 868,125 "}, "868,125 MHz", 868.125},
        {{"--band", "433"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const QJsonObject settings = parsedJson(run.out)[QStringLiteral("settings")].toObject();
        if (c.text == nullptr) {
            EXPECT_FALSE(settings.contains(QStringLiteral("frequency_MHz")));
            EXPECT_FALSE(settings.contains(QStringLiteral("frequency")));
            continue;
        }
        EXPECT_EQ(settings[QStringLiteral("frequency")].toString().toStdString(), c.text);
        EXPECT_EQ(settings[QStringLiteral("frequency_MHz")].toDouble(), c.megahertz) << c.text;
    }
}

// A switch or a plain number of the link's is a row of the key table and nothing more: the
// tool takes it as an option and from a settings file alike, and --json names it as the row says.
TEST(Answers, EachSettingTheKeyTableGivesAMeaningIsAnOptionAndAJsonValue) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    int checked = 0;
    for (const SettingKey& key : settingKeys()) {
        // A key without a JSON name has nothing to look up in the output, so it is left out.
        if (key.jsonName.empty()) {
            continue;
        }
        const bool isSwitch = key.flag != nullptr;
        // A switch turned on; a number a third of the way between its limits, which no start
        // value is (0 where the key has none: power and gain).
        const double number = std::floor(key.lowest + (key.highest - key.lowest) / 3);
        // Limits of 0 and 100, for example, would give floor(33.3) = 33.
        const std::string value = isSwitch ? "true" : shortestNumberText(number);
        // An inverted key turns its flag off when it is given, so the JSON value expected is then
        // false, compared as 0.
        const double expected = isSwitch ? double(!key.inverted) : number;
        const std::string file = folder.filePath(QString::fromStdString(key.name)).toStdString();
        writeText(file, "[tamvela]\n" + key.name + "=" + value + "\n");
        std::vector<std::string> option{"--" + key.name};
        if (!isSwitch) {
            option.push_back(value);
        }
        // The same setting goes in once as an option and once through the file. The arguments are
        // taken by copy because --json is added to them.
        for (std::vector<std::string> args :
             {option, std::vector<std::string>{"--settings", file}}) {
            args.push_back("--json");
            const ToolRun run = runTool(args);
            ASSERT_EQ(run.status, 0) << key.name << ": " << run.err;
            const QJsonValue json =
                parsedJson(run.out)[QStringLiteral("settings")].toObject().value(
                    QString::fromStdString(key.jsonName));
            // The type is checked separately, since the conversion on the next line turns true
            // into 1 and would not tell a switch from a number.
            EXPECT_EQ(json.isBool(), isSwitch) << key.jsonName;
            EXPECT_EQ(json.toVariant().toDouble(), expected) << key.name << " " << args.front();
        }
        ++checked;
    }
    // Guards against a table that is empty or has lost its JSON names, with which the loop would
    // pass without checking anything.
    EXPECT_GE(checked, 11); // the switches and the numbers of the scenario and the link
}

// With a threshold given, --at says the margin over it and --json gives it in dB; without one the
// line is as it was.
TEST(Answers, AtGivesTheMarginOverTheThreshold) {
    const ToolRun given = runTool({"--threshold", "-95dBm", "--at", "100,10", "--at", "0,1"});
    ASSERT_EQ(given.status, 0) << given.err;
    const double u = pointVoltage(Scenario{}, 100, 10);
    // The divisor is -95 dBm in microvolts, 10^(12/20).
    const double margin = 20 * std::log10(u / 3.9810717055349722);
    // Keeps the rounded figure away from 0, where it would not be clear which of the two wordings
    // applies.
    ASSERT_GT(std::fabs(margin), 1);
    // A margin of 7.6 would read "margin +8 dB" and one of -7.6 "8 dB short": the sign moves into
    // the words and the number stays positive.
    const std::string words = margin > 0
                                  ? "  margin +" + std::to_string(std::lround(margin)) + " dB"
                                  : "  " + std::to_string(std::lround(-margin)) + " dB short";
    EXPECT_NE(given.out.find(words + "\n"), std::string::npos) << given.out;
    EXPECT_NE(given.out.find("no signal\n"), std::string::npos)
        << given.out; // the antenna itself: no margin

    const ToolRun plain = runTool({"--at", "100,10"});
    EXPECT_EQ(plain.out.find("margin"), std::string::npos) << plain.out;

    const QJsonObject json = parsedJson(runTool({"--at", "100,10", "--json"}).out);
    // JSON gives the margin even when no threshold is set, measured against the default of 10 uV,
    // although the text output leaves it out.
    EXPECT_DOUBLE_EQ(json["answers"][0]["margin_dB"].toDouble(), 20 * std::log10(u / 10));
}
