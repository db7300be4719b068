// --figure: the tool's part of a figure (the map, the caption, the profiles, the file). How the
// figure itself is drawn is the display module's and tested there.

#include "figure_options.h"
#include "tool_run.h"
#include "tools/coverage_map.h"
#include "tools/figure_output.h"
#include "tools/options/map_options.h"

#include "figure/figure.h"
#include "figure/figure_layout.h"
#include "figure/geometry/threshold_contour.h"
#include "map/map_geometry.h"
#include "model/point_voltage.h"
#include "model/profile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// What the figure code is given for these options and this map, but for a threshold.
FigureInput figureInputFor(const MapOptions& o, const QImage& map) {
    FigureInput input;
    input.map = map;
    MapReadings readings;
    // The map is rendered again only for its readings, from which the highest band is taken; the
    // picture shown in the figure is the one passed in.
    renderCoverageMap(o, 2, nullptr, &readings);
    input.highestBand = highestBand(readings);
    // The result is dereferenced unchecked, so the scale and width must be a valid pair, as they
    // are in options that parsed or in the defaults.
    input.metresPerPixel = *metresPerPixelForScale(o.settings.scaleIndex, o.settings.width);
    input.txHeightM = o.settings.scenario.txHeight;
    input.tiltDeg = o.settings.scenario.tiltDeg;
    input.isotropic = o.settings.scenario.isotropic;
    input.caption = figureCaption(o.settings);
    input.title = QString::fromStdString(o.settings.title);
    for (const std::int32_t h : o.settings.profileHeights) {
        // The profile runs over the full width of the map in metres: 500 pixels at 2 m each give
        // 1000 m.
        input.profiles.push_back({h, profileMicrovolts(o.settings.scenario, h,
                                                       o.settings.width * input.metresPerPixel)});
    }
    return input;
}

QByteArray readAll(const QString& path) {
    // A file that cannot be opened reads as empty, so a caller looking for a format's first bytes
    // fails its check instead of stopping.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FigureTool, TheMapInsideAPngFigureIsTheMapOfMinusO) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The cases change band, scale, tilt, ground, title and number of profiles, since these can
    // change what surrounds the map and so where it sits. Odd sizes such as 301x199 would show up
    // any rounding or scaling of the map on its way into the figure.
    const std::vector<std::vector<std::string>> settings{
        {},
        {"--band", "433", "--height", "3", "--tilt", "0", "--profile", "10", "--profile", "50"},
        {"--scale", "25", "--size", "301x199", "--isotropic", "--title", "A field", "--profile",
         "0"},
        {"--band", "2400", "--no-ground", "--tilt", "-30", "--size", "123x77"},
    };
    for (const auto& s : settings) {
        const QString map = dir.filePath(QStringLiteral("map.png"));
        const QString figure = dir.filePath(QStringLiteral("figure.png"));
        auto args = s;
        // Both files come from one run with the same settings, so any difference between them
        // arises in drawing the figure.
        args.insert(args.end(), {"-o", map.toStdString(), "--figure", figure.toStdString()});
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // QImage's comparison also takes the pixel format into account, and a PNG may load in a
        // different one. Bringing both to RGB32 leaves only the colours to differ.
        const QImage expected = QImage(map).convertToFormat(QImage::Format_RGB32);
        const QImage written = QImage(figure).convertToFormat(QImage::Format_RGB32);
        // An image that fails to load is null, and two null images compare equal, so both must be
        // ruled out before the comparison.
        ASSERT_FALSE(expected.isNull());
        ASSERT_FALSE(written.isNull());

        // The map's place is worked out from an input rebuilt here, not searched for in the
        // picture. If figureInputFor falls out of step with what the tool passes, the rectangle
        // can shift and the copy below stops matching.
        const QRect rect = figureMapRect(figureInputFor(figureOptionsFor(s), expected));
        ASSERT_EQ(rect.size(), expected.size());
        EXPECT_EQ(written.copy(rect), expected) << s.size() << " settings";
    }
}

