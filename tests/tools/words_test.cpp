// The tool's words and numbers: readings that keep the side of every limit, the figure's
// language, a power's caption, values quoted short.

#include "figure_options.h"
#include "settings/shown_text.h"
#include "tool_run.h"
#include "tools/options/map_options.h"

#include "figure/figure_settings.h"
#include "model/point_voltage.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tamvela;

namespace {

// The voltage's number in an --at line.
double lineMicrovolts(const std::string& out) {
    std::istringstream line(out.substr(out.find("U: ") + 3));
    double u = 0;
    line >> u;
    return u;
}

} // namespace

// Points just below 10 uV and 2 uV, and one just below a -95 dBm threshold, print a number on
// the side the voltage lies, as the window's readout and the JSON's at_least_threshold do.
TEST(ToolReadings, NeverRoundedOntoTheLimitTheyLieBelow) {
    struct Case {
        std::vector<std::string> args;
        std::int32_t distanceM;
        std::int32_t heightM;
        double limit;
    };
    const std::vector<Case> cases{
        {{"--at", "2302,117"}, 2302, 117, 10.0},
        {{"--at", "1697,11"}, 1697, 11, 2.0},
    };
    for (const Case& c : cases) {
        const double u = pointVoltage(Scenario{}, c.distanceM, c.heightM);
        ASSERT_LT(u, c.limit);
        ASSERT_GT(u, c.limit * 0.9999) << "the case lies just below its limit";
        const ToolRun run = runTool(c.args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_LT(lineMicrovolts(run.out), c.limit) << run.out;
        // And the same reading's levels stay below the limit's levels.
        EXPECT_EQ(run.out.find(" 20 dBuV"), std::string::npos) << run.out;
    }
    // Far from any limit the line keeps its four digits.
    const ToolRun plain = runTool({"--at", "100,10"});
    EXPECT_NE(plain.out.find("U: 463.6 uV  53.32 dBuV  -53.68 dBm"), std::string::npos)
        << plain.out;
}

// The caption in either language, with the German decimal comma in the German one, and a
// power typed in dBm as typed, its watts short beside it.
TEST(ToolWords, CaptionInEitherLanguage) {
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> expected;
    };
    const std::vector<Case> cases{
        {{"--power", "14dBm"}, {"power 14 dBm (0.02512 W)"}},
        {{"--power", "100mW"}, {"power 0.1 W"}},
        {{"--language", "en", "--band", "2400", "--height", "0.25"},
         {"band 2400 MHz (wavelength 0.124914 m)", "antenna height 0.25 m", "isotropic no"}},
        {{"--language", "de", "--band", "2400", "--height", "0.25", "--power", "14 dBm"},
         {"Band 2400 MHz (Wellenlänge 0,124914 m)", "Antennenhöhe 0,25 m", "Kugelstrahler nein",
          "Leistung 14 dBm (0,02512 W)", "Boden an", "Maßstab 1 km: 2 m pro Bildpunkt"}},
        {{"--language", "de", "--band", "2400"},
         {"Interferenzmuster feiner als zwei Bildpunkte nahe am Sender (Perioden ab 0,24 m)"}},
    };
    for (const Case& c : cases) {
        const QString caption =
            figureCaption(figureOptionsFor(c.args).settings).join(QLatin1Char('\n'));
        for (const char* expected : c.expected) {
            EXPECT_TRUE(caption.contains(QString::fromUtf8(expected))) << expected << " in\n"
                                                                       << caption.toStdString();
        }
    }
    const ToolRun bad = runTool({"--language", "fr", "--figure", "x.png"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--language must be de or en, not 'fr'"), std::string::npos) << bad.err;
}

TEST(ToolWords, PowerTextAsGiven) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"14dBm", "14 dBm"}, {" -3,5 dBm ", "-3.5 dBm"}, {"100mW", ""}, {"0.5 W", ""}, {"0,1", ""},
    };
    for (const auto& [typed, shown] : cases) {
        EXPECT_EQ(powerTextAsGiven(typed), shown) << typed;
    }
}

// A value of any size is quoted in one short line, its control bytes escaped.
TEST(ToolWords, LongValuesAreQuotedShort) {
    EXPECT_EQ(shownQuote("abc"), "abc");
    EXPECT_EQ(shownQuote("a\nb"), "a\\x0Ab");
    const std::string huge(1000000, '7');
    EXPECT_EQ(shownQuote(huge), std::string(kQuotedCharacters, '7') + "...");
    const ToolRun run = runTool({"--power", huge + "x"});
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(run.err.size(), 400U) << run.err.substr(0, 400);
    const ToolRun line = runTool({"--tilt", "1\n2"});
    EXPECT_EQ(line.status, 2);
    EXPECT_EQ(line.err.find('\n'), line.err.size() - 1) << line.err;
}
