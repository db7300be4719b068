// The real program, asked to write files: only the file named is touched, only as the user may,
// and never half-written. Runs tamvela-map itself, since standard output, memory limits and
// other users belong to a process of its own.

#include "program_run.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace tamvela;
namespace fs = std::filesystem;

namespace {

constexpr const char* kOldContent = "the old file, which must survive\n";

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().native());
    }
    return names;
}

// A folder every user may write and replace files in (not sticky as /tmp), so that nobody
// can use it too.
class SharedFolder {
public:
    SharedFolder() {
        path_ = dir_.path().toStdString();
        ::chmod(path_.c_str(), 0777);
    }
    bool valid() const { return dir_.isValid(); }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    QTemporaryDir dir_;
    std::string path_;
};

ProgramSetting nobodyIf(bool asNobody) {
    ProgramSetting setting;
    setting.asNobody = asNobody;
    return setting;
}

ProgramSetting inFolder(const std::string& directory) {
    ProgramSetting setting;
    setting.directory = directory;
    return setting;
}

ProgramSetting withAddressSpace(long bytes) {
    ProgramSetting setting;
    setting.addressSpaceBytes = bytes;
    return setting;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(OutputPaths, AFileNameIsUsedByteForByte) {
    // "caf\xE9" is not UTF-8; a text conversion would make it "caf\uFFFD", a different file.
    struct Case {
        std::vector<std::string> option;
        std::string extension;
    };
    const std::vector<Case> cases{
        {{"-o"}, ".png"},
        {{"--csv"}, ".csv"},
        {{"--figure"}, ".svg"},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string named = folder.file("caf\xE9" + c.extension);
        const std::string lookalike = folder.file("caf\xEF\xBF\xBD" + c.extension);
        writeText(lookalike, kOldContent);
        auto args = c.option;
        args.insert(args.begin(), {"--size", "100x60"});
        args.push_back(named);
        const ProgramRun run = runProgram(args);
        EXPECT_EQ(run.status, 0) << c.extension << ": " << run.err;
        EXPECT_TRUE(fs::exists(named)) << c.extension;
        EXPECT_EQ(fileText(lookalike), kOldContent) << c.extension;
    }
}

TEST(OutputPaths, AMessageShowsANameThatIsNotUtf8Escaped) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"/nonexistent-caf\xE9/m.png", "/nonexistent-caf\\xE9/m.png: No such file or directory"},
        {"/nonexistent-\x1B[2J/m.png", "/nonexistent-\\x1B[2J/m.png: No such file or directory"},
        {"/nonexistent-caf\xC3\xA9/m.png", "/nonexistent-caf\xC3\xA9/m.png: No such file"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runProgram({"--size", "100x60", "-o", c.name});
        EXPECT_EQ(run.status, 1) << c.shown;
        EXPECT_NE(run.err.find("cannot write " + c.shown), std::string::npos) << run.err;
    }
}

TEST(OutputPermissions, AProtectedFileIsReplacedOnlyWhereTheShellWouldWriteIt) {
    // As with the shell's ">": root may write a read-only file, another user may not. A
    // replaced file keeps its permission bits but loses setuid and setgid.
    struct Case {
        const char* name;
        bool asNobody;
        mode_t mode;
        int status;
        mode_t modeAfter; // when replaced
    };
    const std::vector<Case> cases{
        {"read-only, as root", false, 0444, 0, 0444},
        {"setuid and setgid, as root", false, 06755, 0, 0755},
        {"ordinary, as root", false, 0640, 0, 0640},
        {"read-only, as nobody", true, 0444, 1, 0},
        {"writable by all, as nobody", true, 0666, 0, 0666},
        {"setuid, writable by all, as nobody", true, 04777, 0, 0777},
    };
    for (const Case& c : cases) {
        if (c.asNobody ? !canRunAsNobody() : ::geteuid() != 0) {
            std::cout << "[ skipped  ] " << c.name << ": needs root and runuser" << std::endl;
            continue;
        }
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string target = folder.file("map.png");
        writeText(target, kOldContent);
        ::chmod(target.c_str(), c.mode);
        const ProgramRun run = runProgram({"--size", "100x60", "-o", target}, nobodyIf(c.asNobody));
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
        if (c.status == 0) {
            EXPECT_NE(fileText(target), kOldContent) << c.name;
            EXPECT_EQ(modeOf(target), c.modeAfter) << c.name;
        } else {
            EXPECT_NE(run.err.find("cannot write " + target + ": Permission denied"),
                      std::string::npos)
                << c.name << ": " << run.err;
            EXPECT_EQ(fileText(target), kOldContent) << c.name;
            EXPECT_EQ(modeOf(target), c.mode) << c.name;
        }
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"map.png"}) << c.name;
    }
}

TEST(OutputPermissions, AFolderTheUserCannotWriteFailsBeforeAnyWork) {
    if (!canRunAsNobody()) {
        GTEST_SKIP() << "needs root and runuser";
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    ::chmod(folder.c_str(), 0755);
    const ProgramRun run =
        runProgram({"--size", "100x60", "--csv", folder + "/grid.csv"}, nobodyIf(true));
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("Permission denied"), std::string::npos) << run.err;
    EXPECT_TRUE(namesIn(folder).empty());
}

