#pragma once

#include <functional>
#include <string_view>

namespace tamvela {

// Where an encoder's bytes go, in order: a file, or memory. False when they cannot be written;
// the sink's owner knows why.
using ByteSink = std::function<bool(std::string_view bytes)>;

} // namespace tamvela
