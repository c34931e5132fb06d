#!/usr/bin/env python3
"""The balance report: every level of the build list raced by every garage car on autopilot.

`balance.py run` writes one command line per race (jobs.txt, the same lines a batch scheduler
would run), runs them through `xargs -P` with a progress bar, then makes the report.
`balance.py report` reads the races' report and events files and writes index.html (inline SVG)
and prints the same table, with the step from each car to the one before it in the garage.
Time limits, coins and prices are read from the content folder.
"""

import argparse
import html
import json
import os
import shlex
import sqlite3
import subprocess
import sys

COUNTDOWN = 3.5  # seconds before the race clock starts (the start countdown)
MARGIN_WARN = 5.0  # a level is listed when the autopilot wins by less than this
STEP_WANTED = 2.0  # % a garage car is to win each level faster than the one before it
RUN_EXTRA = 10.0  # seconds a run goes on past the countdown and the limit
FINISHES = ("LevelFinish", "CheckPointCounter", "TimedLevelFinish")
DIFFICULTIES = ("Easy", "Normal", "Hard")  # the save's SettingDifficulty 0, 1, 2
EASY_PLAYER = 0.85  # of the autopilot's pace: a player who should still win on Easy


# ---------------------------------------------------------------- content


def walk(objects):
    """Every (object, component) of a scene's object tree."""
    for o in objects:
        for c in o.get("components", []):
            yield o, c
        yield from walk(o.get("children", []))


def components(objects, cls):
    return [c for _, c in walk(objects) if c.get("class") == cls]


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def counted(n, noun):
    return "%d %s%s" % (n, noun, "" if n == 1 else "s")


def level_rules(content, name):
    """The race rules of one level scene, or None for a scene that is no race."""
    path = os.path.join(content, "scenes", name + ".json")
    objects = read_json(path).get("objects", [])
    finish = next((c for _, c in walk(objects) if c.get("class") in FINISHES), None)
    if finish is None:
        return None
    fmt = finish["class"]
    rule = {"scene": name, "format": fmt, "win_panel": finish.get("gameWinObject", "WinPanel")}
    if fmt == "TimedLevelFinish":
        tick = float(finish.get("TimeBetweenTimer", 1))
        checkpoints = len(components(objects, "TimedCheckPointCounter"))
        ticks = int(finish.get("TheCheckPointTimer", 0)) + checkpoints * int(
            finish.get("CheckPointTimeUpdate", 0))
        rule.update(limit=ticks * tick, win_coins=int(finish.get("GameWinCoins", 0)),
                    loss_coins=int(finish.get("AddCoins", 0)),
                    lose_panel=finish.get("GameOverObject", "LosePanel"),
                    timer_label=finish.get("CheckPointTimer", "TimeLeftText"), tick=tick,
                    goal="timed race, " + counted(checkpoints, "checkpoint"))
    else:
        manager_class = "LevelManager" if fmt == "LevelFinish" else "CheckPointLevelManager"
        managers = components(objects, manager_class)
        if not managers:
            raise SystemExit("%s: no %s beside its %s" % (path, manager_class, fmt))
        m = managers[0]
        limit = 60 * int(m.get("LevelFinishTimer", 0)) + int(m.get("SecLevelFinishTimer", 0))
        goal = "lap race" if fmt == "LevelFinish" else "checkpoint race, " + counted(
            len(components(objects, "CheckPoint")), "checkpoint")
        rule.update(limit=float(limit), win_coins=int(finish.get("AddCoins", 0)),
                    loss_coins=int(m.get("AddCoins", 0)),
                    lose_panel=m.get("gameOver", "LosePanel"), goal=goal)
    return rule


def levels(content):
    """The race scenes of the build list, in its order."""
    build = read_json(os.path.join(content, "scenes", "build.json"))
    return [r for r in (level_rules(content, s) for s in build) if r]


