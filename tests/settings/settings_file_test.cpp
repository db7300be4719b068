// The settings file's own reader: the documented format and nothing else, each refusal with
// its line; and the writer, whose files the reader takes back unchanged.
#include "settings/setting_keys.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <string>

using namespace tamvela;

namespace {

using Kind = SettingsFileProblem::Kind;

// Feeds whole texts to parseSettingsText and compares the entries it returns, or the problem it
// fills in and the message settingsProblemText makes of that. Accepted and refused texts each have
// a table of cases, and further tests take extreme lengths. The last two tests join the reader to
// settingsFileText: entries are written and read back, and a complete file is read and written
// again. Both directions have to be exact, so a change to quoting or escapes must be made in
// reader and writer together.
TEST(SettingsText, readsTheDocumentedFormat) {
    struct Case {
        const char* what;
        std::string text;
        SettingEntries entries;
    };
    // In the quoted case the file holds five escapes, for backslash, quote, tab, line feed and
    // carriage return, and the quotes keep the blanks at both ends. Without quotes nothing is
    // decoded and outer blanks are cut: "isotropic= False " yields false, and the backslashes in
    // the @Variant value stay as they are.
    const Case cases[] = {
        {"the group alone", "[tamvela]\n", {}},
        {"comments, blanks and blank lines",
         "; saved\n# by hand\n\n  [ tamvela ]  \n\t; indented\n  tilt = 0 \n",
         {{"tilt", "0"}}},
        {"quoted values with every escape the writer writes",
         "[tamvela]\npower=\"100mW\"\ngain=\" a\\\\b\\\"c\\td\\ne\\rf \"\n",
         {{"power", "100mW"}, {"gain", " a\\b\"c\td\ne\rf "}}},
        {"a value with commas and semicolons is one value",
         "[tamvela]\npower=0,5\nthreshold=1;5\n",
         {{"power", "0,5"}, {"threshold", "1;5"}}},
        {"switches in any case, given back in lower case",
         "[tamvela]\nno-ground=TRUE\nisotropic= False \n",
         {{"no-ground", "true"}, {"isotropic", "false"}}},
        {"the table's order whatever the file's",
         "[tamvela]\nscale=10\nband=27\n",
         {{"band", "27"}, {"scale", "10"}}},
        {"a byte-order mark and CRLF line ends",
         "\xEF\xBB\xBF[tamvela]\r\nheight=2\r\n",
         {{"height", "2"}}},
        {"QSettings' encodings are plain text",
         "[tamvela]\npower=@ByteArray(5)\ngain=@Variant(\\0\\0\\0\\x1)\n",
         {{"power", "@ByteArray(5)"}, {"gain", "@Variant(\\0\\0\\0\\x1)"}}},
        {"no line end after the last line", "[tamvela]\ntilt=10", {{"tilt", "10"}}},
    };
    for (const Case& c : cases) {
        SettingsFileProblem problem;
        const auto entries = parseSettingsText(c.text, problem);
        // Ends the test on a refusal, because the next line reads through the result.
        ASSERT_TRUE(entries) << c.what << ": " << settingsProblemText(problem);
        EXPECT_EQ(*entries, c.entries) << c.what;
    }
}

TEST(SettingsText, refusesAnythingElseWithItsLine) {
    struct Case {
        const char* what;
        std::string text;
        Kind kind;
        int line;
        // A piece that must occur somewhere in the message, so the wording around it can change
        // without touching the table.
        std::string said;
    };
    // The NUL case gives its length, 19 bytes: 10 for the group's line, 7 for "power=1", then the
    // NUL and the line end. Built from the bare literal, the string would stop at the NUL and the
    // case would test an ordinary value. The key b%61nd would spell band if percent escapes were
    // decoded, so its refusal shows that they are not.
    const Case cases[] = {
        {"an empty text", "", Kind::NoGroup, 0, "is not a settings file"},
        {"keys without the group", "tilt=0\n", Kind::UnknownKey, 1, "line 1: 'tilt' is no setting"},
        {"a percent escape in a key", "[tamvela]\nb%61nd=868\n", Kind::UnknownKey, 2,
         "line 2: 'tamvela/b%61nd' is no setting; a settings file holds [tamvela] with band, "
         "frequency, power, gain, height, tilt, reflectivity, no-ground, echo-only, isotropic, "
         "ground, permittivity, conductivity, polarisation, roughness, receiver, rx-gain, "
         "losses, scale and threshold"},
        {"a line without \"=\"", "[tamvela]\n\npower\n", Kind::NotALine, 3,
         "line 3: 'power' is neither a comment, a group nor key=value"},
        {"a key given twice", "[tamvela]\ntilt=1\n; again\ntilt=2\n", Kind::KeyTwice, 4,
         "line 4: tilt a second time"},
        {"the group given twice", "[tamvela]\ntilt=1\n[tamvela]\n", Kind::GroupTwice, 3,
         "line 3: [tamvela] a second time"},
        {"another group", "[tamvela]\n[General]\n", Kind::UnknownGroup, 2,
         "line 2: [General] is no group"},
        {"a quote not closed", "[tamvela]\npower=\"100mW\n", Kind::BadQuotes, 2, "line 2: power"},
        {"text after the closing quote", "[tamvela]\npower=\"1\" ; W\n", Kind::BadQuotes, 2,
         "a quoted value ends at its line's end"},
        {"an escape the writer never writes", "[tamvela]\npower=\"\\x41\"\n", Kind::BadQuotes, 2,
         "line 2: power '\"\\x41\"'"},
        {"a switch neither true nor false", "[tamvela]\necho-only=1\n", Kind::BadSwitch, 2,
         "line 2: echo-only must be true or false, not '1'"},
        {"a switch with a comment after it", "[tamvela]\necho-only=true ; on\n", Kind::BadSwitch, 2,
         "not 'true ; on'"},
        {"a band and a frequency", "[tamvela]\nband=433\nfrequency=433\n", Kind::BandAndFrequency,
         0, "names both a band and a frequency"},
        // Raw control characters would reach a terminal through the messages; a tab is a blank.
        {"an escape sequence in a key", "[tamvela]\nx\x1b[2J=1\n", Kind::ControlCharacter, 2,
         "line 2: holds the control character 0x1B, which no setting takes"},
        {"a NUL byte in a value", std::string("[tamvela]\npower=1\0\n", 19), Kind::ControlCharacter,
         2, "control character 0x00"},
        {"a bell in a comment", "; \a\n[tamvela]\n", Kind::ControlCharacter, 1, "0x07"},
        {"DEL", "[tamvela]\ngain=1\x7f\n", Kind::ControlCharacter, 2, "0x7F"},
    };
    for (const Case& c : cases) {
        SettingsFileProblem problem;
        EXPECT_FALSE(parseSettingsText(c.text, problem)) << c.what;
        EXPECT_EQ(problem.kind, c.kind) << c.what;
        EXPECT_EQ(problem.line, c.line) << c.what;
        const std::string text = settingsProblemText(problem);
        EXPECT_NE(text.find(c.said), std::string::npos) << c.what << ": " << text;
    }
}

// A nested value a megabyte deep is a line like any other: no recursion, no decoding.
TEST(SettingsText, aDeeplyNestedValueIsPlainText) {
    // Nine characters a hundred thousand times make 900,000 bytes of brackets that never close. A
    // reader that called itself once for each bracket could run out of stack here.
    std::string value;
    for (int i = 0; i < 100000; ++i) {
        value += "@Variant(";
    }
    SettingsFileProblem problem;
    const auto entries = parseSettingsText("[tamvela]\ngain=" + value + "\n", problem);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->front().value, value);
}

