"""The program's accessible tree as a screen reader reads it, through AT-SPI, for the
end-to-end tests that run under dbus-run-session with Debian's python3 (whose pyatspi this
needs)."""

import os

import pyatspi

from xsession import TIMEOUT_S, wait_until


def accessible_environment(extra=None):
    """The environment in which the program shows its accessible tree without a desktop's
    settings asking for it."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env.update(extra or {})
    return env


def application(timeout=TIMEOUT_S):
    """The program in the accessible tree once it has its window's nodes there; or None."""
    def found():
        return next((app for app in pyatspi.Registry.getDesktop(0)
                     if app is not None and app.name == "tamvela" and app.childCount > 0), None)

    return wait_until(found, timeout, pause=0.3)


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def find(root, role, name=None):
    """The first node below root of the role, and of the name where given; or None."""
    for node in descendants(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def readout(app):
    """The texts of the readout's labels ("Kursor"), top to bottom; None while it is not there."""
    group = find(app, "panel", "Kursor")
    return [label.name for label in group] if group else None


def wait_for_readout(app, expected, timeout=TIMEOUT_S / 4):
    """Polls the readout until it is expected; what it last was."""
    last = None

    def shows():
        nonlocal last
        last = readout(app)
        return last == expected

    wait_until(shows, timeout, pause=0.05)
    return last


def button_names(app):
    """The names of the push buttons in the tree, without their mnemonic's "&"."""
    return {node.name.replace("&", "") for node in descendants(app)
            if node.getRoleName() == "push button"}