def garage(content):
    """The garage cars in garage order: [{"name", "price"}], from the menu's car selector."""
    objects = read_json(os.path.join(content, "scenes", "Menu.json")).get("objects", [])
    selector = components(objects, "CarSelector")
    if not selector:
        raise SystemExit(content + "/scenes/Menu.json: no CarSelector")
    panels = [v for k, v in selector[0].items() if k.lower().startswith("buy")]
    prices = {}

    def find_prices(objs, panel):
        for o in objs:
            here = o.get("name") if o.get("name") in panels else panel
            for c in o.get("components", []):
                if c.get("class") == "CoinsMissing" and here:
                    prices[here] = int(c.get("price", 0))
            find_prices(o.get("children", []), here)

    find_prices(objects, None)
    cars = []
    for p in panels:
        name = p[:-len("BuyPanel")] if p.endswith("BuyPanel") else p
        cars.append({"name": name, "price": prices.get(p, 0)})
    return cars


# ---------------------------------------------------------------- one race


def race_name(scene, car):
    return "%s-car%d" % (scene, car)


def read_race(rule, car, runs, base=None):
    """What one race's files say: won, time on the race clock, margin, coins, play time."""
    base = base or os.path.join(runs, race_name(rule["scene"], car))
    race = {"won": False, "time": None, "margin": None, "coins": None, "played": None,
            "car_name": None, "finish_frame": None, "stuck": 0, "error": None}
    try:
        report = read_json(base + ".report.json")
        entry = next(r for r in report["races"] if r["scene"] == rule["scene"])
        player = next(c for c in entry["cars"] if c["player"])
        race.update(car_name=player["name"], finish_frame=player["finish_frame"],
                    stuck=player.get("stuck_episodes", 0))
        race["played"] = entry["frames"] / 60.0
    except (OSError, ValueError, KeyError, StopIteration) as e:
        race["error"] = "no race report (%s)" % e
        return race
    start = end = None
    timer = []  # (time, value) of the timed race's count
    try:
        with open(base + ".events.jsonl", encoding="utf-8") as f:
            for line in f:
                e = json.loads(line)
                kind, obj, t = e.get("type"), e.get("object"), e.get("time", 0.0)
                if kind == "active" and obj == "CountPanel" and e["value"] is False:
                    start = start if start is not None else t
                elif kind == "active" and e.get("value") is True and end is None and obj in (
                        rule["win_panel"], rule["lose_panel"]):
                    end = t
                    race["won"] = obj == rule["win_panel"]
                elif kind == "store" and e.get("key") == "SaveCoins":
                    race["coins"] = int(e["value"])
                elif kind == "text" and obj == rule.get("timer_label") and end is None:
                    timer.append((t, int(e["value"])))
    except (OSError, ValueError, KeyError) as e:
        race["error"] = "no events (%s)" % e
        return race
    if start is None:
        start = COUNTDOWN
    if end is not None:
        race["played"] = end
    if race["coins"] is None:
        race["coins"] = 0
    if race["won"]:
        race["time"] = end - start
        if rule["format"] == "TimedLevelFinish":
            race["margin"] = timed_margin(timer, end, rule["tick"])
        else:
            race["margin"] = rule["limit"] - race["time"]
    return race


def rival_name(scene, difficulty):
    return "%s-rivals%d" % (scene, difficulty)


def read_rivals(rule, difficulty, runs):
    """The Bison on autopilot against the opponents at one difficulty: its time on the race clock,
    how far the leading opponent was behind it at its finish (seconds at its average speed,
    negative: ahead) and the opponents' mishaps. None where that race was not run."""
    base = os.path.join(runs, rival_name(rule["scene"], difficulty))
    try:
        report = read_json(base + ".report.json")
        entry = next(r for r in report["races"] if r["scene"] == rule["scene"])
    except (OSError, ValueError, KeyError, StopIteration):
        return None
    player = next((c for c in entry["cars"] if c["player"]), None)
    race = read_race(rule, difficulty, runs, base)
    if not player or not race["won"] or not player.get("distance_at_player_finish"):
        return {"time": None, "lead": None, "mishaps": []}
    ours = player["distance_at_player_finish"]
    speed = ours / race["time"]
    others = [c for c in entry["cars"] if not c["player"]]
    lead = min((ours - (c["distance_at_player_finish"] or 0)) / speed for c in others)
    mishaps = ["%s stuck %d, %.1f s the wrong way" % (c["name"], c["stuck_episodes"],
                                                       c["wrong_way_seconds"])
               for c in others if c["stuck_episodes"] or c["wrong_way_seconds"] > 2]
    return {"time": race["time"], "lead": lead, "mishaps": mishaps}


