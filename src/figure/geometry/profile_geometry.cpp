#include "figure/geometry/profile_geometry.h"

#include "figure/figure_layout.h"
#include "figure/figure_style.h"
#include "figure/figure_words.h"
#include "map/colour_rule.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tamvela {

namespace {

// Where a voltage lies on the profile plot. A voltage off the axis lies off the plot, where
// the clip at the plot's frame cuts its curve, never on the frame itself; no voltage (0 uV)
// lies below it. Points far off are brought to a plot's height beyond the frame, which keeps
// the coordinates finite and the curve's way out at its place.
double profileY(double u, const QRect& plot, const DbAxis& db) {
    const double below = plot.bottom() + 1.0 + plot.height();
    if (!(u > 0) || std::isnan(u)) {
        return below;
    }
    const double y = plot.top() + plot.height() * (db.hi - decibels(u)) / (db.hi - db.lo);
    return std::clamp(y, plot.top() - 1.0 - plot.height(), below);
}

// Whether a curve runs through box, as profilePath draws it.
bool curveCrosses(const FigurePlan& plan, const FigureInput& input, const QRectF& box) {
    const QRect& plot = plan.layout.profilePlot;
    const DbAxis& db = plan.db;
    const QRectF clear = box.adjusted(-2, -2, 2, 2);
    const double mpp = input.metresPerPixel;
    // The metres whose points, or the segments between them, lie under the box.
    const auto first = static_cast<std::int64_t>(std::floor((clear.left() - plot.left()) * mpp));
    const auto last = static_cast<std::int64_t>(std::ceil((clear.right() - plot.left()) * mpp));
    std::vector<const ProfileCurve*> curves;
    for (const auto& curve : input.profiles) {
        curves.push_back(&curve);
    }
    if (input.versus) {
        for (const auto& curve : input.versus->profiles) {
            curves.push_back(&curve);
        }
    }
    for (const ProfileCurve* curvePointer : curves) {
        const ProfileCurve& curve = *curvePointer;
        const auto n = static_cast<std::int64_t>(curve.microvolts.size());
        double previous = std::numeric_limits<double>::quiet_NaN();
        for (std::int64_t i = std::max<std::int64_t>(1, first); i <= std::min(last, n - 1); ++i) {
            const double y = profileY(curve.microvolts[static_cast<std::size_t>(i)], plot, db);
            const double low = std::isnan(previous) ? y : std::min(previous, y);
            const double high = std::isnan(previous) ? y : std::max(previous, y);
            if (high >= clear.top() && low <= clear.bottom()) {
                return true;
            }
            previous = y;
        }
    }
    return false;
}

// Where a level's label goes: just above its line, or just below, at the right end of the
// plot or as far to the right as no other label and, if avoidCurves, no curve runs through
// it. Nothing where no such place is.
std::optional<QRectF> levelLabelBox(const FigurePlan& plan, const FigureInput& input, double y,
                                    const QString& text, const std::vector<LevelLabel>& taken,
                                    bool avoidCurves) {
    const QRect& plot = plan.layout.profilePlot;
    const QFontMetricsF fm(plan.fonts.label);
    const double w = fm.horizontalAdvance(text);
    const double h = fm.height();
    const double line = centre(y);
    const double step = std::max(8.0, w / 2);
    for (double right = plot.right() - 2.0; right - w >= plot.left() + 2.0; right -= step) {
        for (const double top : {line - 1 - h, line + 2}) {
            const QRectF box(std::round(right - w), std::round(top), w, h);
            if (box.top() < plot.top() || box.bottom() > plot.bottom() + 1.0) {
                continue;
            }
            const bool onLabel =
                std::any_of(taken.begin(), taken.end(), [&](const LevelLabel& other) {
                    return other.box.adjusted(-6, -2, 6, 2).intersects(box);
                });
            if (!onLabel && (!avoidCurves || !curveCrosses(plan, input, box))) {
                return box;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// The curve as a path at a quarter of a pixel's resolution: within each quarter the first,
// lowest, highest and last samples in their order, so that a null one sample wide still
// reaches its depth.
QPainterPath profilePath(const ProfileCurve& curve, const QRect& plot, std::int32_t metresPerPixel,
                         const DbAxis& db) {
    const auto yOf = [&](double u) { return profileY(u, plot, db); };
    const auto xOf = [&](std::size_t i) {
        return plot.left() + static_cast<double>(i) / metresPerPixel + 0.5;
    };
    QPainterPath path;
    const std::size_t n = curve.microvolts.size();
    const auto add = [&](std::size_t i) {
        const QPointF point(xOf(i), yOf(curve.microvolts[i]));
        if (path.elementCount() == 0) {
            path.moveTo(point);
        } else {
            path.lineTo(point);
        }
    };
    constexpr double kBucketsPerPixel = 4;
    // Distance 0 has no voltage (0 uV): the curve starts at 1 m.
    std::size_t i = std::min<std::size_t>(1, n);
    while (i < n) {
        const auto bucket = std::floor(static_cast<double>(i) / metresPerPixel * kBucketsPerPixel);
        std::size_t end = i + 1;
        std::size_t low = i;
        std::size_t high = i;
        while (end < n &&
               std::floor(static_cast<double>(end) / metresPerPixel * kBucketsPerPixel) == bucket) {
            if (yOf(curve.microvolts[end]) > yOf(curve.microvolts[low])) {
                low = end;
            }
            if (yOf(curve.microvolts[end]) < yOf(curve.microvolts[high])) {
                high = end;
            }
            ++end;
        }
        std::size_t picks[] = {i, std::min(low, high), std::max(low, high), end - 1};
        std::size_t last = n;
        for (const auto pick : picks) {
            if (pick != last) {
                add(pick);
                last = pick;
            }
        }
        i = end;
    }
    return path;
}

// The dB scale of the profiles: from the curves' top down to their bottom, but where the
// curves span more than 120 dB, no lower than that below their top, so that a deep null does
// not squash the rest of them; a curve below leaves the plot at its frame. The levels where the
// link's colours change and the threshold (0 uV: none) always stay in sight, with room around.
DbAxis chooseDbAxis(const std::vector<ProfileCurve>& profiles, double thresholdMicrovolts,
                    double plotHeight, double minSpacing) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (const auto& curve : profiles) {
        for (const double u : curve.microvolts) {
            if (u > 0 && std::isfinite(u)) {
                lowest = std::min(lowest, decibels(u));
                highest = std::max(highest, decibels(u));
            }
        }
    }
    double levelsLow = decibels(kWeakMicrovolts);
    double levelsHigh = decibels(kBandMicrovolts);
    if (thresholdMicrovolts > 0 && std::isfinite(thresholdMicrovolts)) {
        levelsLow = std::min(levelsLow, decibels(thresholdMicrovolts));
        levelsHigh = std::max(levelsHigh, decibels(thresholdMicrovolts));
    }
    highest = std::max(highest, levelsHigh + 10);
    lowest = std::min(lowest, 0.0);
    lowest = std::max(lowest, highest - 120);
    lowest = std::min(lowest, levelsLow - 6);
    DbAxis axis;
    const auto step = static_cast<double>(
        std::max<std::int64_t>(10, roundStepAtLeast((highest - lowest) / plotHeight * minSpacing)));
    axis.lo = std::floor(lowest / step) * step;
    axis.hi = std::ceil(highest / step) * step;
    for (double v = axis.lo; v <= axis.hi + step / 2; v += step) {
        axis.values.push_back(v);
    }
    return axis;
}

std::vector<LevelLine> plotLevels(const FigurePlan& plan, const FigureInput& input) {
    const QRect& plot = plan.layout.profilePlot;
    const DbAxis& db = plan.db;
    struct Wanted {
        double microvoltsValue;
        Qt::PenStyle style;
        QString text;
        QColor colour;
    };
    std::vector<Wanted> wanted{
        {kBandMicrovolts, Qt::DashLine, QString::fromStdString(colourStepText(kBandMicrovolts)),
         kFigureFrameColour},
        {kWeakMicrovolts, Qt::DotLine, QString::fromStdString(colourStepText(kWeakMicrovolts)),
         kFigureFrameColour}};
    if (input.threshold) {
        wanted.push_back({input.threshold->microvolts, Qt::DashDotLine,
                          withDecimalSign(input.threshold->text, input.language),
                          plan.thresholdColour});
    }
    std::vector<LevelLine> levels;
    for (const Wanted& level : wanted) {
        // Curves far above the levels push them off the scale.
        const double d = level.microvoltsValue > 0 ? decibels(level.microvoltsValue) : db.lo;
        if (d < db.lo || d > db.hi) {
            continue;
        }
        levels.push_back({plot.top() + plot.height() * (db.hi - d) / (db.hi - db.lo), level.style,
                          level.text, level.colour});
    }
    return levels;
}

std::vector<LevelLabel> levelLabels(const FigurePlan& plan, const FigureInput& input) {
    std::vector<LevelLabel> labels;
    std::vector<double> lines; // each label's line
    if (plan.layout.profilePlot.isEmpty()) {
        return labels;
    }
    const auto place = [&](const QString& text, double y) {
        auto box = levelLabelBox(plan, input, y, text, labels, true);
        return box ? box : levelLabelBox(plan, input, y, text, labels, false);
    };
    for (const LevelLine& level : plotLevels(plan, input)) {
        const QColor colour = level.colour == kFigureFrameColour ? kFigureInkColour : level.colour;
        if (const auto box = place(level.text, level.y)) {
            labels.push_back({level.text, *box, colour});
            lines.push_back(level.y);
            continue;
        }
        // No room beside the other labels: one label for this line and the nearest, in the
        // threshold's colour where it is one of them. Where even that finds no room, this line
        // goes without a label; the legend still names it.
        if (labels.empty()) {
            continue;
        }
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (std::abs(lines[i] - level.y) < std::abs(lines[nearest] - level.y)) {
                nearest = i;
            }
        }
        const LevelLabel other = labels[nearest];
        const double otherLine = lines[nearest];
        labels.erase(labels.begin() + static_cast<std::ptrdiff_t>(nearest));
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(nearest));
        LevelLabel merged = other;
        if (level.text != other.text) {
            merged.text += QStringLiteral(", ") + level.text;
        }
        if (colour != kFigureInkColour) {
            merged.colour = colour;
        }
        // Beside either line.
        auto box = place(merged.text, otherLine);
        double line = otherLine;
        if (!box) {
            box = place(merged.text, level.y);
            line = level.y;
        }
        labels.push_back(box ? LevelLabel{merged.text, *box, merged.colour} : other);
        lines.push_back(box ? line : otherLine);
    }
    return labels;
}

} // namespace tamvela
