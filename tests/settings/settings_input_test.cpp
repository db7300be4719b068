// Reading a settings file's bytes: once, bounded, a pipe read by the tool and refused by the
// window without waiting for its writer.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace tamvela;

namespace {

using Kind = SettingsFileProblem::Kind;

// Gives each test a temporary folder of its own and calls readSettingsBytes on what is put there,
// or on a device. The source argument decides what may be opened: anyInput also takes pipes,
// regularFileOnly refuses them by their type. Tests with a pipe that is read need a second thread
// as its writer, because opening either end waits for the other, and they join that thread before
// the folder goes.
class SettingsInput : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp overwrites the six X with the
        // name it chose.
        char name[] = "/tmp/settings_input_XXXXXX";
        // A fatal failure in SetUp keeps the test's body from running, so no test works without
        // its folder.
        ASSERT_NE(::mkdtemp(name), nullptr);
        folder = name;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string fileWith(const std::string& text, const std::string& name) const {
        const std::string path = (folder / name).string();
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(SettingsInput, readsAFileOnceWhole) {
    const std::string text = "[tamvela]\ntilt=0\n";
    for (const SettingsSource source :
         {SettingsSource::anyInput, SettingsSource::regularFileOnly}) {
        SettingsFileProblem problem;
        EXPECT_EQ(readSettingsBytes(fileWith(text, "s.ini"), source, problem), text);
        EXPECT_EQ(problem.kind, Kind::None);
    }
}

TEST_F(SettingsInput, refusesWhatIsNoSettingsFileAndSaysWhy) {
    const std::string folderPath = folder.string();
    // Sets the length without writing 3 GB of data; the reader has to refuse the file by the size
    // it reports.
    std::filesystem::resize_file(fileWith("", "big.ini"), 3'000'000'000);
    // The bytes are only read here, not parsed, so any filling serves. Together with the file one
    // byte longer it pins the bound as inclusive.
    const std::string exactlyAllowed = fileWith(std::string(kMaxSettingsFileBytes, ';'), "max.ini");
    const std::string oneMore = fileWith(std::string(kMaxSettingsFileBytes + 1, ';'), "more.ini");
    struct Case {
        const char* what;
        std::string path;
        Kind kind;
        std::string detail;
    };
    // /dev/zero has no size that would give it away and never ends, so the bound also has to hold
    // while reading. The detail carries the system's own error text where there is one and stays
    // empty for TooLarge.
    const Case cases[] = {
        {"no such file", folderPath + "/missing.ini", Kind::NotReadable,
         "No such file or directory"},
        {"a folder", folderPath, Kind::NotReadable, "Is a directory"},
        {"a 3 GB file, refused by its size", (folder / "big.ini").string(), Kind::TooLarge, ""},
        {"one byte over the bound", oneMore, Kind::TooLarge, ""},
        {"an endless device", "/dev/zero", Kind::TooLarge, ""},
    };
    for (const Case& c : cases) {
        SettingsFileProblem problem;
        EXPECT_FALSE(readSettingsBytes(c.path, SettingsSource::anyInput, problem)) << c.what;
        EXPECT_EQ(problem.kind, c.kind) << c.what;
        EXPECT_EQ(problem.detail, c.detail) << c.what;
    }
    SettingsFileProblem problem;
    EXPECT_EQ(readSettingsBytes(exactlyAllowed, SettingsSource::anyInput, problem)->size(),
              kMaxSettingsFileBytes);
}

// The window takes regular files only, and a pipe without a writer must not hold it: the
// refusal comes at once (this test would hang otherwise).
TEST_F(SettingsInput, theWindowRefusesPipesAndDevicesWithoutWaiting) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/null would end at once and do no harm, yet it is refused too: the type decides, not the
    // content.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SettingsFileProblem problem;
        EXPECT_FALSE(readSettingsBytes(path, SettingsSource::regularFileOnly, problem)) << path;
        EXPECT_EQ(problem.kind, Kind::NotRegularFile) << path;
    }
}

TEST_F(SettingsInput, theToolReadsAPipeToItsEnd) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Over 200,000 bytes, more than a pipe holds by default on Linux, so the text arrives in
    // several pieces and the reader has to go on until the writer closes its end.
    const std::string text = "[tamvela]\n" + std::string(200000, '#') + "\nband=433\n";
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << text; });
    SettingsFileProblem problem;
    const auto bytes = readSettingsBytes(fifo, SettingsSource::anyInput, problem);
    writer.join();
    EXPECT_EQ(bytes, text) << settingsProblemText(problem);
}

TEST_F(SettingsInput, aPipeBeyondTheBoundIsRefusedUnreadPastIt) {
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer's last blocks meet a closed pipe: an error to it, not a signal that ends the
    // test.
    ::signal(SIGPIPE, SIG_IGN);
    std::thread writer([&] {
        std::ofstream out(fifo, std::ios::binary);
        // Stops when the reader has closed its end (the write then fails).
        const std::string block(65536, ';');
        // At most 64 blocks of 65536 bytes, which is 4 MiB; the refusal can only come if the bound
        // lies below that.
        for (int i = 0; i < 64 && out; ++i) {
            // Flushing sends each block to the pipe now, so a closed pipe fails the stream and
            // ends the loop at its next check.
            out << block << std::flush;
        }
    });
    SettingsFileProblem problem;
    // EXPECT and not ASSERT: leaving the function before the join would destroy a running thread
    // object and end the whole program.
    EXPECT_FALSE(readSettingsBytes(fifo, SettingsSource::anyInput, problem));
    EXPECT_EQ(problem.kind, Kind::TooLarge);
    writer.join();
}

} // namespace