TEST(SettingsText, messagesQuoteAtMostEightyCharacters) {
    SettingsFileProblem problem;
    // The long line has no equals sign, so it is refused, and the message about it has to quote
    // it.
    EXPECT_FALSE(parseSettingsText("[tamvela]\n" + std::string(100000, 'k') + "\n", problem));
    const std::string text = settingsProblemText(problem);
    EXPECT_LT(text.size(), 160u) << text;
    // The dots stand inside the closing quote mark, which shows the reader of the message that the
    // quoted text was cut.
    EXPECT_NE(text.find(std::string(80, 'k') + "...'"), std::string::npos) << text;
}

// What the writer writes, the reader takes back as it was, whatever a typed field held.
TEST(SettingsText, theWritersFilesReadBackUnchanged) {
    // The entries stand in the key table's order because the reader returns them so; in another
    // order the comparison at the end would fail although no value was lost. Only frequency is
    // given, since a band beside it would be refused. The power value collects the characters that
    // mean something in the format, among them quotes, line ends, comment signs, "=" and brackets,
    // and the gain has blanks at both ends that only quotes can keep.
    const SettingEntries written{
        {"frequency", "144.5"},   {"power", "a\\b \"q\" \t\r\n; # = [x] %41"},
        {"gain", " 2.15 dBi "},   {"height", "1"},
        {"tilt", "-30"},          {"reflectivity", "50"},
        {"no-ground", "true"},    {"echo-only", "false"},
        {"isotropic", "false"},   {"scale", "25"},
        {"threshold", "-95 dBm"},
    };
    const std::string text = settingsFileText(written);
    SettingsFileProblem problem;
    const auto read = parseSettingsText(text, problem);
    // Prints the written text as well, since a refusal names just a line of it.
    ASSERT_TRUE(read) << settingsProblemText(problem) << "\n" << text;
    EXPECT_EQ(*read, written);
}

// Files as the earlier writer wrote them, byte for byte, read as they were meant.
TEST(SettingsText, readsTheFilesTheWindowHasWritten) {
    // The values with letters in them, 100mW, 2.15 dBi and -95 dBm, are quoted, while plain
    // numbers and true or false stand bare. The two comment lines at the top belong to the text
    // that is compared below.
    const std::string text = "; Tamvela settings: open them in the window's map menu, or give "
                             "them to\n; tamvela-map --settings FILE. The keys are tamvela-map's "
                             "options.\n[tamvela]\nband=2400\npower=\"100mW\"\ngain=\"2.15 "
                             "dBi\"\nheight=1\ntilt=30\nreflectivity=100\nno-ground=false\n"
                             "echo-only=false\nisotropic=false\nscale=1\nthreshold=\"-95 dBm\"\n";
    SettingsFileProblem problem;
    const auto read = parseSettingsText(text, problem);
    ASSERT_TRUE(read) << settingsProblemText(problem);
    EXPECT_EQ(read->size(), 11u);
    // The entries carry no comments, so the writer has to produce the two heading lines itself. A
    // change to that heading, to the order of the keys or to the choice of which values are quoted
    // makes this comparison fail.
    EXPECT_EQ(settingsFileText(*read), text);
}

} // namespace
