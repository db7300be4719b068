#pragma once

#include <optional>
#include <vector>

namespace tamvela {

// The p-quantile (0 to 1) of values, linear between the sorted values around it (the
// median is the middle value, or the mean of the two middle ones); none for no values.
std::optional<double> quantile(std::vector<double> values, double p);

// The spread of values between their first and third quartile; none for no values.
std::optional<double> interquartileRange(const std::vector<double>& values);

} // namespace tamvela
