#pragma once

#include "model/error.h"
#include "model/scenario.h"

#include <string>

namespace tamvela {

// The model's error in the tool's English ("invalid floating-point operation"); the window
// shows the German texts of the same kinds.
std::string failureText(const Error& error);

// The same, followed by its cause in these settings where one can be named:
// "invalid floating-point operation (the power is negative)".
std::string failureText(const Error& error, const Scenario& scenario);

} // namespace tamvela
