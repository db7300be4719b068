#!/usr/bin/env python3
"""The real Tamvela window on desktops of other scales, its group frames and its track bars.

Run inside an X server started with -noreset (xvfb-run -s "... -noreset"), so that a resolution
set with xrdb stays while no client is connected, on a screen large enough for the window at
twice its size. Checks:
- the window scales with the desktop as any Qt 6 program: at Xft.dpi 192, and at 96 dpi with
  QT_SCALE_FACTOR=2, it is 1416 x 868 device pixels and its map is tamvela-map's map with each
  pixel a 2 x 2 block; at Xft.dpi 144 and with QT_FONT_DPI=144 it is 1.5 times as large within
  a pixel, its map tamvela-map's sampled at 1.5; the 2x windows of both settings are equal;
- no line of a group's frame crosses a control inside the group, and the frame's top line runs
  through the middle of the group's caption;
- a click on the tick marks of each track bar, away from the thumb, moves it two positions
  towards the click (seen in the map, which must equal tamvela-map's for the new position).
Screenshots are kept in the output folder (window-96dpi.png, window-192dpi.png, ...).

usage: e2e_dpi_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys
import time

from xsession import Checks, differing_pixels, find_window, geometry, run, stop, xdo
import xsession

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
WINDOW_W, WINDOW_H = 708, 434
MAP = (48, 32, 500, 300)  # Image1 in the client area
TIMEOUT_S = 20
CAPTION_H = 13  # line height of the window's 11-pixel font

# The groups and the controls inside them, as laid out: (left, top, width, height), the children
# relative to their group. A label is (left, top) only: it is as wide as the text it shows, and
# that is measured in the screenshot. The radio buttons of a group share the height under its
# caption line, so they are taken together as one column under it.


def radio_column(height):
    return (8, CAPTION_H + 1, 63, height - CAPTION_H - 5)


GROUPS = {
    "GroupBox1": ((616, 264, 73, 73), [(6, 20), (6, 36), (6, 52)]),
    "RadioGroup1": ((616, 96, 73, 89), [radio_column(89)]),
    "RadioGroup2": ((616, 192, 73, 65), [radio_column(65)]),
    "GroupBox2": ((560, 24, 49, 313), [(11, 292), (8, 32, 25, 257), (8, 16, 33, 17)]),
    "GroupBox3": ((48, 344, 313, 49), [(192, 20), (8, 16, 185, 25), (224, 20, 81, 17)]),
}

check = Checks()


def window_origin(wid):
    return geometry(wid)[:2]


def shoot(origin, name, w=WINDOW_W, h=WINDOW_H, dx=0, dy=0):
    """The screen's rectangle at origin + (dx, dy), w x h, saved as OUT/name."""
    screen = xsession.screenshot(os.path.join(OUT, "screen.png"))
    return xsession.crop(screen, origin[0] + dx, origin[1] + dy, w, h, os.path.join(OUT, name))


