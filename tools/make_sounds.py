#!/usr/bin/env python3
"""Makes the game's sound clips in content/sounds/ (run: python3 tools/make_sounds.py).

Engine recordings are built from the firing of the cylinders: a pulse at the firing rate with its
harmonics shaped by an exhaust resonance, uneven cylinders (half-rate components), and intake noise
that bursts with every firing. Each engine character has four one-second loops: low and high revs,
on and off throttle. The high-revs loops run four times faster than the low ones, so the two pairs
meet in pitch where the blender cross-fades them. Every frequency is a whole number of hertz, so a
one-second loop repeats without a click. The output is the same on every run.
"""

import math
import os
import random
import struct
import sys

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sounds")

# name: firing rate at low revs (Hz, even), exhaust resonance (Hz), harmonic roll-off, unevenness,
# noise share, brightness of the on-throttle sound.
CHARACTERS = {
    "small": dict(firing=48, resonance=420, rolloff=0.9, uneven=0.10, noise=0.30, bright=1.3),
    "sport": dict(firing=42, resonance=330, rolloff=1.0, uneven=0.18, noise=0.22, bright=1.2),
    "muscle": dict(firing=32, resonance=230, rolloff=1.1, uneven=0.35, noise=0.18, bright=1.1),
}


def write_wav(name, samples, rate=RATE):
    """A mono 16-bit clip into content/sounds, its peak at 0.6 of full scale (the music's too)."""
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.6 / peak
    data = b"".join(struct.pack("<h", int(round(s * scale * 32767))) for s in samples)
    path = os.path.join(OUT, name + ".wav")
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(data)) + data)
    print("wrote", os.path.relpath(path), "%.2f s" % (len(samples) / rate))


def looped_noise(rng, count, smoothing):
    """Low-passed white noise that repeats seamlessly: the filter runs twice round the loop."""
    white = [rng.uniform(-1, 1) for _ in range(count)]
    state = 0.0
    out = [0.0] * count
    for _ in range(2):
        for i, w in enumerate(white):
            state += smoothing * (w - state)
            out[i] = state
    return out


def engine(character, high, throttle, seed):
    c = CHARACTERS[character]
    rng = random.Random(seed)
    firing = c["firing"] * (4 if high else 1)
    half = firing // 2  # uneven cylinders repeat every other firing
    count = RATE  # one second
    # Harmonics of the half rate up to about 5 kHz; odd ones are the unevenness.
    partials = []
    top = min(5000, RATE // 2 - 500)
    k = 1
    while k * half < top:
        f = k * half
        rolloff = c["rolloff"] + (0.0 if throttle else 0.35)
        amp = 1.0 / (k / 2.0) ** rolloff
        resonance = 1.0 + 1.5 * math.exp(-((f - c["resonance"] * (1.4 if high else 1.0)) / 120.0) ** 2)
        amp *= resonance
        if k % 2 == 1:
            amp *= c["uneven"]
        if throttle:
            amp *= 1.0 + (c["bright"] - 1.0) * min(1.0, f / 1500.0)
        partials.append((f, amp, rng.uniform(0, 2 * math.pi)))
        k += 1
    tone = [0.0] * count
    for f, amp, phase in partials:
        w = 2 * math.pi * f / RATE
        for i in range(count):
            tone[i] += amp * math.sin(w * i + phase)
    # Intake and exhaust noise, louder on throttle, bursting with each firing.
    noise = looped_noise(rng, count, 0.35 if throttle else 0.15)
    share = c["noise"] * (1.0 if throttle else 0.5)
    tone_rms = math.sqrt(sum(t * t for t in tone) / count)
    noise_rms = math.sqrt(sum(n * n for n in noise) / count)
    gain = share * tone_rms / max(noise_rms, 1e-9)
    out = []
    for i in range(count):
        cycle = (i * firing / RATE) % 1.0
        burst = math.exp(-6.0 * cycle)
        out.append(tone[i] + gain * noise[i] * (0.3 + 1.4 * burst))
    return out


def skid(seed):
    """A tyre squeal: a wavering tone near 1 kHz over rough noise."""
    rng = random.Random(seed)
    count = RATE
    noise = looped_noise(rng, count, 0.5)
    out = []
    phases = [0.0, 0.0, 0.0]
    for i in range(count):
        t = i / RATE
        wobble = 25 * math.sin(2 * math.pi * 3 * t) + 12 * math.sin(2 * math.pi * 7 * t + 1.0)
        s = 0.0
        for n, (base, amp) in enumerate(((960, 1.0), (1440, 0.35), (2880, 0.15))):
            phases[n] += 2 * math.pi * (base + wobble * base / 960) / RATE
            s += amp * math.sin(phases[n])
        out.append(s * (0.8 + 0.2 * math.sin(2 * math.pi * 5 * t)) + 0.6 * noise[i])
    # The wobble averages to zero over the loop, so every partial ends on a whole turn.
    return out


def chime():
    """A short bright bell: a few partials dying away, a soft attack."""
    count = int(RATE * 0.9)
    partials = ((1318.5, 1.0, 3.0), (1975.5, 0.5, 4.0), (3637.0, 0.25, 7.0), (2637.0, 0.3, 5.0))
    out = []
    for i in range(count):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        out.append(attack * sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t)
                                for f, a, d in partials))
    return out


