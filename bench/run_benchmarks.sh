#!/bin/sh
# Builds the benchmarks in Release, runs each nine times and prints the medians with the
# ratios the map render is held to, against the straightforward double loop (the yardstick):
#   render of the start map on one thread   <= 0.4  x the yardstick
#   render on every core                    <= 0.25 x the yardstick (wall time)
#   evaluating the points one by one        <= 1.5  x the yardstick
#   render of the start map                 <  16 ms
#   render over Fresnel's ground, or with Friis' receiver  <= 1.5 x the render of the start map
# Usage: bench/run_benchmarks.sh [build-dir]   (default: build-bench beside the sources)
set -eu

. "$(dirname "$0")/bench_common.sh"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
bench_run tamvela_bench 9 "${1:-}" "$results" --benchmark_min_time=0.3

awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /_median$/ {
        name = $1
        sub(/_median$/, "", name)
        sub(/\/real_time$/, "", name)
        # CPU time: on a busy machine it still tells the work of one redraw, where wall time
        # would add the waits for the processor. Every benchmark reports milliseconds.
        ms[name] = $4
        # The render on every core is judged by the wall time a user waits.
        wall[name] = $3
    }
    function verdict(ok) { return ok ? "met" : "MISSED" }
    END {
        eval = ms["BM_PointVoltageStartMap"]
        render = ms["BM_RenderStartMap"]
        plain = ms["BM_StraightforwardDouble"]
        cores = wall["BM_RenderStartMapAllCores"]
        if (eval == "" || render == "" || plain == "" || cores == "") {
            print "benchmark results incomplete" > "/dev/stderr"
            exit 1
        }
        printf "median of 9 runs (CPU time; every core: wall time), 150000 points each\n"
        printf "  %-26s %8.3f ms  %6.1f ns/point\n", "straightforward double", plain, plain * 1e6 / 150000
        printf "  %-26s %8.3f ms  %6.1f ns/point\n", "point model", eval, eval * 1e6 / 150000
        printf "  %-26s %8.3f ms  %6.1f ns/point\n", "render, one thread", render, render * 1e6 / 150000
        printf "  %-26s %8.3f ms  %6.1f ns/point\n", "render, every core", cores, cores * 1e6 / 150000
        printf "render one thread / straightforward  %5.3f  (target <= 0.4: %s)\n", render / plain, verdict(render / plain <= 0.4)
        # Against the wall time of the yardstick, run on one core in the same run.
        every = cores / wall["BM_StraightforwardDouble"]
        printf "render every core / straightforward  %5.3f  (wall time, target <= 0.25: %s)\n", every, verdict(every <= 0.25)
        printf "point model / straightforward        %5.3f  (target <= 1.5: %s)\n", eval / plain, verdict(eval / plain <= 1.5)
        printf "render time                       %6.2f ms  (target < 16 ms: %s)\n", render, verdict(render < 16)
        wet = ms["BM_RenderWetGround"]
        friis = ms["BM_RenderFriisReceiver"]
        if (wet != "" && friis != "") {
            printf "render over wet ground / curve       %5.3f  (Fresnel ground, target <= 1.5: %s)\n", wet / render, verdict(wet / render <= 1.5)
            printf "render with Friis receiver / model   %5.3f  (target <= 1.5: %s)\n", friis / render, verdict(friis / render <= 1.5)
        }
        redraw = wall["BM_WindowRedrawWithReadings"]
        if (redraw != "") {
            printf "window redraw with readings       %6.2f ms  (every core, wall time; %5.3f x the render alone)\n", redraw, redraw / cores
        }
    }
' "$results"
