/*
 * Turns a model error into a short reason for a message by comparing its text with the known
 * floating-point messages; the overload that also takes a scenario adds a cause in brackets, and
 * other texts pass through unchanged.
 */
#include "failure_text.h"

#include <string_view>

namespace tamvela {

namespace {

bool is(const Error& error, std::string_view message) {
    return error.what() == message;
}

} // namespace

std::string failureText(const Error& error) {
    if (is(error, kInvalidOperationMessage)) {
        return "invalid floating-point operation";
    }
    if (is(error, kDivisionByZeroMessage)) {
        return "floating-point division by zero";
    }
    if (is(error, kOverflowMessage)) {
        return "floating-point overflow";
    }
    return error.what();
}

std::string failureText(const Error& error, const Scenario& s) {
    std::string text = failureText(error);
    // The model's square root of the power fails for a negative product of power and gain.
    if (is(error, kInvalidOperationMessage) && (s.P < 0) != (s.Gt < 0) && s.P != 0 && s.Gt != 0) {
        // P = -5 with Gt = 2 names the power, P = 5 with Gt = -2 the gain; two negatives give a
        // positive product and go on to the next case.
        return text + (s.P < 0 ? " (the power is negative)" : " (the gain is negative)");
    }
    if (is(error, kInvalidOperationMessage)) {
        return text + " (a voltage too high for the map's colours)";
    }
    if (is(error, kOverflowMessage)) {
        return text + " (the power and gain give a voltage beyond any number)";
    }
    return text;
}

} // namespace tamvela