TEST(FigureTool, WithAThresholdTheMapGainsItsContourAndNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString map = dir.filePath(QStringLiteral("map.png"));
    const QString figure = dir.filePath(QStringLiteral("figure.png"));
    const QString plain = dir.filePath(QStringLiteral("plain.png"));
    const ToolRun run = runTool({"--band", "433", "--height", "3", "--figure", figure.toStdString(),
                                 "--threshold", "-95dBm", "--profile", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The map of -o without the threshold, which would draw its contour into it too.
    ASSERT_EQ(runTool({"--band", "433", "--height", "3", "-o", map.toStdString()}).status, 0);
    ASSERT_EQ(runTool({"--band", "433", "--height", "3", "--figure", plain.toStdString(),
                       "--profile", "10"})
                  .status,
              0);
    const QImage expected = QImage(map).convertToFormat(QImage::Format_RGB32);
    const QImage written = QImage(figure).convertToFormat(QImage::Format_RGB32);
    // The contour colour is chosen from the map without a contour, as the figure does before
    // drawing one. The mask drops the alpha byte, here and at each pixel compared below.
    const QRgb contour = thresholdColourFor(expected).rgb() & 0xFFFFFFU;
    // Without --threshold the figure is another: its map has no contour.
    EXPECT_NE(QImage(plain).convertToFormat(QImage::Format_RGB32), written);

    const MapOptions o = figureOptionsFor({"--band", "433", "--height", "3", "--profile", "10"});
    // Across 50 ohms 0 dBm is about 107 dB above 1 uV, so -95 dBm is 12 dB above it: 10^(12/20),
    // about 3.98 uV, the unit pointVoltage answers in.
    const double threshold = std::pow(10.0, 12.0 / 20); // -95 dBm
    const auto holds = [&](int x, int y) {
        // Turns a pixel into metres at the start scale of 2 m per pixel. Rows count down from the
        // top, so row 0 is 600 m high and row 299 is 2 m; column 0 is at distance 0.
        return pointVoltage(o.settings.scenario, x * 2, (300 - y) * 2) >= threshold;
    };
    // The threshold adds to the legends beside and under the map, which stays in its place.
    const QRect at = figureMapRect(figureInputFor(o, expected));
    long long contourPixels = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            const QRgb shown = written.pixel(at.left() + x, at.top() + y) & 0xFFFFFFU;
            // Pixels equal to the plain map are passed over, so the checks below apply only to
            // pixels the threshold changed.
            if (shown == (expected.pixel(x, y) & 0xFFFFFFU)) {
                continue;
            }
            ASSERT_EQ(shown, contour) << x << "," << y;
            // A neighbour beyond the map's edge is not counted, so the picture's border alone does
            // not make a pixel part of the contour.
            const bool otherSide = (x > 0 && !holds(x - 1, y)) || (x < 499 && !holds(x + 1, y)) ||
                                   (y > 0 && !holds(x, y - 1)) || (y < 299 && !holds(x, y + 1));
            // The contour lies on the side that reaches the threshold: the pixel itself holds and
            // at least one of its four neighbours does not.
            ASSERT_TRUE(holds(x, y) && otherSide) << x << "," << y;
            ++contourPixels;
        }
    }
    // Without this, a map with no contour at all would pass the loop, as every pixel would be
    // skipped.
    EXPECT_GT(contourPixels, 100);
}

