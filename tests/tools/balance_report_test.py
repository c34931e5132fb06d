#!/usr/bin/env python3
"""The balance report on a fixed set of races (tests/data/balance): a lap race the Bison wins with
3.5 s to spare and the Moose loses, and a timed race whose tightest moment is 0.5 s before its
checkpoint's bonus, not the 4.3 s left at the finish (the Moose: 5.5 s there, 8.5 s at the finish). Checks the terminal table, the findings and
the page's rows, charts and that it needs nothing from outside; and the step from each car to the
one before it, flagged when under 2 % faster or a loss where the one before wins."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
DATA = os.path.join(ROOT, "tests", "data", "balance")


def report(runs, out):
    return subprocess.run(
        [sys.executable, os.path.join(ROOT, "tools", "balance.py"), "--content",
         os.path.join(DATA, "content"), "report", "--runs", runs, "--out", out],
        capture_output=True, text=True)


def main():
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as out:
        run = report(os.path.join(DATA, "runs"), out)
        expect(run.returncode == 0, "exit status %d: %s" % (run.returncode, run.stderr))
        rows = {}
        for line in run.stdout.split("\nstep ", 1)[0].splitlines():
            if line.strip():
                rows.setdefault(line.split()[0], line.split())
        steps = {line.split()[0]: line.split() for line in
                 run.stdout.split("\nstep ", 1)[1].split("\nstep:")[0].splitlines()[1:]}
        expect(steps == {"Oval": ["Oval", "—"], "Dash": ["Dash", "+39.3"]},
               "step rows: %s" % steps)
        expect("cars not 2 % faster than the one before them:\n"
               "  Oval: Moose loses where the Bison wins\n" in run.stdout,
               "the lost race not flagged as a step:\n" + run.stdout)
        # level, limit, one cell a car (winning time or "lost"), the least margin
        for want in (["level", "limit", "Bison", "Moose", "margin"],
                     ["Oval", "60.0", "56.5", "lost", "3.5"],
                     ["Dash", "15.0", "10.7", "6.5", "0.5"]):
            expect(rows.get(want[0]) == want, "table row %s: got %s" % (want, rows.get(want[0])))
        for text in ("Oval: Bison wins by 3.5 s; Moose cannot win", "Dash: Bison wins by 0.5 s",
                     "Bison 33962, Moose 21551"):
            expect(text in run.stdout, "terminal lacks %r:\n%s" % (text, run.stdout))
        with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
            page = f.read()
    times = page.split('id="times"', 1)[1].split("</table>", 1)[0]
    cells = re.findall(r"<tr><th>(\w+)</th>(.*?)</tr>", times)
    got = {name: re.findall(r"<td[^>]*>([^<]*)</td>", rest) for name, rest in cells}
    expect(got.get("Oval") == ["lap race", "60.0", "300 / 40", "56.5", "lost", "3.5"],
           "page row Oval: %s" % got.get("Oval"))
    expect(got.get("Dash") == ["timed race, 1 checkpoint", "15.0", "400 / 50", "10.7", "6.5", "0.5"],
           "page row Dash: %s" % got.get("Dash"))
    expect('<td class="low" title="margin 0.5 s">10.7</td>' in page, "Dash's Bison not marked low")
    expect('<td title="margin 5.5 s">6.5</td>' in page, "Dash's Moose: 5.5 s at its checkpoint")
    expect("<li><b>Oval</b>: Bison wins by 3.5 s; Moose cannot win</li>" in page, "page findings")
    expect("<tr><th>Oval</th><td class=\"low\">—</td></tr>" in page and
           "<tr><th>Dash</th><td>+39.3</td></tr>" in page, "page step rows")
    expect(page.count("<svg") == 2, "two charts")
    expect("Moose cannot win" in page.split("<svg", 1)[1], "the time chart shows the lost race")
    expect("price 2500 coins" in page and "earns 33962 coins an hour" in page, "the coins chart")
    expect(not re.search(r"<script|<link|src=|https?://(?!www\.w3\.org/2000/svg)", page),
           "the page loads something from outside")
    # A level that puts the same car on the grid for two garage positions is listed.
    with tempfile.TemporaryDirectory() as out:
        runs = os.path.join(out, "runs")
        shutil.copytree(os.path.join(DATA, "runs"), runs)
        name = os.path.join(runs, "Dash-car1.report.json")
        with open(name, encoding="utf-8") as f:
            text = f.read().replace('"Moose"', '"Bison"')
        with open(name, "w", encoding="utf-8") as f:
            f.write(text)
        run = report(runs, out)
        expect("Dash: Bison and Moose both raced the Bison; Bison wins by 0.5 s" in run.stdout,
               "the same car twice not listed:\n" + run.stdout)
    # The Moose's Dash win moved: under 2 % faster and slower are flagged, 2.8 % faster is not.
    for win, flag in ((14.0, "Dash: Moose 1.9 % faster than the Bison"),
                      (14.5, "Dash: Moose 2.8 % slower than the Bison"), (13.9, None)):
        with tempfile.TemporaryDirectory() as out:
            runs = os.path.join(out, "runs")
            shutil.copytree(os.path.join(DATA, "runs"), runs)
            name = os.path.join(runs, "Dash-car1.events.jsonl")
            with open(name, encoding="utf-8") as f:
                text = f.read().replace('"time": 10.0, "type": "active", "object": "WinPanel"',
                                        '"time": %s, "type": "active", "object": "WinPanel"' % win)
            with open(name, "w", encoding="utf-8") as f:
                f.write(text)
            run = report(runs, out)
            flagged = run.stdout.split("one before them:\n", 1)[1].split("\n\n")[0]
            if flag:
                expect(flag in flagged, "win at %s: %r not flagged:\n%s" % (win, flag, flagged))
            else:
                expect("Dash" not in flagged, "win at %s flagged:\n%s" % (win, flagged))
            with open(os.path.join(out, "index.html"), encoding="utf-8") as f:
                page = f.read()
            expect(('<li><b>Dash</b>: ' + flag.split(": ", 1)[1] in page) if flag else
                   "<li><b>Dash</b>" not in page.split('id="short-steps"')[1],
                   "page flags for the win at %s" % win)
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
