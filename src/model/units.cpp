/*
 * Converts between microvolts, dB levels and power factors, and writes numbers as text for people
 * and for reading back. Text is made with std::to_chars and checked with std::from_chars, so the
 * process's locale has no influence. A reading is written, read back and compared with the
 * caller's limits, and gains digits while the shown number lies on another side of a limit than
 * the value.
 */
#include "units.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tamvela {

namespace {

// A fixed reading gets an exponent below 10^kLeastFixedDigit and at most kMostDecimals
// decimals, so that it fits a readout.
constexpr int kLeastFixedDigit = -4;
constexpr int kMostDecimals = 6;
// Significant digits that always read back as the same double.
constexpr int kRoundTripDigits = 17;

std::string charsText(double value, std::chars_format format, int precision) {
    // The fixed text of the largest double, or of the least one with all its decimals.
    char buffer[1200];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

// A text that does not parse gives 0, since from_chars leaves the value untouched on failure.
double readBack(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A value equal to a limit counts as above it: with a limit of 10, 9.99996 shown as 10 crosses,
// but 10.00004 shown as 10 does not.
bool crossesALimit(double value, double shown, std::span<const double> limits) {
    for (const double limit : limits) {
        if ((value < limit) != (shown < limit)) {
            return true;
        }
    }
    return false;
}

std::string generalReading(double value, int digits, std::span<const double> limits) {
    for (int d = digits; d < kRoundTripDigits; ++d) {
        std::string text = significantNumberText(value, d);
        if (!crossesALimit(value, readBack(text), limits)) {
            return text;
        }
    }
    // Seventeen digits read back as the value itself, so this text needs no check against the
    // limits.
    return significantNumberText(value, kRoundTripDigits);
}

std::string fixedReading(double value, int digits, std::span<const double> limits) {
    // The value must be finite and not 0, or the logarithm is not finite and the cast to int is
    // undefined; readingText sends such values elsewhere.
    const int leadingDigit = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (leadingDigit < kLeastFixedDigit) {
        return charsText(value, std::chars_format::scientific, digits - 1);
    }
    // 53.327 to four digits has its leading digit at 1, so 4 - 1 - 1 = 2 decimals give "53.33".
    // Large values stop at 0 decimals and keep all their whole digits.
    int decimals = std::max(0, digits - 1 - leadingDigit);
    // 0.996 rounds to "1.00": two significant digits of it are "1.0".
    if (decimals > 0 && std::fabs(readBack(charsText(value, std::chars_format::fixed, decimals))) >=
                            std::pow(10.0, leadingDigit + 1)) {
        --decimals;
    }
    for (; decimals <= kMostDecimals; ++decimals) {
        std::string text = charsText(value, std::chars_format::fixed, decimals);
        if (!crossesALimit(value, readBack(text), limits)) {
            return text;
        }
    }
    // Just below a limit even the last decimal rounds onto it: cut off instead.
    const double scale = std::pow(10.0, kMostDecimals);
    // With a limit of 10, 9.99999999 still rounds to "10.000000" at six decimals; the floor makes
    // it "9.999999".
    return charsText(std::floor(value * scale) / scale, std::chars_format::fixed, kMostDecimals);
}

} // namespace

double dbuvOfMicrovolts(double microvolts) {
    return 20 * std::log10(microvolts);
}

double dbmOfMicrovolts(double microvolts) {
    return dbuvOfMicrovolts(microvolts) - kDbuvOfOneMilliwatt;
}

double marginDb(double microvolts, double sensitivityMicrovolts) {
    return dbuvOfMicrovolts(microvolts) - dbuvOfMicrovolts(sensitivityMicrovolts);
}

std::string marginText(double microvolts, double sensitivityMicrovolts, Language language) {
    const double margin = marginDb(microvolts, sensitivityMicrovolts);
    // At 0 uV the logarithm is minus infinity, which has no wording.
    if (!std::isfinite(margin)) {
        return {};
    }
    const bool german = language == Language::german;
    const double size = std::fabs(margin);
    std::string number;
    // From 0.95 on, a tenth would round to 1.0, so whole dB take over here: 0.96 reads "1", not
    // "1.0".
    if (size >= 0.95) {
        number = shortestNumberText(std::round(size));
    } else if (margin < 0 && size < 0.05) {
        number = "< 0.1";
    } else {
        // Rounded to a tenth first, the number reads back from one decimal, so decimalsNumberText
        // adds no more: 0.26 becomes "0.3".
        number = decimalsNumberText(std::round(size * 10) / 10, 1);
    }
    if (german) {
        std::replace(number.begin(), number.end(), '.', ',');
    }
    if (margin >= 0) {
        return (german ? "Reserve +" : "margin +") + number + " dB";
    }
    return german ? "fehlen " + number + " dB" : number + " dB short";
}

double microvoltsOfDbuv(double dbuv) {
    return std::pow(10.0, dbuv / 20);
}

long double powerFactorOfDb(long double decibels) {
    return std::pow(10.0L, decibels / 10);
}

double dbOfPowerFactor(double factor) {
    return 10 * std::log10(factor);
}

double microvoltsOfDbm(double dbm) {
    // Adds the same constant that dbmOfMicrovolts subtracts, so the two undo each other: -107 dBm
    // is 10^0 = 1 uV.
    return std::pow(10.0, (dbm + kDbuvOfOneMilliwatt) / 20);
}

std::string shortestNumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string shortestFixedText(double value) {
    char buffer[512]; // the longest double in fixed notation, 1.8e308, has 309 digits
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string significantNumberText(double value, int digits) {
    return charsText(value, std::chars_format::general, digits);
}

std::string decimalsNumberText(double value, int decimals) {
    // NaN never equals what is read back, so the loop below would run to its last decimal for it.
    if (!std::isfinite(value)) {
        return shortestNumberText(value);
    }
    // 2.125 asked for with one decimal does not read back at one or two decimals and is returned
    // at three.
    for (int d = decimals;; ++d) {
        std::string text = charsText(value, std::chars_format::fixed, d);
        // Every double reads back from its fixed text with enough decimals (at most 1074).
        if (readBack(text) == value || d >= 1074) {
            return text;
        }
    }
}

std::string readingText(double value, int digits, std::span<const double> limits,
                        ReadingNotation notation) {
    // Zero and non-finite values have no finite leading digit, so they take the general form even
    // when fixed is asked for.
    if (notation == ReadingNotation::fixed && value != 0 && std::isfinite(value)) {
        return fixedReading(value, digits, limits);
    }
    return generalReading(value, digits, limits);
}

std::string withMicroSign(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the last character substr gives a single character, which cannot match, so the look
        // ahead stays within the text.
        if (text.substr(i, 2) == "uV") {
            result += "\u00B5V";
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

} // namespace tamvela