def rivals_table(rules, runs):
    """[(scene, [read_rivals per difficulty])] for the levels whose rival races were run."""
    rows = [(r["scene"], [read_rivals(r, d, runs) for d in range(len(DIFFICULTIES))])
            for r in rules]
    return [(scene, gaps) for scene, gaps in rows if any(gaps)]


def gap_cell(g):
    if not g:
        return "—"
    if g["lead"] is None:
        return "lost"
    return "%+.1f%s" % (g["lead"], "*" if g["mishaps"] else "")


def rivals_text(rivals):
    if not rivals:
        return []
    lines = ["", "the leading opponent at the Bison's finish on autopilot (s behind it, "
             "- ahead; * a mishap):",
             "%-7s %6s " % ("level", "time") + " ".join(d.rjust(7) for d in DIFFICULTIES) +
             "  %s" % ("Easy lead over a %d %% player" % round(EASY_PLAYER * 100))]
    for scene, gaps in rivals:
        time = (gaps[1] or {}).get("time")
        # How much later than the autopilot a player at 85 % of its pace finishes on Easy.
        easy_time = (gaps[0] or {}).get("time")
        slower = easy_time / EASY_PLAYER - easy_time if easy_time else None
        easy = gaps[0] and gaps[0]["lead"]
        lines.append("%-7s %6s " % (scene, "%.1f" % time if time else "—") +
                     " ".join(gap_cell(g).rjust(7) for g in gaps) + "  %s" % (
                         "—" if easy is None or slower is None else "%+.1f" % (easy - slower)))
    beaten = sum(1 for _, g in rivals if g[2] and g[2]["lead"] is not None and g[2]["lead"] < 0)
    lines.append("Hard: the leading opponent beats the autopilot on %d of %d levels" % (
        beaten, len(rivals)))
    for scene, gaps in rivals:
        for name, g in zip(DIFFICULTIES, gaps):
            for m in (g or {}).get("mishaps", []):
                lines.append("  %s %s: %s" % (scene, name, m))
    return lines


