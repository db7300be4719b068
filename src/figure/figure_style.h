#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <cmath>
#include <cstddef>
#include <utility>

namespace tamvela {

// Sizes in figure units that the layout places by and the painting draws with.
inline constexpr int kFigureTickLength = 5;
inline constexpr int kFigureSwatchWidth = 22;
inline constexpr int kFigureSwatchHeight = 14;

// The middle of the pixel row or column a coordinate falls in. Lines one unit wide are drawn
// through it, so that the PNG shows them sharp and the vector formats at the same place; the
// legend's texts stand level with them.
inline double centre(double pixel) {
    return std::floor(pixel) + 0.5;
}

// Frames, ticks and the level lines; the transmitter's marker and the antenna's line.
inline const QColor kFigureInkColour(30, 30, 30); // text
inline const QColor kFigureFrameColour(60, 60, 60);
inline const QColor kFigureAntennaColour(0, 0, 255);

// The fonts of a figure's texts.
struct FigureFonts {
    QFont label;
    QFont heading;
    QFont axisTitle;
    QFont title;
    QFont caption;
};

// The fonts every figure uses; their faces need a QGuiApplication.
FigureFonts figureFonts();

// Reads the font database and finds the faces of the figure's fonts, the slow part of a
// figure's first text, so that a thread may do it ahead of the figure. Needs a
// QGuiApplication; raises std::bad_alloc where memory runs out.
void loadFigureFonts();

// The width and line height of a text in whole units, rounded up.
int textWidth(const QFont& font, const QString& text);
int lineHeight(const QFont& font);

// "Height (km)", "Distance (m)": an axis's title with the unit of its labels.
QString axisTitle(const QString& what, bool kilometres);

// 20 log10 of the voltage: dBuV of a voltage in uV.
double decibels(double microvoltsValue);

// The colour and line style of the index-th profile curve; every curve of a long list has a
// look of its own.
std::pair<QColor, Qt::PenStyle> curveLook(std::size_t index);

// The style of the second setting's curve at the height of a first one of this style.
Qt::PenStyle versusCurveStyle(Qt::PenStyle firstStyle);

} // namespace tamvela
