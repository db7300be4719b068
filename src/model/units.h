#pragma once

#include "language.h"

#include <span>
#include <string>
#include <string_view>

namespace tamvela {

// The receiver voltage's units: uV, dBuV = 20 log10(U / 1 uV), and dBm at a 50 ohm receiver
// input, where 1 mW is 223,607 uV, about 107 dBuV: dBm = dBuV - 107.
inline constexpr double kDbuvOfOneMilliwatt = 107;

// A reading's significant digits where a person reads it (the tool's --at line, a level in
// dB); the CSV and --json keep every digit.
inline constexpr int kReadingDigits = 4;

// dBuV of a voltage in uV (minus infinity for 0 uV, which has no level: callers say so).
double dbuvOfMicrovolts(double microvolts);
double dbmOfMicrovolts(double microvolts);
// uV of a level in dBuV or in dBm (50 ohm).
double microvoltsOfDbuv(double dbuv);
double microvoltsOfDbm(double dbm);

// The factor of a power ratio given in dB, 10^(dB / 10), in extended precision; and the dB of a
// power factor, 10 log10(factor).
long double powerFactorOfDb(long double decibels);
double dbOfPowerFactor(double factor);

// The shortest text that reads back as the same double, "." as the decimal point whatever the
// locale: 0.1, -1, 0.0025, 1e+300.
std::string shortestNumberText(double value);

// The same, never with an exponent: "612", "1000000", "12.25".
std::string shortestFixedText(double value);

// value to this many significant digits, as printf's %.Ng in the C locale: "53.33", "1e+06".
std::string significantNumberText(double value, int digits);

// value with at least `decimals` decimals and as many more as it needs to read back whole:
// 1.0, 0.25, 2.125 for one decimal.
std::string decimalsNumberText(double value, int decimals);

// How a reading is written: %.Ng ("9.97", "1e+06"), or with fixed decimals, trailing zeros
// kept ("0.30"), an exponent only below 0.0001 ("1.2e-07"), at most six decimals.
enum class ReadingNotation { general, fixed };

// A reading to `digits` significant digits, with more where fewer would round it onto or
// across a limit it lies beside (a colour step, a threshold), so that the text never names the
// other side of that limit: 9.99996 uV is "9.99996", not "10", below a step at 10 uV.
std::string readingText(double value, int digits, std::span<const double> limits,
                        ReadingNotation notation = ReadingNotation::general);

// The margin of a voltage over the sensitivity in dB: 20 log10(U / Us); minus infinity at 0 uV.
double marginDb(double microvolts, double sensitivityMicrovolts);

// That margin as people read it, its side in words: "Reserve +7 dB" / "fehlen 3 dB" in German,
// "margin +7 dB" / "3 dB short" in English. Whole dB from 1 dB on, tenths below, so that a
// level just beside the sensitivity is not said to lie on it ("fehlen < 0,1 dB" closer than
// that below it). Empty at 0 uV, which has no level: callers say so.
std::string marginText(double microvolts, double sensitivityMicrovolts, Language language);

// The unit "uV" as the tool and its options spell it, written "µV" where people read it:
// "-95 dBm", "20 dBµV", "10 µV".
std::string withMicroSign(std::string_view text);

} // namespace tamvela
