/*
 * Checks the map tool from its command line to the bytes it leaves behind. Argument lists go to
 * the tool or, through the parser, become options for a reference render; pictures are then
 * compared pixel by pixel with that reference, and grid cells number by number with pointVoltage.
 * Exit status and messages are part of the contract: 0 for success, 1 for a run that failed, 2 for
 * a command line it rejects. Output files live in a temporary directory made by each test, so the
 * tests share no files. The tests of memory shortage run the tool in a child process, because the
 * limit they set must not reach the others.
 */
#include "encode/map_image_format.h"
#include "tool_run.h"
#include "tools/coverage_map.h"
#include "tools/map_tool.h"
#include "tools/report_lines.h"

#include "map/antenna_line.h"
#include "map/map_render.h"
#include "../map/map_render_reference.h"
#include "model/point_voltage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tamvela;

namespace {

// A parse error is recorded as a failure but does not stop the test, which goes on with default
// options. A function that returns a value cannot use ASSERT_TRUE, whose failure is a bare return.
MapOptions optionsFor(const std::vector<std::string>& args) {
    auto parsed = parseMapOptions(args);
    EXPECT_TRUE(parsed.options) << parsed.error;
    return parsed.options.value_or(MapOptions{});
}

// Lets the address space of this process grow by headroomBytes at most from what it uses now,
// so that allocations beyond that (a large image, a thread's stack) fail as on a machine
// short of memory. Meant for the child process of a death test.
void limitAddressSpace(std::size_t headroomBytes) {
    // The first number in statm is the whole virtual size in pages, which is the quantity
    // RLIMIT_AS limits. With pages of 4096 bytes, 10000 pages in use and 2 MiB of headroom give a
    // limit of 40960000 + 2097152 = 43057152 bytes.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const auto inUse = pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Soft and hard limit are set to the same value, and an ordinary process cannot raise a hard
    // limit again. Calling this outside a child process would starve all later tests.
    const rlimit limit{inUse + headroomBytes, inUse + headroomBytes};
    setrlimit(RLIMIT_AS, &limit);
}

// Runs the tool in the child process of a death test, with the address space limited, and
// ends that process with the tool's status and its messages on stderr.
// AddressSanitizer reserves its own memory and ends the process when an allocation fails, so
// a limited address space proves nothing there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

[[noreturn]] void runToolShortOfMemory(std::size_t headroomBytes,
                                       const std::vector<std::string>& args) {
    // The limit comes before the tool starts, so that everything the tool allocates counts against
    // the headroom.
    limitAddressSpace(headroomBytes);
    std::ostringstream out;
    std::ostringstream err;
    const int status = runMapTool(args, out, err);
    // EXPECT_EXIT matches its pattern against what the child writes to stderr, so the collected
    // messages must be copied there before the exit. What the tool put on its normal output is
    // dropped.
    std::fputs(err.str().c_str(), stderr);
    // std::exit does not destroy local objects, so a forked child does not run the destructor of
    // its copy of the test's QTemporaryDir. The directory, with the files the child wrote, is
    // still there for the parent to look at.
    std::exit(status);
}

// The window's way: one render in column order, then the line.
QImage windowRender(const MapOptions& o) {
    // The reference is RGB32, and QImage's comparison treats images of different formats as
    // different. That is why the tests convert the tool's pictures to RGB32 before comparing them.
    QImage image(o.settings.width, o.settings.height, QImage::Format_RGB32);
    const std::int32_t metresPerPixel =
        *metresPerPixelForScale(o.settings.scaleIndex, o.settings.width);
    // The callback gets the distance and the height in metres, in the order pointVoltage takes
    // them.
    renderMap(image, metresPerPixel, [&](std::int32_t a, std::int32_t b) {
        return pointVoltage(o.settings.scenario, a, b);
    });
    // An isotropic antenna has no direction to show, so no line is expected for it. The line goes
    // on after the render, which would otherwise paint over it.
    if (!o.settings.scenario.isotropic) {
        drawAntennaLine(image,
                        antennaLine(o.settings.scenario.txHeight, o.settings.scenario.tiltDeg,
                                    metresPerPixel, o.settings.height));
    }
    return image;
}

} // namespace

