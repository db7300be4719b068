#!/usr/bin/env python3
"""The window's command line under xvfb-run: a settings file named there is opened, the first
map drawn with it; Qt's own options (-reverse, -style, -stylesheet, -platform and the like)
never reach Qt: the window takes no options, refuses them in one line on standard error with
status 2 and opens no window.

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
        shown = " ".join(arguments)
        done = subprocess.run([TAMVELA, *arguments], capture_output=True, text=True, timeout=60)
        check(done.returncode == 2, f"{shown}: refused with status 2 ({done.returncode})")
        lines = done.stderr.splitlines()
        check(len(lines) == 1 and lines[0].startswith("tamvela: unknown option"),
              f"{shown}: one line says why: {done.stderr!r}")

    # A settings file on the command line, as the desktop entry passes it: its map is drawn.
    settings = os.path.join(OUT, "band-433.ini")
    with open(settings, "w") as f:
        f.write("[tamvela]\nband=433\n")
    band_map = os.path.join(OUT, "expected-433-map.png")
    run(TAMVELA_MAP, "--settings", settings, "-o", band_map)
    opened = window_picture("settings-file", [settings], band_map)
    if check(opened is not None, "tamvela FILE.ini opens the window"):
        check(differing_pixels(opened, plain) > 0, "the file's band, not the start band, is drawn")


if __name__ == "__main__":
    main()
    check.exit(OUT)
