#!/usr/bin/env python3
"""What the window shows is what it computed, in the real window under an X server, its texts
read as a screen reader reads them (AT-SPI; run under xvfb-run and dbus-run-session, with
Debian's python3, whose pyatspi this needs).

mode "plain", at 96 dpi:
1. the map is an image named "Karte" to a screen reader;
2. the readout of weak signals (1 to 2 uV, 9 to 10 uV, below 1 uV) and straight above the
   antenna is the tool's voltage for that point, to two significant digits;
3. "20 dBm", "3 dB" and "0 dBd" typed give tamvela-map's maps for 0.1 W and gains of 1.995 and
   1.641;
4. power "-1": an error box whose second line names the power; then a click on "10 km", which
   fails for the same cause: no second box; the map greyed with its axis labels unchanged, the field red, the readout "–" at the
   points of the map shown; power "0.1" again: the 10 km map, in colour, the field black;
5. the save dialog's buttons speak German.

mode "scaled", at Xft.dpi 192 and 288 and with QT_SCALE_FACTOR=1.75: the pointer on every
device pixel across the first and the last block of the map's middle row and column; the
readout names the point drawn there, with the tool's voltage for it.

usage: e2e_window_truth_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR plain|scaled
"""

import math
import os
import shutil
import subprocess
import sys
import time

import xsession
from atspi import (accessible_environment, application, button_names, descendants, find,
                   wait_for_readout)
from xsession import (EDIT_GT, EDIT_P, ERROR_BOX, MAP_LEFT, MAP_TOP, TIMEOUT_S, Checks,
                      Window, find_window, geometry, rgb_rows, run, stop, visible_windows,
                      wait_until, wait_until_gone, xdo)

TAMVELA, TAMVELA_MAP, OUT, MODE = sys.argv[1:5]
SCALE_10KM = (616 + 24, 192 + 19 + 17)
AXIS_LABELS = (0, 32, 48, 13), (500, 333, 60, 13)
NO_VOLTAGE = "\u2013"
check = Checks()


# What the window must show.

def voltage_text(u):
    """The readout's voltage: whole uV from 10 uV on, two significant digits below, never
    rounded onto the colour step of 2 or 10 uV it lies below."""
    if 0 < u < 10:
        lead = math.floor(math.log10(u))
        if lead < -4:
            return f"{u:.1e} uV"
        first = 1 - lead
        if float(f"{u:.{first}f}") >= 10 ** (lead + 1):
            first -= 1  # 0.996 is "1.0", two significant digits
        for decimals in range(first, 7):
            text = f"{u:.{decimals}f}"
            if not any(u < step <= float(text) for step in (2, 10)):
                return text + " uV"
        return f"{math.floor(u * 1e6) / 1e6:.6f} uV"
    return f"{round(u)} uV"


class Grid:
    """The tool's voltage for every map point, top row first, at full precision."""

    def __init__(self, name, *settings):
        path = os.path.join(OUT, f"{name}.csv")
        run(TAMVELA_MAP, *settings, "--csv", path)
        with open(path) as f:
            rows = [line.strip().split(",") for line in f if line.strip()]
        self.rows = [[float(v) for v in row] for row in rows if row[0].strip()[0] in "0123456789."]

    def expected(self, px, py, metres_per_point=2):
        return [f"R: {px * metres_per_point}m", f"h: {(300 - py) * metres_per_point}m",
                voltage_text(self.rows[py][px])]