TEST(FigureTool, VersusDrawsBothSettingsMapsBesideEachOther) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString figure = dir.filePath(QStringLiteral("versus.png"));
    const QString first = dir.filePath(QStringLiteral("first.png"));
    const QString second = dir.filePath(QStringLiteral("second.png"));
    const std::vector<std::string> settings{"--size", "300x180", "--profile", "10"};
    auto args = settings;
    // --versus takes its settings as one string, applied on top of the others: the second map
    // keeps the size and profile and changes only band and height. The -o file holds the first
    // map.
    args.insert(args.end(), {"--figure", figure.toStdString(), "--versus", "--band 433 --height 3",
                             "-o", first.toStdString()});
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    // The second map on its own, with the --versus settings written out as ordinary options, gives
    // the picture expected on the right.
    ASSERT_EQ(
        runTool({"--size", "300x180", "--band", "433", "--height", "3", "-o", second.toStdString()})
            .status,
        0);
    const QImage firstMap = QImage(first).convertToFormat(QImage::Format_RGB32);
    const QImage secondMap = QImage(second).convertToFormat(QImage::Format_RGB32);
    const QImage written = QImage(figure).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(written.isNull());

    const MapOptions o = figureOptionsFor(settings);
    FigureInput input = figureInputFor(o, firstMap);
    FigureVersus versus;
    versus.map = secondMap;
    versus.txHeightM = 3;
    const MapOptions secondOptions = figureOptionsFor(
        {"--size", "300x180", "--band", "433", "--height", "3", "--profile", "10"});
    // Only the profiles are taken from the second input; its map, height and names are set one by
    // one because FigureVersus holds just what differs.
    versus.profiles = figureInputFor(secondOptions, secondMap).profiles;
    const VersusCaption caption = versusCaption(o.settings, secondOptions.settings);
    versus.firstName = caption.firstName;
    versus.secondName = caption.secondName;
    // The shared caption replaces the one figureInputFor made for a single map, so that the layout
    // is computed from the text the versus figure carries.
    input.caption = caption.caption;
    input.versus = versus;
    const FigureLayout layout = figureLayout(input);
    ASSERT_EQ(layout.versusMap.size(), layout.map.size());
    EXPECT_EQ(layout.versusMap.top(), layout.map.top()) << "the same height axis";
    // QRect::right() is the last column inside the rectangle, left + width - 1, so a greater left
    // means the two maps share no column.
    EXPECT_GT(layout.versusMap.left(), layout.map.right());
    EXPECT_EQ(written.size(), layout.size);
    EXPECT_EQ(written.copy(layout.map), firstMap);
    EXPECT_EQ(written.copy(layout.versusMap), secondMap);

    // The caption names what both share once and what differs on each side.
    EXPECT_EQ(caption.firstName,
              QStringLiteral("band 35 MHz (wavelength 8.57 m), antenna height 1 m"));
    EXPECT_EQ(caption.secondName,
              QStringLiteral("band 433 MHz (wavelength 0.693 m), antenna height 3 m"));
    EXPECT_TRUE(caption.caption.contains(QStringLiteral("power 0.1 W")));
    EXPECT_TRUE(caption.caption.contains(QStringLiteral("left: ") + caption.firstName));
    EXPECT_TRUE(caption.caption.contains(QStringLiteral("right: ") + caption.secondName));
    // Only the right map samples a pattern finer than its pixels.
    EXPECT_EQ(
        caption.caption.filter(QStringLiteral("interference pattern")),
        QStringList{QStringLiteral("right map: ") + figureCaption(secondOptions.settings).back()});
    // With tilt as the only difference, each side's name shrinks to the tilt alone, and the first
    // side shows the default of 30 degrees.
    const VersusCaption tilt = versusCaption(
        o.settings,
        figureOptionsFor({"--size", "300x180", "--profile", "10", "--tilt", "0"}).settings);
    EXPECT_EQ(tilt.firstName, QString::fromUtf8("tilt 30°"));
    EXPECT_EQ(tilt.secondName, QString::fromUtf8("tilt 0°"));
}

