"""Small tools shared by the end-to-end tests that drive the real window in an X server:
finding windows, screenshots, comparing pictures, menus, dialogs, saved files and the
clipboard, reading an error box, fast pixel reads."""

import ctypes
import ctypes.util
import os
import subprocess
import time

TIMEOUT_S = 20
# Where something must NOT happen (no error box, no redraw), no condition can be polled for:
# the test waits this long, well past the window's 200 ms redraw delay, and then looks.
QUIET_S = 0.6
MAP_LEFT, MAP_TOP, MAP_W, MAP_H = 48, 32, 500, 300  # the map inside the client area
TITLE = "^Tamvela V1.7$"
ERROR_BOX = "^tamvela$"  # titled with the program file's name
EDIT_P = (624, 32, 33, 21)  # the power field in the client area
EDIT_GT = (624, 64, 33, 21)  # the gain field


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


def xdo(*args):
    return run("xdotool", *map(str, args))


def pointer_to(x, y):
    """Moves the pointer to (x, y) on the screen; returns once the X server has it there.
    (xdotool's --sync waits for a motion, so it is left out where the pointer is there already.)"""
    where = dict(line.split("=") for line in xdo("getmouselocation", "--shell").split())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        xdo("mousemove", "--sync", x, y)


def visible_windows(name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                          capture_output=True, text=True).stdout.split()


def wait_until(condition, timeout=TIMEOUT_S, pause=0.1):
    """Asks condition until it gives a true value or timeout seconds have passed; its last
    answer."""
    deadline = time.monotonic() + timeout
    while True:
        answer = condition()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(pause)


def find_window(name=TITLE, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = visible_windows(name)
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def focused_window():
    """The X window that has the keyboard focus, as xdotool names it."""
    return run("xdotool", "getwindowfocus").strip()


def close_box(box):
    """Presses OK on a box that the window showed without giving it the keyboard: the box
    takes the focus first, as a click on it would give it."""
    xdo("windowfocus", "--sync", box)
    xdo("key", "--clearmodifiers", "Return")


def wait_until_gone(name, timeout=TIMEOUT_S):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if not visible_windows(name):
            return True
        time.sleep(0.1)
    return False


def menu_window():
    """The program's popup menu while one shows: a visible window of the program's class that
    the window manager does not frame (override-redirect); its id, or None."""
    for wid in subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "tamvela"],
                              capture_output=True, text=True).stdout.split():
        info = subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout
        if "Override Redirect State: yes" in info:
            return wid
    return None


def choose_in_menu(out, opening, downs):
    """Opens a popup menu with opening(), waits until it shows, drawn, and chooses its item
    number downs with the Down key (separators are skipped) and Return; whether it showed."""
    wait_until(lambda: menu_window() is None)  # the one chosen before has gone
    opening()
    menu = wait_until(menu_window)
    if menu is None:
        print("note: no menu showed", flush=True)
        return False
    # Ready for the keyboard once it is drawn and holds still.
    settled(geometry(menu), os.path.join(out, "menu.png"))
    for _ in range(downs):
        xdo("key", "Down")
    xdo("key", "Return")
    return True


def answer_dialog(check, title, text, out):
    """Types text into the dialog titled title, once it shows drawn, and presses Return;
    whether it closed. check records the steps."""
    dialog = find_window(f"^{title}$")
    if not check(dialog is not None, f"the dialog {title!r} opens"):
        return False
    # Ready for the keyboard once it is drawn and holds still.
    settled(geometry(dialog), os.path.join(out, f"{title}-dialog.png"))
    xdo("key", "ctrl+a")
    xdo("type", "--delay", 20, "--", text)
    xdo("key", "Return")
    return check(wait_until_gone(f"^{title}$"), f"Return closes {title!r}")


def wait_for_file(path, timeout=TIMEOUT_S):
    """Whether the file is there within the time: a program writes through a temporary file,
    so it is complete once it has its name."""
    return wait_until(lambda: os.path.exists(path), timeout)


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def tool_file(tamvela_map, out, name, *args):
    """What tamvela-map writes with the arguments to OUT/NAME (the last argument names the
    output, such as "-o" or "--figure"): its path."""
    path = os.path.join(out, name)
    run(tamvela_map, *args, path)
    return path


def clipboard_image(path, timeout=TIMEOUT_S):
    """Waits until the clipboard offers a PNG image and saves it at path; whether it did."""
    def saved():
        with open(path, "wb") as f:
            return subprocess.run(["xclip", "-selection", "clipboard", "-t", "image/png", "-o"],
                                  stdout=f, stderr=subprocess.PIPE).returncode == 0

    return wait_until(saved, timeout)


