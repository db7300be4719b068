#pragma once

#include "figure/geometry/axis_ticks.h"
#include "figure_input.h"
#include "figure_style.h"

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tamvela {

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
    QRect versusMap;    // the second setting's map, right of the first; empty without one
    QRect yellowSwatch; // legend: below 2 uV
    QRect whiteSwatch;  // legend: 2 to 10 uV
    // Legend: the bands from 10 uV up to the top of the highest band in the map. When they
    // are too many for a label at every multiple of 100 uV, a second bar beside it shows the
    // lowest bands large enough for one; detailBar is empty otherwise.
    ColourBar colourBar;
    ColourBar detailBar;
    QRect profilePlot; // empty without profiles
    QRect caption;
    QRect flightPlot; // a flight's levels over its time, under the caption; empty without one
    AxisTicks distanceTicks;
    AxisTicks heightTicks;
};

// The layout renderFigure uses for this input; an empty one without a map or with a scale
// below 1 m per pixel.
FigureLayout figureLayout(const FigureInput& input);

// Where the map's pixels lie in the PNG figure (one figure pixel per map pixel).
QRect figureMapRect(const FigureInput& input);

// One line of a legend, placed: a key and its text, or a text alone.
struct LegendRow {
    enum class Key {
        None,       // a text alone
        Swatch,     // a box filled with colour
        Marker,     // the transmitter's marker, its tip at keyAt
        Line,       // a line sample in colour, lineWidth and lineStyle from keyAt
        ColourBars, // where the colour bars stand among the rows; no text
    };
    Key key = Key::None;
    QString text;
    bool heading = false;
    QPointF textAt;
    Qt::Alignment textAlign = Qt::AlignLeft | Qt::AlignVCenter;
    QRect swatch;
    QPointF keyAt;
    QColor colour;
    double lineWidth = 1;
    Qt::PenStyle lineStyle = Qt::SolidLine;
};

// The dB scale of the profile panel.
struct DbAxis {
    double lo = 0;
    double hi = 0;
    std::vector<double> values;
};

// An arrow at a map's upper edge, in the transmitter's colour, for a transmitter above the
// map: it points up from the edge to tip, its text gives the height.
struct EdgeArrow {
    QPointF base;
    QPointF tip;
    QString text;
    QPointF textAt; // the text's left end, vertically centred
};

// Everything the painting needs: the layout, the fonts it was measured with and every text's
// place.
struct FigurePlan {
    FigureLayout layout;
    FigureFonts fonts;
    Language language = Language::english; // of the words the painting adds: the axes' titles
    DbAxis db;
    // Rows of the legend right of the map and of that right of the profile plot (empty
    // without profiles), in the order they are drawn.
    std::vector<LegendRow> legend;
    std::vector<LegendRow> profileLegend;
    int barLabelPitch = 0; // the least distance between two labels of a colour bar
    // The threshold's contour and level: a colour that no pixel of the map shows.
    QColor thresholdColour;
    QStringList captionLines;
    QStringList titleLines;
    int panelNameTop = 0; // with a second setting, where the maps' names stand
    // For a transmitter above its map, the arrow that stands for its marker: for the first map,
    // and for the second one.
    std::optional<EdgeArrow> transmitterArrow;
    std::optional<EdgeArrow> versusTransmitterArrow;
    // With a second setting, each map's name in lines no wider than its map.
    QStringList firstNameLines;
    QStringList secondNameLines;
    int heightLabelRight = 0; // right end of the labels on the left axis
    int axisTitleLeft = 0;
    int distanceLabelTop = 0;
    int distanceTitleTop = 0;
    int profileLabelTop = 0;
    int profileTitleTop = 0;
};

// The plan of the figure of this input, which needs a map and a scale of 1 m per pixel or
// more, and the fonts of a QGuiApplication.
FigurePlan figurePlan(const FigureInput& input);

} // namespace tamvela