def start(env_extra=None):
    xdo("mousemove", 1, 1)
    env = accessible_environment()
    for name in ("QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    env.update(env_extra or {})
    process = subprocess.Popen([TAMVELA], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    wid = find_window()
    app = application() if wid else None
    if not check(wid is not None and app is not None,
                 "the window opens and shows in the accessible tree"):
        print(xsession.why_no_window(process), flush=True)
        return process, None, None
    return process, wid, app


def tool_map(name, *settings):
    return xsession.expected_map(TAMVELA_MAP, OUT, name, *settings)


def map_is(window, name, *settings):
    diff = xsession.wait_for_map(window, name, tool_map(name, *settings))
    return check(diff == 0, f"{name}: the map is tamvela-map's for {settings} ({diff} differ)")


def red_pixels(window, name, field):
    rows = rgb_rows(window.shot(name, field))
    # Red text, antialiased: pure red blended with the white field.
    return sum(1 for row in rows for i in range(0, len(row), 3)
               if row[i] > 200 and row[i + 1] < 150 and abs(row[i + 1] - row[i + 2]) < 10)


def greyed(window, name):
    rows = rgb_rows(window.map_shot(name))
    pixels = [tuple(row[i:i + 3]) for row in rows[::5] for i in range(0, len(row), 15)]
    return all(r == g == b and r >= 100 for r, g, b in pixels)


def box_lines(app, window_name):
    """The error box's text, as a screen reader reads it, and OK pressed: its lines."""
    box = find_window(ERROR_BOX)
    if not check(box is not None, f"{window_name}: an error box appears"):
        return []
    text = wait_until(lambda: next((node.name for node in descendants(app)
                                     if node.getRoleName() == "label" and
                                     "Gleitkomma" in node.name), ""), TIMEOUT_S / 2)
    xsession.close_box(box)
    check(wait_until_gone(ERROR_BOX), f"{window_name}: OK closes the box")
    return text.strip().splitlines()


# mode "plain"

def weak_readouts(app, window, grid):
    cases = {"between 1 and 2 uV": lambda px, u: 1 <= u < 2,
             "between 9.5 and 10 uV": lambda px, u: 9.5 <= u < 10,
             "between 0.1 and 0.5 uV": lambda px, u: 0.1 <= u < 0.5,
             "straight above the antenna": lambda px, u: px == 0 and u > 0}
    for what, wanted in cases.items():
        found = next(((px, py) for py in range(300) for px in range(500)
                      if wanted(px, grid.rows[py][px])), None)
        if not check(found is not None, f"the map has a point {what}"):
            continue
        px, py = found
        window.move_to(MAP_LEFT + (px + 200) % 500, MAP_TOP + (py + 100) % 300)
        wait_for_readout(app, grid.expected((px + 200) % 500, (py + 100) % 300))
        window.move_to(MAP_LEFT + px, MAP_TOP + py)
        expected = grid.expected(px, py)
        got = wait_for_readout(app, expected)
        check(got == expected, f"{what} (point {px}, {py}, {grid.rows[py][px]!r} uV): the "
                               f"readout is {expected} ({got})")


def units(window):
    window.type_into(EDIT_P, "20 dBm")
    map_is(window, "u1-20dBm", "--power", "0.1")
    window.type_into(EDIT_GT, "3 dB")
    map_is(window, "u2-3dB", "--power", "0.1", "--gain", repr(10 ** 0.3))
    window.type_into(EDIT_GT, "0 dBd")
    map_is(window, "u3-0dBd", "--power", "0.1", "--gain", repr(10 ** 0.215))
    return ["--power", "0.1", "--gain", repr(10 ** 0.215)]


def failure_and_mending(app, window, settings):
    labels_before = [window.shot(f"f0-axis-{i}", rect) for i, rect in enumerate(AXIS_LABELS)]
    window.type_into(EDIT_P, "-1")
    lines = box_lines(app, "power -1")
    check(lines[:1] == ["Ungültige Gleitkommaoperation."] and len(lines) == 2 and
          lines[1].startswith("Leistung -1 W"),
          f"the box's first line is the message, its second names the power: {lines}")
    window.click(*SCALE_10KM)
    # 10 km fails again for the same cause, which has been told: no second box.
    time.sleep(xsession.QUIET_S)
    check(not visible_windows(ERROR_BOX), "10 km, failing for the same cause, brings no box")
    # Polled: where the box stood, the window paints anew once it has gone.
    check(wait_until(lambda: greyed(window, "f1-greyed")), "the map shown is greyed")
    check(wait_until(lambda: all(
              xsession.differing_pixels(window.shot(f"f1-axis-{i}", rect), before) == 0
              for i, (rect, before) in enumerate(zip(AXIS_LABELS, labels_before)))),
          "the axis labels still give the extent of the map shown, 1000 m and 600 m")
    check(wait_until(lambda: red_pixels(window, "f1-power-field", EDIT_P) > 5),
          "the power field is red")
    window.move_to(MAP_LEFT + 250, MAP_TOP + 150)
    got = wait_for_readout(app, ["R: 500m", "h: 300m", NO_VOLTAGE])
    check(got == ["R: 500m", "h: 300m", NO_VOLTAGE],
          f"the readout follows the pointer over the map shown, without a voltage: {got}")
    check(not visible_windows(ERROR_BOX), "moving over the map brings no further box")

    window.type_into(EDIT_P, "0.1")
    map_is(window, "f2-mended", *settings, "--scale", "10")
    check(not greyed(window, "f2-colour"), "the mended map is in colour")
    check(wait_until(lambda: red_pixels(window, "f2-power-field", EDIT_P) == 0),
          "the power field is black again")
    window.move_to(MAP_LEFT + 250, MAP_TOP + 151)
    window.move_to(MAP_LEFT + 250, MAP_TOP + 150)
    grid = Grid("f2-grid", *settings, "--scale", "10")
    expected = grid.expected(250, 150, 20)
    got = wait_for_readout(app, expected)
    check(got == expected, f"the readout is current again: {got}")


def german_dialog(app, window):
    window.choose((MAP_LEFT + 100, MAP_TOP + 100), 1)
    dialog = find_window("^Karte speichern$")
    if not check(dialog is not None, "'Karte speichern…' opens its dialog"):
        return
    names = set()

    def german():
        nonlocal names
        names = button_names(app)
        return {"Speichern", "Abbrechen"} <= names

    wait_until(german, TIMEOUT_S / 2, pause=0.3)
    check(german(), f"its buttons speak German: {sorted(n for n in names if n)}")
    xdo("key", "Escape")
    wait_until_gone("^Karte speichern$")


def plain():
    process, wid, app = start()
    if app is None:
        return
    try:
        window = Window(wid, OUT)
        map_is(window, "0-start")
        node = find(app, "image", "Karte")
        check(node is not None, "a screen reader finds the map as an image named 'Karte'")
        # A weak transmitter, so that the map has every range of weak signal.
        window.type_into(EDIT_P, "1mW")
        map_is(window, "w-1mW", "--power", "0.001")
        weak_readouts(app, window, Grid("w-grid", "--power", "0.001"))
        settings = units(window)
        failure_and_mending(app, window, settings)
        german_dialog(app, window)
    finally:
        stop(process)


# mode "scaled"

def scaled_case(name, dpi, env, ratio, grid):
    xsession.run("xrdb", "-nocpp", "-remove")
    if dpi:
        subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True,
                       check=True)
    process, wid, app = start(env)
    if app is None:
        return
    try:
        x, y, _, _ = geometry(wid)
        left, top = x + round(MAP_LEFT * ratio), y + round(MAP_TOP * ratio)
        width, height = math.ceil(500 * ratio), math.ceil(300 * ratio)

        def point(device):
            # The point drawn there: the one whose span holds the device pixel's centre, the
            # earlier one where the centre lies on the border.
            return math.ceil((device + 0.5) / ratio - 1e-9) - 1

        middle_row, middle_column = round(150 * ratio), round(250 * ratio)
        positions = [(d, middle_row) for d in list(range(12)) + list(range(width - 12, width))]
        positions += [(middle_column, d) for d in list(range(12)) + list(range(height - 12,
                                                                               height))]
        # What the screen shows, to check that the point named is the point drawn: the map
        # once it is drawn at every position looked at, with the pointer off the window.
        xdo("mousemove", 1, 1)
        tool = rgb_rows(tool_map("scaled-expected"))
        x_screen = xsession.XScreen()
        screen = b""

        def drawn_matches(dx, dy, px, py):
            at = 4 * (dy * width + dx)
            b, g, r = screen[at], screen[at + 1], screen[at + 2]
            return (r, g, b) == tuple(tool[py][3 * px:3 * px + 3])

        def drawn():
            nonlocal screen
            screen = x_screen.grab(left, top, width, height)
            return all(drawn_matches(dx, dy, point(dx), point(dy)) for dx, dy in positions)

        wait_until(drawn)
        wrong = []
        for dx, dy in positions:
            px, py = point(dx), point(dy)
            # From a point elsewhere first, so that the readout must change to be right.
            away = ((dx + width // 3) % width, (dy + height // 3) % height)
            xdo("mousemove", left + away[0], top + away[1])
            wait_for_readout(app, grid.expected(point(away[0]), point(away[1])))
            xdo("mousemove", left + dx, top + dy)
            expected = grid.expected(px, py)
            got = wait_for_readout(app, expected, timeout=3)
            if got != expected or not drawn_matches(dx, dy, px, py):
                wrong.append(f"device ({dx}, {dy}) shows point ({px}, {py}): {expected}, "
                             f"reads {got}; drawn there: {drawn_matches(dx, dy, px, py)}")
        for line in wrong:
            print("  " + line, flush=True)
        check(not wrong, f"{name}: at {len(positions)} device pixels across the map's first and "
                         f"last blocks the readout names the point drawn there "
                         f"({len(wrong)} wrong)")
    finally:
        stop(process)


def scaled_mode():
    grid = Grid("grid")
    for name, dpi, env, ratio in [("Xft.dpi 192", 192, {}, 2.0), ("Xft.dpi 288", 288, {}, 3.0),
                                  ("QT_SCALE_FACTOR 1.75", None, {"QT_SCALE_FACTOR": "1.75"},
                                   1.75)]:
        scaled_case(name, dpi, env, ratio, grid)
    xsession.run("xrdb", "-nocpp", "-remove")


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT, exist_ok=True)
    os.environ["HOME"] = os.path.join(OUT, "home")
    os.makedirs(os.environ["HOME"], exist_ok=True)
    if MODE == "plain":
        plain()
    else:
        scaled_mode()
    check.exit(OUT)


main()
