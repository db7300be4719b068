#include "map/coverage_drawing.h"
#include "map/map_readings.h"
#include "model/point_voltage.h"
#include "model/scenario.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

using tamvela::Scenario;

constexpr int kWidth = 500;
constexpr int kHeight = 300;
constexpr std::int32_t kMetresPerPixel = tamvela::kStartMetresPerPixel;
constexpr double kPointsPerMap = double{kWidth} * kHeight;

// The yardstick: the steps of the point model (docs/model.md) written down directly in double,
// with none of the checks the real model makes against overflow and invalid operations.
double straightforwardVoltage(const Scenario& s, std::int32_t a, std::int32_t b) {
    constexpr double pi = std::numbers::pi;
    if (a == 0) {
        return 0.0;
    }
    const double ad = a;
    const double bd = b;
    const double d1 = std::sqrt((bd - s.txHeight) * (bd - s.txHeight) + ad * ad);
    const double d2 = std::sqrt((bd + s.txHeight) * (bd + s.txHeight) + ad * ad);
    double phi = (d1 - d2) / s.lambda * 2 * pi;
    const double el1 = std::atan((bd - s.txHeight) / ad);
    const double el2 = -std::atan((bd + s.txHeight) / ad);
    double u1 = std::sqrt(s.P * s.Gt * s.Z0 / 4 / pi / d1 / d1) * s.lambda / 2 / pi / 10;
    if (s.echoOnly) {
        u1 = 0;
    }
    double u2 = 0;
    if (s.groundOn) {
        u2 = std::sqrt(s.P * s.Gt * s.Z0 / 4 / pi / d2 / d2) * s.lambda / 2 / pi / 10;
    }
    u2 = s.reflectivityPct * u2 / 100;
    const double g = std::fabs(el2 / pi * 180);
    if (g < 20) {
        u2 = (0.002 * g * g - 0.09 * g + 1) * u2;
        phi = phi + pi;
    } else {
        u2 = (-0.000125 * g * g + 0.0199 * g - 0.348) * u2;
    }
    if (!s.isotropic) {
        const double t = s.tiltDeg * pi / 180;
        u1 = std::cos(t + el1) * u1;
        u2 = std::cos(t + el2) * u2;
    }
    u1 = std::fabs(u1);
    u2 = std::fabs(u2);
    return std::sqrt(std::fabs(u1 * u1 + u2 * u2 + 2 * u1 * u2 * std::cos(phi))) * 1'000'000;
}

// Runs one map's work per iteration and reports per point: items per second, and the wall
// time of one point in nanoseconds (measured here, as the library only offers it as a rate).
template <class Work> void runPerPoint(benchmark::State& state, Work work) {
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        work();
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - begin;
    const auto points = static_cast<double>(state.iterations()) * kPointsPerMap;
    state.SetItemsProcessed(static_cast<std::int64_t>(points));
    state.counters["ns_per_point"] = points > 0 ? elapsed.count() / points : 0.0;
}

// Evaluates every point of the start map in the render's order and sums the voltages.
template <class Voltage> void evaluateStartMap(benchmark::State& state, Voltage voltage) {
    Scenario scenario;
    runPerPoint(state, [&] {
        benchmark::DoNotOptimize(scenario);
        double sum = 0;
        for (int x = 0; x < kWidth; ++x) {
            for (int y = kHeight - 1; y >= 0; --y) {
                sum += voltage(scenario, x * kMetresPerPixel, (kHeight - y) * kMetresPerPixel);
            }
        }
        benchmark::DoNotOptimize(sum);
    });
}

void BM_PointVoltageStartMap(benchmark::State& state) {
    evaluateStartMap(state, tamvela::pointVoltage);
}

void BM_StraightforwardDouble(benchmark::State& state) {
    evaluateStartMap(state, straightforwardVoltage);
}

// A whole redraw as the window makes it: every pixel (coloured by the render) with the antenna
// line over them, drawn by draw, and the copy of the finished map into the picture on screen.
template <class Draw> void redrawStartMap(benchmark::State& state, Draw draw) {
    Scenario scenario;
    QImage mapBitmap(kWidth, kHeight, QImage::Format_RGB32);
    QImage shown(kWidth, kHeight, QImage::Format_RGB32);
    shown.fill(Qt::white);
    runPerPoint(state, [&] {
        benchmark::DoNotOptimize(scenario);
        draw(mapBitmap, scenario);
        QPainter painter(&shown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, mapBitmap);
        painter.end();
        benchmark::DoNotOptimize(shown.constBits());
    });
}

void BM_RenderStartMap(benchmark::State& state) {
    redrawStartMap(state, [](QImage& image, const Scenario& scenario) {
        tamvela::drawCoverageMap(image, kMetresPerPixel, scenario, 1);
    });
}

// The same redraw over wet ground, whose reflection Fresnel's equations give, and with Friis'
// receiver: what the ground and the receiver cost beside the model's curve.
void BM_RenderWetGround(benchmark::State& state) {
    redrawStartMap(state, [](QImage& image, Scenario scenario) {
        scenario.groundKind = tamvela::GroundKind::Fresnel;
        scenario.groundPermittivity = 30;
        scenario.groundConductivitySPerM = 0.01;
        tamvela::drawCoverageMap(image, kMetresPerPixel, scenario, 1);
    });
}

void BM_RenderFriisReceiver(benchmark::State& state) {
    redrawStartMap(state, [](QImage& image, Scenario scenario) {
        scenario.receiverKind = tamvela::ReceiverKind::Friis;
        scenario.rxGainDbi = 2;
        tamvela::drawCoverageMap(image, kMetresPerPixel, scenario, 1);
    });
}

// The same redraw with its rows shared out among every core, as the window renders.
void BM_RenderStartMapAllCores(benchmark::State& state) {
    redrawStartMap(state, [](QImage& image, const Scenario& scenario) {
        tamvela::drawCoverageMap(image, kMetresPerPixel, scenario, 0);
    });
}

// The window's own redraw: on every core, with the readings a figure takes (each row's highest
// band, the antenna line's pixels left out).
void BM_WindowRedrawWithReadings(benchmark::State& state) {
    redrawStartMap(state, [](QImage& image, const Scenario& scenario) {
        tamvela::MapReadings readings;
        tamvela::drawCoverageMap(image, kMetresPerPixel, scenario, 0, {}, &readings);
        benchmark::DoNotOptimize(readings.rowBands.data());
    });
}

BENCHMARK(BM_PointVoltageStartMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderStartMapAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderStartMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWetGround)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFriisReceiver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StraightforwardDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowRedrawWithReadings)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
