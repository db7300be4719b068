#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRect>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

namespace tamvela {

struct DbAxis;
struct FigureInput;
struct FigurePlan;
struct ProfileCurve;

// Where the profile plot's curves, level lines and their labels lie, in the figure's units.

// The curve as a path at a quarter of a pixel's resolution: within each quarter the first,
// lowest, highest and last samples in their order, so that a null one sample wide still
// reaches its depth.
QPainterPath profilePath(const ProfileCurve& curve, const QRect& plot, std::int32_t metresPerPixel,
                         const DbAxis& db);

// The dB scale of the profiles: from the curves' top down to their bottom, at most 120 dB, the
// colour steps and the threshold (0 uV: none) always in sight; its values a round step apart,
// at least minSpacing units on a plot plotHeight units high.
DbAxis chooseDbAxis(const std::vector<ProfileCurve>& profiles, double thresholdMicrovolts,
                    double plotHeight, double minSpacing);

// The level lines of the profile plot that lie on its scale: where each is drawn, in what.
struct LevelLine {
    double y;
    Qt::PenStyle style;
    QString text;
    QColor colour;
};

std::vector<LevelLine> plotLevels(const FigurePlan& plan, const FigureInput& input);

// The label of a level line on the profile plot (10 uV, 2 uV, the threshold), placed where no
// other label is and, where there is room, no curve runs. Labels of levels too close to be
// labelled apart are merged into one; none overlaps another.
struct LevelLabel {
    QString text;
    QRectF box;
    QColor colour;
};
std::vector<LevelLabel> levelLabels(const FigurePlan& plan, const FigureInput& input);

} // namespace tamvela
