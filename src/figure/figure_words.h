#pragma once

#include "model/language.h"

#include <QString>

namespace tamvela {

// The words a figure writes, in the figure's language: the window's figures speak German, the
// tool's English unless --language says otherwise.
enum class FigureWord {
    // Legend and axes.
    receiverVoltage,   // "Receiver voltage"
    contourAt,         // "contour at %1"
    transmitter,       // "transmitter"
    transmitterHeight, // "transmitter, %1 m"
    transmitterAt,     // "transmitter at %1 m"
    antenna,           // "antenna"
    antennaTilt,       // "antenna, tilt %1°"
    voltageAtHeight,   // "Voltage at height"
    atHeight,          // "at %1 m"
    leftCurve,         // ", left"
    rightCurve,        // ", right"
    thresholdLevel,    // "threshold %1"
    detailBar,         // "left bar: up to %1 µV, enlarged"
    distanceAxis,      // "Distance"
    heightAxis,        // "Height"
    voltageAxis,       // "Voltage (dBµV)"
    // Caption.
    band,          // "band %1 (wavelength %2 m)"
    frequency,     // "frequency %1 (wavelength %2 m)"
    power,         // "power %1"
    gain,          // "gain %1"
    gainFactor,    // "gain %1 (%2)"
    antennaHeight, // "antenna height %1 m"
    tilt,          // "tilt %1°"
    reflectivity,  // "reflectivity %1 %"
    groundOn,      // "ground on"
    groundOff,     // "ground off"
    echoOnly,      // "echo only %1"
    isotropic,     // "isotropic %1"
    groundKind,    // "ground %1 (εr %2, σ %3 S/m), %4"
    vertical,      // the polarisation: "vertical"
    horizontal,
    roughness,     // "roughness %1 m"
    receiverFriis, // "receiver Friis, %1 dBi, losses %2 dB"
    yes,
    no,
    scale,        // "scale %1 km: %2 m per pixel"
    mapSize,      // "map %1 x %2 pixels, %3 m x %4 m"
    samplingNote, // "interference pattern finer than two pixels ..."
    sameSettings, // "the same settings"
    leftItem,     // "left: %1"
    rightItem,    // "right: %1"
    leftMapNote,  // "left map: %1"
    rightMapNote, // "right map: %1"
    defaultTitle, // a file's title where the figure has none
};

// The word in language, with its %1 ... places for QString::arg.
QString figureWord(FigureWord word, Language language);

// A transmitter's height to a tenth of a metre, and to every digit it has beyond: "1.0",
// "0.25"; in German "1,0", "0,25".
QString legendHeightText(double heightM, Language language);

// A colour step with its level: "10 µV = 20 dBµV".
QString legendLevelText(double microvolts, Language language);

// A number's text ("0.25", "2.4 GHz") with language's decimal sign: "0,25" in German.
QString withDecimalSign(const QString& text, Language language);

// A setting's limit as messages name it, every digit written out, with language's decimal
// sign: "1000000", "0,5".
QString limitText(double value, Language language);

} // namespace tamvela
