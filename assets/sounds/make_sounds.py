#!/usr/bin/env python3
"""Synthesises the game's sound effects and its music loop into WAV files.

Run from anywhere: python3 assets/sounds/make_sounds.py
Writes one mono 16-bit 22050 Hz WAV per clip beside this script, and sounds.tsv with each
clip's name and length in seconds (the engine reads lengths from there, so a clip's copy
can remove itself when its sound ends). Deterministic: the same script gives the same bytes.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
TAU = 2 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at=0.0, gain=1.0):
    start = int(at * RATE)
    need = start + len(src)
    if need > len(dst):
        dst.extend([0.0] * (need - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * gain
    return dst


def env(n, attack, release, hold=None):
    """Attack-hold-exponential-release envelope over n samples."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        t = i / RATE
        if i < a:
            out.append(i / a)
        else:
            out.append(math.exp(-(t - attack) / release) if hold is None or t > hold else 1.0)
    return out


def tone(freq, seconds, attack=0.005, release=0.15, harmonics=((1, 1.0),), vibrato=0.0, glide_to=None):
    n = int(seconds * RATE)
    e = env(n, attack, release)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq * (glide_to / freq) ** (t / seconds)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * t)
        phase += TAU * f / RATE
        s = sum(a * math.sin(phase * h) for h, a in harmonics)
        out.append(s * e[i])
    return out


def bell(freq, seconds, release=0.35):
    return tone(freq, seconds, 0.002, release, ((1, 1.0), (2.0, 0.35), (3.01, 0.18), (4.2, 0.08)))


def pluck(freq, seconds, release=0.18):
    return tone(freq, seconds, 0.003, release, ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.1)))


def square(freq, seconds, attack=0.004, release=0.2):
    n = int(seconds * RATE)
    e = env(n, attack, release)
    out = []
    for i in range(n):
        p = (i * freq / RATE) % 1.0
        # Four odd harmonics keep the buzz soft instead of harsh.
        s = sum(math.sin(TAU * p * k) / k for k in (1, 3, 5, 7)) * 0.8
        out.append(s * e[i])
    return out


def noise(seconds, rng, attack=0.001, release=0.05, lowpass=0.5):
    n = int(seconds * RATE)
    e = env(n, attack, release)
    out = []
    y = 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * e[i])
    return out


def normalise(samples, peak=0.85):
    m = max((abs(v) for v in samples), default=0.0)
    if m == 0:
        return samples
    return [v * peak / m for v in samples]


def fade_out(samples, seconds=0.01):
    n = min(len(samples), int(seconds * RATE))
    for i in range(n):
        samples[len(samples) - 1 - i] *= i / n
    return samples


def write(name, samples, peak=0.85, fade=True):
    samples = normalise(samples, peak)
    if fade:
        samples = fade_out(samples)
    path = os.path.join(HERE, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, v)) * 32767)) for v in samples))
    return name, len(samples) / RATE


def note(n):
    """Frequency of MIDI note n."""
    return 440.0 * 2 ** ((n - 69) / 12)


