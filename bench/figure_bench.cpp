#include "coverage_map.h"
#include "display/figure.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using tamvela::FigureFormat;

// The start map as tamvela-map computes it, on one thread: the work a figure is measured
// against.
void BM_StartMapRender(benchmark::State& state) {
    const tamvela::MapOptions options;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::renderCoverageMap(options, 1));
    }
}

tamvela::FigureInput startFigureInput() {
    const tamvela::MapOptions options;
    tamvela::FigureInput input;
    input.map = tamvela::renderCoverageMap(options, 1);
    input.metresPerPixel = 2;
    input.txHeightM = options.scenario.txHeight;
    input.tiltDeg = options.scenario.tiltDeg;
    input.isotropic = options.scenario.isotropic;
    input.caption = {"band 35 MHz",   "power 0.1 W",        "gain 0.3",     "antenna height 1.0 m",
                     "tilt 30 deg",   "reflectivity 100 %", "ground on",    "echo only off",
                     "isotropic off", "scale 1 km",         "map 500 x 300"};
    return input;
}

// The figure of that map, file bytes complete: layout, axes, legend, caption, encoding.
void figure(benchmark::State& state, FigureFormat format) {
    const tamvela::FigureInput input = startFigureInput();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::renderFigure(input, format).bytes);
    }
}

void BM_StartMapFigurePng(benchmark::State& state) {
    figure(state, FigureFormat::Png);
}
void BM_StartMapFigureSvg(benchmark::State& state) {
    figure(state, FigureFormat::Svg);
}
void BM_StartMapFigurePdf(benchmark::State& state) {
    figure(state, FigureFormat::Pdf);
}

// The PNG figure's drawing alone, without the compression of the file.
void BM_StartMapFigureImage(benchmark::State& state) {
    const tamvela::FigureInput input = startFigureInput();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::renderFigureImage(input));
    }
}

BENCHMARK(BM_StartMapRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMapFigureImage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMapFigurePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMapFigureSvg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMapFigurePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Texts need the fonts a GUI application loads; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
