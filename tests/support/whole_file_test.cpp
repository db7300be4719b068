// Reading a file whole, once and bounded, as the settings files and the flight logs are read.
#include "support/whole_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace tamvela;

namespace {

using Problem = WholeFile::Problem;

TEST(WholeFile, readsWhatFitsAndSaysWhyOtherwise) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString();
    std::ofstream(dir + "/ten", std::ios::binary) << "0123456789";
    std::ofstream(dir + "/empty", std::ios::binary);
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        WholeFileRules rules;
        Problem problem;
        int error;
        std::string bytes;
    };
    const Case cases[] = {
        {dir + "/ten", {.maxBytes = 10}, Problem::none, 0, "0123456789"},
        {dir + "/ten", {.maxBytes = 9}, Problem::tooLarge, 0, ""},
        {dir + "/empty", {.maxBytes = 9}, Problem::none, 0, ""},
        {dir + "/missing", {.maxBytes = 9}, Problem::unreadable, ENOENT, ""},
        {dir, {.maxBytes = 9}, Problem::unreadable, EISDIR, ""},
        // An endless device is read only one byte past the limit.
        {"/dev/zero", {.maxBytes = 1000}, Problem::tooLarge, 0, ""},
        {"/dev/zero", {.maxBytes = 1000, .regularOnly = true}, Problem::notRegularFile, 0, ""},
        // A pipe without a writer is refused at once, not waited for.
        {fifo, {.maxBytes = 9, .regularOnly = true}, Problem::notRegularFile, 0, ""},
        // "-" is a file's name unless standard input is asked for.
        {"-", {.maxBytes = 9}, Problem::unreadable, ENOENT, ""},
    };
    for (const Case& c : cases) {
        const WholeFile file = readWholeFile(c.path, c.rules);
        EXPECT_EQ(file.problem, c.problem) << c.path << " max " << c.rules.maxBytes;
        EXPECT_EQ(file.error, c.error) << c.path;
        EXPECT_EQ(file.bytes, c.bytes) << c.path;
    }
}

} // namespace
