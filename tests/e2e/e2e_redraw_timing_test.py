#!/usr/bin/env python3
"""The redraw never comes before 200 ms after the last change, in the real window under an
X server (xvfb-run).

Each try sends one key to the power field and watches the map's pixels until they change.
The clock starts just before the key is sent and stops when the change is seen, so it can
only read longer than the real delay: a loaded machine makes it late, never early, and only
an early redraw fails the test.

usage: e2e_redraw_timing_test.py TAMVELA OUTPUT_DIR
"""

import os
import sys
import time

from xsession import (MAP_H, MAP_LEFT, MAP_TOP, MAP_W, TIMEOUT_S, Checks, XScreen, geometry,
                      stop, start_window, xdo)

TAMVELA, OUT = sys.argv[1:3]
TRIES = 12
check = Checks()


def wait_until_still(screen, rect, quiet_s=0.6):
    """Waits until the map has not changed for quiet_s; returns its pixels."""
    pixels = screen.grab(*rect)
    still_since = time.monotonic()
    deadline = still_since + TIMEOUT_S
    while time.monotonic() - still_since < quiet_s and time.monotonic() < deadline:
        time.sleep(0.05)
        now = screen.grab(*rect)
        if now != pixels:
            pixels, still_since = now, time.monotonic()
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    xdo("mousemove", 0, 0)
    app, wid = start_window([TAMVELA])
    try:
        if not check(wid is not None, "the window opens"):
            return
        x, y, _, _ = geometry(wid)
        rect = (x + MAP_LEFT, y + MAP_TOP, MAP_W, MAP_H)
        screen = XScreen()
        xdo("mousemove", x + 624 + 16, y + 32 + 10)
        xdo("click", 1)
        xdo("key", "End")
        xdo("mousemove", 0, 0)
        delays = []
        for attempt in range(TRIES):
            before = wait_until_still(screen, rect)
            # "0.1" -> "0.15" -> "0.1" -> ...: every key changes the power.
            sent = screen.key("5" if attempt % 2 == 0 else "BackSpace")
            deadline = sent + TIMEOUT_S
            while screen.grab(*rect) == before and time.monotonic() < deadline:
                pass
            delays.append(round((time.monotonic() - sent) * 1000))
            time.sleep(0.05 * (attempt % 4))  # vary the moment of the next key
        print("first change of the map after the key, ms:", delays, flush=True)
        check(len(delays) == TRIES and all(d < TIMEOUT_S * 1000 for d in delays),
              f"every one of {TRIES} keys redrew the map")
        check(min(delays) >= 200, f"no redraw came before 200 ms (earliest {min(delays)} ms)")
    finally:
        stop(app)


if __name__ == "__main__":
    main()
    check.exit(OUT)