def timed_margin(timer, win, tick):
    """The least time left on a timed race's count: before each checkpoint's bonus and at the win.

    The count falls by one a tick; the time it would reach 0 is the last change plus the count's
    ticks. The tick is measured from the count's own steps (a frame longer than its length)."""
    steps = [b[0] - a[0] for a, b in zip(timer, timer[1:]) if b[1] == a[1] - 1]
    if steps:
        tick = sorted(steps)[len(steps) // 2]
    least = None
    last_change, value = None, None
    for t, v in timer:
        if value is not None and v > value and last_change is not None:
            left = last_change + value * tick - t
            least = left if least is None else min(least, left)
        if value is None or v != value:
            last_change, value = t, v
    if value is not None and last_change is not None:
        left = last_change + value * tick - win
        least = left if least is None else min(least, left)
    return least


# ---------------------------------------------------------------- the table


def measure(content, runs):
    rules, cars = levels(content), garage(content)
    results = {(r["scene"], i): read_race(r, i, runs) for r in rules for i in range(len(cars))}
    return rules, cars, results


def coins_per_hour(rules, cars, results):
    """Per car: coins paid over play time, racing each level once (wins and losses alike)."""
    rates = []
    for i in range(len(cars)):
        races = [results[(r["scene"], i)] for r in rules]
        seconds = sum(x["played"] or 0 for x in races)
        coins = sum(x["coins"] or 0 for x in races)
        rates.append(coins * 3600.0 / seconds if seconds > 0 else 0.0)
    return rates


def minutes_to_buy(cars, rates):
    """Minutes of play to buy each car in garage order, each earned with the car before it."""
    return [60.0 * car["price"] / rates[i - 1] if i > 0 and rates[i - 1] > 0 else 0.0
            for i, car in enumerate(cars)]


def findings(rules, cars, results):
    """[(scene, [reasons])] of the levels whose margin is under MARGIN_WARN or that a car loses,
    and of those where two garage positions raced the same car."""
    out = []
    for r in rules:
        reasons = []
        raced = {}
        for i, car in enumerate(cars):
            name = results[(r["scene"], i)]["car_name"]
            if name in raced:
                reasons.append("%s and %s both raced the %s" % (raced[name], car["name"], name))
            elif name:
                raced[name] = car["name"]
        for i, car in enumerate(cars):
            x = results[(r["scene"], i)]
            if x["error"]:
                reasons.append("%s: %s" % (car["name"], x["error"]))
            elif not x["won"]:
                reasons.append("%s cannot win" % car["name"])
            elif x["margin"] < MARGIN_WARN:
                reasons.append("%s wins by %.1f s" % (car["name"], x["margin"]))
        if reasons:
            out.append((r["scene"], reasons))
    return out


def car_steps(rules, cars, results):
    """{(scene, i): % by which car i won faster than car i - 1 (negative: slower); None where
    either lost} for every car but the first."""
    steps = {}
    for r in rules:
        for i in range(1, len(cars)):
            a, b = results[(r["scene"], i - 1)], results[(r["scene"], i)]
            won = a["won"] and b["won"] and a["time"] > 0
            steps[(r["scene"], i)] = 100.0 * (1 - b["time"] / a["time"]) if won else None
    return steps


def short_steps(rules, cars, results):
    """[(scene, [reasons])] of the levels where a car is not STEP_WANTED % faster than the car
    before it in the garage (or loses where that one wins)."""
    steps = car_steps(rules, cars, results)
    out = []
    for r in rules:
        reasons = []
        for i in range(1, len(cars)):
            step, before, car = steps[(r["scene"], i)], cars[i - 1]["name"], cars[i]["name"]
            if step is None:
                if results[(r["scene"], i - 1)]["won"]:
                    reasons.append("%s loses where the %s wins" % (car, before))
            elif step < STEP_WANTED:
                reasons.append("%s %.1f %% %s than the %s" % (
                    car, abs(step), "faster" if step > 0 else "slower", before))
        if reasons:
            out.append((r["scene"], reasons))
    return out


def step_cell(step):
    return "—" if step is None else "%+.1f" % step


def cell(x):
    if x["error"]:
        return "error"
    if not x["won"]:
        return "lost"
    return "%.1f" % x["time"]


def least_margin(r, cars, results):
    margins = [results[(r["scene"], i)]["margin"] for i in range(len(cars))]
    won = [m for m in margins if m is not None]
    return min(won) if won else None


def text_table(rules, cars, results):
    names = [c["name"] for c in cars]
    width = max(6, max(len(n) for n in names))
    head = "%-7s %6s " % ("level", "limit") + " ".join(n.rjust(width) for n in names)
    lines = [head + "  %7s" % "margin"]
    for r in rules:
        row = "%-7s %6.1f " % (r["scene"], r["limit"])
        row += " ".join(cell(results[(r["scene"], i)]).rjust(width) for i in range(len(cars)))
        m = least_margin(r, cars, results)
        lines.append(row + "  %7s" % ("—" if m is None else "%.1f" % m))
    lines.append("")
    lines.append("winning time in seconds on the race clock; margin: the least over the cars")
    lines.append("")
    steps = car_steps(rules, cars, results)
    lines.append("%-7s %6s " % ("step", "") + " ".join(n.rjust(width) for n in names[1:]))
    for r in rules:
        lines.append("%-7s %6s " % (r["scene"], "") + " ".join(
            step_cell(steps[(r["scene"], i)]).rjust(width) for i in range(1, len(cars))))
    lines.append("step: %% faster than the car before it in the garage (%.0f %% wanted)" %
                 STEP_WANTED)
    short = short_steps(rules, cars, results)
    lines.append("cars not %.0f %% faster than the one before them:" % STEP_WANTED)
    lines += ["  %s: %s" % (s, "; ".join(why)) for s, why in short] or ["  none"]
    lines.append("")
    rates = coins_per_hour(rules, cars, results)
    lines.append("coins per hour of play: " + ", ".join(
        "%s %d" % (n, round(v)) for n, v in zip(names, rates)))
    buy = minutes_to_buy(cars, rates)
    lines.append("minutes of play to buy each car with the one before: " + ", ".join(
        "%s %.0f" % (c["name"], m) for c, m in zip(cars[1:], buy[1:])) +
        " (%.0f in all)" % sum(buy))
    flagged = findings(rules, cars, results)
    lines.append("levels under %.0f s of margin or that a car cannot win:" % MARGIN_WARN)
    lines += ["  %s: %s" % (s, "; ".join(why)) for s, why in flagged] or ["  none"]
    return "\n".join(lines)


# ---------------------------------------------------------------- the page

COLOURS = ["#c0392b", "#2e86c1", "#27ae60", "#d68910", "#7d3c98", "#17a589", "#566573", "#e84393"]


def esc(s):
    return html.escape(str(s))


def svg_times(rules, cars, results):
    """Per level, one bar per car (its winning time) against a line at the level's limit."""
    bar, gap, left, scale_w = 14, 22, 90, 820
    longest = max([r["limit"] for r in rules] + [x["time"] or 0 for x in results.values()] + [1])
    scale = scale_w / (longest * 1.1)
    group = len(cars) * bar + gap + 6
    height = len(rules) * group + 40
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" role="img" '
           'aria-label="winning time per car against the limit">' % (left + scale_w + 80, height)]
    for k, r in enumerate(rules):
        y0 = 16 + k * group
        out.append('<text x="4" y="%d" font-size="13" font-weight="bold">%s</text>' %
                   (y0 + len(cars) * bar / 2 + 4, esc(r["scene"])))
        for i, car in enumerate(cars):
            x = results[(r["scene"], i)]
            y = y0 + i * bar
            if x["won"]:
                w = x["time"] * scale
                out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"><title>%s %s: '
                           '%.1f s, margin %.1f s</title></rect>' %
                           (left, y, w, bar - 2, COLOURS[i % len(COLOURS)], esc(r["scene"]),
                            esc(car["name"]), x["time"], x["margin"]))
                label = "%s %.1f s" % (car["name"], x["time"])
            else:
                w = 0
                label = "%s cannot win" % car["name"]
            out.append('<text x="%.1f" y="%d" font-size="10"%s>%s</text>' %
                       (left + w + 4, y + bar - 4, ' fill="#c0392b"' if not x["won"] else "",
                        esc(label)))
        lx = left + r["limit"] * scale
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#000" stroke-width="2" '
                   'stroke-dasharray="4 3"/>' % (lx, y0 - 3, lx, y0 + len(cars) * bar + 1))
        out.append('<text x="%.1f" y="%d" font-size="10">limit %.0f s</text>' %
                   (lx + 3, y0 - 5, r["limit"]))
    out.append("</svg>")
    return "\n".join(out)


