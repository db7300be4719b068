#pragma once

#include <QRgb>

#include <cstdint>

namespace tamvela {

// Colour value c of a voltage: U / 100 * 256 worked out in extended precision, rounded to
// the nearest integer (ties to even) as a signed 64-bit integer. A value that does not fit
// raises the invalid-operation error.
std::int64_t colourValue(double voltageMicrovolts);

// Final colour value 0x00BBGGRR of a map pixel: yellow below 2 uV, white below 10 uV,
// otherwise the low 32 bits of colourValue. Raises what colourValue raises.
std::int32_t pixelColour(double voltageMicrovolts);

// The RGB the screen shows for a colour value 0x00BBGGRR. Only the low 24 bits count: the
// values above 0xFFFFFF and the negative ones, which only voltages above about 6.5 million uV
// give, thus go on with the same bands instead of turning into system colours.
QRgb displayRgb(std::int32_t colourValue);

// displayRgb(pixelColour(U)) in one call: what the map shows for a voltage. Raises what
// pixelColour raises.
QRgb mapPixelRgb(double voltageMicrovolts);

} // namespace tamvela
