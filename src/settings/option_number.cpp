/*
 * Reads numbers and receiver voltages from text the user typed, and on failure returns nothing and
 * fills problem with a message that quotes the text. readRealNumber is the part of readNumber that
 * handles doubles, and notAWholeNumber words its refusal of integers. readThreshold finds the unit
 * at the end of the text, converts the number before it to microvolts and keeps a tidy spelling
 * for display. On success problem is left untouched, so only the returned optional tells whether
 * reading worked.
 */
#include "settings/option_number.h"

#include "model/error.h"
#include "model/text_to_number.h"
#include "model/units.h"
#include "settings/failure_text.h"
#include "settings/shown_text.h"

#include <algorithm>
#include <cmath>

namespace tamvela {

namespace {

// text in single quotes, for messages. (Built by appending: GCC 12 warns falsely about
// operator+ on a literal and a string here.)
std::string quoted(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 2);
    result.push_back('\'');
    result.append(shownQuote(std::string(text)));
    result.push_back('\'');
    return result;
}

} // namespace

namespace detail {

std::optional<double> readRealNumber(std::string_view text, std::string& problem) {
    std::optional<double> number;
    try {
        // There are two ways to fail: text that is no number gives an empty optional, while a
        // number too large for a double raises Error. Each gets its own message.
        number = wholeTextToNumber(trimBlanks(text));
    } catch (const Error& e) {
        problem = quoted(text) + ": " + failureText(e) + " (beyond the largest number)";
        return std::nullopt;
    }
    if (!number) {
        problem = quoted(text) +
                  " is not a number: write digits with \".\" or \",\" as the decimal point and "
                  "no unit, such as 0.5, 0,5, 2.5e-3 or -3";
    }
    return number;
}

std::string notAWholeNumber(std::string_view text) {
    return quoted(text) + " is not a whole number";
}

} // namespace detail

std::optional<Threshold> readThreshold(std::string_view text, std::string& problem) {
    const std::string_view trimmed = trimBlanks(text);
    struct Unit {
        std::string_view suffix;
        std::string_view shown; // the unit as the tool's lines write it
        double (*toMicrovolts)(double);
    };
    // Every unit in any case ("uv", "DBUV", "dbm"): none of them is another unit in another
    // case, unlike "mW" and "MW".
    static constexpr Unit kUnits[] = {
        {"dBuV", "dBuV", [](double x) { return microvoltsOfDbuv(x); }},
        {"dBµV", "dBuV", [](double x) { return microvoltsOfDbuv(x); }},
        {"dBm", "dBm", [](double x) { return microvoltsOfDbm(x); }},
        {"uV", "uV", [](double x) { return x; }},
        {"µV", "uV", [](double x) { return x; }},
        {"", "uV", [](double x) { return x; }},
    };
    // Compares byte by byte without regard to case. The casts are needed because std::tolower is
    // undefined for negative values, which the bytes of "µ" can be where char is signed.
    const auto endsWith = [&](std::string_view suffix) {
        if (trimmed.size() < suffix.size()) {
            return false;
        }
        const std::string_view tail = trimmed.substr(trimmed.size() - suffix.size());
        return std::equal(tail.begin(), tail.end(), suffix.begin(), suffix.end(),
                          [](char x, char y) {
                              return std::tolower(static_cast<unsigned char>(x)) ==
                                     std::tolower(static_cast<unsigned char>(y));
                          });
    };
    // The first suffix that fits decides, so the order of kUnits matters: "20dBuV" also ends in
    // "uV", and the empty suffix, which fits every text, must stay last.
    for (const Unit& unit : kUnits) {
        if (!endsWith(unit.suffix)) {
            continue;
        }
        const std::string_view numberText =
            trimBlanks(trimmed.substr(0, trimmed.size() - unit.suffix.size()));
        std::optional<double> number;
        try {
            number = wholeTextToNumber(numberText);
        } catch (const Error&) {
            problem = quoted(text) + " is out of range: its number lies beyond the largest a "
                                     "number can be (about 1.8e308)";
            return std::nullopt;
        }
        if (!number) {
            // No later unit could help: a shorter suffix would only leave more letters before it,
            // such as "xdB" from "xdBuV".
            break;
        }
        // 20 dBuV gives 10 uV, and -95 dBm at 50 ohm gives about 3.98 uV.
        const double microvolts = unit.toMicrovolts(*number);
        // A finite number can still overflow here, since the dB units are exponential: 1e5 dBuV is
        // 10 to the power of 5000.
        if (std::isinf(microvolts)) {
            problem = quoted(text) + " is out of range: more microvolts than a number can hold";
            return std::nullopt;
        }
        // Written with a negation so that NaN is refused along with negative voltages.
        if (!(microvolts >= 0)) {
            problem = quoted(text) + " is not a voltage of 0 uV or more";
            return std::nullopt;
        }
        // "+10uV" names the same threshold as "10uV".
        std::string shown(numberText.substr(numberText.starts_with('+') ? 1 : 0));
        shown += ' ';
        shown += unit.shown;
        return Threshold{microvolts, shown};
    }
    problem = quoted(text) +
              " is not a voltage: give a number with \".\" as the decimal point, in uV or with "
              "a unit, such as 10uV, 20dBuV or -95dBm";
    return std::nullopt;
}

} // namespace tamvela
