#!/bin/sh
# Builds the figure benchmark in Release, runs it nine times and prints the medians: the
# figure of the start map, file bytes complete, against computing the map on one thread.
# The drawing itself costs a fraction of the map; most of a file's time is the compression
# that Qt's PNG, SVG and PDF writers apply to the pixels.
# Usage: bench/run_figure_bench.sh [build-dir]   (default: build-bench beside the sources)
set -eu

. "$(dirname "$0")/bench_common.sh"

results=$(mktemp)
trap 'rm -f "$results"' EXIT
bench_run tamvela_figure_bench 9 "${1:-}" "$results" --benchmark_min_time=0.3

awk -F, '
    { gsub(/"/, "", $1) }
    $1 ~ /_median$/ { name = $1; sub(/_median$/, "", name); ms[name] = $4 }
    END {
        map = ms["BM_StartMapRender"]
        png = ms["BM_StartMapFigurePng"]
        svg = ms["BM_StartMapFigureSvg"]
        pdf = ms["BM_StartMapFigurePdf"]
        image = ms["BM_StartMapFigureImage"]
        if (image == "" || map == "" || png == "" || svg == "" || pdf == "") {
            print "benchmark results incomplete" > "/dev/stderr"
            exit 1
        }
        printf "median of 9 runs (CPU time), start map 500 x 300\n"
        printf "  %-28s %8.3f ms\n", "map render, 1 thread", map
        printf "  %-28s %8.3f ms\n", "figure drawn, not encoded", image
        printf "  %-28s %8.3f ms\n", "figure, PNG", png
        printf "  %-28s %8.3f ms\n", "figure, SVG", svg
        printf "  %-28s %8.3f ms\n", "figure, PDF", pdf
        printf "figure drawing / map render    %5.3f\n", image / map
        printf "figure PNG / map render        %5.3f\n", png / map
        printf "figure SVG / map render        %5.3f\n", svg / map
        printf "figure PDF / map render        %5.3f\n", pdf / map
    }
' "$results"
