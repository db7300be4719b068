#!/bin/bash
# window_session.sh WINDOW_PROGRAM OUT_DIR  (run by capture.sh inside xvfb-run)
# Starts the window, does a fixed series of user actions with xdotool and takes a
# screenshot of the whole screen after each one, once the screen has stopped changing.
set -u
WINDOW=$1
OUT=$2
TITLE='^Tamvela V1.7$'
NEUTRAL_X=1000 NEUTRAL_Y=750   # outside the window, on the bare root

# The pointer's place when the window appears sets the first readout: fix it.
xdotool mousemove $NEUTRAL_X $NEUTRAL_Y

"$WINDOW" >"$OUT/program.stdout" 2>"$OUT/program.stderr" &
PID=$!

WID=
for _ in $(seq 300); do
    WID=$(xdotool search --onlyvisible --name "$TITLE" 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    sleep 0.1
done
if [ -z "$WID" ]; then
    echo "no window appeared" >&2
    kill "$PID"
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$WID")"
WX=$X WY=$Y
echo "window $WID at $WX,$WY size ${WIDTH}x$HEIGHT"
echo "$WIDTH $HEIGHT" >"$OUT/geometry.txt"

N=0
# Waits for the redraw (200 ms after a change), then takes screenshots until two in a row
# agree, so that a slow render under load is not caught half-way.
shot() {
    local name=$1 try previous current
    N=$((N + 1))
    local file
    file=$(printf '%s/%02d-%s.png' "$OUT" "$N" "$name")
    sleep 1
    previous=$(mktemp --suffix=.png)
    current=$(mktemp --suffix=.png)
    /usr/bin/import -window root "$previous"
    for try in $(seq 20); do
        sleep 0.5
        /usr/bin/import -window root "$current"
        if [ "$(/usr/bin/compare -metric AE "$previous" "$current" null: 2>&1)" = 0 ]; then
            break
        fi
        echo "$name: screen still changing (try $try)"
        cp "$current" "$previous"
    done
    mv "$current" "$file"
    rm -f "$previous"
    echo "shot $file"
}
neutral() { xdotool mousemove $NEUTRAL_X $NEUTRAL_Y; }
# Client-area point to screen point.
at() { echo $((WX + $1)) $((WY + $2)); }
click() { xdotool mousemove $(at "$1" "$2"); sleep 0.2; xdotool click 1; sleep 0.2; }
key() { xdotool key --delay 150 "$@"; }
# Presses OK on the error box (titled with the program file's name), as the end-to-end tests
# do, and waits until it has gone; the window then has the keyboard again.
close_box() {
    local box='' _
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --name '^tamvela$' 2>/dev/null | head -n 1)
        [ -n "$box" ] && break
        sleep 0.1
    done
    if [ -z "$box" ]; then
        echo "no error box to close"
        return
    fi
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Return
    for _ in $(seq 100); do
        [ -z "$(xdotool search --onlyvisible --name '^tamvela$' 2>/dev/null)" ] && break
        sleep 0.1
    done
    xdotool windowfocus --sync "$WID"
}
type_text() { xdotool type --delay 150 -- "$1"; }

# Controls (client-area coordinates).
BAND_X=$((616 + 30)) BAND_Y0=$((96 + 26)) BAND_STEP=17          # 27/35/40/433 MHz
SCALE_X=$((616 + 30)) SCALE_Y0=$((192 + 25)) SCALE_STEP=17      # 1/10/25 km
POWER_X=$((624 + 16)) POWER_Y=$((32 + 10))
GAIN_X=$((624 + 16)) GAIN_Y=$((64 + 10))
GROUND_X=$((560 + 8 + 16)) GROUND_Y=$((24 + 16 + 8))            # check box "an"
ECHO_X=$((568 + 36)) ECHO_Y=12                                   # "nur Echo"
ISO_X=$((48 + 224 + 40)) ISO_Y=$((344 + 20 + 8))                 # "Kugelstrahler"
# Slider handles where they stand at the start (clicking a handle focuses the slider
# without moving it).
HEIGHT_HANDLE_X=$((16 + 12)) HEIGHT_HANDLE_Y=291                 # height, 1.0 m
REFL_HANDLE_X=$((560 + 8 + 12)) REFL_HANDLE_Y=66                 # reflectivity, 100 %
TILT_HANDLE_X=173 TILT_HANDLE_Y=$((344 + 16 + 9))                # tilt, 30 degrees

neutral
shot start

click $BAND_X $((BAND_Y0 + 3 * BAND_STEP)); neutral; shot band_433
click $SCALE_X $((SCALE_Y0 + 1 * SCALE_STEP)); neutral; shot scale_10km
click $SCALE_X $((SCALE_Y0 + 2 * SCALE_STEP)); neutral; shot scale_25km
click $BAND_X $((BAND_Y0 + 0 * BAND_STEP)); neutral; shot band_27
click $SCALE_X $((SCALE_Y0 + 0 * SCALE_STEP)); neutral; shot scale_1km

click $HEIGHT_HANDLE_X $HEIGHT_HANDLE_Y; neutral; key Prior; shot height_page_up
key Up Up Up; shot height_up3
click $REFL_HANDLE_X $REFL_HANDLE_Y; neutral; key Next Down; shot reflectivity_down
click $TILT_HANDLE_X $TILT_HANDLE_Y; neutral; key Next Right; shot tilt_right

# A line edit's text cursor blinks: Tab takes the focus on to the selected band's button
# (the order is power, gain, band) before the screenshot.
click $POWER_X $POWER_Y; key ctrl+a; type_text 0.5; key Tab Tab; neutral; shot power_0.5
click $GAIN_X $GAIN_Y; key ctrl+a; type_text 2; key Tab; neutral; shot gain_2

click $ISO_X $ISO_Y; neutral; shot isotropic_on
click $ECHO_X $ECHO_Y; neutral; shot echo_only_on
click $GROUND_X $GROUND_Y; neutral; shot ground_off
click $GROUND_X $GROUND_Y; neutral; shot ground_on
click $ECHO_X $ECHO_Y; neutral; shot echo_only_off

# Readout: the pointer over the map (map at 48,32, 500x300).
for point in "100 100" "250 40" "420 280" "5 295"; do
    set -- $point
    xdotool mousemove $(at $((48 + $1)) $((32 + $2)))
    shot "readout_$1_$2"
done

# A refused power raises the error box. The window shows it without giving it the keyboard,
# so the box takes the focus first, as a click on it would give it, and then Return presses
# its OK; then Tab Tab leaves the edit as above.
click $POWER_X $POWER_Y; key ctrl+a; type_text -1; neutral; shot error_box
close_box; key Tab Tab; shot error_closed

# SIGTERM, as a session's end does.
kill -TERM "$PID"
for _ in $(seq 100); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$PID" 2>/dev/null; then
    echo "program still running after SIGTERM; killed"
    kill -KILL "$PID"
fi
wait "$PID"
echo "program ended with status $?"
