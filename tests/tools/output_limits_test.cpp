// The real program's outputs within their bounds: little memory, or none left, ends in a clear
// failure that keeps the old file; hostile titles and wide pages give files readers accept.
// Runs tamvela-map itself, since memory limits belong to a process of its own.

#include "output_folder.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

ProgramSetting withAddressSpace(long bytes) {
    ProgramSetting setting;
    setting.addressSpaceBytes = bytes;
    return setting;
}

} // namespace

TEST(OutputFiles, LowMemoryIsReportedAndTheOldFileKept) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // Sizes and limits at which a figure's pictures used to be drawn on without being there (a
    // colour bar, a contoured map, the map of --versus), a PDF painter was ended in its
    // destructor and Qt's PDF compression ran out of memory, each far enough from the limit it
    // needs to have one right outcome. A map alone is written in strips in little memory.
    struct Case {
        std::vector<std::string> settings;
        long limitMegabytes;
        std::string output;
        std::string name;
        bool written;
    };
    const std::vector<Case> cases{
        {{"--scale", "25", "--size", "5000x3000", "--threads", "2"},
         150,
         "--figure",
         "f.png",
         false},
        {{"--scale", "25", "--size", "5000x3000", "--threads", "2"},
         130,
         "--figure",
         "f.svg",
         false},
        {{"--scale", "25", "--size", "5000x3000", "--threads", "2"},
         130,
         "--figure",
         "f.pdf",
         false},
        {{"--scale", "25", "--size", "5000x3000", "--threshold", "-95dBm"},
         150,
         "--figure",
         "f.svg",
         false},
        {{"--scale", "25", "--size", "5000x3000", "--versus", "--tilt=0"},
         150,
         "--figure",
         "f.png",
         false},
        {{}, 100, "--figure", "f.pdf", false},
        {{}, 200, "--figure", "f.pdf", true},
        {{"--scale", "25", "--size", "5000x3000"}, 100, "-o", "m.png", true},
        {{"--scale", "25", "--size", "5000x3000"}, 100, "-o", "m.bmp", true},
        // The threshold's contour drawn in strips; the whole map and its mask alone take 125 MB.
        {{"--scale", "25", "--size", "5000x5000", "--threshold", "-95dBm"},
         130,
         "-o",
         "m.png",
         true},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string target = folder.file(c.name);
        writeText(target, kOldContent);
        std::vector<std::string> args = c.settings;
        args.insert(args.end(), {"--quiet", c.output, target});
        const ProgramRun run = runProgram(args, withAddressSpace(c.limitMegabytes * 1024 * 1024));
        std::string name = c.name + " in " + std::to_string(c.limitMegabytes) + " MB";
        for (const std::string& word : c.settings) {
            name += " " + word;
        }
        ASSERT_TRUE(run.exited) << name << ": ended by signal " << run.signal;
        if (c.written) {
            EXPECT_EQ(run.status, 0) << name << ": " << run.err;
            EXPECT_NE(fileText(target), kOldContent) << name;
            EXPECT_TRUE(run.err.empty()) << name << ": " << run.err;
        } else {
            EXPECT_EQ(run.status, 1) << name << ": " << run.err;
            EXPECT_EQ(run.err.rfind("tamvela-map: not enough memory", 0), 0u) << name << run.err;
            EXPECT_NE(run.err.find("try a smaller --size\n"), std::string::npos) << name << run.err;
            EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << name << run.err;
            EXPECT_EQ(fileText(target), kOldContent) << name;
        }
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{c.name}) << name;
    }
}

TEST(OutputFiles, EveryRunUnderAMemoryLimitEndsWithStatusZeroOrOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // Limits from where the program hardly starts to where most outputs fit, over figures and
    // maps in every format: none may crash, each says what it lacked, and the old file stays.
    const std::vector<std::pair<std::string, std::string>> outputs{
        {"--figure", "f.png"}, {"--figure", "f.svg"}, {"--figure", "f.pdf"},
        {"-o", "m.png"},       {"-o", "m.bmp"},
    };
    const std::vector<std::string> sizes{"500x300", "3000x2000"};
    const std::vector<long> limitsMegabytes{95, 125, 160, 240};
    int written = 0;
    int refused = 0;
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const auto& [option, fileName] : outputs) {
        for (const std::string& size : sizes) {
            for (const long limit : limitsMegabytes) {
                const std::string target = folder.file(fileName);
                writeText(target, kOldContent);
                const std::string name =
                    fileName + " " + size + " in " + std::to_string(limit) + " MB";
                std::vector<std::string> args{"--scale",   "25", "--size", size,
                                              "--threads", "2",  "--quiet"};
                if (option == "--figure") {
                    args.insert(args.end(), {"--profile", "10"});
                }
                args.insert(args.end(), {option, target});
                const ProgramRun run = runProgram(args, withAddressSpace(limit * 1024 * 1024));
                ASSERT_TRUE(run.exited) << name << ": ended by signal " << run.signal;
                ASSERT_TRUE(run.status == 0 || run.status == 1) << name << ": " << run.status;
                if (run.status == 0) {
                    ++written;
                    EXPECT_NE(fileText(target), kOldContent) << name;
                } else {
                    ++refused;
                    EXPECT_NE(run.err.find("not enough memory"), std::string::npos)
                        << name << ": " << run.err;
                    EXPECT_EQ(fileText(target), kOldContent) << name;
                }
                EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{fileName}) << name;
                fs::remove(target);
            }
        }
    }
    std::cout << "[ info     ] " << written + refused << " runs: " << written << " written, "
              << refused << " refused for want of memory" << std::endl;
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
}

