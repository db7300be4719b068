#!/usr/bin/env python3
"""Bands beyond the radio buttons, the receiver's sensitivity, settings files, the help and
Ctrl+Q, in the real window under an X server (xvfb-run):

1. The band group's menu, "2,4 GHz": the map shown and "Karte speichern…" are tamvela-map's
   for --band 2400, and the group's caption names the band; "Andere Frequenz…" with "144,5"
   likewise against --frequency 144.5; a click on "35 MHz" brings back the start map and the
   band group exactly as they were.
2. "Empfindlichkeit…" with "-95 dBm": the map shown and saved is tamvela-map's for
   --threshold -95dBm -o.
3. The Menu key on the band group, "868 MHz"; "Einstellungen speichern…": tamvela-map --settings on the file draws the window's map; a
   settings file written by hand is opened and drawn as the tool draws it; one with a bad value
   brings the error box and changes nothing, and the tool refuses it with exit status 2.
4. F1 opens "Tamvela – Hilfe"; Ctrl+Q ends the program with status 0.

usage: e2e_bands_sensitivity_settings_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import shutil
import subprocess
import sys
import time

import xsession
from xsession import (EDIT_P, ERROR_BOX, MAP_LEFT, MAP_TOP, TIMEOUT_S, Checks, Window,
                      differing_pixels, find_window, same_bytes, start_window, visible_windows,
                      wait_for_file, wait_until_gone, xdo)

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
BAND_GROUP = (616, 96, 73, 89)
BAND_35 = (616 + 24, 96 + 50)
# The map's menu, as the Down key reaches its items (separators are skipped).
SAVE_MAP, SENSITIVITY, SAVE_SETTINGS, OPEN_SETTINGS = 1, 7, 8, 9
check = Checks()


def tool_file(name, *args):
    return xsession.tool_file(TAMVELA_MAP, OUT, name, *args)


def wait_for_map(window, name, expected):
    return check.map_is(window, name, expected)


def answer_dialog(title, text):
    return xsession.answer_dialog(check, title, text, OUT)


def map_menu(window, item):
    window.choose((MAP_LEFT + 100, MAP_TOP + 100), item)


def band_menu(window, item):
    window.choose((BAND_GROUP[0] + 40, BAND_GROUP[1] + 5), item)


def save_map(window, name, expected_args):
    path = os.path.join(OUT, f"{name}-window.png")
    map_menu(window, SAVE_MAP)
    if answer_dialog("Karte speichern", path):
        expected = tool_file(f"{name}-tool.png", *expected_args, "-o")
        check(wait_for_file(path) and same_bytes(path, expected),
              f"{name}: 'Karte speichern…' writes tamvela-map {' '.join(expected_args)} -o")


def bands(window, start_group):
    band_menu(window, 2)
    wait_for_map(window, "b1-2400", tool_file("b1-expected.png", "--band", "2400", "-o"))
    check(differing_pixels(window.shot("b1-band-group", BAND_GROUP), start_group) > 0,
          "2,4 GHz: the band group's caption and buttons changed")
    save_map(window, "b2-2400", ["--band", "2400"])

    band_menu(window, 3)
    if answer_dialog("Andere Frequenz", "144,5"):
        wait_for_map(window, "b3-144.5",
                     tool_file("b3-expected.png", "--frequency", "144.5", "-o"))
        save_map(window, "b4-144.5", ["--frequency", "144.5"])

    window.click(*BAND_35)
    wait_for_map(window, "b5-35", os.path.join(OUT, "0-expected.png"))
    check(differing_pixels(window.shot("b5-band-group", BAND_GROUP), start_group) == 0,
          "a click on 35 MHz: the band group is as at start")


def sensitivity(window):
    map_menu(window, SENSITIVITY)
    if answer_dialog("Empfindlichkeit", "-95 dBm"):
        wait_for_map(window, "e1-95dBm",
                     tool_file("e1-expected.png", "--threshold", "-95dBm", "-o"))
        save_map(window, "e2-95dBm", ["--threshold", "-95dBm"])


def settings(window):
    window.type_into(EDIT_P, "100mW")
    # The Menu key on the band group's selected button opens its menu too.
    window.click(*BAND_35)
    xsession.choose_in_menu(OUT, lambda: xdo("key", "Menu"), 1)
    shown = ["--band", "868", "--power", "100mW", "--threshold", "-95dBm"]
    wait_for_map(window, "t1-868", tool_file("t1-expected.png", *shown, "-o"))

    saved = os.path.join(OUT, "t2-window.ini")
    map_menu(window, SAVE_SETTINGS)
    if answer_dialog("Einstellungen speichern", saved) and wait_for_file(saved):
        by_tool = tool_file("t2-tool.png", "--settings", saved, "-o")
        # Polled: the map shows again once the window has repainted where the dialog was.
        diff = xsession.wait_for_map(window, "t2-window", by_tool)
        check(diff == 0, "tamvela-map --settings on the saved file draws the window's map "
                         f"({diff} pixels differ)")

    by_hand = os.path.join(OUT, "t3-by-hand.ini")
    with open(by_hand, "w", encoding="utf-8") as f:
        f.write("[tamvela]\nband=433\nheight=3\ntilt=0\npower=\"0,5\"\n")
    map_menu(window, OPEN_SETTINGS)
    if answer_dialog("Einstellungen öffnen", by_hand):
        wait_for_map(window, "t3-by-hand",
                     tool_file("t3-expected.png", "--settings", by_hand, "-o"))
    before = window.map_shot("t4-before")
    power_before = window.shot("t4-power-before", EDIT_P)

    bad = os.path.join(OUT, "t4-bad.ini")
    with open(bad, "w", encoding="utf-8") as f:
        f.write("[tamvela]\nband=2400\npower=0.3\nheight=abc\n")
    map_menu(window, OPEN_SETTINGS)
    if answer_dialog("Einstellungen öffnen", bad):
        check(find_window(ERROR_BOX) is not None, "a bad value: the error box appears")
        xdo("key", "Return")
        check(wait_until_gone(ERROR_BOX), "OK closes the box")
        # Nothing may change: no redraw may come, and the absence of one cannot be polled
        # for; one would have come within QUIET_S.
        time.sleep(xsession.QUIET_S)
        check(differing_pixels(window.map_shot("t4-after"), before) == 0,
              "a bad settings file leaves the map as it was")
        check(differing_pixels(window.shot("t4-power-after", EDIT_P), power_before) == 0,
              "a bad settings file leaves the power field as it was")
    refused = subprocess.run([TAMVELA_MAP, "--settings", bad, "-o", os.path.join(OUT, "x.png")],
                             capture_output=True, text=True)
    check(refused.returncode == 2 and "height" in refused.stderr,
          f"tamvela-map refuses the bad file with status 2 ({refused.stderr.strip()})")


def help_and_quit(window, process):
    window.click(300, 12)
    xdo("key", "F1")
    help_window = find_window("^Tamvela – Hilfe$")
    check(help_window is not None, "F1 opens the window 'Tamvela – Hilfe'")
    if help_window is not None:
        xsession.screenshot(os.path.join(OUT, "h1-help.png"))
    xdo("key", "ctrl+q")
    try:
        status = process.wait(timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired:
        status = None
    check(status == 0, f"Ctrl+Q ends the program with status 0 (status {status})")
    check(not visible_windows("^Tamvela"), "no window of the program is left")


def main():
    # A file left by an earlier run would make the dialogs ask before overwriting it.
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT, exist_ok=True)
    home = os.path.join(OUT, "home")
    os.makedirs(home, exist_ok=True)
    os.environ["HOME"] = home  # the dialogs start in a folder of the test's own
    process, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        window = Window(wid, OUT)
        wait_for_map(window, "0-start", tool_file("0-expected.png", "-o"))
        start_group = window.shot("0-band-group", BAND_GROUP)
        bands(window, start_group)
        sensitivity(window)
        settings(window)
        help_and_quit(window, process)
    finally:
        if process.poll() is None:
            xsession.stop(process)
    check.exit(OUT)


main()
