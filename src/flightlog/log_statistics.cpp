/*
 * Sorts a copy of the values and interpolates between neighbours for a quantile; the interquartile
 * range is the difference of two such quantiles.
 */
#include "log_statistics.h"

#include <algorithm>
#include <cmath>

namespace tamvela {

std::optional<double> quantile(std::vector<double> values, double p) {
    // Written as a negation so that a NaN p is refused too.
    if (values.empty() || !(p >= 0 && p <= 1)) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    // For 1, 2, 3, 4 and p = 0.25 the position is 0.75, giving 1.75; at p = 1 above stays at the
    // last index.
    const double position = p * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, values.size() - 1);
    const double share = position - static_cast<double>(below);
    return values[below] + share * (values[above] - values[below]);
}

std::optional<double> interquartileRange(const std::vector<double>& values) {
    const auto first = quantile(values, 0.25);
    const auto third = quantile(values, 0.75);
    if (!first || !third) {
        return std::nullopt;
    }
    return *third - *first;
}

} // namespace tamvela