def svg_coins(rules, cars, results):
    """Each car's price against the coins an hour of play pays with the car before it."""
    rates = coins_per_hour(rules, cars, results)
    buy = minutes_to_buy(cars, rates)
    bar, left, scale_w = 26, 90, 700
    top = max([c["price"] for c in cars] + rates + [1])
    scale = scale_w / (top * 1.1)
    height = len(cars) * (2 * bar + 10) + 20
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" role="img" '
           'aria-label="coins per hour of play against car prices">' % (left + scale_w + 360, height)]
    for i, car in enumerate(cars):
        y = 10 + i * (2 * bar + 10)
        out.append('<text x="4" y="%d" font-size="13" font-weight="bold">%s</text>' %
                   (y + bar + 4, esc(car["name"])))
        out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="#d4ac0d"/>' %
                   (left, y, car["price"] * scale, bar - 4))
        out.append('<text x="%.1f" y="%d" font-size="11">price %d coins</text>' %
                   (left + car["price"] * scale + 4, y + bar - 10, car["price"]))
        out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="#2e86c1"/>' %
                   (left, y + bar, rates[i] * scale, bar - 4))
        text = "earns %d coins an hour" % round(rates[i])
        if buy[i] > 0:
            text += "; %.0f min with the %s to buy it" % (buy[i], cars[i - 1]["name"])
        out.append('<text x="%.1f" y="%d" font-size="11">%s</text>' %
                   (left + rates[i] * scale + 4, y + 2 * bar - 10, esc(text)))
    out.append("</svg>")
    return "\n".join(out)


