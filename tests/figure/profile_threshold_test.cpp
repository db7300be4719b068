// The profile plot and the threshold: curves that leave the plot or have no place on its scale,
// the level lines and their labels, and the threshold's contour on the map.
#include "figure_test_support.h"

#include "figure/figure.h"
#include "figure/figure_painter.h"
#include "figure/geometry/threshold_contour.h"

#include "figure/figure_file.h"
#include "figure/figure_layout.h"
#include "figure/geometry/profile_geometry.h"
#include "figure/vector/pdf_image_splice.h"
#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "map/map_render.h"
#include "map/map_render_voltage.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace tamvela {
namespace {

// The map of the start settings with the threshold's pixels worked out from the model.
FigureInput thresholdInput(double microvolts, const std::vector<std::int32_t>& profileHeights) {
    const Scenario s;
    FigureInput input = figureInput(s, 500, 300, 2, profileHeights);
    FigureThreshold threshold{microvolts, QStringLiteral("%1 \u00B5V").arg(microvolts), {}};
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            threshold.holds.push_back(pointVoltage(s, x * 2, (300 - y) * 2) >= microvolts ? 1 : 0);
        }
    }
    input.threshold = threshold;
    return input;
}

} // namespace

TEST(FigureProfile, ANullOneMetreWideShowsAt25Kilometres) {
    FigureInput input = figureInput(Scenario{}, 500, 300, 50, {});
    ProfileCurve curve{10, std::vector<double>(25001, 1000.0)}; // 60 dBuV
    constexpr int kNull = 12345;
    curve.microvolts[kNull] = 0.0; // no dB value: drawn at the axis bottom
    input.profiles.push_back(curve);
    const FigureLayout layout = figureLayout(input);
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = layout.profilePlot;
    // The curve's colour reaches the plot's lower quarter only in the null's pixel column.
    const auto curveReachesBottom = [&](int column) {
        for (int y = plot.bottom() - plot.height() / 4; y <= plot.bottom(); ++y) {
            const QColor c = figure.pixelColor(column, y);
            if (c.blue() > c.red() + 60) { // the first curve is blue
                return true;
            }
        }
        return false;
    };
    const int nullColumn = plot.left() + kNull / 50;
    EXPECT_TRUE(curveReachesBottom(nullColumn) || curveReachesBottom(nullColumn + 1));
    EXPECT_FALSE(curveReachesBottom(plot.left() + 100));
}

TEST(FigureProfile, ACurveBelowTheAxisLeavesThePlotAtItsFrame) {
    // 40 dBuV for the first 500 m, then 180 dB lower: far below what the axis shows, which
    // must not flatten the fall onto the bottom of the plot.
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {});
    ProfileCurve curve{10, std::vector<double>(1001, 100.0)};
    for (std::size_t d = 500; d < curve.microvolts.size(); ++d) {
        curve.microvolts[d] = 1e-7;
    }
    input.profiles.push_back(curve);
    const FigurePlan plan = figurePlan(input);
    ASSERT_GT(plan.db.lo, -140.0) << "the case's fall lies below the axis";
    EXPECT_LE(plan.db.lo, 0.0) << "the levels stay in sight";
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const auto curveIn = [&](int top, int bottom, int left, int right) {
        int count = 0;
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const QColor c = figure.pixelColor(x, y);
                count += c.blue() > c.red() + 60 ? 1 : 0; // the first curve is blue
            }
        }
        return count;
    };
    // Along its level in the first half; on the plot's lowest rows only where it falls.
    const int level = static_cast<int>(plot.top() + plot.height() * (plan.db.hi - 40) /
                                                        (plan.db.hi - plan.db.lo));
    EXPECT_GT(curveIn(level - 1, level + 1, plot.left() + 10, plot.left() + 240), 200);
    EXPECT_LT(curveIn(plot.bottom() - 2, plot.bottom(), plot.left(), plot.right()), 12);
    EXPECT_EQ(curveIn(plot.top(), plot.bottom(), plot.left() + 255, plot.right()), 0)
        << "the curve is drawn on the plot where it is below it";
}

TEST(FigureProfile, ValuesWithoutAPlaceOnTheScaleStillDraw) {
    FigureInput input = figureInput(Scenario{}, 100, 60, 2, {});
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    input.profiles.push_back({5, {0.0, nan, -3.0, inf, 1e300, 1e-300, 42.0}});
    input.profiles.push_back({-7, {}});
    for (const auto format : {FigureFormat::Png, FigureFormat::Svg, FigureFormat::Pdf}) {
        EXPECT_FALSE(renderFigure(input, format).bytes.isEmpty());
    }
}