def effects(rng):
    out = {}

    s = mix(tone(1900, 0.05, 0.001, 0.012), noise(0.02, rng, release=0.004, lowpass=0.9), gain=0.3)
    out["commonClickSound"] = s

    out["touchpadClickSound"] = mix(tone(820, 0.09, 0.001, 0.03, ((1, 1), (2.7, 0.3))),
                                    noise(0.015, rng, release=0.003, lowpass=0.7), gain=0.25)

    s = silence(0.16)
    mix(s, tone(660, 0.08, 0.002, 0.04, ((1, 1), (2, 0.3))), 0.0)
    mix(s, tone(990, 0.1, 0.002, 0.05, ((1, 1), (2, 0.3))), 0.06)
    out["gameTypeClickSound"] = s

    s = silence(1.8)
    for i, n in enumerate((72, 76, 79, 84)):
        mix(s, bell(note(n), 1.2, 0.4), i * 0.11, 0.8)
    for n in (72, 76, 79, 84):
        mix(s, bell(note(n), 1.3, 0.55), 0.5, 0.35)
    out["winSound"] = s

    s = silence(1.4)
    for i, (a, b) in enumerate(((67, 66), (66, 65), (65, 60))):
        mix(s, tone(note(a), 0.45 if i < 2 else 0.7, 0.01, 0.25 if i < 2 else 0.45,
                    ((1, 1), (2, 0.5), (3, 0.25)), vibrato=0.01, glide_to=note(b)), i * 0.35)
    out["loseSound"] = s

    s = silence(0.7)
    mix(s, tone(note(64), 0.3, 0.005, 0.15, ((1, 1), (2, 0.4))), 0.0)
    mix(s, tone(note(59), 0.45, 0.005, 0.25, ((1, 1), (2, 0.4))), 0.2)
    out["lose2Sound"] = s

    out["wheelTick"] = mix(tone(2600, 0.03, 0.0005, 0.006), noise(0.012, rng, release=0.002, lowpass=0.95), gain=0.4)

    s = silence(1.0)
    for i in range(3):
        mix(s, square(880, 0.2, 0.003, 0.5), i * 0.28, 0.6)
    out["timesUp"] = s

    s = tone(note(60), 0.35, 0.01, 0.4, ((1, 1), (2, 0.3)), glide_to=note(72))
    s += silence(0.5)
    mix(s, bell(note(84), 0.5, 0.3), 0.3, 0.6)
    mix(s, bell(note(88), 0.5, 0.3), 0.38, 0.5)
    out["quizOn"] = s

    s = silence(0.5)
    mix(s, square(150, 0.16, 0.003, 0.2), 0.0, 0.7)
    mix(s, square(140, 0.22, 0.003, 0.12), 0.2, 0.7)
    out["wrongOption"] = s

    s = silence(0.55)
    mix(s, bell(note(81), 0.3, 0.15), 0.0)
    mix(s, bell(note(88), 0.45, 0.25), 0.09)
    out["rightOption"] = s

    out["backClickSound"] = tone(1300, 0.09, 0.001, 0.025, ((1, 1), (2, 0.2)), glide_to=700)

    s = silence(1.6)
    t = 0.0
    while t < 1.35:
        mix(s, noise(0.06, rng, 0.0005, rng.uniform(0.008, 0.03), lowpass=rng.uniform(0.4, 0.95)), t,
            rng.uniform(0.4, 1.0))
        t += rng.uniform(0.015, 0.09)
    mix(s, noise(0.5, rng, 0.001, 0.18, lowpass=0.15), 0.0, 0.8)
    out["crackersSound"] = s

    s = mix(tone(300, 0.45, 0.03, 0.2, ((1, 1), (2, 0.3)), glide_to=1400),
            noise(0.45, rng, 0.05, 0.15, lowpass=0.25), gain=0.5)
    out["zoopSound"] = s

    s = silence(1.1)
    for n in (60, 64, 67, 71):
        mix(s, tone(note(n), 1.1, 0.25, 0.35, ((1, 1), (2, 0.2)), vibrato=0.004), 0.0, 0.5)
    mix(s, bell(note(79), 0.7, 0.3), 0.2, 0.4)
    out["dashboardSound"] = s

    s = tone(1500, 0.5, 0.02, 1.0, ((1, 1),), glide_to=400)
    s = [v * 0.5 for v in s] + silence(0.35)
    mix(s, tone(90, 0.3, 0.001, 0.08, ((1, 1), (1.5, 0.4))), 0.48, 1.2)
    mix(s, noise(0.2, rng, 0.0005, 0.05, lowpass=0.3), 0.48, 0.8)
    out["fallAndHitSound"] = s

    s = silence(1.0)
    for i in range(4):
        mix(s, tone(note(57 if i % 2 == 0 else 58), 0.22, 0.01, 0.12, ((1, 1), (3, 0.25))), i * 0.22, 0.7)
    mix(s, tone(note(45), 1.0, 0.05, 0.6, ((1, 1), (2, 0.4))), 0.0, 0.5)
    out["keepDistanceSound"] = s

    return out


def music(rng):
    """Four bars at 112 bpm over I-V-vi-IV in C, rendered so the loop point is seamless."""
    bpm = 112
    beat = 60.0 / bpm
    bars = 4
    length = bars * 4 * beat
    n = int(length * RATE)
    track = [0.0] * (n + RATE * 2)
    chords = [(48, (60, 64, 67)), (43, (59, 62, 67)), (45, (57, 60, 64)), (41, (57, 60, 65))]
    for bar in range(bars):
        root, triad = chords[bar % 4]
        t0 = bar * 4 * beat
        for b in range(4):
            mix(track, pluck(note(root), beat * 0.95, 0.25), t0 + b * beat, 0.55)
        pattern = [triad[0], triad[1], triad[2], triad[1] + 12, triad[2], triad[1], triad[0] + 12, triad[2]]
        for k, m in enumerate(pattern):
            mix(track, pluck(note(m + 12), beat * 0.6, 0.12), t0 + k * beat / 2, 0.22)
        for m in triad:
            mix(track, tone(note(m), 4 * beat, 0.3, 1.5, ((1, 1), (2, 0.15))), t0, 0.08)
        for b in range(4):
            kick = tone(110, 0.18, 0.001, 0.06, ((1, 1),), glide_to=45)
            mix(track, kick, t0 + b * beat, 0.5)
            mix(track, noise(0.05, rng, 0.0005, 0.012, lowpass=0.95), t0 + b * beat + beat / 2, 0.12)
    # Fold the tail that rings past the end back onto the start.
    for i in range(n, len(track)):
        track[i - n] += track[i]
    return track[:n]


def main():
    rng = random.Random(20261223)
    clips = [write(name, s) for name, s in effects(rng).items()]
    clips.append(write("gameMusic", music(rng), 0.6, fade=False))
    with open(os.path.join(HERE, "sounds.tsv"), "w", encoding="utf-8") as f:
        f.write("name\tseconds\n")
        for name, seconds in clips:
            f.write(f"{name}\t{seconds:.3f}\n")


if __name__ == "__main__":
    main()
