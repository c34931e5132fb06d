#!/usr/bin/env python3
"""Makes the game's music loops in content/sounds/ from the note data in tools/music/
(run: python3 tools/make_music.py).

Each file in tools/music/ is one loop: a tempo, then one line per voice with its wave, its volume
and its notes. Every voice must fill the same number of beats. Notes are rendered into a buffer of
exactly the loop's length and whatever rings past the end (a release, a drum's tail) wraps round
to the start, so the loop repeats without a seam. Mono at a low sample rate keeps the download
small. The output is the same on every run.
"""

import math
import os
import random
import sys

import make_sounds  # the clips' WAV writer

RATE = 8000
HERE = os.path.dirname(os.path.abspath(__file__))
NOTES = os.path.join(HERE, "music")

SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class NoteError(Exception):
    pass


def frequency(pitch):
    """'A4' is 440 Hz; sharps as 'F#3'."""
    name, rest = pitch[0].upper(), pitch[1:]
    if name not in SEMITONES:
        raise NoteError("'%s' is not a note (C D E F G A B, a '#', an octave)" % pitch)
    step = SEMITONES[name]
    if rest.startswith("#"):
        step, rest = step + 1, rest[1:]
    if not rest.lstrip("-").isdigit():
        raise NoteError("'%s' has no octave number" % pitch)
    midi = 12 * (int(rest) + 1) + step
    return 440.0 * 2 ** ((midi - 69) / 12)


def wave(kind, phase, f):
    """One sample of a band-limited wave at `phase` (cycles)."""
    if kind == "sine":
        return math.sin(2 * math.pi * phase)
    if kind == "bell":
        return math.sin(2 * math.pi * phase) + 0.3 * math.sin(2 * math.pi * phase * 2.76)
    top = max(1, int((RATE / 2 - 200) / f))  # harmonics below the Nyquist limit
    if kind == "triangle":
        return sum((-1) ** (k // 2) * math.sin(2 * math.pi * k * phase) / (k * k)
                   for k in range(1, top + 1, 2)) * 8 / math.pi ** 2
    if kind == "pulse":  # a quarter-duty pulse: softer than a square, brighter than a triangle
        return sum(math.sin(math.pi * k / 4) * math.cos(2 * math.pi * k * phase) / k
                   for k in range(1, min(top, 12) + 1)) * 1.2
    raise NoteError("'%s' is not a wave (sine, triangle, pulse, bell, noise)" % kind)


def tone(out, start, seconds, kind, pitches, volume):
    """Adds a note (or a chord) at `start` samples, wrapping round the loop."""
    n = len(out)
    attack, release = 0.008, 0.12 if kind != "bell" else 0.6
    length = int((seconds + release) * RATE)
    for pitch in pitches:
        f = frequency(pitch)
        for i in range(length):
            t = i / RATE
            env = min(1.0, t / attack)
            if kind == "bell":
                env *= math.exp(-t / 0.35)
            elif t > seconds:
                env *= max(0.0, 1 - (t - seconds) / release)
            out[(start + i) % n] += volume * env * wave(kind, f * t, f) / len(pitches) ** 0.5


def drum(out, start, hit, volume, rng):
    n = len(out)
    if hit == "k":  # a falling sine thump
        length, phase = int(0.25 * RATE), 0.0
        for i in range(length):
            t = i / RATE
            phase += (45 + 90 * math.exp(-t / 0.03)) / RATE
            out[(start + i) % n] += volume * math.exp(-t / 0.08) * math.sin(2 * math.pi * phase)
    elif hit in "sh":  # a snare's body and rattle, or a hat's hiss
        decay, body = (0.09, 0.5) if hit == "s" else (0.025, 0.0)
        length, last = int(decay * 5 * RATE), 0.0
        for i in range(length):
            t = i / RATE
            white = rng.uniform(-1, 1)
            hiss = white - last if hit == "h" else white  # the hat only keeps the top
            last = white
            ring = body * math.sin(2 * math.pi * 185 * t)
            out[(start + i) % n] += volume * 0.6 * math.exp(-t / decay) * (hiss + ring)
    elif hit != "-":
        raise NoteError("'%s' is not a drum (k, s, h, or '-')" % hit)


def parse(path):
    """(tempo, [(name, wave, volume, [(pitches or hit, beats)])]) or NoteError naming the line."""
    tempo, voices = None, []
    for number, line in enumerate(open(path), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        try:
            if line.startswith("tempo"):
                tempo = float(line.split()[1])
                continue
            head, body = line.split(":", 1)
            name, kind, volume = head.split()
            notes = []
            for token in body.split():
                what, beats = token.rsplit(":", 1)
                notes.append((what.split("+"), float(beats)))
            voices.append((name, kind, float(volume), notes))
        except (ValueError, IndexError):
            raise NoteError("%s:%d: expected 'NAME WAVE VOLUME: PITCH:BEATS ...'" % (path, number))
    if not tempo or not voices:
        raise NoteError("%s: needs a 'tempo' line and at least one voice" % path)
    lengths = {name: sum(b for _, b in notes) for name, _, _, notes in voices}
    if len(set(lengths.values())) != 1:
        raise NoteError("%s: the voices fill different numbers of beats: %s" % (path, lengths))
    return tempo, voices


def render(path):
    tempo, voices = parse(path)
    beat = 60.0 / tempo
    beats = sum(b for _, b in voices[0][3])
    out = [0.0] * int(round(beats * beat * RATE))
    rng = random.Random(7)
    for name, kind, volume, notes in voices:
        at = 0.0
        for what, beats in notes:
            start = int(round(at * beat * RATE))
            try:
                if kind == "noise":
                    drum(out, start, what[0], volume, rng)
                elif what != ["-"]:
                    tone(out, start, beats * beat * 0.9, kind, what, volume)
            except NoteError as e:
                raise NoteError("%s, voice %s: %s" % (path, name, e))
            at += beats
    return out


def main():
    try:
        for file in sorted(os.listdir(NOTES)):
            if file.endswith(".txt"):
                make_sounds.write_wav("music_" + file[:-4], render(os.path.join(NOTES, file)), RATE)
    except NoteError as e:
        print("make_music:", e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