TEST(FigureThreshold, ContourOnlyWhereNeighboursLieOnBothSides) {
    const FigureInput input = thresholdInput(20, {});
    const FigurePlan plan = figurePlan(input);
    const QImage figure = decodePng(renderFigure(input, FigureFormat::Png).bytes);
    ASSERT_FALSE(figure.isNull());
    const QImage inside = figure.copy(plan.layout.map);
    const QImage map = input.map.convertToFormat(QImage::Format_RGB32);
    const QRgb contour = plan.thresholdColour.rgb() & 0xFFFFFFU;
    const auto holds = [&](int x, int y) { return input.threshold->holds[y * 500 + x] != 0; };
    long long contourPixels = 0;
    int nearDistanceZero = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 500; ++x) {
            // An edge pixel holds beside one that does not; the map's own border is none.
            const bool edge =
                holds(x, y) && ((x > 0 && !holds(x - 1, y)) || (x < 499 && !holds(x + 1, y)) ||
                                (y > 0 && !holds(x, y - 1)) || (y < 299 && !holds(x, y + 1)));
            const QRgb original = map.pixel(x, y) & 0xFFFFFFU;
            const bool antenna = original == (kFigureAntennaColour.rgb() & 0xFFFFFFU);
            const QRgb expected = edge && !antenna ? contour : original;
            ASSERT_EQ(inside.pixel(x, y) & 0xFFFFFFU, expected) << x << "," << y;
            EXPECT_NE(original, contour) << "the map shows the contour's colour itself";
            contourPixels += edge && !antenna ? 1 : 0;
            nearDistanceZero += x <= 1 && (inside.pixel(x, y) & 0xFFFFFFU) == contour ? 1 : 0;
        }
    }
    EXPECT_GT(contourPixels, 300) << "the case shows a contour";
    // The link holds in column 1 almost all the way up; no contour runs down the left edge.
    int holdingInColumnOne = 0;
    for (int y = 0; y < 300; ++y) {
        holdingInColumnOne += holds(1, y) ? 1 : 0;
    }
    EXPECT_GT(holdingInColumnOne, 100) << "the case has the link at distance 2 m";
    EXPECT_LT(nearDistanceZero, 5);
}

// The contour drawn on several threads, whose row blocks end inside the picture, is the one
// drawn on one, pixel for pixel, and the picture keeps the map's resolution, scale and texts.
TEST(FigureThreshold, ContourIsTheSameOnEveryThreadCountAndKeepsThePicturesSettings) {
    constexpr int w = 37;
    constexpr int h = 29;
    QImage map(w, h, QImage::Format_RGB32);
    std::vector<std::uint8_t> holds(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            map.setPixel(x, y, x == 5 ? kFigureAntennaColour.rgb() : qRgb(x * 6, y * 8, 40));
            holds[static_cast<std::size_t>(y * w + x)] = (x * x + 3 * y) % 7 < 3 ? 1 : 0;
        }
    }
    map.setDotsPerMeterX(3780);
    map.setDotsPerMeterY(3780);
    map.setDevicePixelRatio(2);
    map.setText(QStringLiteral("Title"), QStringLiteral("field"));
    const auto held = [&](int x, int y) { return holds[static_cast<std::size_t>(y * w + x)] != 0; };
    const QColor colour(0xFF00FFFF);
    for (const unsigned threads : {1u, 2u, 5u}) {
        const QImage contoured = mapWithContour(map, holds, colour, threads);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool edge =
                    held(x, y) && ((x > 0 && !held(x - 1, y)) || (x + 1 < w && !held(x + 1, y)) ||
                                   (y > 0 && !held(x, y - 1)) || (y + 1 < h && !held(x, y + 1)));
                const QRgb expected = edge && x != 5 ? colour.rgb() : map.pixel(x, y);
                ASSERT_EQ(contoured.pixel(x, y), expected) << x << "," << y << ", " << threads;
            }
        }
        EXPECT_EQ(contoured.dotsPerMeterX(), 3780) << threads;
        EXPECT_EQ(contoured.dotsPerMeterY(), 3780) << threads;
        EXPECT_EQ(contoured.devicePixelRatio(), 2.0) << threads;
        EXPECT_EQ(contoured.text(QStringLiteral("Title")), QStringLiteral("field")) << threads;
    }
    EXPECT_EQ(map.pixel(0, 0), qRgb(0, 0, 40)) << "the map itself is left as it was";
}

