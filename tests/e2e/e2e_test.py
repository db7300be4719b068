#!/usr/bin/env python3
"""Drives the real Tamvela window in an X server as a user would, and checks its map.

Run inside an X server (xvfb-run). Every map the window shows is compared pixel for pixel with
the picture tamvela-map draws for the same settings. Screenshots of the run are kept in the
output folder.

usage: e2e_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys

from xsession import (EDIT_P, ERROR_BOX, Checks, Window, find_window, geometry, stop,
                      wait_until_gone, xdo)
import xsession

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
check = Checks()


def expected_map(name, *settings):
    return xsession.expected_map(TAMVELA_MAP, OUT, name, *settings)


def wait_for_map(window, name, expected):
    """Waits until the window shows the expected map (the redraw comes 200 ms after a change),
    checks that it did; the last shot of the map."""
    check.map_is(window, name, expected)
    return os.path.join(OUT, f"{name}.png")


def main():
    os.makedirs(OUT, exist_ok=True)
    env = dict(os.environ)
    app = subprocess.Popen([TAMVELA], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        wid = find_window(xsession.TITLE)
        check(wid is not None, "the window 'Tamvela V1.7' opens")
        if wid is None:
            return
        window = Window(wid, OUT)
        print("window at {},{} size {}x{}".format(*geometry(wid)), flush=True)

        settings = []
        wait_for_map(window, "1-start", expected_map("1-start"))

        # "433 MHz", the last of the four buttons of the band group.
        window.click(616 + 24, 96 + 70)
        settings += ["--band", "433"]
        wait_for_map(window, "2-band433", expected_map("2-band433", *settings))

        # Drag the height slider's thumb from position 20 beyond the top end: 5.0 m.
        thumb_y = 168 + 8 + round((161 - 16) * 20 / 25)
        xsession.pointer_to(window.x + 28, window.y + thumb_y)
        xdo("mousedown", 1)
        for y in range(thumb_y, 120, -10):
            xsession.pointer_to(window.x + 28, window.y + y)
        xdo("mouseup", 1)
        settings += ["--height", "5"]
        wait_for_map(window, "3-height5", expected_map("3-height5", *settings))

        # "Kugelstrahler": the antenna line goes.
        window.click(48 + 224 + 6, 344 + 20 + 8)
        settings += ["--isotropic"]
        wait_for_map(window, "4-isotropic", expected_map("4-isotropic", *settings))

        # A new power, typed into the power field.
        window.type_into(EDIT_P, "0.5")
        settings += ["--power", "0.5"]
        before_error = wait_for_map(window, "5-power", expected_map("5-power", *settings))

        # A negative power: the render fails and the error box tells why.
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 40, "--", "-1")
        box = find_window(ERROR_BOX)
        check(box is not None, "an error box titled 'tamvela' (the program file's name) appears")
        if box is not None:
            # Shown, the box leaves the keyboard where it was (reading its text clicks into it).
            check(xsession.focused_window() != box, "the box does not take the keyboard")
            bx, by, bw, bh = geometry(box)
            text = xsession.read_box_text(bx, by, bw, bh, OUT)  # once the box shows its text
            xsession.screenshot(os.path.join(OUT, "6-error-screen.png"))
            first_line = (text or "").splitlines()[:1]
            check(first_line == ["Ungültige Gleitkommaoperation."],
                  f"the error box's first line says 'Ungültige Gleitkommaoperation.' (it says "
                  f"{text!r})")
            xsession.close_box(box)
            check(wait_until_gone(ERROR_BOX), "OK closes the error box")
            after = window.map_shot("6-after-error")
            check(xsession.shows_greyed(after, before_error),
                  "the previous map stays after the error, greyed: it is not the settings' map")

        # The window works on: a valid power draws again.
        window.type_into(EDIT_P, "0.3")
        settings[settings.index("--power") + 1] = "0.3"
        wait_for_map(window, "7-recovered", expected_map("7-recovered", *settings))
        check(app.poll() is None, "the program is still running")
    finally:
        stop(app)


if __name__ == "__main__":
    main()
    check.exit(OUT)
