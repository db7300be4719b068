/*
 * Reads numbers and voltages typed as text. Unusable text gives no value and a problem sentence
 * that quotes it as typed; on success problem is left alone. A threshold is split into number and
 * unit by a table of suffixes, then converted to microvolts.
 */
#include "option_number.h"

#include "failure_text.h"
#include "model/error.h"
#include "model/text_to_number.h"
#include "model/units.h"
#include "shown_text.h"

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

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

// The result is a view into the caller's characters and must not outlive them. Text of blanks
// alone becomes empty.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

namespace detail {

std::optional<double> readRealNumber(std::string_view text, std::string& problem) {
    std::optional<double> number;
    // Refusal comes in two forms: an Error, reported as out of range, or no value for text that is
    // no number.
    try {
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
    // The first matching suffix wins, so order matters: with "uV" ahead of "dBuV", "20dBuV" would
    // leave "20dB" as its number. The empty suffix matches everything and must stay last.
    static constexpr Unit kUnits[] = {
        {"dBuV", "dBuV", [](double x) { return std::pow(10.0, x / 20); }},
        {"dBµV", "dBuV", [](double x) { return microvoltsOfDbuv(x); }},
        {"dBm", "dBm", [](double x) { return microvoltsOfDbm(x); }},
        {"uV", "uV", [](double x) { return x; }},
        {"µV", "uV", [](double x) { return x; }},
        {"", "uV", [](double x) { return x; }},
    };
    const auto endsWith = [&](std::string_view suffix) {
        // Without this check the subtraction below would wrap around and substr would throw.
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
    for (const Unit& unit : kUnits) {
        if (!endsWith(unit.suffix)) {
            continue;
        }
        std::string numberProblem;
        const std::string_view numberText =
            trimBlanks(trimmed.substr(0, trimmed.size() - unit.suffix.size()));
        const auto number = readNumber<double>(numberText, numberProblem);
        if (!number) {
            // Shorter suffixes further down would match too, but with part of the unit left in the
            // number, so the search ends here.
            break;
        }
        const double microvolts = unit.toMicrovolts(*number);
        // "20dBuV" gives 10^(20/20) = 10 uV, and a negative level such as "-20dBuV" is a valid 0.1
        // uV. "-3uV" is refused, as is "7000dBuV", whose 10^350 overflows to infinity.
        if (!std::isfinite(microvolts) || microvolts < 0) {
            problem = quoted(text) + " is not a voltage of 0 uV or more";
            return std::nullopt;
        }
        // "+10uV" names the same threshold as "10uV".
        std::string shown(numberText.substr(numberText.starts_with('+') ? 1 : 0));
        // The unit is spelled as in the table, so "20DBUV" is shown as "20 dBuV".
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
