#!/usr/bin/env python3
"""tamvela on Wayland: under Weston's headless backend with only WAYLAND_DISPLAY set, the
window starts, shows its first map (found in Weston's screenshot, pixel for pixel
tamvela-map's) and closes cleanly. Where an X server is reachable too (run under xvfb-run),
the window still goes to Wayland, as Qt's own choice does, unless XDG_SESSION_TYPE says the
session is X. On a Weston output of scale 2 with XWayland, the window runs natively on Wayland:
no window on XWayland, and its map in Weston's screenshot is tamvela-map's with each pixel a
2 x 2 block, which only a client drawing at the output's scale gives. Without Qt's Wayland
plugin the window still goes to X where there is one, and with Wayland alone tamvela says in
one line what is missing.

usage: e2e_wayland_test.py TAMVELA TAMVELA_MAP OUTPUT_DIR
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

import xsession
from xsession import TIMEOUT_S, Checks, find_window, rgb_rows, run, stop, wait_until_gone

TAMVELA, TAMVELA_MAP, OUT = sys.argv[1:4]
SOCKET = "tamvela-test"
check = Checks()


def start_weston(runtime, *options, log="weston.log"):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--width=1024",
         "--height=768", f"--socket={SOCKET}", "--idle-time=0", "--debug", *options],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(OUT, log), "w"))
    deadline = time.monotonic() + TIMEOUT_S
    while not os.path.exists(os.path.join(runtime, SOCKET)) and time.monotonic() < deadline:
        time.sleep(0.1)
    # The desktop shell's own clients are up once its background shows: the screen is black
    # until then.
    def background_shows():
        shot = weston_screenshot(runtime, "shell-ready")
        rows = rgb_rows(shot) if shot else []
        return bool(rows) and any(rows[len(rows) // 2])

    xsession.wait_until(background_shows)
    return weston


def xwayland_display(log):
    """The X display Weston's XWayland listens on, from Weston's log; None if it has none."""
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        with open(os.path.join(OUT, log)) as f:
            for line in f:
                if "xserver listening on display" in line:
                    return line.split()[-1]
        time.sleep(0.2)
    return None


def environment(runtime, x_too, session_type=None):
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=SOCKET)
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("XDG_SESSION_TYPE", None)
    if session_type:
        env["XDG_SESSION_TYPE"] = session_type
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


def shows_on_wayland(runtime, env, start_map, what):
    """Starts tamvela and waits for expected in Weston's screenshot; True if it is found."""
    app = subprocess.Popen([TAMVELA], env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True)

    def shown():
        shot = weston_screenshot(runtime, what.replace(" ", "-").replace(",", ""))
        return shot is not None and map_on_screen(shot, start_map)

    # Until the map shows or the program has ended; Weston's screenshots are slow to take.
    found = xsession.wait_until(lambda: app.poll() is not None or shown(), pause=0.5) and \
        app.poll() is None
    check(app.poll() is None, f"{what}: tamvela runs")
    check(found, f"{what}: the window shows the first map (found in Weston's screenshot)")
    return app, found


def wayland_alone(runtime, start_map):
    app, _ = shows_on_wayland(runtime, environment(runtime, x_too=False), start_map,
                              "Wayland alone")
    status = stop(app)
    errors = app.stderr.read()
    check(status == 0, f"Wayland alone: SIGTERM closes the window cleanly (exit {status})")
    print(f"  its standard error: {errors!r}", flush=True)


def wayland_preferred(runtime, start_map):
    app, _ = shows_on_wayland(runtime, environment(runtime, x_too=True), start_map,
                              "X and Wayland both reachable")
    check(find_window(timeout=1) is None,
          "X and Wayland both reachable: no window on the X server")
    check(stop(app) == 0, "X and Wayland both reachable: it closes cleanly")


def native_at_scale_2(start_map):
    """Weston with an output of scale 2 and XWayland: the window is a Wayland client drawn at
    twice the size, not an X window stretched by the compositor."""
    doubled = os.path.join(OUT, "expected-start-map-x2.png")
    run("/usr/bin/convert", start_map, "-sample", "200%", doubled)
    with tempfile.TemporaryDirectory() as runtime:
        os.chmod(runtime, 0o700)
        weston = start_weston(runtime, "--scale=2", "--width=1600", "--height=1000",
                              "--xwayland", log="weston-scale-2.log")
        try:
            if not check(weston.poll() is None, "scale 2: Weston with XWayland runs"):
                return
            display = xwayland_display("weston-scale-2.log")
            if not check(display is not None, "scale 2: XWayland listens on a display"):
                return
            env = environment(runtime, x_too=True)
            env["DISPLAY"] = display
            app, _ = shows_on_wayland(runtime, env, doubled, "scale 2 with XWayland")
            x_windows = subprocess.run(["xdotool", "search", "--name", xsession.TITLE],
                                       env=dict(os.environ, DISPLAY=display),
                                       capture_output=True, text=True).stdout.split()
            check(not x_windows, f"scale 2 with XWayland: no window on XWayland ({display})")
            check(stop(app) == 0, "scale 2 with XWayland: it closes cleanly")
        finally:
            stop(weston)


def x_preferred(runtime, program, what, session_type=None):
    app = subprocess.Popen([program], env=environment(runtime, True, session_type),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    check(find_window() is not None, f"{what}: the window opens on the X server")
    check(stop(app) == 0, f"{what}: it closes cleanly")
    wait_until_gone(xsession.TITLE)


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
            wayland_preferred(runtime, start_map)
            x_preferred(runtime, TAMVELA, "an X session that also sees Wayland",
                        session_type="x11")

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
    native_at_scale_2(start_map)


if __name__ == "__main__":
    main()
    check.exit(OUT)
