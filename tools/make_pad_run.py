#!/usr/bin/env python3
"""Writes tests/data/levels/pad_only_run.json: the garage to Level1's win panel and back, by a
controller alone. A press of A opens the level select on the garage's Race, a second races
Level1; the race is driven as the autopilot drove it (its pedals on the triggers, its steering on
the stick), and B on the win panel goes back to the garage.

  build/beastway --headless --autopilot --frames 3000 --input tests/data/levels/pad_only_menu.json \
      --replays /tmp/pad --save /tmp/pad/s.sqlite3
  tools/make_pad_run.py /tmp/pad/race-000001.json WIN_FRAME > tests/data/levels/pad_only_run.json

WIN_FRAME is the run's frame in which WinPanel was shown (its events file says)."""
import json
import sys

PEDALS = {"Forward": "RightTrigger", "Backward": "LeftTrigger"}
MENU = [{"frame": 30, "pad": "A", "down": True}, {"frame": 31, "pad": "A", "down": False},
        {"frame": 70, "pad": "A", "down": True}, {"frame": 71, "pad": "A", "down": False}]


def main():
    replay = json.load(open(sys.argv[1]))
    win = int(sys.argv[2])
    out = list(MENU)
    last, last_frame = None, -100
    for e in replay["input"]:
        frame = e["frame"]
        if e.get("press") in PEDALS:
            out.append({"frame": frame, "pad": PEDALS[e["press"]], "down": True})
        elif e.get("release") in PEDALS:
            out.append({"frame": frame, "pad": PEDALS[e["release"]], "down": False})
        elif e.get("axis") == "Horizontal" and e.get("source") == "autopilot":
            # The stick where the autopilot held it, to three places: the opponents race close
            # enough that a coarser hand drifts into them.
            v = round(e["value"], 3)
            if last is None or v != last:
                out.append({"frame": frame, "axis": "Horizontal", "source": "pad stick", "value": v})
                last, last_frame = v, frame
    out += [{"frame": win + 150, "pad": "B", "down": True},
            {"frame": win + 151, "pad": "B", "down": False}]
    sys.stdout.write("[\n" + ",\n".join(json.dumps(e, separators=(",", ":")) for e in out) + "\n]\n")


main()
