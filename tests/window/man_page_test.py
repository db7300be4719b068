#!/usr/bin/env python3
"""The man page tamvela(1) says what the README says of the window: every text the README's
sections on the window quote ("Karte speichern…") and every example they give (`20 dBm`)
appears in the page, so that neither can learn something the other does not.

usage: man_page_test.py README.md tamvela.1"""

import re
import sys

README, PAGE = sys.argv[1:3]
WINDOW_SECTIONS = ("### Keyboard and screen readers", "## Reading the map")

# The roff escapes the page uses, as the characters they stand for.
ESCAPES = {r"\(en": "\u2013", r"\[u2026]": "\u2026", r"\(de": "\u00b0", r"\(*m": "\u00b5",
           r"\(bu": "", r"\(:o": "\u00f6", r"\(:a": "\u00e4", r"\[pc]": "\u00b7",
           r"\(ss": "\u00df", r"\(mi": "\u2212",
           r"\(co": "\u00a9", r"\-": "-", r"\ ": " ", r"\&": ""}


def sections(text):
    """The README's window sections, each up to the next heading."""
    found = {}
    for title in WINDOW_SECTIONS:
        start = text.index(title + "\n")
        rest = text[start + len(title) + 1:]
        end = re.search(r"^#{2,3} ", rest, re.MULTILINE)
        found[title] = rest[:end.start()] if end else rest
    return found


def page_text(roff):
    """The page as words a reader sees, one line, blanks collapsed: macros dropped, the
    arguments of font macros kept without their quotes."""
    words = []
    for line in roff.splitlines():
        if line.startswith(".\\\""):
            continue
        if line.startswith("."):
            macro, _, args = line.partition(" ")
            if macro in (".B", ".I", ".BR", ".RB", ".IR", ".BI"):
                # Alternating fonts join their arguments without blanks.
                parts = re.findall(r'"([^"]*)"|(\S+)', args)
                line = "".join(a or b for a, b in parts)
            else:
                line = args if macro in (".TP", ".IP", ".SH", ".SS") and args else ""
        words.append(line)
    text = " ".join(words)
    for escape, char in ESCAPES.items():
        text = text.replace(escape, char)
    text = re.sub(r"\\f[BIRP]", "", text)
    return re.sub(r"\s+", " ", text)


def main():
    with open(README, encoding="utf-8") as f:
        readme = f.read()
    with open(PAGE, encoding="utf-8") as f:
        page = page_text(f.read())
    missing = []
    said = 0
    for title, body in sections(readme).items():
        flat = re.sub(r"\s+", " ", body)
        for quoted in re.findall(r'"([^"]+)"', flat) + re.findall(r"`([^`]+)`", flat):
            said += 1
            if quoted not in page:
                missing.append(f"{title}: {quoted!r}")
    if said == 0:
        print("the README's window sections quote nothing: the test would prove nothing")
        return 1
    for item in missing:
        print("not in tamvela(1):", item)
    print(f"{said - len(missing)} of {said} quoted texts and examples are in tamvela(1)")
    return 1 if missing else 0


sys.exit(main())
