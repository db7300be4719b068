#!/usr/bin/env python3
"""A very thick window frame (openbox with a 28-point title font) under xvfb-run: the window
stays 708 x 434 outside, its client area gives way, and scroll bars show the rest of the
controls, which neither move nor change size.

usage: e2e_thick_frame_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys
import time

from xsession import (MAP_H, MAP_LEFT, MAP_TOP, MAP_W, TIMEOUT_S, Checks, crop,
                      differing_pixels, find_window, rgb_rows, run, screenshot, stop, xdo)
import xsession

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
CONTROLS_EXTENT = (689, 393)
check = Checks()

OPENBOX_RC = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <font place="ActiveWindow"><name>sans</name><size>28</size></font>
    <font place="InactiveWindow"><name>sans</name><size>28</size></font>
  </theme>
</openbox_config>
"""


def frame_extents(wid):
    """left, right, top, bottom of the frame the window manager put round the window."""
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        out = subprocess.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], capture_output=True,
                             text=True).stdout
        if "=" in out:
            return [int(v) for v in out.split("=")[1].split(",")]
        time.sleep(0.1)
    return None


def client_geometry(wid):
    """Client area on the screen. (xdotool counts a reparenting frame's offset twice.)"""
    out = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
    values = {k.strip(): v.strip() for k, _, v in
              (line.partition(":") for line in out.splitlines()) if v}
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def map_offset(x, y, expected, name):
    """How far the map has scrolled up, found by where the expected map shows; or None."""
    shot = screenshot(os.path.join(OUT, f"{name}-screen.png"))
    for dy in range(0, 80):
        part = crop(shot, x + MAP_LEFT, y + MAP_TOP - dy, MAP_W, MAP_H,
                    os.path.join(OUT, f"{name}-map.png"))
        if differing_pixels(part, expected) == 0:
            return dy
    return None


def wait_for_offset(x, y, expected, name, wanted):
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        dy = map_offset(x, y, expected, name)
        if wanted(dy) or time.monotonic() > deadline:
            return dy
        time.sleep(0.3)


def main():
    os.makedirs(OUT, exist_ok=True)
    rc = os.path.join(OUT, "openbox-rc.xml")
    with open(rc, "w") as f:
        f.write(OPENBOX_RC)
    start_map = os.path.join(OUT, "expected-start-map.png")
    run(TAMVELA_MAP, "-o", start_map)
    wm = subprocess.Popen(["openbox", "--config-file", rc], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    app = None
    try:
        # openbox has taken over the screen once it names itself on the root window.
        check(xsession.wait_until(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True,
            text=True).stdout), "openbox runs")
        xdo("mousemove", 0, 0)
        app = subprocess.Popen([TAMVELA], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wid = find_window()
        if not check(wid is not None, "the window opens under openbox"):
            return
        extents = frame_extents(wid)
        if not check(extents is not None, "openbox reports the frame"):
            return
        left, right, top, bottom = extents
        # The window answers the frame it got: its client area moves, then holds still.
        looks = []
        xsession.wait_until(lambda: looks.append(client_geometry(wid)) or
                            (len(looks) > 1 and looks[-1] == looks[-2]), pause=0.3)
        x, y, w, h = looks[-1]
        print(f"frame {extents}, client {w}x{h} at {x},{y}", flush=True)
        check(top + bottom > 434 - CONTROLS_EXTENT[1],
              f"the frame is thicker than the window leaves room for ({top}+{bottom} px)")
        check((w + left + right, h + top + bottom) == (708, 434),
              f"outer size 708 x 434 (it is {w + left + right} x {h + top + bottom})")

        check(wait_for_offset(x, y, start_map, "1-start", lambda dy: dy == 0) == 0,
              "the first map is drawn, unscrolled, at its place")
        # The vertical scroll bar: the client's right edge is no longer plain background.
        shot = screenshot(os.path.join(OUT, "2-screen.png"))
        edge = rgb_rows(crop(shot, x + w - 12, y + h // 2 - 40, 8, 80,
                             os.path.join(OUT, "2-right-edge.png")))
        # The window's background, from the free strip above the map.
        free = rgb_rows(crop(shot, x + 300, y + 8, 1, 1, os.path.join(OUT, "2-free.png")))[0]
        check(any(row[i:i + 3] != free for row in edge for i in range(0, len(row), 3)),
              "a vertical scroll bar shows at the client area's right edge")

        # Scrolling down brings the rest into view; the controls move as one.
        xdo("mousemove", x + MAP_LEFT + 250, y + MAP_TOP + 150)
        xdo("click", "--repeat", 10, "--delay", 50, 5)
        hidden = CONTROLS_EXTENT[1] - h
        dy = wait_for_offset(x, y, start_map, "3-scrolled", lambda d: d is not None and d > 0)
        check(dy is not None and dy >= hidden,
              f"scrolled to the end, the map moved up by {dy} px (at least the {hidden} px hidden)")
        check(app.poll() is None, "the program is still running")
    finally:
        for process in (app, wm):
            if process is not None:
                stop(process)


if __name__ == "__main__":
    main()
    check.exit(OUT)
