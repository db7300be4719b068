#!/bin/bash
# capture.sh BUILD_DIR OUT_DIR
# Runs BUILD_DIR's tamvela-map for a set of command lines and the real window under Xvfb
# through a fixed series of user actions; stores every output, message and screenshot in
# OUT_DIR so that compare.sh can set two such directories side by side.
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR OUT_DIR" >&2
    exit 2
fi
BUILD=$(realpath "$1")
OUT=$(realpath -m "$2")
MAP_TOOL=$BUILD/src/tools/tamvela-map
WINDOW=$BUILD/src/window/tamvela
HERE=$(dirname "$(realpath "$0")")
for program in "$MAP_TOOL" "$WINDOW"; do
    [ -x "$program" ] || { echo "missing: $program" >&2; exit 2; }
done
rm -rf "$OUT"
mkdir -p "$OUT/map" "$OUT/window"

# ---------------------------------------------------------------- tamvela-map
# Every case runs in OUT/map with relative file names, so that messages naming a file
# read the same for every OUT directory.
cd "$OUT/map" || exit 2
mkdir -p files
# QT_HASH_SEED=0: Qt's hashes are seeded at random in each process, and a PDF's font objects
# come out in hash order; unseeded, two runs of the same program give two PDFs with the same
# content in one of two object orders.
run_case() {
    local name=$1
    shift
    printf '%s\n' "$@" >"$name.args"
    # Fixed locale and one environment for both builds.
    env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$OUT/map" QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 \
        "$MAP_TOOL" "$@" >"$name.stdout" 2>"$name.stderr"
    echo $? >"$name.status"
}
run_case start          -o files/start.png
run_case far_bmp        --band 433 --scale 10 -o files/far.bmp
run_case b27_ppm        --band 27 --height 5 --tilt -10 --power 2.5e-1 -o files/b27.ppm
run_case plain_name     --band 40 --gain 1.5 -o files/plain
run_case no_ground      --no-ground --size 300x200 -o files/no_ground.png --csv files/no_ground.csv
run_case echo_only      --echo-only --reflectivity 50 --band 40 --tilt 60 -o files/echo.png
run_case isotropic      --isotropic --band 2400 --scale 25 --size 250x150 --threads 1 -o files/iso.png
run_case csv_868        --band 868 --size 120x80 --height 12 --csv files/b868.csv
run_case frequency      --frequency 72 --scale 25 --power=0.02 -o files/f72.png
run_case figure_png     --figure files/fig1.png --profile 10 --profile 50 --title "My field"
run_case figure_svg     --figure files/fig2.svg --band 433 --scale 10 --profile 20 --isotropic --title "Weit draussen"
run_case figure_pdf     --figure files/fig3.pdf --no-ground --tilt 0 --profile 5 --size 400x240
run_case figure_pdf2    --figure files/fig4.pdf --echo-only --band 27 --scale 25 --height 30 --title "Echo"
run_case figure_2400    --figure files/fig5.png --band 2400 --profile 2 --size 360x200
run_case at             --band 2400 --power 0.1 --at 800,50 --at 100,10 --at -100,10 --at 0,0
run_case at_default     --at 800,50 --at 5,1 --at 1000,600
run_case range_dbm      --scale 10 --range 10 --range 50 --threshold -95dBm
run_case range_uv       --band 433 --range 20 --range 200 --threshold 2 --isotropic
run_case range_dbuv     --range 1 --threshold 20dBuV --no-ground
run_case help           --help
run_case help_short     -h
run_case version        --version
run_case bad_band       --band 50 -o files/bad.png
run_case bad_scale      --scale 5 -o files/bad.png
run_case bad_power      --power 0,5 -o files/bad.png
run_case bad_option     --frobnicate -o files/bad.png
run_case no_output      --band 433
run_case profile_alone  --profile 10 -o files/bad.png
run_case missing_dir    -o no/such/dir/map.png
run_case bad_extension  --figure files/fig.gif

# ---------------------------------------------------------------- the window
# -noreset: a server without it resets when its last client (xdotool) leaves, and a program
# connecting during the reset finds no display.
cd "$OUT/window" || exit 2
mkdir -m 700 -p runtime
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$OUT/window" QT_QPA_PLATFORM=xcb QT_HASH_SEED=0 \
    XDG_RUNTIME_DIR="$OUT/window/runtime" \
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    bash "$HERE/window_session.sh" "$WINDOW" "$OUT/window" >"$OUT/window/session.log" 2>&1
echo $? >"$OUT/window/session.status"
echo "captured into $OUT (window session status $(cat "$OUT/window/session.status"))"