TEST(OutputFiles, TwoOutputsNamingOneFileAreRefusedBeforeAnyWork) {
    struct Case {
        const char* name;
        std::vector<std::string> outputs; // relative to the folder; "LINK" and "HARD" made below
    };
    const std::vector<Case> cases{
        {"one name for the map and the grid", {"-o", "x.png", "--csv", "x.png"}},
        {"the map and the figure", {"-o", "x.png", "--figure", "x.png"}},
        {"another spelling of the name", {"-o", "x.png", "--csv", "./sub/../x.png"}},
        {"a symbolic link", {"-o", "x.png", "--figure", "link.png"}},
        {"a hard link", {"--csv", "hard.csv", "-o", "x.png"}},
        {"standard output twice", {"-o", "-", "--csv", "-"}},
        {"standard output by two names", {"-o", "-", "--csv", "/dev/stdout"}},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        fs::create_directory(folder.file("sub"));
        writeText(folder.file("x.png"), kOldContent);
        fs::create_symlink("x.png", folder.file("link.png"));
        fs::create_hard_link(folder.file("x.png"), folder.file("hard.csv"));
        const auto before = namesIn(folder.path());
        auto args = c.outputs;
        args.insert(args.begin(), {"--size", "100x60"});
        const ProgramRun run = runProgram(args, inFolder(folder.path()));
        EXPECT_EQ(run.status, 2) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("name the same file"), std::string::npos) << c.name << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
        EXPECT_EQ(fileText(folder.file("x.png")), kOldContent) << c.name;
        EXPECT_EQ(namesIn(folder.path()), before) << c.name;
    }
}

TEST(OutputFiles, EveryTargetIsCheckedBeforeTheMapIsComputed) {
    // A large map would take seconds; each bad target fails at once, and the good output
    // beside it is not written either. A name of 255 bytes is the longest a folder takes, with
    // no room needed for a temporary name.
    struct Case {
        const char* name;
        std::string target;
        const char* reason; // empty: written
    };
    const std::string longest(251, 'n');
    const std::vector<Case> cases{
        {"no such folder", "/nonexistent/m.png", "No such file or directory"},
        {"a folder that is a file", "FILE/m.png", "Not a directory"},
        {"a name too long", longest + "nn.png", "File name too long"},
        {"a folder as the target", "sub", "Is a directory"},
        {"the longest name", longest + ".png", ""},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        writeText(folder.file("FILE"), kOldContent);
        fs::create_directory(folder.file("sub"));
        const bool large = *c.reason != '\0';
        const ProgramRun run =
            runProgram({"--scale", "25", "--size", large ? "20000x20000" : "100x60", "--csv",
                        "grid.csv", "-o", c.target},
                       inFolder(folder.path()));
        if (large) {
            EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
            EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
            EXPECT_FALSE(fs::exists(folder.file("grid.csv"))) << c.name;
        } else {
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            EXPECT_TRUE(fs::exists(folder.file(c.target))) << c.name;
        }
    }
}

TEST(OutputFiles, LowMemoryIsReportedAndTheOldFileKept) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // Sizes and limits at which the figure's map-sized pictures used to be drawn on without
    // being there. Every run either finishes or says there is not enough memory; none crashes.
    struct Case {
        std::string size;
        long limitMegabytes;
        std::string output;
        std::string name;
    };
    const std::vector<Case> cases{
        {"7000x7000", 330, "--figure", "f.png"},
        {"7000x7000", 400, "--figure", "f.svg"},
        {"7000x7000", 500, "--figure", "f.pdf"},
        {"14000x14000", 330, "-o", "m.png"},
    };
    for (const Case& c : cases) {
        SharedFolder folder;
        ASSERT_TRUE(folder.valid());
        const std::string target = folder.file(c.name);
        writeText(target, kOldContent);
        const ProgramRun run = runProgram({"--scale", "25", "--size", c.size, c.output, target},
                                          withAddressSpace(c.limitMegabytes * 1024 * 1024));
        const std::string name =
            c.size + " " + c.name + " in " + std::to_string(c.limitMegabytes) + " MB";
        ASSERT_TRUE(run.exited) << name << ": ended by signal " << run.signal;
        if (run.status == 0) {
            EXPECT_NE(fileText(target), kOldContent) << name;
        } else {
            EXPECT_EQ(run.status, 1) << name << ": " << run.err;
            EXPECT_NE(run.err.find("not enough memory"), std::string::npos) << name << run.err;
            EXPECT_NE(run.err.find("try a smaller --size"), std::string::npos) << name << run.err;
            EXPECT_EQ(fileText(target), kOldContent) << name;
        }
        EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{c.name}) << name;
    }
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

TEST(OutputFiles, StandardOutputIsTheFileMinus) {
    struct Case {
        std::vector<std::string> args;
        std::string starts; // the first bytes of the output
    };
    const std::vector<Case> cases{
        {{"-o", "-"}, "\x89PNG"},
        {{"--csv", "-"}, "0,"},
        {{"--figure", "-", "--figure-format", "png"}, "\x89PNG"},
        {{"--figure", "-", "--figure-format", "svg"}, "<?xml"},
        {{"--figure-format", "pdf", "--figure", "-"}, "%PDF"},
    };
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const Case& c : cases) {
        auto args = c.args;
        args.insert(args.begin(), {"--size", "100x60"});
        const ProgramRun run = runProgram(args, inFolder(folder.path()));
        EXPECT_EQ(run.status, 0) << c.starts << ": " << run.err;
        EXPECT_EQ(run.out.substr(0, c.starts.size()), c.starts);
        EXPECT_TRUE(namesIn(folder.path()).empty()) << "a file named - was written";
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