def geometry(wid):
    """Client area of a window: x, y, width, height on the screen."""
    values = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", wid).split())
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot(path):
    run("/usr/bin/import", "-window", "root", path)
    return path


def crop(shot, x, y, w, h, path):
    run("/usr/bin/convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)
    return path


def settled(rect, path, before=None, timeout=TIMEOUT_S):
    """What the screen shows in rect (x, y, w, h) once it differs from the picture before, where
    given, and two looks in a row agree: for what a program paints in its own time (a box, a
    menu, labels after a redraw). The last look, saved at path, also when the time ran out."""
    x, y, w, h = rect
    previous = path + ".previous.png"
    deadline = time.monotonic() + timeout
    looked = False
    while True:
        crop(screenshot(path + ".screen.png"), x, y, w, h, path)
        changed = before is None or differing_pixels(path, before) != 0
        if changed and looked and differing_pixels(path, previous) == 0:
            return path
        if time.monotonic() > deadline:
            print(f"note: {os.path.basename(path)} did not settle within {timeout} s", flush=True)
            return path
        if changed:
            os.replace(path, previous)
            looked = True
        time.sleep(0.1)


def differing_pixels(a, b):
    result = subprocess.run(["/usr/bin/compare", "-metric", "AE", a, b, "null:"],
                            capture_output=True, text=True)
    try:
        return int(float(result.stderr.split()[0]))
    except (ValueError, IndexError):
        return -1  # different sizes or unreadable


def rgb_rows(png):
    """The picture's rows as bytes of RGB triples."""
    ppm = subprocess.run(["/usr/bin/convert", png, "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    parts = ppm.split(maxsplit=4)
    width, height, data = int(parts[1]), int(parts[2]), parts[4]
    return [data[3 * width * y:3 * width * (y + 1)] for y in range(height)]


def shows_greyed(shown, previous):
    """Whether shown is previous without its colours and lightened: every pixel grey, the
    previous map's white still white and its black a middle grey."""
    shown_rows, previous_rows = rgb_rows(shown), rgb_rows(previous)
    for shown_row, previous_row in zip(shown_rows, previous_rows):
        for i in range(0, len(shown_row), 3):
            r, g, b = shown_row[i:i + 3]
            before = tuple(previous_row[i:i + 3])
            if not (r == g == b) or (before == (255, 255, 255) and r != 255) or \
                    (before == (0, 0, 0) and not 100 <= r <= 160):
                return False
    return len(shown_rows) == len(previous_rows) > 0


def stop(process):
    """Ends a program with SIGTERM, as a session's end does; returns its exit status, or None
    when it had to be killed."""
    process.terminate()
    try:
        return process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def why_no_window(process):
    """What to say when a started program shows no window: its exit status and what it wrote
    on standard error (which must be a pipe), or that it is still running."""
    status = process.poll()
    if status is None:
        return "the program is still running without a visible window"
    errors = process.stderr.read().decode("utf-8", "replace").strip() if process.stderr else ""
    return f"the program ended with status {status}: {errors or 'nothing on standard error'}"


def start_window(command):
    """Starts the program and waits for its window: (process, window id), the id None when no
    window shows, with why printed. The X server must run with -noreset: otherwise it resets
    when its last client (an xdotool call) leaves, and the program, connecting meanwhile,
    finds no display and ends."""
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wid = find_window()
    if wid is None:
        print(f"no window on start: {why_no_window(process)}", flush=True)
    return process, wid


def expected_map(tamvela_map, out, name, *settings):
    """The map tamvela-map draws for these settings, saved as OUT/NAME-expected.png."""
    path = os.path.join(out, f"{name}-expected.png")
    run(tamvela_map, *settings, "-o", path)
    return path


class Window:
    """The program's window where it stands on the screen; points are in its client area, and
    screenshots go to the folder out."""

    def __init__(self, wid, out):
        self.out = out
        self.x, self.y, _, _ = geometry(wid)

    def move_to(self, cx, cy):
        """Moves the pointer there; returns once the X server has it there."""
        pointer_to(self.x + cx, self.y + cy)

    def click(self, cx, cy, button=1):
        self.move_to(cx, cy)
        xdo("click", button)

    def type_into(self, field, text):
        """Clicks into the field (x, y, w, h), selects all its text and types text over it."""
        self.click(field[0] + 16, field[1] + 10)
        xdo("key", "ctrl+a")
        xdo("type", "--delay", 40, "--", text)

    def choose(self, at, downs, button=3):
        """Chooses item number downs of the menu a click at the point opens (a right click:
        the context menu)."""
        return choose_in_menu(self.out, lambda: self.click(*at, button=button), downs)

    def shot(self, name, rect):
        screen = screenshot(os.path.join(self.out, f"{name}-screen.png"))
        x, y, w, h = rect
        return crop(screen, self.x + x, self.y + y, w, h, os.path.join(self.out, f"{name}.png"))

    def map_shot(self, name):
        return self.shot(name, (MAP_LEFT, MAP_TOP, MAP_W, MAP_H))

    def settled_shot(self, name, rect, before=None):
        """The rectangle of the client area once it differs from before (where given) and
        holds still; see settled()."""
        x, y, w, h = rect
        return settled((self.x + x, self.y + y, w, h), os.path.join(self.out, f"{name}.png"),
                       before)

    def shot_until(self, name, rect, wanted):
        """Shots of the rectangle until wanted(shot) holds or the time runs out; the last."""
        shot = None

        def holds():
            nonlocal shot
            shot = self.shot(name, rect)
            return wanted(shot)

        wait_until(holds)
        return shot


def wait_for_map(window, name, expected, pause=0.3):
    """Waits until the window shows the expected map; the pixels that still differ (0: it did)."""
    deadline = time.monotonic() + TIMEOUT_S
    while True:
        diff = differing_pixels(window.map_shot(name), expected)
        if diff == 0 or time.monotonic() > deadline:
            return diff
        time.sleep(pause)


class Checks:
    def __init__(self):
        self.failures = []

    def __call__(self, condition, what):
        print(("ok   " if condition else "FAIL ") + what, flush=True)
        if not condition:
            self.failures.append(what)
        return condition

    def map_is(self, window, name, expected):
        """Waits until the window shows the expected map; checks that it did."""
        diff = wait_for_map(window, name, expected)
        return self(diff == 0, f"{name}: the map shown is tamvela-map's ({diff} pixels differ)")

    def exit(self, out):
        if self.failures:
            print(f"{len(self.failures)} check(s) failed; files in {out}")
            raise SystemExit(1)
        print(f"all checks passed; files in {out}")


def read_box_text(bx, by, bw, bh, out):
    """Selects an error box's text with a triple click, as a user would, and reads it; waits
    for the box to show its text and for the selection to hold it."""
    def dark_rows():
        shot = screenshot(os.path.join(out, "box-screen.png"))
        rows = rgb_rows(crop(shot, bx, by, bw, bh, os.path.join(out, "box.png")))
        return [y for y, row in enumerate(rows[:bh * 2 // 3])
                if any(max(row[3 * x:3 * x + 3]) < 90 for x in range(bw // 4, bw - 4))]

    dark = wait_until(dark_rows)
    if not dark:
        return None
    pointer_to(bx + bw // 2, by + (dark[0] + dark[-1]) // 2)
    subprocess.run(["xclip", "-i", "-selection", "primary", "/dev/null"])
    xdo("click", "--repeat", 3, "--delay", 80, 1)

    def selected():
        result = subprocess.run(["xclip", "-o", "-selection", "primary"], capture_output=True)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    return wait_until(selected) or None


class XScreen:
    """Direct Xlib access for what must be fast: reading screen pixels and sending keys with
    a known moment (xdotool is a new process for every call)."""

    def __init__(self):
        self.x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.c_void_p
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise RuntimeError("cannot open the X display")
        self.root = self.x11.XDefaultRootWindow(self.display)

    def grab(self, x, y, w, h):
        """The screen's pixels in the rectangle, as raw bytes (32 bits a pixel)."""
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            raise RuntimeError("XGetImage failed")
        # XImage (64-bit): data at byte 16, bytes_per_line at 44, and XDestroyImage, a macro,
        # calls the destroy_image function whose pointer lies at byte 96.
        fields = ctypes.cast(image, ctypes.POINTER(ctypes.c_int))
        data = ctypes.cast(image, ctypes.POINTER(ctypes.c_void_p))[2]
        bytes_per_line = fields[11]
        pixels = ctypes.string_at(data, bytes_per_line * h)
        destroy = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)(
            ctypes.cast(image, ctypes.POINTER(ctypes.c_void_p))[12])
        destroy(image)
        return pixels

    def key(self, name):
        """Presses and releases a key; returns the moment just before the press was sent."""
        code = self.x11.XKeysymToKeycode(self.display,
                                         self.x11.XStringToKeysym(name.encode()))
        self.x11.XSync(self.display, 0)
        sent = time.monotonic()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.x11.XFlush(self.display)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XSync(self.display, 0)
        return sent
