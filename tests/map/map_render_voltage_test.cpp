#include "map/map_render_voltage.h"

#include "map/colour_rule.h"
#include "map/map_render.h"
#include "model/bands.h"
#include "model/error.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <hwy/targets.h>

#include <gtest/gtest.h>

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
            int done = 0;
            renderVoltageMapInRowBlocks(image, 4, s, 3, [&done](int rows) { done += rows; });
            EXPECT_EQ(done, image.height());
        });
    };
    expectSameOutcome(pointByPoint(start, 4, size), blocks(start), "start settings on 3 threads");
    const Outcome failed = blocks(Scenario{.P = -1.0});
    EXPECT_EQ(failed.error, std::optional<std::string>(kInvalidOperationMessage));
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
