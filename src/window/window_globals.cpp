/*
 * Defines mutable globals whose initial values resetWindowGlobals repeats, so both places must
 * change together.
 */
#include "window/window_globals.h"

#include "model/scenario.h"

namespace tamvela {

namespace {

constexpr Scenario kStart{};

} // namespace

double lambda = kStart.lambda;
double P = 0.0;
double Gt = 0.0;
double Z0 = 0.0;
std::int32_t massstab = kStartMassstab;
bool ready = false;
std::unique_ptr<QImage> mapBitmap;

void resetWindowGlobals() {
    lambda = kStart.lambda;
    P = 0.0;
    Gt = 0.0;
    Z0 = 0.0;
    massstab = kStartMassstab;
    ready = false;
    // Frees the image, so raw pointers taken from it dangle.
    mapBitmap.reset();
}

} // namespace tamvela
