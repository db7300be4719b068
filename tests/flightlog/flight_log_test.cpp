/*
 * Feeds small flight logs, most of them built as strings in memory, to the log reader and checks
 * what comes back. The reader returns one result that holds either a parsed log or a problem with
 * a detail, and the tests look at the log only after asserting that it is there. Accepted logs are
 * judged by their rows and by what the log says of the whole file: its altitude column, skipped
 * lines, a cut last line. Refused logs are judged by the problem and by the text made from it. The
 * last two tests go through the file system, for the errors it reports and for a file read back
 * from disk.
 */
#include "flightlog/flight_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tamvela {
namespace {

// An invented field in the open Atlantic, far from anyone's home.
constexpr const char* kFix = "30.000000 -40.000000";

// The cases fill this by position, so a field moved or added here must be moved or added in every
// case of the table too.
struct ShapeCase {
    const char* name;
    std::string bytes;
    std::size_t rows; // rows read
    // The column's name as the header spells it, unit included, even where the heights are
    // converted.
    std::string altitudeColumn;
    bool powerLogged;
    bool lastLineCut;
    std::size_t withFix;    // rows with a position
    std::size_t withLink;   // rows with a measured level
    double lastMeasuredDbm; // the last row's level where it has one, else 0
    // In metres whatever the column's unit: 100 in Alt(ft) is expected as 30.48.
    double lastAltitudeM;
};

// Takes a plain function pointer, which the tests' lambdas convert to only as long as they capture
// nothing.
std::size_t count(const FlightLog& log, bool (*has)(const LogRow&)) {
    std::size_t n = 0;
    for (const LogRow& row : log.rows) {
        n += has(row) ? 1 : 0;
    }
    return n;
}

TEST(FlightLog, ReadsEveryShapeRadiosWrite) {
    // A std::string, because + cannot join a string literal to the bare pointer kFix.
    const std::string fix = kFix;
    // With two antennas the stronger level counts: -60 and -58 give -58. An antenna at 0 is left
    // out, so -40 and 0 still make a measured row, while link quality 0 voids even -90 and -80.
    // That leaves one measured row of four in the lost link case, and 0 as its last level.
    const std::vector<ShapeCase> cases = {
        {"EdgeTX: Alt twice, the first taken, TPWR, a heading in degrees, CR LF",
         "Date,Time,1RSS(dB),2RSS(dB),RQly(%),TPWR(mW),GPS,Alt(m),Hdg(\xC2\xB0),Alt(m),FM\r\n"
         "2026-06-01,10:00:00.000,-50,-55,100,100," +
             fix +
             ",10,90,12.5,\"ANGL\"\r\n"
             "2026-06-01,10:00:00.200,-60,-58,100,250,30.000100 -40.000000,25,90,30,\"ACRO\"\r\n",
         2, "Alt(m)", true, false, 2, 2, -58, 25},
        {"OpenTX: no TPWR, GAlt only, LF",
         "Date,Time,1RSS(dB),RQly(%),GPS,GAlt(m)\n"
         "2026-06-01,10:00:00.000,-40,100," +
             fix +
             ",300\n"
             "2026-06-01,10:00:01.000,-70,100," +
             fix + ",340\n",
         2, "GAlt(m)", false, false, 2, 2, -70, 340},
        {"rows before the fix have an empty or a zero GPS",
         "Date,Time,1RSS(dB),RQly(%),GPS,Alt(m)\n"
         "2026-06-01,10:00:00.000,-40,100,,0\n"
         "2026-06-01,10:00:00.100,-40,100,0.000000 0.000000,0\n"
         "2026-06-01,10:00:00.200,-41,100," +
             fix + ",0\n",
         3, "Alt(m)", false, false, 1, 3, -41, 0},
        {"a lost link: RSSI 0 and link quality 0, or every antenna 0",
         "Date,Time,1RSS(dB),2RSS(dB),RQly(%),GPS,Alt(m)\n"
         "2026-06-01,10:00:00.000,-40,0,100," +
             fix +
             ",0\n"
             "2026-06-01,10:00:00.100,0,0,0," +
             fix +
             ",5\n"
             "2026-06-01,10:00:00.200,0,0,100," +
             fix +
             ",6\n"
             "2026-06-01,10:00:00.300,-90,-80,0," +
             fix + ",7\n",
         4, "Alt(m)", false, false, 4, 1, 0, 7},
        {"a last line cut off by a removed card, zeros after it",
         "Date,Time,1RSS(dB),RQly(%),GPS,Alt(m)\n"
         "2026-06-01,10:00:00.000,-40,100," +
             fix +
             ",0\n"
             "2026-06-01,10:00:00.100,-45,100," +
             fix +
             ",2\n"
             "2026-06-01,10:00:00.200,-4" +
             std::string(512, '\0'),
         2, "Alt(m)", false, true, 2, 2, -45, 2},
        {"quoted names and fields, a byte order mark, heights in feet",
         "\xEF\xBB\xBF\"Date\",\"Time\",\"1RSS(dB)\",\"GPS\",\"Alt(ft)\"\n"
         "\"2026-06-01\",\"10:00:00.000\",\"-40\",\"" +
             fix + "\",\"100\"\n",
         1, "Alt(ft)", false, false, 1, 1, -40, 30.48},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LogRead read = readFlightLog(c.bytes);
        ASSERT_TRUE(read.log) << logProblemText(read.problem, read.detail);
        const FlightLog& log = *read.log;
        EXPECT_EQ(log.rows.size(), c.rows);
        EXPECT_EQ(log.altitudeColumn, c.altitudeColumn);
        EXPECT_EQ(log.powerLogged, c.powerLogged);
        EXPECT_EQ(log.lastLineCut, c.lastLineCut);
        // Holds for the cut log too: its broken last line is told by lastLineCut and is not
        // counted as skipped.
        EXPECT_EQ(log.linesSkipped, 0U);
        // Rows with an empty or zero GPS stay in the log without a position, so the case of rows
        // before the fix has three rows but one fix.
        EXPECT_EQ(count(log, [](const LogRow& r) { return r.position.has_value(); }), c.withFix);
        EXPECT_EQ(count(log, [](const LogRow& r) { return r.measuredDbm.has_value(); }),
                  c.withLink);
        ASSERT_FALSE(log.rows.empty());
        EXPECT_EQ(log.rows.back().measuredDbm.value_or(0), c.lastMeasuredDbm);
        ASSERT_TRUE(log.rows.back().altitudeM);
        // The tolerance is for the conversion from feet, which need not give exactly 30.48.
        EXPECT_NEAR(*log.rows.back().altitudeM, c.lastAltitudeM, 1e-9);
    }
}

TEST(FlightLog, RowsKeepTheirTimePowerAndPosition) {
    const LogRead read =
        readFlightLog("Date,Time,1RSS(dB),RQly(%),TPWR(mW),GPS,Alt(m)\r\n"
                      "2026-06-01,23:59:59.500,-40,100,0,12.345678 -23.456789,0\r\n"
                      "2026-06-02,00:00:01.250,-41,100,25,-12.5 120.25,1\r\n"
                      "2026-06-02,00:00:02.000,-42,100,1000,12.345678 -23.456789,2\r\n");
    ASSERT_TRUE(read.log);
    const auto& rows = read.log->rows;
    ASSERT_EQ(rows.size(), 3U);
    // Across midnight the date counts the day on.
    EXPECT_DOUBLE_EQ(rows[0].timeS.value_or(-1), 0);
    // Half a second to midnight and 1.25 s after it. The fallback of -1 makes a missing time fail
    // instead of passing for the start.
    EXPECT_DOUBLE_EQ(rows[1].timeS.value_or(-1), 1.75);
    EXPECT_DOUBLE_EQ(rows[2].timeS.value_or(-1), 2.5);
    EXPECT_EQ(rows[1].timeText, "00:00:01.250");
    // TPWR 0 is a radio that does not know its power: the settings' power stands.
    EXPECT_FALSE(rows[0].powerW);
    // The column is in milliwatts and the row in watts: 25 becomes 0.025.
    EXPECT_DOUBLE_EQ(rows[1].powerW.value_or(0), 0.025);
    EXPECT_DOUBLE_EQ(rows[2].powerW.value_or(0), 1);
    EXPECT_EQ(rows[1].position, (GeoPosition{-12.5, 120.25}));
    EXPECT_EQ(rows[1].line, 3U);
}

TEST(FlightLog, LinesOfAnotherWidthAreSkippedNotGuessed) {
    const LogRead read = readFlightLog("Time,1RSS(dB),GPS,Alt(m)\n"
                                       "10:00:00.000,-40,30 -40,0\n"
                                       "10:00:00.100,-40,30 -40\n"
                                       "10:00:00.200,-40,30 -40,0,9\n"
                                       "10:00:00.300,-40,30 -40,3\n");
    ASSERT_TRUE(read.log);
    // The header names four columns; the row with three fields and the one with five are dropped,
    // and the good row after them is still read.
    EXPECT_EQ(read.log->rows.size(), 2U);
    EXPECT_EQ(read.log->linesSkipped, 2U);
    EXPECT_FALSE(read.log->lastLineCut);
}

TEST(FlightLog, RefusesLogsItCannotPlaceOrMeasure) {
    struct Case {
        const char* name;
        std::string bytes;
        LogProblem problem;
        const char* inText;
    };
    // Each log breaks one need and has to be refused for that one. The binary case gives its
    // length, 16, because the bytes hold zeros that would end a plain C string early. Its first
    // line still passes for column names, so the complaint is the missing GPS column, not missing
    // names.
    const std::vector<Case> cases = {
        {"empty", "", LogProblem::noColumns, "no line of column names"},
        {"no GPS column", "Date,Time,1RSS(dB),Alt(m)\n2026-06-01,10:00:00,-40,3\n",
         LogProblem::noPosition, "GPS column is missing"},
        {"GPS never fixed", "Time,1RSS(dB),GPS,Alt(m)\n10:00:00,-40,,3\n10:00:01,-40,0 0,3\n",
         LogProblem::noFix, "no row of its GPS column holds a fix"},
        {"no RSSI column", "Time,RQly(%),GPS,Alt(m)\n10:00:00,100,30 -40,3\n", LogProblem::noRssi,
         "(1RSS or 2RSS) is missing"},
        {"RSSI in a unit that is no level", "Time,1RSS(%),GPS,Alt(m)\n10:00:00,90,30 -40,3\n",
         LogProblem::noRssi, "RSSI column"},
        {"no altitude", "Time,1RSS(dB),GPS\n10:00:00,-40,30 -40\n", LogProblem::noAltitude,
         "(Alt or GAlt) is missing"},
        {"binary bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), LogProblem::noPosition,
         "GPS column"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LogRead read = readFlightLog(c.bytes);
        EXPECT_FALSE(read.log);
        EXPECT_EQ(read.problem, c.problem);
        // Looks for a fragment only, so the wording around it may change freely.
        EXPECT_NE(logProblemText(read.problem, read.detail).find(c.inText), std::string::npos)
            << logProblemText(read.problem, read.detail);
    }
}

TEST(FlightLog, FileThatCannotBeReadNamesTheSystemsReason) {
    struct Case {
        std::string path;
        const char* text;
    };
    // A missing path and a folder fail for different reasons, and each has to come through in the
    // system's own words, compared whole.
    const std::vector<Case> cases = {
        {"/nonexistent-folder/flight.csv", "the log cannot be read: No such file or directory"},
        {testing::TempDir(), "the log cannot be read: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const LogRead read = readFlightLogFile(c.path);
        ASSERT_FALSE(read.log);
        EXPECT_EQ(read.problem, LogProblem::unreadable);
        EXPECT_EQ(logProblemText(read.problem, read.detail), c.text);
    }
}

TEST(FlightLog, FileIsReadAsItsBytes) {
    const std::string path = testing::TempDir() + "flightlog-file-test.csv";
    {
        // Binary mode keeps CR LF as written on every platform. The inner block closes the stream,
        // so the bytes are in the file before it is read.
        std::ofstream out(path, std::ios::binary);
        out << "Time,1RSS(dB),GPS,Alt(m)\r\n10:00:00.000,-40," << kFix << ",0\r\n";
    }
    const LogRead read = readFlightLogFile(path);
    ASSERT_TRUE(read.log);
    EXPECT_EQ(read.log->rows.size(), 1U);
    // A row without a level would compare unequal here, so this also checks that one was measured.
    EXPECT_EQ(read.log->rows[0].measuredDbm, -40);
}

} // namespace
} // namespace tamvela
