#include "voltage_bound.h"

#include "receiver.h"
#include "units.h"

#include <cmath>
#include <limits>

namespace tamvela {

namespace {

// Makes up for the rounding of the model's own steps, which may land a few ulps above the
// exact value.
constexpr long double kRoundingMargin = 1 + 1e-9L;

// The sum of the two rays' free-space amplitudes in uV for the shortest direct and reflected
// paths d1 and d2 (m) that the points in question can have.
double raySumMicrovolts(const Scenario& s, long double d1, long double d2) {
    // Gain and losses the model would refuse leave no bound (infinity) rather than raise.
    const long double rxFactor =
        s.receiverKind == ReceiverKind::Friis
            ? powerFactorOfDb(static_cast<long double>(s.rxGainDbi) - s.rxLossesDb)
            : 1.0L;
    const long double power = std::fabs(rayPower<long double>(s, rxFactor));
    const long double toMicrovolts =
        std::sqrt(power) * std::fabs(rayVoltsPerRootPower<long double>(s)) * 1'000'000;
    // A path of length 0 (the antenna itself, at distance 0) leaves no bound.
    if ((d1 == 0 && !s.echoOnly) || (d2 == 0 && s.groundOn)) {
        return std::numeric_limits<double>::infinity();
    }
    const long double direct = s.echoOnly ? 0.0L : 1 / d1;
    const long double reflected =
        s.groundOn ? std::fabs(static_cast<long double>(s.reflectivityPct)) / 100 / d2 : 0.0L;
    const long double sum = toMicrovolts * (direct + reflected) * kRoundingMargin;
    if (!(sum < std::numeric_limits<double>::max())) {
        return std::numeric_limits<double>::infinity();
    }
    return static_cast<double>(sum);
}

} // namespace

double voltageBoundBeyond(const Scenario& s, double heightM, double distanceM) {
    const long double a = std::fabs(static_cast<long double>(distanceM));
    const long double h = s.txHeight;
    const long double b = heightM;
    // The paths only grow with the distance.
    return raySumMicrovolts(s, std::hypot(b - h, a), std::hypot(b + h, a));
}

double voltageBoundAbove(const Scenario& s, double distanceM, double heightM) {
    const long double a = std::fabs(static_cast<long double>(distanceM));
    const long double h = s.txHeight;
    const long double b = static_cast<long double>(heightM);
    // Up to the antenna's height the direct path can be as short as the distance; above it,
    // both paths grow with the height.
    const long double d1 = b >= h ? std::hypot(b - h, a) : a;
    const long double d2 = b >= -h ? std::hypot(b + h, a) : a;
    return raySumMicrovolts(s, d1, d2);
}

} // namespace tamvela
