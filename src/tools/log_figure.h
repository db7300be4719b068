#pragma once

#include "tools/log_output.h"

namespace tamvela {

struct FigureInput;

// Adds the flight to the figure: its track and levels, and a caption line that names the log
// and says what the dots show, in the figure's language.
void addFlightToFigure(FigureInput& input, const Flight& flight, const MapOptions& options);

} // namespace tamvela
