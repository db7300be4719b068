#!/bin/sh
# Builds the tool's benchmark in Release, runs it five times and prints the medians with the
# ratios tamvela-map is held to on a 5000 x 3000 map:
#   two threads at least 1.8 x as fast as one (wall time), the map alone
#   two threads at least 1.9 x as fast as one end to end: the map written as PNG (-o)
#   one thread's cost per point within 1.2 x the bare evaluation loop
# and prints what --range costs over a 25 km map (25,000 points at one height), searched to
# the bound at 10 uV, and to the 1000 km cap at 0 uV.
# Usage: bench/run_map_tool_bench.sh [build-dir]   (default: build-bench beside the sources)
set -eu

. "$(dirname "$0")/bench_common.sh"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
bench_run tamvela_map_bench 5 "${1:-}" "$results"

awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /_median$/ { name = $1; sub(/_median$/, "", name); ms[name] = $3 }
    function verdict(ok) { return ok ? "met" : "MISSED" }
    END {
        one = ms["BM_LargeMap/1/real_time"]
        two = ms["BM_LargeMap/2/real_time"]
        bare = ms["BM_LargeMapPointsOnly/real_time"]
        if (one == "" || two == "" || bare == "") {
            print "benchmark results incomplete" > "/dev/stderr"
            exit 1
        }
        printf "median of 5 runs (wall time), 5000 x 3000 map, 15 million points\n"
        printf "  %-28s %8.1f ms  %5.1f ns/point\n", "tool, 1 thread", one, one * 1e6 / 15e6
        printf "  %-28s %8.1f ms  %5.1f ns/point\n", "tool, 2 threads", two, two * 1e6 / 15e6
        printf "  %-28s %8.1f ms  %5.1f ns/point\n", "bare evaluation loop", bare, bare * 1e6 / 15e6
        pngOne = ms["BM_LargeMapPng/1/real_time"]
        pngTwo = ms["BM_LargeMapPng/2/real_time"]
        if (pngOne != "" && pngTwo != "") {
            printf "  %-28s %8.1f ms\n", "-o PNG end to end, 1 thread", pngOne
            printf "  %-28s %8.1f ms\n", "-o PNG end to end, 2 threads", pngTwo
        }
        bound = ms["BM_RangeToTheBound/real_time"]
        cap = ms["BM_RangeToTheCap/real_time"]
        if (bound != "" && cap != "") {
            printf "  %-28s %8.2f ms  (--range 50 at 10 uV, until the bound)\n", "--range to the bound", bound
            printf "  %-28s %8.2f ms  (--range 50 at 0 uV, 1,000,000 points)\n", "--range to the 1000 km cap", cap
        }
        printf "speed-up with 2 threads        %5.2f  (target >= 1.8: %s)\n", one / two, verdict(one / two >= 1.8)
        if (pngOne != "" && pngTwo != "") {
            printf "-o PNG speed-up with 2 threads %5.2f  (target >= 1.9: %s)\n", pngOne / pngTwo, verdict(pngOne / pngTwo >= 1.9)
        }
        printf "1 thread / bare loop           %5.3f  (target <= 1.2: %s)\n", one / bare, verdict(one / bare <= 1.2)
    }
' "$results"
