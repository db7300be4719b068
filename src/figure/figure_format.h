#pragma once

namespace tamvela {

// The kinds of file a figure is written as.
enum class FigureFormat { Png, Svg, Pdf };

// Why a figure was not drawn.
enum class FigureFailure {
    NoApplication,      // no QGuiApplication, whose fonts the texts need
    NoMap,              // a null map
    ScaleBelowOneMetre, // a scale below 1 m per pixel
    TooLarge,           // a side longer than the figure's size limit
    MapTooSmall,        // a map too small to lay its axes and labels out beside
    ImageNotAllocated,  // no memory for the PNG figure's picture
    PngNotEncoded,      // the picture could not be encoded as PNG
    PainterNotStarted,  // the SVG or PDF generator did not take the painter
    FileNotFinished,    // the SVG or PDF generator failed to complete its file
    NotWritten,         // the sink refused the file's bytes
};

// The failure in a few words, to follow "cannot draw the figure FILE: ".
const char* figureFailureText(FigureFailure failure);

} // namespace tamvela
