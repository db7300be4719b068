#!/usr/bin/env python3
"""The readout and the power field in the real window, under an X server (xvfb-run).

1. The readout follows the map: with the pointer resting on the map, a new power redraws the
   map and the "Kursor" readout then shows exactly what a mouse move to that pixel shows;
   with the pointer off the map, the readout shows the new value at the point it names.
2. Typing into the power field key by key: after every key the map (or the error box, once
   typing pauses) shows the value the text reads as, compared with tamvela-map --power for it.

usage: e2e_readout_typing_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys
import time

import xsession
from xsession import (MAP_LEFT, MAP_TOP, TIMEOUT_S, Checks, Window, differing_pixels,
                      find_window, geometry, read_box_text, run, stop, wait_until_gone,
                      start_window, xdo)

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
READOUT = (616, 264, 73, 73)  # the group "Kursor" in the client area
POWER_EDIT = (624 + 16, 32 + 10)
RESTING = (250, 150)  # map pixel under the resting pointer
check = Checks()


def expected_map(power):
    path = os.path.join(OUT, f"expected-power-{power}.png")
    if not os.path.exists(path):
        run(TAMVELA_MAP, "--power", power, "-o", path)
    return path


def wait_for_map(window, name, expected):
    """Waits until the window shows the expected map; True if it did."""
    return xsession.wait_for_map(window, name, expected, pause=0.2) == 0


def rest_on_map(window):
    window.move_to(MAP_LEFT + RESTING[0], MAP_TOP + RESTING[1])


def type_power(window, text):
    """Replaces the power field's text; the pointer stays where it is."""
    xdo("key", "ctrl+a")
    xdo("type", "--delay", 40, "--", text)


def readout_follows_redraw(window):
    window.click(*POWER_EDIT)  # the keyboard goes to the power field
    untouched = window.shot("r0-readout", READOUT)
    rest_on_map(window)
    before = window.settled_shot("r1-readout-power-0.1", READOUT, untouched)

    type_power(window, "1")
    check(wait_for_map(window, "r2-map-power-1", expected_map("1")),
          "the pointer resting on the map, power 1 W: the map is redrawn")
    after_redraw = window.shot("r2-readout-after-redraw", READOUT)
    check(differing_pixels(after_redraw, before) > 0,
          "the readout changed with the redraw, the pointer never moved")
    # What a mouse move to the same pixel shows.
    window.move_to(MAP_LEFT + RESTING[0] + 40, MAP_TOP + RESTING[1])
    window.settled_shot("r3-readout-moved-off", READOUT, after_redraw)
    rest_on_map(window)
    after_move = window.shot_until("r3-readout-after-move", READOUT,
                                   lambda shot: differing_pixels(after_redraw, shot) == 0)
    check(differing_pixels(after_redraw, after_move) == 0,
          "after the redraw the readout equals what a mouse move to that pixel shows")

    # The pointer off the map: the readout names the same point, with the new value.
    window.move_to(300, 12)
    type_power(window, "0.1")
    check(wait_for_map(window, "r4-map-power-0.1", expected_map("0.1")),
          "the pointer off the map, power 0.1 W: the map is redrawn")
    check(differing_pixels(window.shot("r4-readout", READOUT), before) == 0,
          "with the pointer off the map the redraw brings the readout of the same point up "
          "to date")


def error_box_says(window, text, name):
    box = find_window("^tamvela$", timeout=TIMEOUT_S)
    if not check(box is not None, f"{name}: an error box appears"):
        return
    said = read_box_text(*geometry(box), OUT)  # once the box shows its text
    check((said or "").splitlines()[:1] == [text],
          f"{name}: the error box's first line says {text!r} (it says {said!r})")
    xsession.close_box(box)
    check(wait_until_gone("^tamvela$"), f"{name}: OK closes the error box")
    window.click(*POWER_EDIT)  # the field, as the user would go on typing there
    xdo("key", "End")


# What the text reads as after each key; None: the text does not change the power.
# "2.5e" and "2.5e-" have no complete exponent, so they read as 2.5.
TYPING = {
    "1e400": ["1", "1", "10000", "1e40", "overflow"],
    "2.5e-3": ["2", "2", "2.5", "2.5", "2.5", "0.0025"],
}


def typing_key_by_key(window):
    window.click(*POWER_EDIT)
    for text, values in TYPING.items():
        xdo("key", "ctrl+a", "BackSpace")  # empty reads as 0
        check(wait_for_map(window, "t-empty", expected_map("0")), f"{text}: empty field, 0 W")
        shown = expected_map("0")
        for i, value in enumerate(values):
            typed = text[:i + 1]
            xdo("type", "--", text[i])
            name = f"t-{text}-{i + 1}"
            if value == "overflow":
                error_box_says(window, "Gleitkommaüberlauf.", f"{typed!r} (1e400 overflows)")
                time.sleep(xsession.QUIET_S)  # a redraw would have come by now
                check(xsession.shows_greyed(window.map_shot(name), shown),
                      f"{typed!r}: the overflow leaves the last map, greyed")
                continue
            if subprocess.run([TAMVELA_MAP, "--power", value, "-o", os.devnull],
                              capture_output=True).returncode != 0:
                # The map tool cannot draw this power either: the window's render fails.
                error_box_says(window, "Ungültige Gleitkommaoperation.",
                               f"{typed!r} reads as {value} W, which no map can show")
                continue
            # The map becomes that of the value.
            shown = expected_map(value)
            check(wait_for_map(window, name, shown), f"{typed!r} reads as {value} W")


def main():
    os.makedirs(OUT, exist_ok=True)
    xdo("mousemove", 0, 0)
    app, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        window = Window(wid, OUT)
        check(wait_for_map(window, "start", expected_map("0.1")), "the first map is drawn")
        readout_follows_redraw(window)
        typing_key_by_key(window)
        check(app.poll() is None, "the program is still running")
    finally:
        check(stop(app) == 0, "SIGTERM closes the window cleanly (exit 0)")


if __name__ == "__main__":
    main()
    check.exit(OUT)