def tone(notes, length, square=0.0):
    """Short notes one after another: (start s, frequency Hz, duration s, loudness); a quick attack
    and an exponential fade, a touch of odd harmonics for a square-ish edge."""
    count = int(RATE * length)
    out = [0.0] * count
    for start, freq, dur, amp in notes:
        first = int(start * RATE)
        for i in range(first, min(count, first + int(dur * RATE))):
            t = (i - first) / RATE
            env = min(1.0, t / 0.003) * math.exp(-4.0 * t / dur) * min(1.0, (dur - t) / 0.01)
            w = math.sin(2 * math.pi * freq * t)
            w += square * (math.sin(2 * math.pi * 3 * freq * t) / 3 + math.sin(2 * math.pi * 5 * freq * t) / 5)
            out[i] += amp * env * w
    return out


def click():
    """A button's tick: a very short high blip with a noise edge."""
    rng = random.Random(7)
    count = int(RATE * 0.045)
    out = []
    for i in range(count):
        t = i / RATE
        env = math.exp(-t / 0.008)
        out.append(env * (0.7 * math.sin(2 * math.pi * 1800 * t) + 0.3 * rng.uniform(-1, 1)))
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    seed = 1
    for character in CHARACTERS:
        for high in (False, True):
            for throttle in (True, False):
                name = "engine_%s_%s_%s" % (character, "high" if high else "low",
                                            "accel" if throttle else "decel")
                write_wav(name, engine(character, high, throttle, seed))
                seed += 1
    write_wav("skid", skid(seed))
    write_wav("checkpoint", chime())
    # The countdown's beeps (a count and the start), the end stings, the buttons' click.
    write_wav("beep", tone([(0, 880, 0.18, 1.0)], 0.2, square=0.4))
    write_wav("beep_go", tone([(0, 1760, 0.45, 1.0)], 0.5, square=0.4))
    write_wav("sting_win", tone([(0.0, 523.25, 0.16, 0.8), (0.14, 659.25, 0.16, 0.8),
                                 (0.28, 783.99, 0.16, 0.8), (0.42, 1046.5, 0.6, 1.0),
                                 (0.42, 1318.5, 0.6, 0.5)], 1.05, square=0.25))
    write_wav("sting_lose", tone([(0.0, 392.0, 0.28, 0.9), (0.26, 369.99, 0.28, 0.9),
                                  (0.52, 349.23, 0.28, 0.9), (0.78, 329.63, 0.7, 1.0)], 1.5,
                                 square=0.3))
    write_wav("click", click())
    return 0


if __name__ == "__main__":
    sys.exit(main())
