#!/usr/bin/env python3
"""Where the window opens, under xvfb-run without a window manager (no frame: the window's
geometry is its outer size).

- two-monitors (a 3840 x 1080 screen, run with -noreset so that the monitors stay): two
  monitors of 1920 x 1080 side by side, the primary on the right at +1920+0; the window is
  centred on the primary, at (1920 + 606, 323).
- small-screen (a 640 x 480 screen): the window is wholly on screen, as wide as the screen and
  centred in height, at (0, 23), 640 x 434; a horizontal scroll bar shows along its bottom,
  and scrolling right brings the controls at the right edge into view.

usage: e2e_placement_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR two-monitors|small-screen
"""

import os
import sys
import time

from xsession import (MAP_H, MAP_LEFT, MAP_TOP, MAP_W, TIMEOUT_S, Checks, crop,
                      differing_pixels, geometry, rgb_rows, run, screenshot, start_window, stop,
                      xdo)
import xsession

TAMVELA, TAMVELA_MAP, OUT, CASE = sys.argv[1:5]
check = Checks()


def settled_geometry(wid):
    """The window's geometry once it has stopped moving."""
    previous = None
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        now = geometry(wid)
        if now == previous:
            return now
        previous = now
        time.sleep(0.3)
    return previous


def two_monitors():
    run("xrandr", "--setmonitor", "left", "1920/508x1080/286+0+0", "none")
    run("xrandr", "--setmonitor", "right", "1920/508x1080/286+1920+0", "screen")
    run("xrandr", "--output", "screen", "--primary")
    monitors = run("xrandr", "--listmonitors")
    print(monitors, flush=True)
    check("right 1920/508x1080/286+1920+0" in monitors, "the primary monitor stands at +1920+0")
    xdo("mousemove", 1, 1)
    app, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        x, y, w, h = settled_geometry(wid)
        check((x, y, w, h) == (1920 + 606, 323, 708, 434),
              f"the window is centred on the primary monitor: at ({x}, {y}), {w} x {h}")
    finally:
        stop(app)


def small_screen():
    xdo("mousemove", 1, 1)
    start_map = os.path.join(OUT, "expected-start-map.png")
    run(TAMVELA_MAP, "-o", start_map)
    app, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        x, y, w, h = settled_geometry(wid)
        check((x, y, w, h) == (0, 23, 640, 434),
              f"the window lies wholly on the 640 x 480 screen: at ({x}, {y}), {w} x {h}")
        diff = xsession.wait_for_map(xsession.Window(wid, OUT), "map", start_map)
        check(diff == 0, "the map is drawn, unscrolled, at its place")
        shot = screenshot(os.path.join(OUT, "screen.png"))
        # The horizontal scroll bar: the bottom rows, free background in a window of full
        # size, differ from the background along most of the width.
        free = rgb_rows(crop(shot, x + 300, y + 8, 1, 1, os.path.join(OUT, "free.png")))[0]
        bottom = rgb_rows(crop(shot, x, y + h - 8, w, 1, os.path.join(OUT, "bottom.png")))[0]
        differing = sum(1 for i in range(0, len(bottom), 3) if bottom[i:i + 3] != free)
        check(differing > w // 2,
              f"a horizontal scroll bar runs along the bottom ({differing} of {w} pixels)")
        # Scrolled to the right end, the map moves left by the part that was hidden.
        xdo("mousemove", x + 300, y + h - 5)
        xdo("click", "--repeat", 20, "--delay", 30, 7)  # the wheel's right button
        hidden = 689 - w
        # The map's left edge may now lie off the window: compare what is on it.
        cut = max(0, hidden - MAP_LEFT)
        want = crop(start_map, cut, 0, MAP_W - cut, MAP_H, os.path.join(OUT, "scrolled-want.png"))

        def scrolled_map():
            shot = screenshot(os.path.join(OUT, "scrolled.png"))
            return crop(shot, x + MAP_LEFT - hidden + cut, y + MAP_TOP, MAP_W - cut, MAP_H,
                        os.path.join(OUT, "scrolled-map.png"))

        moved = xsession.wait_until(lambda: differing_pixels(scrolled_map(), want) == 0)
        check(moved, f"scrolled right, the map has moved left by the {hidden} hidden pixels")
    finally:
        stop(app)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    {"two-monitors": two_monitors, "small-screen": small_screen}[CASE]()
    check.exit(OUT)
