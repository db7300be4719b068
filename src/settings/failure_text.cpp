/*
 * Words an error in English and, when the scenario is given too, appends the cause found for it in
 * parentheses unless that cause's text is empty.
 */
#include "settings/failure_text.h"

#include "model/failure_cause.h"

namespace tamvela {

std::string failureText(const Error& error) {
    return errorText(error, Language::english);
}

std::string failureText(const Error& error, const Scenario& scenario) {
    std::string text = failureText(error);
    const std::string_view cause = causeText(failureCause(error, scenario), Language::english);
    if (!cause.empty()) {
        text += " (" + std::string(cause) + ")";
    }
    return text;
}

} // namespace tamvela