TEST(FigureTool, EachExtensionWritesItsFormat) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QByteArray start;
    };
    // The expected bytes are each format's opening signature, so the content is checked and not
    // just the name. The upper-case F.PDF shows that the extension is matched without regard to
    // case.
    for (const Case& c : {Case{"f.png", QByteArray("\x89PNG")}, Case{"f.svg", QByteArray("<?xml")},
                          Case{"F.PDF", QByteArray("%PDF")}}) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        const ToolRun run =
            runTool({"--size", "100x60", "--figure", path.toStdString(), "--profile", "10"});
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.err, "") << c.name;
        EXPECT_TRUE(readAll(path).startsWith(c.start)) << c.name;
    }
    // Three outputs and nothing more: hidden files are listed as well, so a leftover temporary
    // file would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(FigureTool, RefusesWhatItCannotDraw) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only the overflow case uses this path. Its arguments are valid, so it gets past parsing, and
    // the check at the end can look for a file in a known folder.
    const std::string figure = dir.filePath(QStringLiteral("f.png")).toStdString();
    // Status 2 stands for arguments refused before any work, status 1 for a run that starts and
    // then fails. A width of 99 is one pixel below the smallest accepted size, and 1e308 times
    // 1e308 is beyond the largest double, about 1.8e308.
    const std::vector<Case> cases{
        {{"--figure", "f.jpg"}, 2, "--figure 'f.jpg'"},
        {{"--figure", "f"}, 2, ".png, .svg or .pdf"},
        {{"--figure", ""}, 2, "--figure"},
        {{"--profile", "10", "--at", "1,1"}, 2, "--profile draws into a figure"},
        {{"--title", "x", "-o", "x.png"}, 2, "--title"},
        {{"--figure", "f.png", "--profile", "1.5"}, 2, "--profile must be a height"},
        {{"--size", "99x60", "--figure", "f.png"},
         2,
         "--figure: a map of 99x60 pixels is too small to lay the figure's axes out beside; give "
         "--size 100x60 or more"},
        {{"--size", "1x1", "--figure", "f.png"}, 2, "too small"},
        // A profile the model cannot compute: its message, exit 1, no file.
        {{"--power", "1e308", "--gain", "1e308", "--isotropic", "--size", "100x60", "--figure",
          figure},
         1,
         "floating-point overflow"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(figure)));
}

