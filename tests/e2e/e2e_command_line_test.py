#!/usr/bin/env python3
"""Qt's own command-line options do not reach the window: started with -reverse, -style,
-stylesheet, -platform and the like, the real window (under xvfb-run) is pixel for pixel the
window of a plain start, first map included.

usage: e2e_command_line_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys

from xsession import (Checks, differing_pixels, find_window, geometry, run, stop,
                      wait_until_gone, xdo)
import xsession

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
check = Checks()


def window_picture(name, arguments, expected_map):
    """Starts tamvela with the arguments; the picture of its client area once the first map
    is shown, or None."""
    app = subprocess.Popen([TAMVELA, *arguments], stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE)
    try:
        wid = find_window()
        if wid is None:
            return None
        x, y, w, h = geometry(wid)
        xsession.wait_for_map(xsession.Window(wid, OUT), f"{name}-map", expected_map)
        # The labels the render wrote are painted once the window holds still.
        return xsession.settled((x, y, w, h), os.path.join(OUT, f"{name}.png"))
    finally:
        stop(app)
        wait_until_gone(xsession.TITLE)


def main():
    os.makedirs(OUT, exist_ok=True)
    xdo("mousemove", 0, 0)
    start_map = os.path.join(OUT, "expected-start-map.png")
    run(TAMVELA_MAP, "-o", start_map)
    sheet = os.path.join(OUT, "red.qss")
    with open(sheet, "w") as f:
        f.write("* { background: red; color: yellow; font-size: 20px; }\n")

    plain = window_picture("plain", [], start_map)
    if not check(plain is not None, "a plain start opens the window"):
        return
    cases = {
        "reverse": ["-reverse"],
        "style-fusion": ["-style", "fusion"],
        "style-windows": ["-style=windows"],
        "stylesheet": ["-stylesheet", sheet],
        "platform-offscreen": ["-platform", "offscreen"],
        "geometry-and-title": ["-qwindowgeometry", "300x200+0+0", "-qwindowtitle", "other"],
        "everything-at-once": ["-reverse", "-style", "fusion", "-stylesheet=" + sheet,
                               "-widgetcount"],
    }
    for name, arguments in cases.items():
        picture = window_picture(name, arguments, start_map)
        shown = " ".join(arguments)
        if check(picture is not None, f"{shown}: the window 'Tamvela V1.7' opens on this X server"):
            diff = differing_pixels(picture, plain)
            check(diff == 0, f"{shown}: the window equals a plain start's ({diff} pixels differ)")


if __name__ == "__main__":
    main()
    check.exit(OUT)
