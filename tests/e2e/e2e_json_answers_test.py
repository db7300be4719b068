#!/usr/bin/env python3
"""tamvela-map's answers as a script reads them: the --json document parsed by Python's json
module holds the same answers as the text lines of the same command line, in the order the
options were given, at full precision; points read from standard input with --at-file - give
the same answers as --at; a grid written with --csv-axes reads back with its axes.

usage: e2e_json_answers_test.py TAMVELA_MAP OUTPUT_DIR
"""

import csv
import json
import math
import os
import re
import subprocess
import sys

from xsession import Checks

TAMVELA_MAP, OUT = sys.argv[1:3]
check = Checks()

SETTINGS = ["--band", "433", "--height", "5", "--threshold", "-95dBm"]
# Mixed kinds, so that the order is seen to be kept.
QUERIES = ["--at", "800,50", "--range", "50", "--at", "0,5", "--ceiling", "300",
           "--at", "-100,10", "--range", "3000", "--at", "2500,1"]
POINT = re.compile(r"R: (-?\d+)m  h: (\d+)m  U: (\S+) uV  "
                   r"(?:no signal|(\S+) dBuV  (\S+) dBm(?:  margin \+\S+ dB|  \S+ dB short)?)$")
STRETCHES = re.compile(r"at (height|distance) (-?\d+) m, at least -95 dBm: (.*)$")


def tool(*arguments, stdin=None):
    result = subprocess.run([TAMVELA_MAP, *arguments], input=stdin, capture_output=True,
                            text=True, timeout=120)
    return result.returncode, result.stdout, result.stderr


# The limits a reading keeps its side of, in uV: the colour steps and the threshold (-95 dBm).
LIMITS_UV = [2.0, 10.0, 10 ** ((-95 + 107) / 20)]


def reading(value, in_unit=lambda uv: uv):
    """A number as the text lines print it: four significant digits, as %.4g, and more where
    four would put it on the other side of a colour step or the threshold (each in_unit)."""
    limits = [in_unit(limit) for limit in LIMITS_UV]
    for digits in range(4, 18):
        text = "%.*g" % (digits, value)
        if all((value < limit) == (float(text) < limit) for limit in limits):
            return text
    return "%.17g" % value


def stretches_of(text):
    """[[first, last], ...] from "1-412 431-1830 m, farthest 1830 m", or [] from "none"."""
    if text == "none":
        return []
    return [[int(a), int(b)] for a, b in re.findall(r"(\d+)-(\d+)", text.split(" m,")[0])]


def compare(lines, answers):
    check(len(lines) == len(answers) == 7, f"seven lines and seven answers "
                                           f"({len(lines)}, {len(answers)})")
    kinds = [answer["kind"] for answer in answers]
    check(kinds == ["at", "range", "at", "ceiling", "at", "range", "at"],
          f"the answers keep the options' order: {kinds}")
    for line, answer in zip(lines, answers):
        point = POINT.match(line)
        stretch = STRETCHES.match(line)
        if answer["kind"] == "at":
            if not check(point is not None, f"an --at line where the JSON has a point: {line}"):
                continue
            a, b, uv, dbuv, dbm = point.groups()
            voltage = answer["voltage"]
            check([int(a), int(b)] == [answer["query"]["distance_m"], answer["query"]["height_m"]],
                  f"{line}: the same point")
            check(reading(voltage["uV"]) == uv, f"{line}: {voltage['uV']} uV")
            if dbuv is None:
                check(voltage["uV"] == 0 and voltage["dBuV"] is None and voltage["dBm"] is None,
                      f"{line}: no signal is 0 uV and null dB values")
            else:
                dbuv_of = lambda uv: 20 * math.log10(uv)
                check(reading(voltage["dBuV"], dbuv_of) == dbuv and
                      reading(voltage["dBm"], lambda uv: dbuv_of(uv) - 107) == dbm,
                      f"{line}: {voltage['dBuV']} dBuV, {voltage['dBm']} dBm")
                check(math.isclose(voltage["dBuV"], 20 * math.log10(voltage["uV"]),
                                   rel_tol=1e-15), f"{line}: dBuV is 20 log10 of the uV")
                # Full precision: more digits than the text's four.
                check(len(repr(voltage["uV"]).replace(".", "")) > 6,
                      f"{line}: every digit ({voltage['uV']!r})")
        else:
            if not check(stretch is not None, f"a stretch line where the JSON has a "
                                              f"{answer['kind']}: {line}"):
                continue
            what, at, rest = stretch.groups()
            key = "height_m" if answer["kind"] == "range" else "distance_m"
            check(what == key[:-2] and int(at) == answer["query"][key],
                  f"{line}: a {answer['kind']} names its {key[:-2]}")
            check(stretches_of(rest) == answer["stretches_m"],
                  f"{line}: stretches {answer['stretches_m']}")
            end = answer["farthest_m" if answer["kind"] == "range" else "highest_m"]
            check(end == (answer["stretches_m"][-1][1] if answer["stretches_m"] else None),
                  f"{line}: the far end {end}")
        check(answer["threshold"]["dBm"] == -95 and answer["threshold"]["text"] == "-95 dBm",
              f"{line}: the threshold")