TEST(OutputFiles, HostileSvgTitlesGiveValidInertFiles) {
    const std::vector<std::string> titles{
        "</title><script>alert(document.domain)</script><title>",
        "a & b",
        "]]>",
        "<![CDATA[x]]>",
        "\"quoted\" 'single'",
        "bell\x07 escape\x1B[31m tab\t line\nbreak",
        std::string("nul\0byte", 8),
        "\xEF\xBF\xBE non-character and \xED\xA0\x80 surrogate bytes",
        "caf\xE9 not UTF-8",
        "<svg onload=alert(1)>",
        "&lt;entity&gt; &#0; &#x1;",
    };
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string svg = folder.file("f.svg");
    for (const std::string& title : titles) {
        const ProgramRun run =
            runProgram({"--size", "100x60", "--figure", svg, "--title", title, "--profile", "10"});
        ASSERT_EQ(run.status, 0) << title << ": " << run.err;
        EXPECT_EQ(std::system(("xmllint --noout '" + svg + "' 2>/dev/null").c_str()), 0)
            << title << ": xmllint refuses the file";
        const std::string scripts = folder.file("scripts");
        std::system(("xmllint --xpath 'count(//*[local-name()=\"script\"]) + "
                     "count(//@*[starts-with(local-name(), \"on\")])' '" +
                     svg + "' > '" + scripts + "' 2>/dev/null")
                        .c_str());
        EXPECT_EQ(fileText(scripts).substr(0, 2), "0\n") << title;
        EXPECT_EQ(
            std::system(("rsvg-convert -o '" + folder.file("f.png") + "' '" + svg + "' 2>/dev/null")
                            .c_str()),
            0)
            << title << ": rsvg-convert cannot draw the file";
    }
}

TEST(OutputFiles, AWidePdfPageStaysWithinWhatReadersAccept) {
    // 14,400 pt is the largest page common PDF readers open; the page is scaled, the map in it
    // keeps every pixel.
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    const std::string pdf = folder.file("wide.pdf");
    const ProgramRun run = runProgram({"--scale", "25", "--size", "20000x60", "--figure", pdf});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string info = folder.file("info");
    ASSERT_EQ(std::system(("pdfinfo '" + pdf + "' > '" + info + "'").c_str()), 0);
    const std::string text = fileText(info);
    const auto at = text.find("Page size:");
    ASSERT_NE(at, std::string::npos) << text;
    double width = 0;
    double height = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "Page size: %lf x %lf", &width, &height), 2) << text;
    EXPECT_LE(width, 14400.0);
    EXPECT_LE(height, 14400.0);
    EXPECT_GT(width, 14000.0) << "the page is scaled no more than it must be";
    const std::string images = folder.file("images");
    ASSERT_EQ(std::system(("pdfimages -list '" + pdf + "' > '" + images + "'").c_str()), 0);
    std::istringstream list(fileText(images));
    bool wholeMap = false;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string page, number, type, imageWidth, imageHeight;
        words >> page >> number >> type >> imageWidth >> imageHeight;
        wholeMap = wholeMap || (imageWidth == "20000" && imageHeight == "60");
    }
    EXPECT_TRUE(wholeMap) << fileText(images);
}

TEST(OutputFiles, AMapAloneIsNeverHeldWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // The whole 7000 x 6000 picture alone needs 168 MB, more than the limit; strips of it fit.
    // A PDF figure, which holds the map, shows that the limit bites.
    struct Case {
        std::string output;
        std::string name;
        int status;
    };
    const std::vector<Case> cases{
        {"-o", "m.png", 0}, {"-o", "m.ppm", 0}, {"-o", "m.bmp", 0}, {"--figure", "f.pdf", 1}};
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const Case& c : cases) {
        const ProgramRun run =
            runProgram({"--scale", "25", "--size", "7000x6000", c.output, folder.file(c.name)},
                       withAddressSpace(160L * 1024 * 1024));
        ASSERT_TRUE(run.exited) << c.name << ": ended by signal " << run.signal;
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        EXPECT_EQ(fs::exists(folder.file(c.name)), c.status == 0) << c.name;
    }
    const std::string header = fileText(folder.file("m.ppm")).substr(0, 15);
    EXPECT_EQ(header, "P6\n7000 6000\n25");
}
