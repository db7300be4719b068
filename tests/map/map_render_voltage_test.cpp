#include "map/map_render_voltage.h"
#include "pixel_band.h"

#include "map/antenna_line.h"
#include "map/colour_rule.h"
#include "map/map_readings.h"
#include "map/map_render.h"
#include "map_render_reference.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace tamvela {
namespace {

const QRgb kUntouched = qRgb(255, 0, 255);

std::string describe(const Scenario& s, std::int32_t metresPerPixel, const QSize& size) {
    std::ostringstream text;
    text.precision(17);
    text << "lambda " << s.lambda << " P " << s.P << " Gt " << s.Gt << " h " << s.txHeight
         << " tilt " << s.tiltDeg << " refl " << s.reflectivityPct << " ground " << s.groundOn
         << " echo " << s.echoOnly << " iso " << s.isotropic << " m/px " << metresPerPixel
         << " size " << size.width() << "x" << size.height();
    return text.str();
}

// What a render gives: its picture, or the message of the error it raised.
struct Outcome {
    QImage image;
    std::optional<std::string> error;
};

template <class Render> Outcome outcomeOf(QSize size, Render render) {
    Outcome outcome{QImage(size, QImage::Format_RGB32), std::nullopt};
    outcome.image.fill(kUntouched);
    try {
        render(outcome.image);
    } catch (const Error& e) {
        outcome.error = e.what();
    }
    return outcome;
}

// The render as it was before it had vector rows: pointVoltage at every pixel.
Outcome pointByPoint(const Scenario& s, std::int32_t metresPerPixel, QSize size) {
    return outcomeOf(size, [&](QImage& image) {
        renderMap(image, metresPerPixel,
                  [&](std::int32_t a, std::int32_t b) { return pointVoltage(s, a, b); });
    });
}

Outcome byVectorRows(const Scenario& s, std::int32_t metresPerPixel, QSize size) {
    return outcomeOf(size, [&](QImage& image) {
        renderVoltageMapRows(image, metresPerPixel, s, 0, image.height());
    });
}

// Pixels compared and pixels that differ in the running test.
struct Tally {
    long long compared = 0;
    long long differing = 0;
};
Tally tally;

// Compares two outcomes pixel by pixel; an error must be the same error (the pixels set before
// it need not be the same ones).
void expectSameOutcome(const Outcome& expected, const Outcome& actual, const std::string& what) {
    ASSERT_EQ(expected.error, actual.error) << what;
    if (expected.error) {
        return;
    }
    int shown = 0;
    for (int y = 0; y < expected.image.height(); ++y) {
        for (int x = 0; x < expected.image.width(); ++x) {
            ++tally.compared;
            if (expected.image.pixel(x, y) != actual.image.pixel(x, y)) {
                ++tally.differing;
                if (shown++ < 5) {
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex
                                  << actual.image.pixel(x, y) << ", the point model gives "
                                  << expected.image.pixel(x, y);
                }
            }
        }
    }
}

// Every test runs once for each instruction set that Highway compiled the render for and this
// processor has, the baseline without AVX among them, as if the processor had no better one.
class EveryTarget : public ::testing::TestWithParam<std::int64_t> {
protected:
    void SetUp() override {
        hwy::SetSupportedTargetsForTest(GetParam());
        tally = {};
    }
    void TearDown() override {
        hwy::SetSupportedTargetsForTest(0);
        RecordProperty("pixels_compared", std::to_string(tally.compared));
        RecordProperty("pixels_differing", std::to_string(tally.differing));
        std::cout << "pixels compared " << tally.compared << ", differing " << tally.differing
                  << "\n";
    }
};

std::string targetName(const ::testing::TestParamInfo<std::int64_t>& info) {
    std::string name = hwy::TargetName(info.param);
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(VoltageMap, EveryTarget,
                         ::testing::ValuesIn(hwy::SupportedAndGeneratedTargets()), targetName);

TEST_P(EveryTarget, StartMapHasThePointModelsColours) {
    const Scenario start;
    const QSize size(500, 300);
    expectSameOutcome(pointByPoint(start, kStartMetresPerPixel, size),
                      byVectorRows(start, kStartMetresPerPixel, size), "start map");
}

// Random settings over what the window and the tool offer: every band, antenna heights and
// tilts beyond the window's, reflectivities, the three switches, every scale, sizes from a
// single pixel up, powers and gains over many decades.
TEST_P(EveryTarget, RandomSettingsHaveThePointModelsColours) {
    std::mt19937 random(20261216);
    const auto pick = [&](auto low, auto high) {
        if constexpr (std::is_integral_v<decltype(low)>) {
            return std::uniform_int_distribution<decltype(low)>(low, high)(random);
        } else {
            return std::uniform_real_distribution<decltype(low)>(low, high)(random);
        }
    };
    for (int i = 0; i < 400; ++i) {
        Scenario s;
        s.lambda = kBands[static_cast<std::size_t>(pick(0, static_cast<int>(kBands.size()) - 1))]
                       .wavelengthM;
        s.P = std::pow(10.0, pick(-6.0, 4.0));
        s.Gt = pick(0, 3) == 0 ? 1.0 : std::pow(10.0, pick(-2.0, 2.0));
        s.txHeight = pick(0, 4) == 0 ? pick(0.0, 200.0) : pick(0, 25) / 5.0;
        s.tiltDeg = pick(0, 4) == 0 ? pick(-720, 720) : pick(-10, 10) * 10;
        s.reflectivityPct = pick(0, 4) == 0 ? pick(-50, 300) : pick(50, 100);
        s.groundOn = pick(0, 3) != 0;
        s.echoOnly = pick(0, 3) == 0;
        s.isotropic = pick(0, 3) == 0;
        const QSize size(pick(0, 3) == 0 ? pick(1, 20) : pick(20, 400),
                         pick(0, 3) == 0 ? pick(1, 20) : pick(20, 300));
        const int scale = pick(0, static_cast<int>(kMapScales.size()) - 1);
        const std::int32_t metresPerPixel =
            pick(0, 5) == 0 ? pick(1, 400) : *metresPerPixelForScale(scale, size.width());
        expectSameOutcome(pointByPoint(s, metresPerPixel, size),
                          byVectorRows(s, metresPerPixel, size), describe(s, metresPerPixel, size));
    }
}

// Fresnel's grounds and Friis' receiver over random settings: the vector rows take them, and
// the maps have the point model's colours and errors, air-like grounds (εr 1, σ 0), steep and
// rough ones, and settings the model refuses among them.
TEST_P(EveryTarget, GroundsAndReceiversHaveThePointModelsColours) {
    std::mt19937 random(20402);
    const auto pick = [&](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int i = 0; i < 160; ++i) {
        Scenario s;
        s.lambda = kBands[static_cast<std::size_t>(pick(0, 0.999) * kBands.size())].wavelengthM;
        s.txHeight = pick(0, 20);
        s.tiltDeg = static_cast<std::int32_t>(pick(-180, 180));
        s.P = std::pow(10.0, pick(-4, 3));
        s.isotropic = pick(0, 1) < 0.3;
        s.echoOnly = pick(0, 1) < 0.05;
        s.reflectivityPct = static_cast<std::int32_t>(pick(0, 101));
        const bool fresnel = pick(0, 1) < 0.7;
        s.groundKind = fresnel ? GroundKind::Fresnel : GroundKind::Curve;
        const double kind = pick(0, 1);
        s.groundPermittivity = kind < 0.05 ? 0.5 : kind < 0.15 ? 1.0 : 1 + pick(0, 80);
        s.groundConductivitySPerM = kind < 0.15 ? 0.0 : std::pow(10.0, pick(-5, 1));
        s.polarisation = pick(0, 1) < 0.5 ? Polarisation::Vertical : Polarisation::Horizontal;
        s.roughnessM = pick(0, 1) < 0.5 ? 0.0 : pick(0, 2);
        s.receiverKind = !fresnel || pick(0, 1) < 0.5 ? ReceiverKind::Friis : ReceiverKind::Model;
        s.rxGainDbi = pick(-5, 15);
        s.rxLossesDb = pick(0, 1) < 0.05 ? -1 : pick(0, 6);
        const QSize size(static_cast<int>(pick(1, 300)), static_cast<int>(pick(1, 200)));
        const auto metresPerPixel = static_cast<std::int32_t>(pick(1, 60));
        std::ostringstream what;
        what << describe(s, metresPerPixel, size) << " fresnel " << fresnel << " eps "
             << s.groundPermittivity << " sigma " << s.groundConductivitySPerM << " friis "
             << (s.receiverKind == ReceiverKind::Friis);
        expectSameOutcome(pointByPoint(s, metresPerPixel, size),
                          byVectorRows(s, metresPerPixel, size), what.str());
    }
}

// Settings the vector rows leave to the point model, whole or in part: failing evaluations,
// colour values too large to round, extreme magnitudes, a scale of 0, overflowing heights.
TEST_P(EveryTarget, SettingsBeyondTheVectorRowsHaveThePointModelsColoursAndErrors) {
    struct Case {
        const char* what;
        Scenario scenario;
        std::int32_t metresPerPixel;
        QSize size;
    };
    const Case cases[] = {
        {"negative power fails at the first column off the transmitter", {.P = -0.1}, 2, {50, 30}},
        {"negative power and gain are the start map", {.P = -0.1, .Gt = -0.3}, 2, {60, 40}},
        {"no power is yellow everywhere", {.P = 0.0}, 2, {60, 40}},
        {"colour values beyond 64 bits fail in the colour rule", {.P = 1e40}, 20, {60, 40}},
        {"colour values beyond 2^52 need the extended rounding", {.P = 1e18}, 2000, {60, 40}},
        {"strong rays are summed in extended precision", {.P = 1e200}, 20, {30, 20}},
        {"weak rays are summed in extended precision", {.P = 1e-240}, 20, {30, 20}},
        {"a wavelength beyond the double stages", {.lambda = 1e-12}, 2, {40, 20}},
        {"an antenna high above ordinary heights", {.txHeight = 2e9}, 2, {40, 20}},
        {"a scale of 0 puts every pixel at distance 0", {}, 0, {40, 20}},
        {"heights beyond 32 bits overflow", {}, 1 << 28, {4, 20}},
        {"distances beyond 32 bits overflow", {}, 1 << 29, {20, 3}},
        {"a wide phase beyond the vector cosine", {.lambda = 0.01, .txHeight = 40.0}, 2, {50, 40}},
    };
    for (const auto& c : cases) {
        expectSameOutcome(pointByPoint(c.scenario, c.metresPerPixel, c.size),
                          byVectorRows(c.scenario, c.metresPerPixel, c.size), c.what);
    }
}

// A strip of a taller map, as the tool writes large maps: its rows are those of the whole map.
TEST_P(EveryTarget, StripsAreRowsOfTheWholeMap) {
    Scenario s;
    s.lambda = kBands[3].wavelengthM;
    const QSize size(200, 120);
    const Outcome whole = byVectorRows(s, 5, size);
    ASSERT_FALSE(whole.error);
    const int first = 37;
    const int rows = 29;
    QImage strip(size.width(), rows, QImage::Format_RGB32);
    renderVoltageMapRows(strip, 5, s, 0, rows, size.height() - first - rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < size.width(); ++x) {
            ASSERT_EQ(strip.pixel(x, y), whole.image.pixel(x, first + y)) << x << "," << y;
        }
    }
}

TEST_P(EveryTarget, RowBlocksOnSeveralThreadsGiveTheSameMapAndError) {
    const Scenario start;
    const QSize size(300, 200);
    const auto blocks = [&](const Scenario& s) {
        return outcomeOf(size, [&](QImage& image) {
            // Each block's thread tells of its rows, at the same time as the others may.
            std::atomic<int> done = 0;
            renderVoltageMapInRowBlocks(image, 4, s, 3, [&done](int rows) { done += rows; });
            EXPECT_EQ(done.load(), image.height());
        });
    };
    expectSameOutcome(pointByPoint(start, 4, size), blocks(start), "start settings on 3 threads");
    const Outcome failed = blocks(Scenario{.P = -1.0});
    EXPECT_EQ(failed.error, std::optional<std::string>(kInvalidOperationMessage));
}

// What the render gathers for figures is what the point model and the picture say: each row's
// highest band as its colours show it, leaving out the antenna line's pixels, and for a
// threshold whether each pixel's voltage reaches it, also where a pixel's voltage is the
// threshold itself and where the vector rows leave pixels to the point model.
TEST_P(EveryTarget, ReadingsAreThoseOfThePointModelAndThePicture) {
    std::mt19937 random(20261217);
    struct Case {
        Scenario scenario;
        std::int32_t metresPerPixel;
        QSize size;
    };
    std::vector<Case> cases = {
        {Scenario{}, 2, {300, 200}},
        {Scenario{.tiltDeg = 90}, 1, {320, 60}},
        {Scenario{.P = 1e18}, 2000, {60, 40}},    // colour values past 24 bits
        {Scenario{.P = 1e-240}, 20, {30, 20}},    // the point model throughout
        {Scenario{.lambda = 1e-12}, 2, {40, 20}}, // no vector rows at all
        {Scenario{.isotropic = true}, 50, {120, 90}},
    };
    for (int i = 0; i < 12; ++i) {
        Scenario s;
        s.lambda = kBands[random() % kBands.size()].wavelengthM;
        s.P = std::pow(10.0, static_cast<double>(random() % 9) - 5);
        s.txHeight = static_cast<double>(random() % 40) / 4;
        s.tiltDeg = static_cast<std::int32_t>(random() % 181) - 90;
        s.groundOn = random() % 4 != 0;
        cases.push_back({s, static_cast<std::int32_t>(1 + random() % 20), {150, 100}});
    }
    for (const Case& c : cases) {
        const QSize size = c.size;
        const auto voltageAt = [&](int x, int y) {
            return pointVoltage(c.scenario, x * c.metresPerPixel,
                                (size.height() - y) * c.metresPerPixel);
        };
        const AntennaLine line =
            antennaLine(c.scenario.txHeight, c.scenario.tiltDeg, c.metresPerPixel, size.height());
        // A fixed level, and the voltage of a pixel itself.
        const int px = 1 + static_cast<int>(random() % static_cast<unsigned>(size.width() - 1));
        const int py = static_cast<int>(random() % static_cast<unsigned>(size.height()));
        for (const double threshold : {10.0, 250.0, voltageAt(px, py)}) {
            const std::string what = describe(c.scenario, c.metresPerPixel, size) + " threshold " +
                                     std::to_string(threshold);
            MapReadings readings;
            readings.leftOut = antennaLinePixels(line, size);
            readings.thresholdMicrovolts = threshold;
            QImage image(size, QImage::Format_RGB32);
            try {
                renderVoltageMapInRowBlocks(image, c.metresPerPixel, c.scenario, 3, {}, &readings);
            } catch (const Error& e) {
                FAIL() << what << ": " << e.what();
            }
            ASSERT_EQ(readings.rowBands.size(), static_cast<std::size_t>(size.height())) << what;
            ASSERT_EQ(readings.thresholdHolds.size(),
                      static_cast<std::size_t>(size.width() * size.height()))
                << what;
            QImage lineMask(size, QImage::Format_RGB32);
            lineMask.fill(Qt::black);
            drawAntennaLine(lineMask, line);
            for (int y = 0; y < size.height(); ++y) {
                std::int32_t band = -1;
                for (int x = 0; x < size.width(); ++x) {
                    if (qBlue(lineMask.pixel(x, y)) == 0) {
                        band = std::max(band, static_cast<std::int32_t>(
                                                  mapPixelBand(image.pixel(x, y)).value_or(-1)));
                    }
                    ASSERT_EQ(
                        readings.thresholdHolds[static_cast<std::size_t>(y * size.width() + x)],
                        voltageAt(x, y) >= threshold ? 1 : 0)
                        << what << " at " << x << "," << y;
                }
                ASSERT_EQ(readings.rowBands[static_cast<std::size_t>(y)], band)
                    << what << " row " << y;
            }
        }
    }
}

// Where nothing shows a band, or nobody asks for a mask, the readings say so.
TEST(VoltageMap, ReadingsOfAMapWithoutBands) {
    MapReadings readings;
    QImage image(40, 30, QImage::Format_RGB32);
    renderVoltageMapInRowBlocks(image, 2, Scenario{.P = 0.0}, 2, {}, &readings);
    EXPECT_EQ(readings.rowBands, std::vector<std::int32_t>(30, -1));
    EXPECT_EQ(highestBand(readings), std::nullopt);
    EXPECT_TRUE(readings.thresholdHolds.empty());
    readings.rowBands[7] = 4;
    readings.rowBands[9] = 2;
    EXPECT_EQ(highestBand(readings), 4);
}

TEST(VoltageMap, NullImageAndEmptyRangesAreLeftAlone) {
    QImage none;
    renderVoltageMapRows(none, 2, Scenario{}, 0, 10);
    renderVoltageMapInRowBlocks(none, 2, Scenario{}, 0);
    EXPECT_TRUE(none.isNull());
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(kUntouched);
    renderVoltageMapRows(image, 2, Scenario{}, 5, 5);
    renderVoltageMapRows(image, 2, Scenario{}, 12, 20);
    EXPECT_EQ(image.pixel(3, 5), kUntouched);
}

} // namespace
} // namespace tamvela
