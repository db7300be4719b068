#!/usr/bin/env python3
"""What a screen reader sees of the real window, through AT-SPI (run under xvfb-run and
dbus-run-session, with Debian's python3, whose pyatspi this needs):
- the edits named by their labels, "P[W]" and "Gain";
- the sliders with their names and the values the window shows: 1.0 (0 to 5), 100 (50 to 100)
  and 30 (-100 to 100); Up raises the value, on the height and on the tilt slider;
- the map, "Karte", last in the tab chain: there the arrow keys move a cross-hair, and the
  readout labels announce their new texts (accessible-name events), which are exactly what the
  mouse at the cross-hair's pixel gives.

usage: e2e_accessibility_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

import xsession
from atspi import accessible_environment, application, find, readout
from xsession import (MAP_H, MAP_LEFT, MAP_TOP, MAP_W, TIMEOUT_S, Checks, find_window, geometry,
                      stop, wait_until, xdo)

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
LISTENER_PAUSE_S = 0.3
check = Checks()


def value_of(node):
    value = node.queryValue()
    return value.currentValue, value.minimumValue, value.maximumValue


def keys_while_listening(keys, heard_enough, timeout=TIMEOUT_S / 2):
    """Presses keys with xdotool while recording accessible-name changes, until
    heard_enough(heard) holds or the time runs out: [(role, name)]."""
    heard = []
    deadline = time.monotonic() + timeout

    def listener(event):
        name = event.any_data if isinstance(event.any_data, str) else event.source.name
        heard.append((event.source.getRoleName(), name))

    def press():
        for key in keys:
            xdo("key", key)
        GLib.timeout_add(100, look)
        return False

    def look():
        # Asked between events, so that the tree is read while the loop still listens.
        if heard_enough(heard) or time.monotonic() > deadline:
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(listener, "object:property-change:accessible-name")
    # The program learns of a new listener by a signal of its own and sends the events only
    # from then on; nothing shows when it has, so the keys come after a pause that is long
    # for a signal on the bus.
    GLib.timeout_add(int(LISTENER_PAUSE_S * 1000), press)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(listener, "object:property-change:accessible-name")
    return heard


def main():
    os.makedirs(OUT, exist_ok=True)
    xdo("mousemove", 1, 1)
    process = subprocess.Popen([TAMVELA], env=accessible_environment(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wid = find_window()
        if not check(wid is not None, "the window opens"):
            return
        app = application()
        if not check(app is not None, "the program shows in the accessible tree"):
            return
        for name in ("P[W]", "Gain"):
            check(find(app, "text", name) is not None, f"an edit is named {name!r} by its label")
        sliders = {"Antennenhöhe": (1.0, 0.0, 5.0), "Reflektivität": (100.0, 50.0, 100.0),
                   "Antennenwinkel": (30.0, -100.0, 100.0)}

        def slider_values():
            nodes = {name: find(app, "slider", name) for name in sliders}
            return {name: value_of(node) if node else None for name, node in nodes.items()}

        # Start-up sets the sliders.
        wait_until(lambda: slider_values() == sliders)
        for name, expected in sliders.items():
            node = find(app, "slider", name)
            got = value_of(node) if node else None
            check(got == expected, f"the slider {name!r} reports value, minimum, maximum "
                                   f"{expected} (it reports {got})")

        # Focus starts on the height slider; Up raises the height.
        xdo("key", "Up")
        wait_until(lambda: value_of(find(app, "slider", "Antennenhöhe"))[0] != 1.0)
        got = value_of(find(app, "slider", "Antennenhöhe"))[0]
        check(abs(got - 1.2) < 1e-9, f"Up raises the height to 1.2 (it reports {got})")
        # Seven tabs on, the tilt slider; Up raises the tilt.
        for _ in range(7):
            xdo("key", "Tab")
        x, y, _, _ = geometry(wid)
        map_rect = (x + MAP_LEFT, y + MAP_TOP, MAP_W, MAP_H)
        before_tilt = xsession.settled(map_rect, os.path.join(OUT, "map-before-tilt.png"))
        xdo("key", "Up")
        wait_until(lambda: value_of(find(app, "slider", "Antennenwinkel"))[0] != 30.0)
        got = value_of(find(app, "slider", "Antennenwinkel"))[0]
        check(got == 40.0, f"Up raises the tilt to 40 (it reports {got})")

        # Three tabs on, past "Kugelstrahler" and "nur Echo", the map; an arrow key moves its
        # cross-hair from the centre and the readout labels announce their new texts.
        map_node = find(app, "image", "Karte")
        check(map_node is not None, "the map is in the tree, named 'Karte'")
        # The redraw after the tilt: the map changes, then holds still.
        xsession.settled(map_rect, os.path.join(OUT, "map-after-tilt.png"), before_tilt)
        cross_hair = ["R: 502m", "h: 280m"]

        def announced_there(heard):
            shown = readout(app)
            return shown is not None and shown[:2] == cross_hair and \
                all(("label", text) in heard for text in shown)

        heard = keys_while_listening(["Tab", "Tab", "Tab", "Right", "shift+Down"],
                                     announced_there)
        states = map_node.getState() if map_node else None
        check(states is not None and states.contains(pyatspi.STATE_FOCUSED),
              "the map has the keyboard focus")
        by_keys = readout(app)
        print(f"  heard {heard}, readout {by_keys}", flush=True)
        check(by_keys is not None and by_keys[:2] == cross_hair,
              f"the cross-hair stands at map pixel (251, 160): {by_keys}")
        announced = {name for role, name in heard if role == "label"}
        check(by_keys is not None and all(text in announced for text in by_keys),
              f"the readout labels announced {by_keys}")

        # The mouse at that pixel gives the same readout.
        xsession.pointer_to(x + MAP_LEFT + 10, y + MAP_TOP + 10)
        wait_until(lambda: readout(app) != by_keys)
        xsession.pointer_to(x + MAP_LEFT + 251, y + MAP_TOP + 160)
        by_mouse = wait_until(lambda: readout(app) == by_keys and readout(app)) or readout(app)
        check(by_mouse == by_keys, f"the mouse there reads the same: {by_mouse}")
    finally:
        stop(process)


if __name__ == "__main__":
    main()
    check.exit(OUT)
