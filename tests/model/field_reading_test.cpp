#include "model/error.h"
#include "model/field_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using tamvela::FieldReading;

// The factor of a gain in dBi as the field computes it: in extended precision, stored once.
double factorOfDbi(double dbi) {
    return static_cast<double>(std::pow(10.0L, static_cast<long double>(dbi) / 10));
}

struct Case {
    std::string text;
    double value;
    bool whole;
};

void expectReading(FieldReading (*read)(std::string_view), const Case& c) {
    const FieldReading got = read(c.text);
    EXPECT_EQ(got.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(got.whole, c.whole) << '"' << c.text << '"';
}

// Power in W, or with "W", "mW" or "dBm" after the number; anything else is read as the number
// alone.
TEST(FieldReading, PowerInWattsAndMilliwatts) {
    const Case cases[] = {
        {"0.1", 0.1, true},
        {"0,5", 0.5, true},
        {"0.5 W", 0.5, true},
        {"0.5w", 0.5, true},
        {"100mW", 0.1, true},
        {"100 mW", 0.1, true},
        {" 100 MW ", 100, false}, // megawatts, not milliwatts: refused, not read as mW
        {"1 Mw", 1, false},
        {"1 mw", 0.001, true},
        {"10mw", 0.01, true},
        {"0,3 mW", 0.0003, true},
        {"1e3 mW", 1, true},
        {"-1", -1, true},
        {"2.5e-3", 0.0025, true},
        {"0.1x", 0.1, false},
        {"100 mV", 100, false},
        {"100 mWx", 100, false},
        {"100 m W", 100, false},
        {"100 kW", 100, false},
        {"W", 0, false},
        {"mW", 0, false},
        {"", 0, false},
        {"1,5,3", 1.5, false},
        {"100 mW 2", 100, false},
        {"100\tmW", 100, false},
        {"20 dBm", factorOfDbi(-10), true},
        {"30dbm", 1, true},
        {"-10 DBM", factorOfDbi(-40), true},
        {"0 dBm", factorOfDbi(-30), true},
        {"20 dB", 20, false},
        {"20 dBmW", 20, false},
        {"dBm", 0, false},
    };
    for (const Case& c : cases) {
        expectReading(tamvela::readPowerField, c);
    }
}

// Gain as a factor, or in dBi (also written "dB"): 10^(dBi / 10); or in dBd, 2.15 dB more.
TEST(FieldReading, GainAsAFactorOrInDbi) {
    const Case cases[] = {
        {"0.3", 0.3, true},
        {"0,3", 0.3, true},
        {"2.15 dBi", factorOfDbi(2.15), true},
        {"2,15dbi", factorOfDbi(2.15), true},
        {"0 dBi", 1, true},
        {"10 DBI", 10, true},
        {"-10 dBi", factorOfDbi(-10), true},
        {"-5.2 dBi", factorOfDbi(-5.2), true},
        {"3 dB", factorOfDbi(3), true},
        {"2,15 DB", factorOfDbi(2.15), true},
        {"0 dBd", factorOfDbi(2.15), true},
        {"3dbd", factorOfDbi(5.15), true},
        {"-2.15 dBd", 1, true},
        {"3 dBm", 3, false},
        {"3 d B", 3, false},
        {"3 W", 3, false},
        {"dBi", 0, false},
    };
    for (const Case& c : cases) {
        expectReading(tamvela::readGainField, c);
    }
    EXPECT_NEAR(tamvela::readGainField("2.15 dBi").value, 1.6406, 5e-5);
    EXPECT_NEAR(tamvela::readGainField("3 dB").value, 1.9953, 5e-5);
    // The same gain however it is written.
    EXPECT_EQ(tamvela::readGainField("0 dBd").value, tamvela::readGainField("2.15 dBi").value);
}

// 20 dBm is the very double a pilot means by 100 mW, so that both draw one map.
TEST(FieldReading, PowerInDbmIsTheNearestDoubleOfItsWatts) {
    const struct {
        const char* dbm;
        const char* watts;
    } cases[] = {{"20 dBm", "0.1"}, {"30 dBm", "1"},  {"10 dBm", "0.01"},
                 {"0 dBm", "1 mW"}, {"40 dBm", "10"}, {"-30 dBm", "1e-6"}};
    for (const auto& c : cases) {
        EXPECT_EQ(tamvela::readPowerField(c.dbm).value, tamvela::readPowerField(c.watts).value)
            << c.dbm;
    }
}

TEST(FieldReading, ValuesBeyondADoubleOverflow) {
    for (const char* text : {"1e400 mW", "1e400 W", "1e400x", "4000 dBm"}) {
        EXPECT_THROW(tamvela::readPowerField(text), tamvela::Error) << text;
    }
    for (const char* text : {"4000 dBi", "1e6 dBi", "1e400", "4000 dB", "4000 dBd"}) {
        EXPECT_THROW(tamvela::readGainField(text), tamvela::Error) << text;
    }
    EXPECT_EQ(tamvela::readGainField("-4000 dBi").value, 0.0);
    EXPECT_EQ(tamvela::readPowerField("-4000 dBm").value, 0.0);
}

} // namespace
