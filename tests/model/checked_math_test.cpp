/*
 * Checks how an extended-precision result is narrowed to a double or to a 64-bit integer: which
 * values round, where a tie goes and which raise an error. Each test walks a table of cases and
 * runs the conversion through errorOf, which turns a raised Error into its message, so that
 * success and failure are compared in the same way. The limits are built in long double, since the
 * values that matter lie between neighbouring doubles or beyond them.
 */
#include "model/checked_math.h"
#include "model/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using tamvela::Error;
using tamvela::roundToInt64;
using tamvela::storeDouble;

constexpr double kDoubleMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
constexpr long double kInf = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
const std::string kInvalid = "Ungültige Gleitkommaoperation";
const std::string kOverflow = "Gleitkommaüberlauf";

// The message of the error a call raises, or nothing.
template <class F> std::optional<std::string> errorOf(F call) {
    // Only Error is caught: an exception of another type leaves the helper and fails the test. The
    // message is copied out because e ends with the handler.
    try {
        call();
    } catch (const Error& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

TEST(CheckedMath, StoreDoubleRoundsToNearestOrFails) {
    // Half a unit in the last place above the largest double: from there on the value rounds
    // to infinity (the largest double's last bit is odd, so the tie goes up).
    const long double halfwayAboveMax = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
    // 2^1024 − 2^970 − 2^960 spans the bits 1023 down to 960, so it just fits a 64-bit
    // significand; a step smaller than 2^960 would be rounded away there.
    const long double justBelowHalfway = halfwayAboveMax - std::ldexp(1.0L, 960);
    struct Case {
        const char* what;
        long double value;
        double stored; // when it succeeds
        std::optional<std::string> error;
    };
    const Case cases[] = {
        {"zero", 0.0L, 0.0, {}},
        {"an exact double", 1.5L, 1.5, {}},
        {"a third, rounded", 1.0L / 3, 1.0 / 3, {}},
        {"the largest double", kDoubleMax, kDoubleMax, {}},
        {"just above the largest double", justBelowHalfway, kDoubleMax, {}},
        {"just below minus the largest double", -justBelowHalfway, -kDoubleMax, {}},
        {"halfway above the largest double", halfwayAboveMax, 0, kOverflow},
        {"halfway below minus the largest double", -halfwayAboveMax, 0, kOverflow},
        {"2^1024", std::ldexp(1.0L, 1024), 0, kOverflow},
        {"1e309", 1e309L, 0, kOverflow},
        {"-1e4000", -1e4000L, 0, kOverflow},
        {"infinity", kInf, 0, kOverflow},
        {"minus infinity", -kInf, 0, kOverflow},
        {"NaN", kNaN, 0, kInvalid},
        {"a subnormal", std::ldexp(3.0L, -1074), 3 * kDenormMin, {}},
        {"three quarters of the smallest subnormal", 0.75L * kDenormMin, kDenormMin, {}},
        {"half the smallest subnormal, tie to even zero", 0.5L * kDenormMin, 0.0, {}},
        {"far below the smallest subnormal", 1e-400L, 0.0, {}},
    };
    for (const Case& c : cases) {
        // No case expects −1, so a value left unset by a raised error cannot pass for a result.
        double stored = -1.0;
        EXPECT_EQ(errorOf([&] { stored = storeDouble(c.value); }), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(stored, c.stored) << c.what;
        }
    }
    // −0.0 equals 0.0 in EXPECT_EQ, so the sign of an underflow needs a check of its own.
    EXPECT_TRUE(std::signbit(storeDouble(-1e-400L))) << "an underflow keeps its sign";
}

TEST(CheckedMath, RoundToInt64TiesToEvenAndFailsOutsideTheRange) {
    // The range is lopsided: −2^63 fits and 2^63 does not, so the two ends need cases of their
    // own.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const long double two63 = std::ldexp(1.0L, 63);
    struct Case {
        long double value;
        std::optional<std::int64_t> rounded; // nothing: the invalid-operation error
    };
    const Case cases[] = {
        {0.5L, 0},
        {1.5L, 2},
        {2.5L, 2},
        {3.5L, 4},
        {-0.5L, 0},
        {-2.5L, -2},
        {-3.5L, -4},
        {2.4999L, 2},
        {2.6L, 3},
        {-2.6L, -3},
        {two63 - 1, kMax},
        {two63 - 1.5L, kMax - 1},     // tie: the even neighbour
        {two63 - 0.5L, std::nullopt}, // tie: rounds to even 2^63, which does not fit
        {two63, std::nullopt},
        {-two63, kMin},
        {-two63 - 0.5L, kMin}, // tie: -2^63 is even
        {-two63 - 1, std::nullopt},
        {1e30L, std::nullopt},
        {kInf, std::nullopt},
        {-kInf, std::nullopt},
        {kNaN, std::nullopt},
    };
    for (const Case& c : cases) {
        std::int64_t rounded = 0;
        const auto error = errorOf([&] { rounded = roundToInt64(c.value); });
        // This asks whether a result is expected, not whether it is nonzero: 0.5, which gives 0,
        // takes this branch too.
        if (c.rounded) {
            EXPECT_EQ(error, std::nullopt) << static_cast<double>(c.value);
            EXPECT_EQ(rounded, *c.rounded) << static_cast<double>(c.value);
        } else {
            // An empty optional differs from any string, so a call that raises nothing fails here.
            EXPECT_EQ(error, kInvalid) << static_cast<double>(c.value);
        }
    }
}

} // namespace
