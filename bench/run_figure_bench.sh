#!/bin/sh
# Builds the figure benchmark in Release, runs it nine times and prints the medians (wall
# time): the tool end to end, writing a figure in each format against writing the PNG map of
# the same settings (-o), on a 5000 x 3000 map and on the start map's 500 x 300. A figure is
# held to at most 1.2 x the map on the large map, and the large PNG figure on two threads to at
# least 1.8 x as fast as on one.
# Usage: bench/run_figure_bench.sh [build-dir]   (default: build-bench beside the sources)
set -eu

. "$(dirname "$0")/bench_common.sh"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
bench_run tamvela_figure_bench 9 "${1:-}" "$results"

awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /_median$/ { name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name); ms[name] = $3 }
    function verdict(ok) { return ok ? "met" : "MISSED" }
    function report(size, label, judged,    map, format, t, ratio) {
        map = ms["BM_" size "MapPng"]
        if (map == "") {
            print "benchmark results incomplete" > "/dev/stderr"
            exit 1
        }
        printf "%s map, median of 9 runs (wall time)\n", label
        printf "  %-22s %9.1f ms\n", "map, PNG (-o)", map
        split("png svg pdf", formats, " ")
        for (i = 1; i <= 3; i++) {
            format = formats[i]
            t = ms["BM_" size "Figure_" format]
            if (t == "") {
                print "benchmark results incomplete" > "/dev/stderr"
                exit 1
            }
            ratio = t / map
            if (judged) {
                printf "  %-22s %9.1f ms  %5.2f x the map  (target <= 1.2: %s)\n", "figure, " toupper(format), t, ratio, verdict(ratio <= 1.2)
            } else {
                printf "  %-22s %9.1f ms  %5.2f x the map\n", "figure, " toupper(format), t, ratio
            }
        }
    }
    function speedUp(size, label,    one, two) {
        one = ms["BM_" size "FigurePngThreads/1"]
        two = ms["BM_" size "FigurePngThreads/2"]
        if (one == "" || two == "") {
            print "benchmark results incomplete" > "/dev/stderr"
            exit 1
        }
        printf "%s PNG figure, median of 9 runs (wall time)\n", label
        printf "  %-22s %9.1f ms\n", "1 thread", one
        printf "  %-22s %9.1f ms\n", "2 threads", two
        printf "  speed-up with 2 threads %5.2f  (target >= 1.8: %s)\n", one / two, verdict(one / two >= 1.8)
    }
    END {
        report("Large", "5000 x 3000", 1)
        report("Start", "500 x 300 (start)", 0)
        speedUp("Large", "5000 x 3000")
    }
' "$results"
