#include "model/link_stretches.h"
#include "support/output_file.h"
#include "tools/coverage_map.h"

#include "model/point_voltage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using tamvela::MapOptions;

// A large map: 5000 x 3000 pixels across 25 km, 5 m per pixel.
MapOptions largeMap() {
    MapOptions options;
    options.settings.scaleIndex = 2;
    options.settings.width = 5000;
    options.settings.height = 3000;
    return options;
}

// The tool's map with a given number of threads, picture and antenna line included.
void BM_LargeMap(benchmark::State& state) {
    const MapOptions options = largeMap();
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::renderCoverageMap(options, threads));
    }
    state.SetItemsProcessed(state.iterations() * options.settings.width * options.settings.height);
}
BENCHMARK(BM_LargeMap)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same map end to end as -o writes it: computed strip by strip and encoded as PNG while
// the next strip is computed, the file's bytes going to /dev/null.
void BM_LargeMapPng(benchmark::State& state) {
    MapOptions options = largeMap();
    options.mapFormat = "png";
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        tamvela::OutputFile file("/dev/null");
        std::string problem;
        if (!file.open() || !tamvela::writeCoverageMapInStrips(options, threads, file, problem)) {
            state.SkipWithError("the map could not be written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * options.settings.width * options.settings.height);
}
BENCHMARK(BM_LargeMapPng)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The bare evaluation loop over the same points, for the per-point cost of the tool.
void BM_LargeMapPointsOnly(benchmark::State& state) {
    const MapOptions options = largeMap();
    const std::int32_t metresPerPixel = 5;
    for (auto _ : state) {
        double sum = 0;
        for (int x = 0; x < options.settings.width; ++x) {
            for (int y = 0; y < options.settings.height; ++y) {
                sum += tamvela::pointVoltage(options.settings.scenario, x * metresPerPixel,
                                             (options.settings.height - y) * metresPerPixel);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * options.settings.width * options.settings.height);
}
BENCHMARK(BM_LargeMapPointsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// --range 50 as the tool searches it: past any map until the amplitude bound falls under
// 10 uV (about 26 km), and at 0 uV, where every metre holds, up to the 1000 km cap.
void BM_RangeToTheBound(benchmark::State& state) {
    const tamvela::Scenario start;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::linkReach(start, 50, 10));
    }
}
BENCHMARK(BM_RangeToTheBound)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RangeToTheCap(benchmark::State& state) {
    const tamvela::Scenario start;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamvela::linkReach(start, 50, 0));
    }
    state.SetItemsProcessed(state.iterations() * tamvela::kLinkSearchCapM);
}
BENCHMARK(BM_RangeToTheCap)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