def html_page(rules, cars, results):
    head = "".join("<th>%s</th>" % esc(c["name"]) for c in cars)
    rows = []
    for r in rules:
        cells = []
        for i in range(len(cars)):
            x = results[(r["scene"], i)]
            low = not x["won"] or (x["margin"] is not None and x["margin"] < MARGIN_WARN)
            title = "" if x["margin"] is None else ' title="margin %.1f s"' % x["margin"]
            cells.append('<td%s%s>%s</td>' % (' class="low"' if low else "", title, cell(x)))
        m = least_margin(r, cars, results)
        rows.append('<tr><th>%s</th><td>%s</td><td>%.1f</td><td>%d / %d</td>%s<td>%s</td></tr>' % (
            esc(r["scene"]), esc(r["goal"]), r["limit"], r["win_coins"], r["loss_coins"],
            "".join(cells), "—" if m is None else "%.1f" % m))
    flagged = findings(rules, cars, results)
    items = "".join("<li><b>%s</b>: %s</li>" % (esc(s), esc("; ".join(why)))
                    for s, why in flagged) or "<li>none</li>"
    steps = car_steps(rules, cars, results)
    step_head = "".join("<th>%s</th>" % esc(c["name"]) for c in cars[1:])
    step_rows = []
    for r in rules:
        cells = []
        for i in range(1, len(cars)):
            step = steps[(r["scene"], i)]
            short = (step is None and results[(r["scene"], i - 1)]["won"]) or (
                step is not None and step < STEP_WANTED)
            cells.append("<td%s>%s</td>" % (' class="low"' if short else "", step_cell(step)))
        step_rows.append("<tr><th>%s</th>%s</tr>" % (esc(r["scene"]), "".join(cells)))
    short_items = "".join("<li><b>%s</b>: %s</li>" % (esc(s), esc("; ".join(why)))
                          for s, why in short_steps(rules, cars, results)) or "<li>none</li>"
    return """<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Beastway balance</title>
<style>
body {{ font-family: sans-serif; margin: 20px; color: #222; }}
table {{ border-collapse: collapse; margin-bottom: 16px; }}
td, th {{ border: 1px solid #bbb; padding: 3px 7px; text-align: right; font-size: 13px; }}
td.low {{ background: #f5b7b1; }}
</style></head><body>
<h1>Balance: every level with every car on autopilot</h1>
<h2>Winning time (s on the race clock)</h2>
<table id="times"><tr><th>level</th><th>goal</th><th>limit</th><th>win / loss coins</th>{head}<th>margin</th></tr>
{rows}
</table>
<p>Margin: the least time left over the cars; in a timed race the least time on its count before
any checkpoint's bonus or at the finish. Red: a margin under {warn:.0f} s or a race lost.</p>
<h2>Levels under {warn:.0f} s of margin or that some car cannot win</h2>
<ul id="findings">{items}</ul>
<h2>Step from the car before (% faster on the same level)</h2>
<table id="steps"><tr><th>level</th>{step_head}</tr>
{step_rows}
</table>
<p>Each car in garage (price) order against the one before it; red: less than {want:.0f} % faster,
or a race it loses that the car before wins.</p>
<ul id="short-steps">{short_items}</ul>
<h2>Winning time per car against the limit</h2>
{times}
<h2>Coins per hour of play against the prices of the cars</h2>
<p>An hour of play races each level once with the car, from the scene's start to its end panel;
wins and losses both pay.</p>
{coins}
</body></html>
""".format(head=head, rows="\n".join(rows), warn=MARGIN_WARN, items=items, step_head=step_head,
           step_rows="\n".join(step_rows), want=STEP_WANTED, short_items=short_items,
           times=svg_times(rules, cars, results), coins=svg_coins(rules, cars, results))


def rivals_html(rivals):
    if not rivals:
        return ""
    head = "".join("<th>%s</th>" % d for d in DIFFICULTIES)
    rows = "\n".join("<tr><th>%s</th>%s</tr>" % (esc(scene), "".join(
        "<td%s>%s</td>" % (' class="low"' if g and g["mishaps"] else "", gap_cell(g))
        for g in gaps)) for scene, gaps in rivals)
    return ("<h2>The leading opponent at the autopilot's finish</h2>\n<table id=\"rivals\"><tr>"
            "<th>level</th>%s</tr>\n%s\n</table>\n<p>Seconds behind the Bison on autopilot at "
            "its average speed (negative: ahead of it); red: an opponent stuck or the wrong way."
            "</p>\n" % (head, rows))