TEST(FigureTool, CaptionNamesEverySettingAndWhereTheMapSamplesThePattern) {
    const QStringList start = figureCaption(figureOptionsFor({}).settings);
    const QString text = start.join(QLatin1Char('\n'));
    for (const char* expected :
         {"band 35 MHz (wavelength 8.57 m)", "power 0.1 W", "gain 0.3", "antenna height 1 m",
          "tilt 30°", "reflectivity 100 %", "ground on", "echo only no", "isotropic no",
          "scale 1 km: 2 m per pixel", "map 500 x 300 pixels, 1000 m x 600 m"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                                << text.toStdString();
    }
    // Changes each setting that the defaults above show. --tilt is given together with --isotropic
    // on purpose, so that its absence from the caption can be checked below.
    const QString changed =
        figureCaption(figureOptionsFor({"--frequency", "915.5", "--power", "2.5e-3", "--gain", "3",
                                        "--height", "4.6", "--tilt", "-100", "--reflectivity", "50",
                                        "--no-ground", "--echo-only", "--isotropic", "--scale",
                                        "25", "--size", "1000x60"})
                          .settings)
            .join(QLatin1Char('\n'));
    // Numbers appear in plain form, 2.5e-3 as 0.0025, and the extent follows from the scale: 1000
    // x 60 pixels at 25 m each are 25000 m x 1500 m.
    for (const char* expected :
         {"frequency 915.5 MHz (wavelength 0.327463 m)", "power 0.0025 W", "gain 3",
          "antenna height 4.6 m", "reflectivity 50 %", "ground off", "echo only yes",
          "isotropic yes", "scale 25 km: 25 m per pixel",
          "map 1000 x 60 pixels, 25000 m x 1500 m"}) {
        EXPECT_TRUE(changed.contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                                   << changed.toStdString();
    }

    EXPECT_FALSE(changed.contains(QStringLiteral("tilt"))) << "an isotropic antenna has no tilt";

    // A ground and a receiver other than the model's are named with what the map was drawn with;
    // the curve and the model's receiver add nothing.
    EXPECT_FALSE(text.contains(QStringLiteral("receiver")));
    EXPECT_FALSE(text.contains(QStringLiteral("ground wet")));
    for (const auto& [settings, shown] :
         std::vector<std::pair<std::vector<std::string>, const char*>>{
             {{"--ground", "wet", "--band", "2400", "--roughness", "0.02"},
              "ground wet (εr 21.14, σ 0.4681 S/m), vertical\nroughness 0.02 m"},
             {{"--permittivity", "30", "--conductivity", "0.15", "--polarisation", "horizontal"},
              "ground own constants (εr 30, σ 0.15 S/m), horizontal"},
             {{"--ground", "sea-water", "--language", "de"},
              "Boden Meerwasser (εr 70, σ 5 S/m), vertikal"},
             {{"--receiver", "friis", "--rx-gain", "2", "--losses", "1.5"},
              "receiver Friis, 2 dBi, losses 1.5 dB"}}) {
        // Joined into one string so that an expected text may cross a line break: the first case
        // demands the roughness directly below the ground's line.
        const QString caption = figureCaption(figureOptionsFor(settings).settings).join('\n');
        EXPECT_TRUE(caption.contains(QString::fromUtf8(shown))) << caption.toStdString();
    }

    // A gain given in dBi stays as given, with its factor to four digits beside it.
    for (const auto& [given, shown] :
         std::vector<std::pair<std::string, const char*>>{{"2dBi", "gain 2 dBi (1.585)"},
                                                          {" 2.15 dBi ", "gain 2.15 dBi (1.641)"},
                                                          {"-3dBi", "gain -3 dBi (0.5012)"},
                                                          {"0,5", "gain 0.5"}}) {
        const QStringList caption = figureCaption(figureOptionsFor({"--gain", given}).settings);
        // QStringList::contains matches a whole line, not a part of one, so nothing may follow the
        // gain. The factor is 10^(dBi/10): 2 dBi gives 1.585 and -3 dBi gives 0.5012. A bare "0,5"
        // is read with a decimal comma as 0.5 and shows no factor.
        EXPECT_TRUE(caption.contains(QString::fromUtf8(shown)))
            << given << ": " << caption.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(figureCaption(figureOptionsFor({"--tilt", "-100"}).settings)
                    .contains(QString::fromUtf8("tilt -100°")));

    // The note appears exactly where a period spans fewer than two pixels.
    struct Case {
        std::vector<std::string> settings;
        bool note;
    };
    // The limit is two pixels: 4 m at the start scale of 2 m per pixel, 50 m at 25 km. So 3.9 m
    // brings the note and 190 m at the large scale does not. Where one of the two rays is missing,
    // or both coincide, there is no pattern to sample and no note, however short the wave.
    const std::vector<Case> cases{
        {{}, false},                                  // 35 MHz: periods of 17 m and more
        {{"--band", "2400"}, true},                   // 0.24 m against 2 m
        {{"--band", "433"}, true},                    // 1.4 m against 2 m
        {{"--band", "433", "--scale", "25"}, true},   // 17 m against 50 m
        {{"--band", "40", "--scale", "25"}, false},   // 190 m against 50 m
        {{"--band", "2400", "--no-ground"}, false},   // one ray: no pattern
        {{"--band", "2400", "--echo-only"}, false},   // likewise
        {{"--band", "2400", "--height", "0"}, false}, // both rays one
        {{"--band", "2400", "--reflectivity", "0"}, false},
        // 3.9 m against 2 m: wider than a pixel, yet below two, so the map aliases it.
        {{"--band", "40", "--height", "3000", "--tilt", "0", "--isotropic"}, true},
    };
    for (const Case& c : cases) {
        const bool note = figureCaption(figureOptionsFor(c.settings).settings)
                              .join(QLatin1Char('\n'))
                              .contains(QLatin1String("samples it at its"));
        // The label on failure is the value of the case's first option; the case without settings
        // has no second element to read, so it is called "start".
        EXPECT_EQ(note, c.note) << (c.settings.empty() ? "start" : c.settings[1]);
    }
}
