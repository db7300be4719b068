/*
 * Deduces one cause from an error's kind and the signs of the scenario's power and gain, without
 * running the model again. The predicates and the text then work from that cause alone.
 */
#include "failure_cause.h"

#include <array>

namespace tamvela {

namespace {

struct CauseTexts {
    FailureCause cause;
    std::string_view german;
    std::string_view english;
};

constexpr std::array kCauseTexts{
    CauseTexts{FailureCause::negativePower, "die Leistung muss 0 oder mehr sein",
               "the power is negative"},
    CauseTexts{FailureCause::negativeGain, "der Gewinn muss 0 oder mehr sein",
               "the gain is negative"},
    CauseTexts{FailureCause::tooHighToShow, "die Spannung ist zu hoch, um sie zu zeigen",
               "a voltage too high for the map's colours"},
    CauseTexts{FailureCause::beyondAnyNumber, "die Spannung übersteigt jede Zahl",
               "the power and gain give a voltage beyond any number"},
};

} // namespace

FailureCause failureCause(const Error& error, const Scenario& scenario) {
    const Scenario& s = scenario;
    switch (error.kind()) {
    case ErrorKind::invalidOperation:
        // The voltage is the square root of power times gain: only one of them negative fails.
        if ((s.P < 0) != (s.Gt < 0) && s.P != 0 && s.Gt != 0) {
            // The signs differ and neither value is 0, so the product is negative: P = -2 with Gt
            // = 3 gives negativePower. P = -2 with Gt = -3 has the product 6, and P = 0 with Gt =
            // -3 has 0; both have a root, so they go on to tooHighToShow.
            return s.P < 0 ? FailureCause::negativePower : FailureCause::negativeGain;
        }
        return FailureCause::tooHighToShow;
    case ErrorKind::overflow:
        return FailureCause::beyondAnyNumber;
    case ErrorKind::divisionByZero:
    case ErrorKind::described:
        break;
    }
    return FailureCause::none;
}

bool causeInPower(FailureCause cause) {
    // Ruling out only the gain's own cause leaves tooHighToShow and beyondAnyNumber true here and
    // in causeInGain; a new cause would count for both as well.
    return cause != FailureCause::none && cause != FailureCause::negativeGain;
}

bool causeInGain(FailureCause cause) {
    return cause != FailureCause::none && cause != FailureCause::negativePower;
}

std::string_view causeText(FailureCause cause, Language language) {
    for (const CauseTexts& texts : kCauseTexts) {
        if (texts.cause == cause) {
            return language == Language::german ? texts.german : texts.english;
        }
    }
    return {};
}

} // namespace tamvela
