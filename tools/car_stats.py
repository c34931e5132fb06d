#!/usr/bin/env python3
"""The garage's stat figures and bars, from each car's own tuning.

`car_stats.py show` prints each garage car's top speed (its controller's), 0-60 mph time (measured:
full throttle on the flat test ground, the speed label read frame by frame) and grip (measured: the
mean sideways acceleration, in g, it holds at full lock from 60 mph with the accelerator down, as
the cars' character test prints it). `car_stats.py write` also puts them into the menu's
information panels: the text line and the three bars' fills. Run `write` after tuning a car;
tests/levels/MenuStatsTest.cpp checks the menu against the cars.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
FLAT = os.path.join(ROOT, "tests", "data", "vehicle", "content")  # flat ground, shipped cars

# Garage position order: the menu's panel prefix and the car's template.
CARS = [("Bison", "Bison"), ("Moose", "Moose"), ("Heron", "Heron"), ("Gecko", "Gecko"),
        ("Badger", "Badger"), ("Tapir", "Tapir"), ("Ibex", "Ibex"), ("Stoat", "DarkStoat")]
GRAVITY = 9.81
PRESS_FRAME = 10

# Each bar's full width and the figures at its empty and full ends (0-60: shorter is fuller).
BAR_WIDTH = 210
SCALES = {"Top": (100.0, 200.0), "Acceleration": (11.0, 2.0), "Grip": (1.0, 4.0)}


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def controller_of(template):
    return next(c for c in template["components"] if "m_Topspeed" in c)


def cornering(tests):
    """{car: g} from the character test's lines ("Bison  shoved ... cornering 21.99 m/s² ...")."""
    run = subprocess.run([tests, "--gtest_filter=CarCharacter.*"], capture_output=True, text=True)
    found = {m.group(1): float(m.group(2)) / GRAVITY for m in
             re.finditer(r"^(\w+) +shoved .*cornering ([0-9.]+) m/s", run.stdout, re.M)}
    if len(found) != len(CARS):
        raise SystemExit("%s printed no cornering for every car:\n%s" % (tests, run.stdout))
    return found


def zero_to_sixty(binary, position):
    """Seconds from pressing the accelerator until the car's speed label reads 60."""
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "go.json")
        events = os.path.join(tmp, "e.jsonl")
        with open(script, "w", encoding="utf-8") as f:
            json.dump([{"frame": PRESS_FRAME, "press": "Forward"}], f)
        subprocess.run([binary, "--headless", "--seconds", "20", "--car", str(position), "--input",
                        script, "--events", events], check=True, capture_output=True,
                       env=dict(os.environ, BEASTWAY_CONTENT=FLAT))
        with open(events, encoding="utf-8") as f:
            for line in f:
                e = json.loads(line)
                if e.get("type") == "text" and e.get("object") == "CarSpeedText" and \
                        int(e["value"]) >= 60:
                    return (e["frame"] - PRESS_FRAME) / 60.0
    raise SystemExit("car %d never reached 60 mph in 20 s" % position)


def stats(binary, tests, content):
    grip = cornering(tests)
    out = []
    for position, (panel, name) in enumerate(CARS):
        t = read_json(os.path.join(content, "templates", name + ".json"))
        out.append({"panel": panel, "car": name, "Top": int(controller_of(t)["m_Topspeed"]),
                    "Acceleration": round(zero_to_sixty(binary, position), 1),
                    "Grip": round(grip[name], 1)})
    return out


def fill(kind, value):
    empty, full = SCALES[kind]
    share = min(1.0, max(0.05, (value - empty) / (full - empty)))
    return round(BAR_WIDTH * share)


def text(s):
    return "Top %d mph  0-60 %.1f s  Grip %.1f g" % (s["Top"], s["Acceleration"], s["Grip"])


def write_menu(path, all_stats):
    menu = read_json(path)
    by_name = {}

    def walk(objects):
        for o in objects:
            by_name[o.get("name")] = o
            walk(o.get("children", []))

    walk(menu["objects"])
    for s in all_stats:
        label = next(c for c in by_name[s["panel"] + "InfoText"]["components"]
                     if c["class"] == "Label")
        label["text"] = text(s)
        for kind in SCALES:
            widget = next(c for c in by_name[s["panel"] + kind + "Fill"]["components"]
                          if c["class"] == "Widget")
            widget["width"] = fill(kind, s[kind])
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(menu, indent=2, ensure_ascii=False) + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=["show", "write"])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "beastway"))
    parser.add_argument("--tests", default=os.path.join(ROOT, "build", "beastway_tests"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"))
    a = parser.parse_args()
    all_stats = stats(a.binary, a.tests, a.content)
    for s in all_stats:
        print("%-10s %s" % (s["car"], text(s)))
    if a.command == "write":
        write_menu(os.path.join(a.content, "scenes", "Menu.json"), all_stats)
    return 0


if __name__ == "__main__":
    sys.exit(main())
