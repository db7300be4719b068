# Shared by the bench/run_*.sh scripts: build one benchmark program in Release and run it with
# its repetitions interleaved at random, so that a passing load (another build on the machine)
# weighs on every benchmark alike and their ratios stay fair. Sourced, not run.

bench_source_dir=$(cd "$(dirname "$0")/.." && pwd)

# bench_run TARGET REPETITIONS BUILD_DIR OUTPUT [benchmark options...]
# Builds TARGET in BUILD_DIR (empty: build-bench beside the sources) and writes the aggregates
# of REPETITIONS runs as CSV to OUTPUT. On failure the program's messages go to standard error
# and the function fails.
bench_run() {
    bench_target=$1
    bench_repetitions=$2
    bench_build_dir=${3:-"$bench_source_dir/build-bench"}
    bench_output=$4
    shift 4
    cmake -S "$bench_source_dir" -B "$bench_build_dir" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DTAMVELA_BUILD_BENCHMARKS=ON >/dev/null
    cmake --build "$bench_build_dir" --target "$bench_target" -j2 >/dev/null
    bench_context=$(mktemp)
    if ! "$bench_build_dir/bench/$bench_target" --benchmark_repetitions="$bench_repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
        --benchmark_format=csv "$@" >"$bench_output" 2>"$bench_context"; then
        cat "$bench_context" >&2
        rm -f "$bench_context"
        return 1
    fi
    rm -f "$bench_context"
}
