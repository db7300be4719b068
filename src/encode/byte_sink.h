#pragma once

#include <QByteArray>

#include <functional>
#include <string_view>

namespace tamvela {

// Where an encoder's bytes go, in order: a file, or memory. False when they cannot be written;
// the sink's owner knows why.
using ByteSink = std::function<bool(std::string_view bytes)>;

// A sink that appends to bytes, a file held in memory.
inline ByteSink appendingTo(QByteArray& bytes) {
    return [&bytes](std::string_view data) {
        bytes.append(data.data(), static_cast<qsizetype>(data.size()));
        return true;
    };
}

} // namespace tamvela
