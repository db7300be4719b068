#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

namespace tamvela {

// The model's inputs that the window keeps beside its class rather than in it, alive as long
// as the program. lambda and massstab hold their start values from the beginning; P, Gt and Z0
// get theirs in FormCreate, before any evaluation can run.
extern double lambda;                     // wavelength of the selected band, m
extern double P;                          // transmitter power, W
extern double Gt;                         // transmitter antenna gain, linear factor
extern double Z0;                         // wave impedance of free space, ohm
extern std::int32_t massstab;             // map scale, whole metres per pixel
extern bool ready;                        // start-up has given the model its start values
extern std::unique_ptr<QImage> mapBitmap; // off-screen map, created by FormCreate

// Puts every global back to its value at program start (and frees mapBitmap), so that each
// window a test builds starts like the program's one window does.
void resetWindowGlobals();

} // namespace tamvela