def report(content, runs, out):
    rules, cars, results = measure(content, runs)
    rivals = rivals_table(rules, runs)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(html_page(rules, cars, results).replace("</body></html>",
                                                        rivals_html(rivals) + "</body></html>"))
    print("\n".join([text_table(rules, cars, results)] + rivals_text(rivals)))
    print("report: " + os.path.join(out, "index.html"))


# ---------------------------------------------------------------- the runs


def jobs(binary, content, runs):
    """One shell command a race; each ends by printing its exit status and name."""
    lines = []
    cars = garage(content)
    for r in levels(content):
        seconds = COUNTDOWN + r["limit"] + RUN_EXTRA
        for i in range(len(cars)):
            base = os.path.join(runs, race_name(r["scene"], i))
            cmd = [binary, "--headless", "--scene", r["scene"], "--car", str(i), "--autopilot",
                   "--seconds", "%g" % seconds, "--report", base + ".report.json",
                   "--events", base + ".events.jsonl"]
            lines.append("%s >%s 2>&1; echo \"$? %s\"" % (
                " ".join(shlex.quote(c) for c in cmd), shlex.quote(base + ".log"),
                race_name(r["scene"], i)))
        # The Bison against the opponents at each difficulty, from a save that holds it.
        for d in range(len(DIFFICULTIES)):
            base = os.path.join(runs, rival_name(r["scene"], d))
            cmd = [binary, "--headless", "--scene", r["scene"], "--car", "0", "--autopilot",
                   "--seconds", "%g" % seconds, "--save", base + ".sqlite3",
                   "--report", base + ".report.json", "--events", base + ".events.jsonl"]
            lines.append("%s >%s 2>&1; echo \"$? %s\"" % (
                " ".join(shlex.quote(c) for c in cmd), shlex.quote(base + ".log"),
                rival_name(r["scene"], d)))
    return lines


def difficulty_saves(content, runs):
    """A fresh save for each rival race, holding only its difficulty."""
    for r in levels(content):
        for d in range(len(DIFFICULTIES)):
            path = os.path.join(runs, rival_name(r["scene"], d) + ".sqlite3")
            if os.path.exists(path):
                os.remove(path)
            db = sqlite3.connect(path)
            db.execute("CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
            db.execute("INSERT INTO progress VALUES ('SettingDifficulty', ?)", (d,))
            db.commit()
            db.close()


def progress(done, total, failed):
    if not sys.stderr.isatty() and done < total:
        return  # a log gets the last line only
    width = 40
    filled = width * done // total
    sys.stderr.write("\r[%s%s] %d/%d races%s" % (
        "#" * filled, "." * (width - filled), done, total,
        ", %d failed" % failed if failed else ""))
    sys.stderr.flush()


def run(binary, content, out, parallel):
    runs = os.path.join(out, "runs")
    os.makedirs(runs, exist_ok=True)
    lines = jobs(os.path.abspath(binary), content, runs)
    difficulty_saves(content, runs)
    jobs_file = os.path.join(out, "jobs.txt")
    with open(jobs_file, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    done = failed = 0
    progress(done, len(lines), failed)
    with open(jobs_file, "rb") as source:
        proc = subprocess.Popen(["xargs", "-d", "\\n", "-n", "1", "-P", str(parallel), "sh", "-c"],
                                stdin=source, stdout=subprocess.PIPE, text=True)
        for line in proc.stdout:
            status, _, name = line.strip().partition(" ")
            done += 1
            if status != "0":
                failed += 1
                sys.stderr.write("\n%s ended with status %s (see %s.log)\n" % (
                    name, status, os.path.join(runs, name)))
            progress(done, len(lines), failed)
        proc.wait()
    sys.stderr.write("\n")
    report(content, runs, out)
    return 1 if failed or proc.returncode else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "content"))
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("run", help="race every level with every car, then report")
    r.add_argument("--binary", default="build/beastway")
    r.add_argument("--out", default="build/balance")
    r.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p = sub.add_parser("report", help="report on races already run")
    p.add_argument("--runs", required=True, help="folder of the races' report and events files")
    p.add_argument("--out", required=True)
    a = parser.parse_args()
    if a.command == "run":
        return run(a.binary, a.content, a.out, a.jobs)
    report(a.content, a.runs, a.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
