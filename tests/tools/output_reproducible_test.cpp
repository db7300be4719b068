// Files that depend on their inputs alone: two runs give the same bytes, a PDF's date is the one
// SOURCE_DATE_EPOCH names, and a map with a threshold's contour written in strips is the map
// the whole picture gives.

#include "output_folder.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// Sets or, with nullptr, removes an environment variable for the test's lifetime of the object;
// the programs started meanwhile inherit it.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : name_(name) {
        if (const char* const old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvironmentValue() {
        if (hadOld_) {
            ::setenv(name_, old_.c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

} // namespace

TEST(Reproducible, APdfFigureIsTheSameInEveryRun) {
    // Qt seeds its hashes anew in each process unless told otherwise; the program must not
    // need telling.
    const EnvironmentValue noSeed("QT_HASH_SEED", nullptr);
    struct Case {
        const char* name;
        const char* epoch; // SOURCE_DATE_EPOCH; nullptr: unset
        const char* date;  // the date the file names; nullptr: none
    };
    const std::vector<Case> cases{
        {"no moment given", nullptr, nullptr},
        {"the start of 1970", "0", "/CreationDate (D:19700101000000Z)"},
        {"a moment in 2024", "1718000000", "/CreationDate (D:20240610061320Z)"},
        {"not a number", "soon", nullptr},
    };
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const Case& c : cases) {
        const EnvironmentValue epoch("SOURCE_DATE_EPOCH", c.epoch);
        std::vector<std::string> files;
        for (int run = 0; run < 3; ++run) {
            // Two fonts (the bold title), two maps: objects Qt numbers in its hashes' order.
            const std::string path = folder.file(std::string("f") + char('0' + run) + ".pdf");
            const ProgramRun done =
                runProgram({"--quiet", "--figure", path, "--title", "Reichweite", "--versus",
                            "--tilt 0", "--size", "300x180"});
            ASSERT_EQ(done.status, 0) << c.name << ": " << done.err;
            files.push_back(fileText(path));
        }
        EXPECT_EQ(files[0], files[1]) << c.name;
        EXPECT_EQ(files[0], files[2]) << c.name;
        if (c.date != nullptr) {
            EXPECT_NE(files[0].find(c.date), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(files[0].find("/CreationDate"), std::string::npos) << c.name;
        }
    }
}

TEST(Reproducible, AContouredMapInStripsIsTheWholeMapsContouredMap) {
    // The map alone goes out in strips; beside a figure it is rendered whole and contoured as
    // a picture. Maps wide enough for several strips, so that the contour crosses their seams.
    const std::vector<std::vector<std::string>> cases{
        {"--size", "4000x300", "--threshold", "-95dBm", "--scale", "25"},
        {"--size", "4000x301", "--threshold", "100uV", "--tilt", "30", "--scale", "25"},
        {"--size", "3000x200", "--threshold", "10uV", "--isotropic", "--band", "433", "--scale",
         "10"},
        {"--size", "3000x200", "--threshold", "1000uV", "--height", "5", "--echo-only", "--scale",
         "10"},
        // The model reaches the contour's colours here, so the whole map decides in both.
        {"--size", "600x200", "--threshold", "1000uV", "--power", "1000", "--scale", "1"},
    };
    SharedFolder folder;
    ASSERT_TRUE(folder.valid());
    for (const auto& settings : cases) {
        std::string name;
        for (const std::string& word : settings) {
            name += word + " ";
        }
        std::vector<std::string> alone = settings;
        alone.insert(alone.end(), {"--quiet", "--threads", "2", "-o", folder.file("alone.png")});
        std::vector<std::string> whole = settings;
        whole.insert(whole.end(), {"--quiet", "--threads", "2", "-o", folder.file("whole.png"),
                                   "--figure", folder.file("f.svg")});
        const ProgramRun first = runProgram(alone);
        const ProgramRun second = runProgram(whole);
        ASSERT_EQ(first.status, 0) << name << first.err;
        ASSERT_EQ(second.status, 0) << name << second.err;
        const std::string streamed = fileText(folder.file("alone.png"));
        EXPECT_FALSE(streamed.empty()) << name;
        EXPECT_TRUE(streamed == fileText(folder.file("whole.png"))) << name;
    }
}
