#!/usr/bin/env python3
"""The power and gain fields, errors, the readout and keeping what the window shows, in the
real window under an X server (xvfb-run):

1. "0,5", "100mW" and "2.15 dBi" give tamvela-map's maps for the same texts; a text that is
   not wholly a number ("0.1x") is drawn in red, a whole one is not.
2. Power "-1", then five mouse moves over the map: exactly one error box.
3. Pointer on the map, then a click on "433 MHz" with the pointer left on the radio button:
   after the redraw the readout is what a mouse move to that pixel shows at 433 MHz.
4. Ctrl+S, a path typed into Qt's dialog, Return: the file is tamvela-map's figure with a
   profile at the readout's height; "Karte speichern…" from the map's menu likewise gives the
   tool's map; "Karte kopieren" puts the map on the clipboard.

usage: e2e_fields_and_saving_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import shutil
import sys
import time

import xsession
from xsession import (EDIT_GT, EDIT_P, ERROR_BOX, MAP_LEFT, MAP_TOP, Checks, Window,
                      differing_pixels, find_window, rgb_rows, run, same_bytes, start_window,
                      stop, visible_windows, wait_for_file, wait_until_gone, xdo)

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
BAND_433 = (616 + 24, 96 + 70)
READOUT = (616, 264, 73, 73)
RESTING = (250, 150)  # map pixel: 500 m, 300 m at the start scale
check = Checks()


def tool_file(name, *args):
    return xsession.tool_file(TAMVELA_MAP, OUT, name, *args)


def wait_for_map(window, name, expected):
    return check.map_is(window, name, expected)


def red_pixels(window, name, field):
    rows = rgb_rows(window.shot(name, field))
    return sum(1 for row in rows for i in range(0, len(row), 3)
               if row[i] > 200 and row[i + 1] < 80 and row[i + 2] < 80)


def answer_save_dialog(title, path):
    return xsession.answer_dialog(check, title, path, OUT)


def map_menu(window, downs):
    """Chooses item number `downs` of the map's menu."""
    window.choose((MAP_LEFT + 100, MAP_TOP + 100), downs)


def fields(window):
    window.type_into(EDIT_P, "0,5")
    wait_for_map(window, "f1-power-0,5", tool_file("f1-expected.png", "--power", "0.5", "-o"))
    window.type_into(EDIT_P, "100mW")
    wait_for_map(window, "f2-power-100mW", tool_file("f2-expected.png", "--power", "0.1", "-o"))
    check(red_pixels(window, "f2-field", EDIT_P) == 0, "'100mW' is read whole: not red")
    window.type_into(EDIT_GT, "2.15 dBi")
    settings = ["--gain", "2.15 dBi"]
    wait_for_map(window, "f3-gain-2.15dBi", tool_file("f3-expected.png", *settings, "-o"))
    window.type_into(EDIT_P, "0.1x")
    check(xsession.wait_until(lambda: red_pixels(window, "f4-field-0.1x", EDIT_P) > 5),
          "'0.1x' is drawn in red")
    wait_for_map(window, "f4-power-0.1x", tool_file("f3-expected.png", *settings, "-o"))
    window.type_into(EDIT_P, "0.1")
    check(xsession.wait_until(lambda: red_pixels(window, "f5-field-0.1", EDIT_P) == 0),
          "'0.1' is black again")
    return settings


def one_error_box(window):
    window.type_into(EDIT_P, "-1")
    box = find_window(ERROR_BOX)
    check(box is not None, "power -1: an error box appears")
    if box is not None:
        xsession.close_box(box)
    check(wait_until_gone(ERROR_BOX), "OK closes the box")
    boxes = 0
    for i in range(5):
        window.move_to(MAP_LEFT + 100 + 40 * i, MAP_TOP + 120)
        # No box may come, which cannot be polled for: one would have come within QUIET_S.
        time.sleep(xsession.QUIET_S)
        if visible_windows(ERROR_BOX):
            boxes += 1
            xsession.close_box(visible_windows(ERROR_BOX)[0])
            wait_until_gone(ERROR_BOX)
    check(boxes == 0, f"five mouse moves over the map bring no further box ({boxes} did)")
    window.type_into(EDIT_P, "0.1")
    check(not visible_windows(ERROR_BOX), "power 0.1 again: no box")


def readout_after_band_click(window, settings):
    untouched = window.shot("r0-readout", READOUT)
    window.move_to(MAP_LEFT + RESTING[0], MAP_TOP + RESTING[1])
    at_35 = window.settled_shot("r1-readout-35MHz", READOUT, untouched)
    window.click(*BAND_433)  # the pointer stays on the radio button
    settings += ["--band", "433"]
    wait_for_map(window, "r2-map-433", tool_file("r2-expected.png", *settings, "-o"))
    after_click = window.shot("r2-readout-after-click", READOUT)
    check(differing_pixels(after_click, at_35) > 0, "the readout changed with the band")
    window.move_to(MAP_LEFT + RESTING[0] + 30, MAP_TOP + RESTING[1])
    window.settled_shot("r3-readout-moved-off", READOUT, after_click)
    window.move_to(MAP_LEFT + RESTING[0], MAP_TOP + RESTING[1])
    by_move = window.shot_until("r3-readout-by-move", READOUT,
                                lambda shot: differing_pixels(after_click, shot) == 0)
    check(differing_pixels(after_click, by_move) == 0,
          "after the click the readout is what a move to that pixel shows at 433 MHz")
    print("readout at 500 m, 300 m by tamvela-map:",
          run(TAMVELA_MAP, *settings, "--at", "500,300").strip(), flush=True)
    window.move_to(300, 12)  # off the map, so that the figure's profile stays at 300 m


def saving(window, settings):
    figure = os.path.join(OUT, "s1-window-figure.png")
    window.click(300, 12)  # the window has the keyboard; Ctrl+S works wherever the focus is
    xdo("key", "ctrl+s")
    if answer_save_dialog("Abbildung speichern", figure):
        expected = tool_file("s1-tool-figure.png", *settings, "--language", "de", "--profile", "300",
                             "--figure")
        check(wait_for_file(figure) and same_bytes(figure, expected),
              "Ctrl+S: the saved figure is tamvela-map's, byte for byte")

    saved_map = os.path.join(OUT, "s2-window-map.bmp")
    map_menu(window, 1)
    if answer_save_dialog("Karte speichern", saved_map):
        expected = tool_file("s2-tool-map.bmp", *settings, "-o")
        check(wait_for_file(saved_map) and same_bytes(saved_map, expected),
              "'Karte speichern…': the saved map is tamvela-map's, byte for byte")

    map_menu(window, 3)
    copied = os.path.join(OUT, "s3-clipboard.png")
    check(xsession.clipboard_image(copied), "the clipboard holds a PNG image")
    expected = tool_file("s3-tool-map.png", *settings, "-o")
    check(differing_pixels(copied, expected) == 0, "'Karte kopieren': the clipboard's image is the map")


def main():
    # A file left by an earlier run would make the dialogs ask before overwriting it.
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT, exist_ok=True)
    env_home = os.path.join(OUT, "home")
    os.makedirs(env_home, exist_ok=True)
    os.environ["HOME"] = env_home  # the dialogs start in a folder of the test's own
    process, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        window = Window(wid, OUT)
        wait_for_map(window, "0-start", tool_file("0-expected.png", "-o"))
        settings = fields(window)
        one_error_box(window)
        readout_after_band_click(window, settings)
        saving(window, settings)
    finally:
        stop(process)
    check.exit(OUT)


main()
