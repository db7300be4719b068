#!/usr/bin/env python3
"""tamvela where no display can be reached: one line on standard error that names DISPLAY,
WAYLAND_DISPLAY and tamvela-map, exit status 1, no abort and no core.

usage: e2e_no_display_test.py TAMVELA OUTPUT_DIR
"""

import os
import subprocess
import sys
import tempfile

from xsession import Checks

TAMVELA, OUT = sys.argv[1:3]
check = Checks()

# name: environment changes; None removes the variable.
CASES = {
    "neither DISPLAY nor WAYLAND_DISPLAY": {"DISPLAY": None, "WAYLAND_DISPLAY": None},
    "an X display nobody serves": {"DISPLAY": ":97", "WAYLAND_DISPLAY": None},
    "a Wayland socket nobody serves": {"DISPLAY": None, "WAYLAND_DISPLAY": "tamvela-none"},
    "both, neither served": {"DISPLAY": ":97", "WAYLAND_DISPLAY": "tamvela-none"},
    "QT_QPA_PLATFORM=xcb, no X": {"DISPLAY": None, "WAYLAND_DISPLAY": None,
                                  "QT_QPA_PLATFORM": "xcb"},
}


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as runtime:  # no compositor's socket in it
        os.chmod(runtime, 0o700)
        for name, changes in CASES.items():
            env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
            env.pop("QT_QPA_PLATFORM", None)
            for key, value in changes.items():
                if value is None:
                    env.pop(key, None)
                else:
                    env[key] = value
            try:
                result = subprocess.run([TAMVELA], env=env,
                                        capture_output=True, text=True, timeout=30)
            except subprocess.TimeoutExpired:
                check(False, f"{name}: tamvela ends by itself")
                continue
            lines = result.stderr.splitlines()
            print(f"  {name}: exit {result.returncode}, stderr {result.stderr!r}", flush=True)
            check(result.returncode == 1, f"{name}: exit status 1 (not an abort)")
            check(len(lines) == 1, f"{name}: exactly one line on standard error")
            line = lines[0] if lines else ""
            check(all(word in line for word in ("DISPLAY", "WAYLAND_DISPLAY", "tamvela-map")),
                  f"{name}: the line names DISPLAY, WAYLAND_DISPLAY and tamvela-map")
            check(result.stdout == "", f"{name}: nothing on standard output")


if __name__ == "__main__":
    main()
    check.exit(OUT)