def main():
    os.makedirs(OUT, exist_ok=True)
    status, text, err = tool(*SETTINGS, *QUERIES)
    check(status == 0, f"the text run succeeds ({err.strip()})")
    status, document, err = tool(*SETTINGS, *QUERIES, "--json")
    check(status == 0, f"the --json run succeeds ({err.strip()})")
    with open(os.path.join(OUT, "answers.json"), "w") as f:
        f.write(document)
    try:
        parsed = json.loads(document)
    except json.JSONDecodeError as error:
        check(False, f"Python's json reads the document: {error}")
        return
    check(parsed["settings"]["band"] == "433 MHz" and parsed["settings"]["wavelength_m"] == 0.693,
          "the settings are named")
    compare(text.splitlines(), parsed["answers"])

    # The same points from standard input, among the other queries.
    points = "# from a script\n800,50\n\n0,5\n-100,10 # behind\n2500,1\n"
    status, piped, err = tool(*SETTINGS, "--at-file", "-", "--json", stdin=points)
    check(status == 0, f"--at-file - succeeds ({err.strip()})")
    at_answers = [answer for answer in parsed["answers"] if answer["kind"] == "at"]
    check(json.loads(piped)["answers"] == at_answers,
          "--at-file - gives the answers of the same --at options")
    status, _, err = tool(*SETTINGS, "--at-file", "-", stdin="800,50\n8OO,50\n")
    check(status == 2 and "line 2: '8OO,50'" in err, f"a bad line is named by its number: {err}")

    grid = os.path.join(OUT, "grid.csv")
    status, _, err = tool("--size", "30x12", "--scale", "10", "--csv", grid, "--csv-axes")
    check(status == 0, f"--csv-axes succeeds ({err.strip()})")
    with open(grid, newline="") as f:
        rows = list(csv.reader(f))
    distances = [int(d) for d in rows[0][1:]]
    heights = [int(row[0]) for row in rows[1:]]
    check(distances == [333 * c for c in range(30)], f"the first row's distances: {distances[:4]}")
    check(heights == [333 * (12 - r) for r in range(12)], f"the first column's heights: {heights}")
    status, corner, _ = tool("--scale", "10", "--size", "30x12", "--at",
                             f"{distances[1]},{heights[-1]}", "--json")
    check(math.isclose(float(rows[-1][2]),
                       json.loads(corner)["answers"][0]["voltage"]["uV"], rel_tol=0, abs_tol=0),
          "a cell of the grid is the --json voltage at its distance and height")


if __name__ == "__main__":
    main()
    check.exit(OUT)