TEST(FigureThreshold, LevelLineAtItsPlaceOnTheProfilePlot) {
    const double threshold = 20; // 26.0 dBuV
    const FigureInput input = thresholdInput(threshold, {10, 50});
    const FigurePlan plan = figurePlan(input);
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const double y =
        plot.top() + plot.height() * (plan.db.hi - decibels(threshold)) / (plan.db.hi - plan.db.lo);
    const QRgb colour = plan.thresholdColour.rgb() & 0xFFFFFFU;
    const auto inRow = [&](int row) {
        int count = 0;
        for (int x = plot.left(); x <= plot.right(); ++x) {
            count += (figure.pixel(x, row) & 0xFFFFFFU) == colour ? 1 : 0;
        }
        return count;
    };
    const int row = static_cast<int>(std::floor(y));
    EXPECT_GT(inRow(row), plot.width() / 3) << "a dash-dotted line along the row";
    // Only the label's letters, in the line's colour, lie in the rows around it.
    for (const int off : {-4, -3, 3, 4}) {
        EXPECT_LT(inRow(row + off), inRow(row) / 8) << off;
    }
}

TEST(FigureProfile, StartsAtOneMetreAndLabelsLevelsWhereNoCurveRuns) {
    // A flat curve just above the 10 uV level, across the whole plot: its label goes below.
    FigureInput input = figureInput(Scenario{}, 500, 300, 2, {});
    ProfileCurve curve{10, std::vector<double>(1001, 11.5)}; // 21.2 dBuV
    curve.microvolts[0] = 0.0;                               // distance 0: no voltage
    input.profiles.push_back(curve);
    const FigurePlan plan = figurePlan(input);
    const QImage figure = renderFigureImage(input);
    ASSERT_FALSE(figure.isNull());
    const QRect& plot = plan.layout.profilePlot;
    const auto rowOf = [&](double d) {
        return static_cast<int>(
            std::floor(plot.top() + plot.height() * (plan.db.hi - d) / (plan.db.hi - plan.db.lo)));
    };
    const auto inkIn = [&](int top, int bottom) {
        int count = 0;
        for (int y = std::max(top, plot.top()); y <= std::min(bottom, plot.bottom()); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = figure.pixelColor(x, y);
                count += c.red() < 110 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
            }
        }
        return count;
    };
    const int level = rowOf(20);
    EXPECT_EQ(inkIn(level - 16, level - 2), 0) << "the label sits on the curve";
    EXPECT_GT(inkIn(level + 2, level + 16), 20) << "the label is below its line";
    // No curve from the bottom up at distance 0.
    const QColor blue(31, 119, 180);
    for (int y = rowOf(10); y <= plot.bottom(); ++y) {
        EXPECT_NE(figure.pixelColor(plot.left(), y), blue) << y;
    }
}

TEST(FigureProfile, LevelLabelsNeverOverlap) {
    // Thresholds on, near and between the 2 and 10 uV levels, on a large and a small plot, with
    // a curve along the levels and one far above them.
    struct Case {
        int width;
        double thresholdMicrovolts;
        double curveMicrovolts;
    };
    std::vector<Case> cases;
    for (const int width : {500, 100}) {
        for (const double threshold : {10.0, 9.5, 11.0, 2.0, 2.2, 1.9, 4.47, 100.0}) {
            for (const double curve : {10.0, 1e5}) {
                cases.push_back({width, threshold, curve});
            }
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " px, threshold " +
                     std::to_string(c.thresholdMicrovolts) + " uV, curve " +
                     std::to_string(c.curveMicrovolts) + " uV");
        FigureInput input = figureInput(Scenario{}, c.width, 60, 2, {});
        input.profiles.push_back({10, std::vector<double>(static_cast<std::size_t>(c.width) * 2 + 1,
                                                          c.curveMicrovolts)});
        const QString text = QStringLiteral("%1 dBm").arg(decibels(c.thresholdMicrovolts) - 107);
        input.threshold = FigureThreshold{c.thresholdMicrovolts, text, {}};
        const FigurePlan plan = figurePlan(input);
        const std::vector<LevelLabel> labels = levelLabels(plan, input);
        ASSERT_FALSE(labels.empty());
        QString all;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            all += labels[i].text + QLatin1Char(';');
            EXPECT_TRUE(
                QRectF(plan.layout.profilePlot).adjusted(0, 0, 1, 1).contains(labels[i].box))
                << labels[i].text.toStdString();
            for (std::size_t j = i + 1; j < labels.size(); ++j) {
                EXPECT_FALSE(labels[i].box.intersects(labels[j].box))
                    << labels[i].text.toStdString() << " on " << labels[j].text.toStdString();
            }
        }
        // On the large plot every level keeps a label, alone or merged.
        if (c.width == 500) {
            for (const QString& level :
                 {QStringLiteral("10 \u00B5V"), QStringLiteral("2 \u00B5V"), text}) {
                EXPECT_TRUE(all.contains(level))
                    << level.toStdString() << " in " << all.toStdString();
            }
        }
    }
}

} // namespace tamvela