class Picture:
    """The pixels of a PNG, as (r, g, b) tuples."""

    def __init__(self, png):
        ppm = subprocess.run(["/usr/bin/convert", png, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        magic, width, height, _, data = ppm.split(maxsplit=4)
        assert magic == b"P6"
        self.width, self.height, self.data = int(width), int(height), data

    def __call__(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])


def differs(a, b, tolerance=8):
    return max(abs(p - q) for p, q in zip(a, b)) > tolerance


class Program:
    """One run of tamvela with the given environment; the window's top left corner on screen."""

    def __init__(self, env):
        xdo("mousemove", 1, 1)  # the pointer away from the window: no hover, no hint
        self.app = subprocess.Popen([TAMVELA], env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        wid = find_window(xsession.TITLE)
        self.origin = window_origin(wid) if wid else None

    def close(self):
        stop(self.app)
        xsession.wait_until_gone(xsession.TITLE)


def expected_map(name, *settings):
    return xsession.expected_map(TAMVELA_MAP, OUT, name, *settings)


def map_shows(program, name, expected):
    """Waits until the window's map equals the expected picture; False after the time-out."""
    return xsession.wait_until(lambda: differing_pixels(
        shoot(program.origin, f"{name}-map.png", MAP[2], MAP[3], MAP[0], MAP[1]), expected) == 0,
        pause=0.2)


def settled_window(program, case, w=WINDOW_W, h=WINDOW_H):
    """The whole window once two screenshots in a row agree: OUT/window-CASE.png."""
    return xsession.settled((*program.origin, w, h), os.path.join(OUT, f"window-{case}.png"))


def set_xft_dpi(dpi):
    if dpi is None:
        run("xrdb", "-nocpp", "-remove")
        return True
    subprocess.run(["xrdb", "-nocpp", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, check=True)
    return f"Xft.dpi:\t{dpi}" in run("xrdb", "-query")


def scaled(program, factor):
    """The window's outer size on screen in device pixels (no window manager: no frame)."""
    wid = find_window(xsession.TITLE)
    return geometry(wid)[2:] if wid else None


def map_scaled_as_expected(program, name, expected, factor):
    """Waits until the window's map region, in device pixels, is the expected map sampled at
    factor: device pixel (x, y) shows map pixel (floor(x / factor), floor(y / factor))."""
    map_w, map_h = int(MAP[2] * factor), int(MAP[3] * factor)
    want = Picture(expected)
    rows = []
    for y in range(map_h):
        sy = min(MAP[3] - 1, int(y / factor))
        row = bytearray()
        for x in range(map_w):
            row += bytes(want(min(MAP[2] - 1, int(x / factor)), sy))
        rows.append(bytes(row))
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        shot = shoot(program.origin, f"{name}-map.png", map_w, map_h, int(MAP[0] * factor),
                     int(MAP[1] * factor))
        got = Picture(shot)
        if got.width == map_w and got.height == map_h:
            differing = sum(1 for y in range(map_h) for x in range(map_w)
                            if got.data[3 * (y * map_w + x):3 * (y * map_w + x) + 3]
                            != rows[y][3 * x:3 * x + 3])
            if differing == 0:
                return 0
        else:
            differing = -1
        if time.monotonic() > deadline:
            return differing
        time.sleep(0.3)


def window_at(case, xft_dpi, environment, start_map, factor=1.0):
    """Starts the program on a desktop of the given resolution and settings, checks its size and
    its map at the expected factor, and photographs its window."""
    check(set_xft_dpi(xft_dpi), f"{case}: the X resources say Xft.dpi {xft_dpi or 'unset'}")
    env = dict(os.environ)
    for name in ("QT_FONT_DPI", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(name, None)
    env.update(environment)
    program = Program(env)
    try:
        check(program.origin is not None, f"{case}: the window opens")
        if program.origin is None:
            return None
        size = scaled(program, factor)
        want = (WINDOW_W * factor, WINDOW_H * factor)
        check(size is not None and all(abs(s - w) <= 1 for s, w in zip(size, want)),
              f"{case}: the window is {want[0]:g} x {want[1]:g} device pixels within a pixel "
              f"(it is {size})")
        if factor == 1.0:
            check(map_shows(program, case, start_map), f"{case}: the window shows the start map")
        else:
            differing = map_scaled_as_expected(program, case, start_map, factor)
            check(differing == 0, f"{case}: the map is tamvela-map's scaled by {factor:g} by point "
                                  f"sampling ({differing} pixels differ)")
        return settled_window(program, case, *size)
    finally:
        program.close()


def frame_lines(picture, group):
    """The pixels of the group's frame, found from outside in, and its top rows.

    Left and right, the frame's columns are the pixels in the group's outer three columns that
    differ from the background at half its height (no control lies there). The outermost left
    column, followed up and down from there, ends at the frame's top and bottom; the frame's
    rows are the pixels next to those ends, a few pixels in, that differ from the background.
    A frame pixel is any pixel of those rows or columns within the group that has the line's
    colour."""
    gx, gy, w, h = group
    background = picture(300, 10)  # free client area, right of the map's top-left label
    mid = gy + h // 2
    columns = [x for x in list(range(gx, gx + 3)) + list(range(gx + w - 3, gx + w))
               if differs(picture(x, mid), background)]
    if not columns or columns[0] >= gx + 3:
        return set(), [], columns
    edge = columns[0]
    top_end = mid
    while top_end > gy and differs(picture(edge, top_end - 1), background):
        top_end -= 1
    bottom_end = mid
    while bottom_end < gy + h - 1 and differs(picture(edge, bottom_end + 1), background):
        bottom_end += 1
    probe = gx + 4
    top = [y for y in range(max(gy, top_end - 1), top_end + 3)
           if differs(picture(probe, y), background)]
    bottom = [y for y in range(bottom_end - 2, min(gy + h, bottom_end + 2))
              if differs(picture(probe, y), background)]
    pixels = set()
    for y in top + bottom:
        colour = picture(probe, y)
        pixels |= {(x, y) for x in range(gx, gx + w) if not differs(picture(x, y), colour, 4)}
    for x in columns:
        colour = picture(x, mid)
        pixels |= {(x, y) for y in range(gy, gy + h) if not differs(picture(x, y), colour, 4)}
    return pixels, top, columns


def label_rect(picture, group, at):
    """A label's rectangle in its group: from its left edge to its text's last dark pixel."""
    gx, gy, w, _ = group
    left, top = at
    ink = [x for y in range(gy + top, gy + top + CAPTION_H) for x in range(gx + left, gx + w)
           if max(picture(x, y)) < 128]
    return left, top, (max(ink) - gx - left + 1) if ink else 1, CAPTION_H


def check_group_frames(shot, case):
    picture = Picture(shot)
    for name, (group, children) in GROUPS.items():
        gx, gy, w, h = group
        pixels, top, columns = frame_lines(picture, group)
        check(bool(top) and len(columns) >= 2,
              f"{case}: {name} has a frame (top rows {[y - gy for y in top]}, "
              f"columns {[x - gx for x in columns]})")
        if not top:
            continue
        rects = [child if len(child) == 4 else label_rect(picture, group, child)
                 for child in children]
        inside = sorted((x - gx, y - gy) for (x, y) in pixels
                        for (cx, cy, cw, ch) in rects
                        if gx + cx <= x < gx + cx + cw and gy + cy <= y < gy + cy + ch)
        check(not inside, f"{case}: no frame pixel of {name} lies inside one of its controls "
                          f"({len(inside)} do, first {inside[:5]})")
        # The caption straddles the top line: text above it and below it, the line to its left.
        line = top[0] - gy
        check(3 <= line <= 8, f"{case}: {name}'s frame top is at half the caption height "
                              f"(row {line})")
        text = [y - gy for y in range(gy, gy + CAPTION_H) for x in range(gx + 8, gx + 30)
                if max(picture(x, y)) < 100]
        check(bool(text) and min(text) < line < max(text),
              f"{case}: {name}'s caption lies on its frame line (text rows "
              f"{min(text) if text else None}..{max(text) if text else None}, line {line})")


def tick_point(picture, bar, orientation, fraction):
    """A pixel of the tick mark nearest the given fraction of the bar's travel, None if none."""
    bx, by, bw, bh = bar
    background = picture(300, 10)
    if orientation == "vertical":
        centre = by + 10 + round(fraction * (bh - 20))
        candidates = [(x, y) for y in sorted(range(centre - 3, centre + 4), key=lambda v:
                                             abs(v - centre))
                      for x in range(bx + bw // 2 + 3, bx + bw)]
    else:
        centre = bx + 10 + round(fraction * (bw - 20))
        candidates = [(x, y) for x in sorted(range(centre - 3, centre + 4), key=lambda v:
                                             abs(v - centre))
                      for y in range(by + bh // 2 + 3, by + bh)]
    for x, y in candidates:
        if differs(picture(x, y), background):
            return x, y
    return None


def check_clicks_on_tick_marks():
    """Each bar, clicked on a tick mark away from its thumb, moves two positions towards it."""
    set_xft_dpi(None)
    env = dict(os.environ)
    env.pop("QT_FONT_DPI", None)
    program = Program(env)
    try:
        check(program.origin is not None, "clicks: the window opens")
        if program.origin is None:
            return
        check(map_shows(program, "click-0-start", expected_map("click-0-start")),
              "clicks: the start map is drawn")
        settings = {}
        # (bar, its rectangle in the client area, orientation, tick as a fraction of the travel,
        #  the setting the new position stands for)
        steps = [
            ("xTrackBar", (16, 168, 25, 161), "vertical", 0.2, ("--height", "1.4")),  # 20 -> 18
            ("xTrackBar", (16, 168, 25, 161), "vertical", 1.0, ("--height", "1.0")),  # 18 -> 20
            ("TrackBar1", (568, 56, 25, 257), "vertical", 0.8, ("--reflectivity", "98")),  # 0->2
            ("WTrackBar", (56, 360, 185, 25), "horizontal", 0.1, ("--tilt", "10")),  # 3 -> 1
            ("WTrackBar", (56, 360, 185, 25), "horizontal", 1.0, ("--tilt", "30")),  # 1 -> 3
        ]
        for i, (name, bar, orientation, fraction, (option, value)) in enumerate(steps, 1):
            shot = shoot(program.origin, f"click-{i}-before.png")
            point = tick_point(Picture(shot), bar, orientation, fraction)
            check(point is not None, f"clicks: {name} shows a tick mark near {fraction:.0%}")
            if point is None:
                continue
            xsession.pointer_to(program.origin[0] + point[0], program.origin[1] + point[1])
            xdo("click", 1)
            settings[option] = value
            args = [a for pair in settings.items() for a in pair]
            check(map_shows(program, f"click-{i}", expected_map(f"click-{i}", *args)),
                  f"clicks: a click on {name}'s tick mark at {point} gives {option} {value}")
            xdo("mousemove", 1, 1)
    finally:
        program.close()


def main():
    os.makedirs(OUT, exist_ok=True)
    start_map = expected_map("start")
    reference = window_at("96dpi", None, {}, start_map)
    check(reference is not None, "96dpi: a picture of the window")
    if reference is None:
        return
    check_group_frames(reference, "96dpi")
    doubled = {}
    for case, xft_dpi, environment, factor in [
            ("192dpi", 192, {}, 2.0),
            ("scale-factor-2", None, {"QT_SCALE_FACTOR": "2"}, 2.0),
            ("144dpi", 144, {}, 1.5),
            ("font-dpi-144", None, {"QT_FONT_DPI": "144"}, 1.5)]:
        shot = window_at(case, xft_dpi, environment, start_map, factor)
        if shot is not None and factor == 2.0:
            doubled[case] = shot
    if len(doubled) == 2:
        diff = differing_pixels(*doubled.values())
        check(diff == 0, f"the window at Xft.dpi 192 equals the one with QT_SCALE_FACTOR=2 "
                         f"({diff} pixels differ)")
    set_xft_dpi(None)
    check_clicks_on_tick_marks()


if __name__ == "__main__":
    main()
    check.exit(OUT)
