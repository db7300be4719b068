#!/usr/bin/env python3
"""tamvela on Wayland: under Weston's headless backend with only WAYLAND_DISPLAY set, the
window starts, shows its first map (found in Weston's screenshot, pixel for pixel
tamvela-map's) and closes cleanly. Where an X server is reachable too (run under xvfb-run),
the window goes to X. Without Qt's Wayland plugin the window still goes to X where there is
one, and with Wayland alone tamvela says in one line what is missing.

usage: e2e_wayland_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

from xsession import TIMEOUT_S, Checks, find_window, rgb_rows, run, stop, wait_until_gone

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
SOCKET = "tamvela-test"
check = Checks()


def start_weston(runtime):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024",
         "--height=768", f"--socket={SOCKET}", "--idle-time=0", "--debug"],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(OUT, "weston.log"), "w"))
    deadline = time.monotonic() + TIMEOUT_S
    while not os.path.exists(os.path.join(runtime, SOCKET)) and time.monotonic() < deadline:
        time.sleep(0.1)
    time.sleep(1)  # the desktop shell's own clients
    return weston


def environment(runtime, x_too):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET)
    env.pop("QT_QPA_PLATFORM", None)
    if not x_too:
        env.pop("DISPLAY", None)
    return env


def map_on_screen(shot, expected):
    """True if the expected map appears somewhere in the screenshot, pixel for pixel."""
    screen = rgb_rows(shot)
    wanted = rgb_rows(expected)
    probe = max(range(len(wanted)), key=lambda i: len(set(wanted[i])))  # the busiest row
    for y in range(probe, len(screen) - len(wanted) + probe + 1):
        x3 = screen[y].find(wanted[probe])
        while x3 >= 0:
            if x3 % 3 == 0 and all(
                    screen[y - probe + i][x3:x3 + len(row)] == row for i, row in enumerate(wanted)):
                return True
            x3 = screen[y].find(wanted[probe], x3 + 1)
    return False


def weston_screenshot(runtime, name):
    folder = os.path.join(OUT, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET)
    env.pop("DISPLAY", None)
    subprocess.run(["weston-screenshooter"], cwd=folder, env=env, capture_output=True,
                   timeout=30)
    shots = glob.glob(os.path.join(folder, "*.png"))
    return shots[0] if shots else None


def without_wayland_plugin(folder):
    """A copy of tamvela that finds Qt's platform plugins for X only, as on a machine where
    qt6-wayland is not installed."""
    platforms = os.path.join(folder, "plugins", "platforms")
    os.makedirs(platforms)
    qt_platforms = os.path.join(run("qtpaths6", "--plugin-dir").strip(), "platforms")
    for plugin in ("libqxcb.so", "libqminimal.so"):
        os.symlink(os.path.join(qt_platforms, plugin), os.path.join(platforms, plugin))
    program = os.path.join(folder, "tamvela")
    shutil.copy(TAMVELA, program)
    with open(os.path.join(folder, "qt.conf"), "w") as f:
        f.write(f"[Paths]\nPlugins = {os.path.join(folder, 'plugins')}\n")
    return program


def wayland_alone(runtime, start_map):
    app = subprocess.Popen([TAMVELA], env=environment(runtime, x_too=False),
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = False
    deadline = time.monotonic() + TIMEOUT_S
    while not found and time.monotonic() < deadline and app.poll() is None:
        time.sleep(0.5)
        shot = weston_screenshot(runtime, "wayland")
        found = shot is not None and map_on_screen(shot, start_map)
    check(app.poll() is None, "Wayland alone: tamvela runs")
    check(found, "Wayland alone: the window shows the first map (found in Weston's screenshot)")
    status = stop(app)
    errors = app.stderr.read()
    check(status == 0, f"Wayland alone: SIGTERM closes the window cleanly (exit {status})")
    print(f"  its standard error: {errors!r}", flush=True)


def x_preferred(runtime, program, what):
    app = subprocess.Popen([program], env=environment(runtime, x_too=True),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(find_window() is not None, f"{what}: the window opens on the X server")
    check(stop(app) == 0, f"{what}: it closes cleanly")
    wait_until_gone("^Tamvela V1.7$")


def main():
    os.makedirs(OUT, exist_ok=True)
    start_map = os.path.join(OUT, "expected-start-map.png")
    run(TAMVELA_MAP, "-o", start_map)
    with tempfile.TemporaryDirectory() as runtime, tempfile.TemporaryDirectory() as copy:
        os.chmod(runtime, 0o700)
        weston = start_weston(runtime)
        try:
            if not check(weston.poll() is None, "Weston's headless backend runs"):
                return
            wayland_alone(runtime, start_map)
            x_preferred(runtime, TAMVELA, "X and Wayland both reachable")

            program = without_wayland_plugin(copy)
            x_preferred(runtime, program, "no Wayland plugin, X reachable")
            result = subprocess.run([program], env=environment(runtime, x_too=False),
                                    capture_output=True, text=True, timeout=60)
            print(f"  no Wayland plugin, Wayland alone: exit {result.returncode}, "
                  f"stderr {result.stderr!r}", flush=True)
            check(result.returncode == 1 and len(result.stderr.splitlines()) == 1
                  and "qt6-wayland" in result.stderr,
                  "no Wayland plugin, Wayland alone: exit 1 and one line naming qt6-wayland")
        finally:
            stop(weston)


if __name__ == "__main__":
    main()
    check.exit(OUT)