// The picture must not depend on how the work is divided. 199 rows cannot be split evenly among 2,
// 3 or 7 threads, so shares of unequal size are covered too.
TEST(MapTool, PictureMatchesTheWindowsRenderForEveryThreadCount) {
    const std::vector<std::vector<std::string>> settings{
        {"-o", "x.png"},
        {"--band", "433", "--scale", "10", "--height", "5", "--tilt", "100", "-o", "x.png"},
        {"--isotropic", "--no-ground", "--size", "123x77", "-o", "x.png"},
        {"--tilt", "-30", "--height", "3.2", "--reflectivity", "50", "--size", "301x199", "-o",
         "x.png"},
    };
    for (const auto& args : settings) {
        const MapOptions o = optionsFor(args);
        const QImage expected = windowRender(o);
        for (unsigned threads : {1u, 2u, 3u, 7u}) {
            const QImage image = renderCoverageMap(o, threads);
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected)
                << args.size() << " args, " << threads << " threads";
        }
    }
}

// 513 and 257 are each one more than a multiple of 256. For any strip height that is a power of
// two from 2 to 256, the last strip is therefore a single row, where an error in the row offset
// would show.
TEST(MapTool, AMapWrittenInStripsHasTheWindowsPixels) {
    // Maps taller than a strip, the last strip shorter, the antenna line across strips.
    const std::vector<std::vector<std::string>> settings{
        {"--size", "60x600", "--scale", "10", "--tilt", "0", "--height", "5"},
        {"--size", "300x513", "--band", "433", "--tilt", "80", "--height", "4"},
        {"--size", "90x257", "--tilt", "-30"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& settingArgs : settings) {
        for (const std::string format : {"png", "ppm"}) {
            for (const std::string threads : {"1", "2"}) {
                const std::string path =
                    dir.filePath(QString::fromStdString("m." + format)).toStdString();
                auto args = settingArgs;
                // The same list later goes to optionsFor, so the tool's file and the reference
                // come from identical settings.
                args.insert(args.end(), {"--threads", threads, "-o", path});
                const ToolRun run = runTool(args);
                ASSERT_EQ(run.status, 0) << run.err;
                const QImage written(QString::fromStdString(path));
                ASSERT_FALSE(written.isNull()) << format;
                // The whole file is read back and compared, so a strip that is missing, doubled or
                // out of order fails here. settingArgs[1] is the size, because each list starts
                // with --size.
                EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
                          windowRender(optionsFor(args)))
                    << settingArgs[1] << " " << format << " " << threads << " threads";
            }
        }
    }
}

TEST(MapTool, WritesPngAndCsvThatAgreeWithTheModel) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string png = dir.filePath("map.png").toStdString();
    const std::string csv = dir.filePath("grid.csv").toStdString();
    const ToolRun run = runTool({"--size", "50x30", "--scale", "10", "-o", png, "--csv", csv});
    ASSERT_EQ(run.status, 0) << run.err;

    QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32),
              windowRender(optionsFor({"--size", "50x30", "--scale", "10", "-o", png})));

    // Every lossless format -o knows holds the same pixels.
    for (const std::string& format : mapImageFormats()) {
        const std::string path =
            dir.filePath(QString::fromStdString("map." + format)).toStdString();
        ASSERT_EQ(runTool({"--size", "50x30", "--scale", "10", "-o", path}).status, 0) << format;
        QImage other(QString::fromStdString(path));
        EXPECT_EQ(other.convertToFormat(QImage::Format_RGB32),
                  written.convertToFormat(QImage::Format_RGB32))
            << format;
        QFile bytes(QString::fromStdString(path));
        ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
        // The format is read back from the file, so a map written in another format than its
        // extension asks for is caught. Qt calls the format "tiff" where the extension is "tif".
        EXPECT_EQ(QImageReader(&bytes).format().toStdString(), format == "tif" ? "tiff" : format);
    }

    QFile file(QString::fromStdString(csv));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The newline after the last row is trimmed first; otherwise split would add an empty 31st
    // row.
    const QList<QByteArray> rows = file.readAll().trimmed().split('\n');
    ASSERT_EQ(rows.size(), 30);
    // Index 1 stands for --scale 10: 50 columns of 200 m make 10 km.
    const std::int32_t metresPerPixel = *metresPerPixelForScale(1, 50); // 200 m per pixel
    // The run above gave no antenna or power options, so the tool's defaults must equal those of a
    // default Scenario.
    const Scenario start;
    // Row 0 is the top of the map. Its height is (30 - 0) * 200 = 6000 m, and row 29 is at 200 m,
    // one pixel above the ground rather than on it. Columns 0 and 49 are 0 m and 9800 m away.
    for (int y : {0, 17, 29}) {
        const QList<QByteArray> cells = rows[y].split(',');
        ASSERT_EQ(cells.size(), 50);
        for (int x : {0, 1, 49}) {
            // The comparison is exact, so the text needs enough digits for each number to read
            // back as the same double.
            EXPECT_EQ(cells[x].toDouble(),
                      pointVoltage(start, x * metresPerPixel, (30 - y) * metresPerPixel))
                << x << "," << y;
        }
    }
}

