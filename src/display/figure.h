#pragma once

#include "axis_ticks.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

// The receiver voltage along one height, for the profile panel under the map.
struct ProfileCurve {
    std::int32_t heightM = 0;
    // Voltage in uV at distance 0, 1, 2, ... m, up to and including the map's width in metres.
    std::vector<double> microvolts;
};

// Everything a figure shows: the map as the map tool writes it (antenna line included), the
// settings that place the axes and the transmitter, the caption lines and the profiles.
struct FigureInput {
    QImage map;
    std::int32_t massstab = 2; // metres per pixel
    double txHeightM = 1.0;    // transmitter antenna height, for the marker at distance 0
    std::int32_t tiltDeg = 30;
    bool isotropic = false;
    QStringList caption;                // one item per setting, already worded (English)
    QString title;                      // empty: no title
    std::vector<ProfileCurve> profiles; // empty: no profile panel
};

enum class FigureFormat { Png, Svg, Pdf };

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case);
// nothing for any other name.
std::optional<FigureFormat> figureFormatForPath(const QString& path);

// A colour bar of the legend: voltage rising linearly from 10 uV at the bottom edge to
// topMicrovolts at the top edge.
struct ColourBar {
    QRect rect;
    double topMicrovolts = 100;
    // Bands (of 100 uV) between labels, and between ticks.
    std::int64_t labelEvery = 1;
    std::int64_t tickEvery = 1;
};

// The voltage a row of the bar stands for (that at the row's middle).
double colourBarMicrovolts(const ColourBar& bar, int row);

// Where the parts of a figure lie, in the figure's units: one unit is one pixel of the PNG
// figure and one pixel of the map.
struct FigureLayout {
    QSize size;
    QRect title;        // empty without a title
    QRect map;          // the map's pixels, one unit per map pixel
    QRect yellowSwatch; // legend: below 2 uV
    QRect whiteSwatch;  // legend: 2 to 10 uV
    // Legend: the bands from 10 uV up to the top of the highest band in the map. When they
    // are too many for a label at every multiple of 100 uV, a second bar beside it shows the
    // lowest bands large enough for one; detailBar is empty otherwise.
    ColourBar colourBar;
    ColourBar detailBar;
    QRect profilePlot; // empty without profiles
    QRect caption;
    AxisTicks distanceTicks;
    AxisTicks heightTicks;
};

// The layout renderFigure uses for this input.
FigureLayout figureLayout(const FigureInput& input);

// Where the map's pixels lie in the PNG figure (one figure pixel per map pixel).
QRect figureMapRect(const FigureInput& input);

// The highest band of 100 uV (0 for 10 to 100 uV, 1 for 100 to 200 uV, ...) that the map's
// pixels show, decoded from their colours; pixels of the antenna line and the yellow and white
// classes do not count, nor colours the rule cannot give for 10 uV and more. Nothing when no
// pixel shows a band.
std::optional<std::int64_t> highestBandInMap(const FigureInput& input);

// The complete file of the figure in the given format: PNG, SVG (the map embedded as a PNG
// image of its own size) or PDF (the map embedded losslessly at its own size, one map pixel
// per figure unit, 96 units per inch). Texts need the fonts of a QGuiApplication, which must
// exist. Empty on failure: no application, no map, a scale below 1 m per pixel, or a figure
// too large to draw.
QByteArray renderFigure(const FigureInput& input, FigureFormat format);

// The PNG figure's picture before it is encoded; a null image where renderFigure fails.
QImage renderFigureImage(const FigureInput& input);

} // namespace tamvela
