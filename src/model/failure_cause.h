#pragma once

#include "error.h"
#include "language.h"
#include "scenario.h"

#include <string_view>

namespace tamvela {

// Which of the settings makes the model fail, as far as one can be named.
enum class FailureCause {
    none,           // no setting can be named
    negativePower,  // power negative, gain positive: the voltage's square root fails
    negativeGain,   // gain negative, power positive
    tooHighToShow,  // an invalid operation otherwise: a voltage too high for the map's colours
    beyondAnyNumber // an overflow: power and gain give a voltage beyond any number
};

// The cause of error in scenario: the one rule both programs name it by.
FailureCause failureCause(const Error& error, const Scenario& scenario);

// Whether the cause lies in the power, or in the gain (both, where their product is too large).
bool causeInPower(FailureCause cause);
bool causeInGain(FailureCause cause);

// The cause in language, a phrase without a full stop: "die Leistung muss 0 oder mehr sein",
// "the power is negative"; empty for none.
std::string_view causeText(FailureCause cause, Language language);

} // namespace tamvela