// Results keep the order of the --at options, and "-100,10" must be taken as a value although it
// starts with a dash. Zero volts has no logarithm, so that point prints words in place of
// decibels.
TEST(MapTool, PointsPrintFourDigitsAndErrorsPerPointOnStandardError) {
    // Straight above the antenna the model's limit; at the antenna itself no signal.
    const ToolRun run =
        runTool({"--at", "100,10", "--at", "-100,10", "--at", "0,5", "--at", "0,1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "R: 100m  h: 10m  U: 463.6 uV  53.32 dBuV  -53.68 dBm\n"
                       "R: -100m  h: 10m  U: 646.9 uV  56.22 dBuV  -50.78 dBm\n"
                       "R: 0m  h: 5m  U: 1.729e+04 uV  84.75 dBuV  -22.25 dBm\n"
                       "R: 0m  h: 1m  U: 0 uV  no signal\n");

    // A failed point says why on standard error, in English; the others are printed, and the
    // run fails.
    const ToolRun failed =
        runTool({"--power", "1e308", "--gain", "1e308", "--at", "100,10", "--at", "0,1"});
    // The product of power and gain would be 1e616, far above the largest double of about 1.8e308.
    // One failed point is enough for status 1, even though the other was printed.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "R: 0m  h: 1m  U: 0 uV  no signal\n");
    EXPECT_EQ(failed.err, "tamvela-map: at 100 m, 10 m: floating-point overflow (the power and "
                          "gain give a voltage beyond any number)\n");

    // Where the window lets a negative power through, the cause is named.
    Scenario negative;
    // The scenario is filled in directly, without the command line, to reach the report with a
    // negative value. The first field goes back to 1 before the next one is made negative, so that
    // each message has a single cause.
    negative.P = -1;
    EXPECT_EQ(pointReport(negative, 100, 10, 10).failure,
              "at 100 m, 10 m: invalid floating-point operation (the power is negative)");
    negative.P = 1;
    negative.Gt = -1;
    EXPECT_EQ(pointReport(negative, 100, 10, 10).failure,
              "at 100 m, 10 m: invalid floating-point operation (the gain is negative)");
}

TEST(MapTool, PointsInDbuvAndDbm) {
    // By hand: 463.6228 uV is 20 log10(463.6228) = 53.3233 dBuV, and 53.3233 - 107 dBm.
    struct Case {
        std::vector<std::string> args;
        double microvolts;
        double dbuv;
    };
    const std::vector<Case> cases{
        {{"--at", "100,10"}, 463.6228, 53.3233},
        {{"--band", "2400", "--at", "100,10"}, 23.2302, 27.3211},
        // The direct ray alone: sqrt(0.1 * 0.3 * 377 / (4 pi 100^2)) * 8.57 / (2 pi) / 10 V.
        {{"--no-ground", "--isotropic", "--at", "100,1"}, 1293.9793, 62.2385},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Reading starts just after "U: ", which leaves number and unit in turn, such as 463.6 uV
        // 53.32 dBuV -53.68 dBm.
        std::istringstream line(run.out.substr(run.out.find("U: ") + 3));
        double u = 0, dbuv = 0, dbm = 0;
        std::string uv, dbuvUnit, dbmUnit;
        line >> u >> uv >> dbuv >> dbuvUnit >> dbm >> dbmUnit;
        // Four significant digits.
        EXPECT_NEAR(u, c.microvolts, c.microvolts * 5e-4) << run.out;
        // Two decimals may be off by half of the last one, 0.005: 53.32 is 0.0033 from 53.3233.
        // The voltage above has a relative tolerance instead, because four significant digits are
        // off by at most 5 in 10000.
        EXPECT_NEAR(dbuv, c.dbuv, 5e-3) << run.out;
        EXPECT_NEAR(dbm, c.dbuv - 107, 5e-2) << run.out;
        EXPECT_EQ(uv + dbuvUnit + dbmUnit, "uVdBuVdBm") << run.out;
    }
}

TEST(MapTool, FailedMapLeavesNoFileAndKeepsAnOldOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fresh = dir.filePath("fresh.png");
    // This power still gives a finite voltage, but one beyond the colour scale, so the failure
    // comes from drawing the map. The grid below uses larger values that overflow in the
    // computation itself.
    const ToolRun failed = runTool({"--power", "1e30", "-o", fresh.toStdString()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err, "tamvela-map: the map cannot be computed: invalid floating-point "
                          "operation (a voltage too high for the map's colours)\n");
    EXPECT_FALSE(QFile::exists(fresh));

    const QString old = dir.filePath("old.csv");
    {
        // The inner block closes the file, so its text is on disk before the tool runs.
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    EXPECT_EQ(runTool({"--power", "1e308", "--gain", "1e308", "--csv", old.toStdString()}).status,
              1);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kept\n"));
    // The one entry is old.csv, since fresh.png was never made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

TEST(MapTool, ReportsBadCommandLinesAndUnwritablePaths) {
    // A rejected command line gives 2, a path that cannot be written gives 1. Scripts can tell the
    // two apart, so the numbers should stay as they are.
    const ToolRun bad = runTool({"--band", "36", "-o", "x.png"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--band"), std::string::npos);

    const ToolRun unwritable = runTool({"-o", "/nonexistent-folder/map.png"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write /nonexistent-folder/map.png"), std::string::npos)
        << unwritable.err;

    const ToolRun unknown = runTool({"--frequenz", "35", "--at", "1,1"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown option '--frequenz'"), std::string::npos) << unknown.err;

    const ToolRun version = runTool({"--version"});
    EXPECT_EQ(version.status, 0);
    // The text is compared whole, so this line has to change together with the tool's version.
    EXPECT_EQ(version.out, "tamvela-map 1.7.0\n");

    const ToolRun help = runTool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: tamvela-map"), std::string::npos);
}

TEST(MapTool, AntennaFarAboveTheMapDrawsNoLineInsteadOfFailing) {
    // The highest antenna the tool takes puts the line's start far below the picture's top.
    for (const char* height : {"10000", "3000"}) {
        const MapOptions o = optionsFor({"--height", height, "-o", "x.png"});
        QImage expected(o.settings.width, o.settings.height, QImage::Format_RGB32);
        // The reference is rendered here without windowRender, which would also call
        // drawAntennaLine; not one pixel of a line may appear. The 2 is metres per pixel at the
        // default scale and width, so 10000 m lies 5000 rows above the bottom. In
        // renderCoverageMap the 2 is the number of threads.
        renderMap(expected, 2, [&](std::int32_t a, std::int32_t b) {
            return pointVoltage(o.settings.scenario, a, b);
        });
        const QImage image = renderCoverageMap(o, 2);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected) << height;

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string png = dir.filePath("high.png").toStdString();
        const ToolRun run = runTool({"--height", height, "-o", png});
        EXPECT_EQ(run.status, 0) << height << ": " << run.err;
    }
    // 1000 m is 500 rows above the bottom: the line, tilted straight down, still reaches the
    // upper 100 rows and must be there.
    const MapOptions reaching = optionsFor({"--height", "1000", "--tilt", "180", "-o", "x.png"});
    const QImage withLine = renderCoverageMap(reaching, 2);
    EXPECT_EQ(withLine.convertToFormat(QImage::Format_RGB32), windowRender(reaching));
    // Comparing with the reference would also pass if both had lost the line, so one of its blue
    // pixels is checked by itself. A line straight down stays in column 0.
    EXPECT_EQ(withLine.pixel(0, 99), qRgb(0, 0, 255));
}

TEST(MapTool, CsvWrittenInSlicesIsTheWholeGridForEveryThreadCount) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 300 rows take several slices of rows; every cell is checked.
    const std::vector<std::string> settings{"--size", "7x300", "--scale", "10", "--tilt", "-40"};
    // The lambda runs at once, only to append an output option to a copy; the shared settings stay
    // free of one because each run below adds its own path.
    const MapOptions o = optionsFor([&] {
        auto args = settings;
        args.insert(args.end(), {"--csv", "x.csv"});
        return args;
    }());
    const std::int32_t metresPerPixel = *metresPerPixelForScale(1, 7);
    QByteArray first;
    for (const char* threads : {"1", "2", "5"}) {
        const std::string csv =
            dir.filePath(QStringLiteral("grid%1.csv").arg(threads)).toStdString();
        auto args = settings;
        args.insert(args.end(), {"--threads", threads, "--csv", csv});
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        QFile file(QString::fromStdString(csv));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The text from the first thread count becomes the standard, and the others must equal it
        // byte for byte, so slices have to be written in row order whichever thread finishes
        // first.
        if (first.isEmpty()) {
            first = text;
        }
        EXPECT_EQ(text, first) << threads << " threads";
        const QList<QByteArray> rows = text.trimmed().split('\n');
        ASSERT_EQ(rows.size(), 300);
        for (int y = 0; y < 300; ++y) {
            const QList<QByteArray> cells = rows[y].split(',');
            ASSERT_EQ(cells.size(), 7) << y;
            for (int x = 0; x < 7; ++x) {
                // Row 0 is 300 pixels above the ground and row 299 is one pixel above it.
                EXPECT_EQ(cells[x].toDouble(), pointVoltage(o.settings.scenario, x * metresPerPixel,
                                                            (300 - y) * metresPerPixel))
                    << x << "," << y;
            }
        }
    }
}

// GoogleTest runs suites whose names end in DeathTest before the others. Keep the ending: forking
// a child is unreliable once other tests have started threads in this process.
TEST(MapToolDeathTest, ShortOfMemoryTheToolReportsInsteadOfCrashing) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "allocation failures end the process under AddressSanitizer";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 20000 x 20000 picture needs 1.6 GB, which a PDF figure must hold.
    const std::string pdf = dir.filePath("huge.pdf").toStdString();
    // At 4 bytes a pixel the picture takes 1600000000 bytes, while 256 << 20 allows about 268
    // million. The message must name the size, and status 1 shows an orderly end instead of a
    // signal.
    EXPECT_EXIT(runToolShortOfMemory(256 << 20,
                                     {"--scale", "25", "--size", "20000x20000", "--figure", pdf}),
                testing::ExitedWithCode(1), "not enough memory for a 20000x20000 map");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));

    // A grid's text is never held whole, so a grid of 40 MB of text fits in far less.
    const std::string csv = dir.filePath("grid.csv").toStdString();
    // One thread is asked for so that stacks of further threads do not use up the 24 MiB. The
    // empty pattern accepts any text on stderr.
    EXPECT_EXIT(runToolShortOfMemory(24 << 20, {"--scale", "10", "--size", "2000x1000", "--threads",
                                                "1", "--csv", csv}),
                testing::ExitedWithCode(0), "");
    QFile file(QString::fromStdString(csv));
    // 24 << 20 is 25165824 bytes, so a file above 30000000 bytes is larger than all the memory the
    // child could add. A smaller grid would no longer prove that the text is written in parts.
    EXPECT_GT(file.size(), 30'000'000);
}

TEST(MapToolDeathTest, ThreadsTheSystemRefusesLeaveTheSamePicture) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "allocation failures end the process under AddressSanitizer";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> settings{"--size", "60x40", "--scale", "10", "--threads", "4"};
    const std::string png = dir.filePath("map.png").toStdString();
    auto args = settings;
    args.insert(args.end(), {"-o", png});
    // Too little room for another thread's stack of several megabytes.
    EXPECT_EXIT(runToolShortOfMemory(2 << 20, args), testing::ExitedWithCode(0), "");
    QImage written(QString::fromStdString(png));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), windowRender(optionsFor(args)));
}

TEST(MapTool, WritesIntoAPipeInsteadOfReplacingIt) {
    // Renaming a finished temporary file over a FIFO or a device (-o /dev/stdout, /dev/null)
    // would replace the node itself; such a target is written directly.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> settings{"--size", "40x20", "--scale", "10"};
    struct Case {
        std::string option;
        bool png;
    };
    for (const Case& c : {Case{"-o", true}, Case{"--csv", false}}) {
        const std::string fifo =
            dir.filePath(QString::fromStdString("pipe" + c.option)).toStdString();
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // A reader that does not wait, so that neither side blocks; the output fits the pipe.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        auto args = settings;
        args.insert(args.end(), {c.option, fifo});
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << c.option << ": " << run.err;

        struct stat info {};
        ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << c.option << ": the pipe was replaced";
        QByteArray received;
        char buffer[4096];
        // With the writer gone, read returns 0 once the pipe is empty, which ends the loop.
        for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;) {
            received.append(buffer, static_cast<qsizetype>(n));
        }
        ::close(reader);
        if (c.png) {
            EXPECT_EQ(QImage::fromData(received, "PNG").convertToFormat(QImage::Format_RGB32),
                      windowRender(optionsFor(args)));
        } else {
            // One newline per row, the last included, makes 20 for 20 rows.
            EXPECT_EQ(received.count('\n'), 20) << received.left(200).toStdString();
        }
    }
}

TEST(MapTool, WritesThroughItsOwnDescriptorWhenNamedSo) {
    // "tamvela-map --csv /dev/stdout >> log" must append to log, not replace it: a name of an
    // open descriptor is written through that descriptor, whichever way it is spelt.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string log = dir.filePath("log").toStdString();
    const std::string earlier = "what was in the file before\n";
    { std::ofstream(log) << earlier; }
    // With O_APPEND each write lands at the end of the file, so the earlier text survives only if
    // the tool uses this descriptor or also appends. O_CLOEXEC keeps it out of started programs,
    // so the number means this file only within this process.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(::fstat(fd, &before), 0);
    const std::string number = std::to_string(fd);
    const std::string link = dir.filePath("out").toStdString();
    // The link hides the descriptor behind an ordinary path, so the tool has to follow it to see
    // what it names.
    ASSERT_EQ(::symlink(("/dev/fd/" + number).c_str(), link.c_str()), 0);

    const std::string plain = dir.filePath("plain.csv").toStdString();
    // An ordinary file gives the text each run through the descriptor should add.
    ASSERT_EQ(runTool({"--size", "3x2", "--csv", plain}).status, 0);
    std::ifstream plainIn(plain);
    const std::string csv((std::istreambuf_iterator<char>(plainIn)), {});
    ASSERT_FALSE(csv.empty());

    std::string expected = earlier;
    // The descriptor stays open across these runs and the map after them, so a run that closed it
    // would make the next one fail. Afterwards the log should hold the earlier text, three copies
    // of the grid and then the picture.
    for (const std::string& name : {"/dev/fd/" + number, "/proc/self/fd/" + number, link}) {
        const ToolRun run = runTool({"--size", "3x2", "--csv", name});
        EXPECT_EQ(run.status, 0) << name << ": " << run.err;
        expected += csv;
    }
    const ToolRun map = runTool({"--size", "3x2", "-o", "/proc/self/fd/" + number});
    EXPECT_EQ(map.status, 0) << map.err;
    ::close(fd);

    struct stat after {};
    ASSERT_EQ(::stat(log.c_str(), &after), 0);
    // A file renamed over the log would have another inode number, even with the same content.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    std::ifstream in(log, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), {});
    // There must be something after the expected text; the last check starts at that position, and
    // compare throws if it lies beyond the end.
    ASSERT_GT(content.size(), expected.size());
    EXPECT_EQ(content.compare(0, expected.size(), expected), 0) << content.substr(0, 200);
    // The name has no extension, and PNG is expected for it; these four bytes open every PNG file.
    EXPECT_EQ(content.compare(expected.size(), 4, "\x89PNG"), 0);
}

TEST(MapTool, OutputThatCannotBeWrittenIsAFailure) {
    // A stream without a buffer fails every write, as stdout on a full disk does.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--at", "100,10"}, std::vector<std::string>{"--help"}}) {
        // A null buffer sets badbit from the start, so the stream is already failed and the tool
        // can notice only by checking its state after writing. Point values and the help text are
        // both tried, as each must turn that into status 1.
        std::ostream out(nullptr);
        std::ostringstream err;
        EXPECT_EQ(runMapTool(args, out, err), 1) << args.front();
        EXPECT_NE(err.str().find("cannot write the output"), std::string::npos) << err.str();
    }
}
