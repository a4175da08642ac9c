#!/usr/bin/env python3
"""Synthesises the sounds under data/sounds/, at the engine's output format (48,000 Hz,
16-bit, stereo), so that they play bit for bit:

- pop.wav: the bunny mark's click, 90 ms of a sine falling from 880 to 220 Hz with a fast
  attack and an exponential decay.

Deterministic, standard library only.

Usage: python3 tools/assets/make_sounds.py
"""

import math
import os
import struct
import wave

RATE = 48000
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sounds")


def pop():
    frames = int(RATE * 0.09)
    phase = 0.0
    samples = []
    for i in range(frames):
        t = i / RATE
        hertz = 220.0 + 660.0 * math.exp(-t * 40.0)
        phase += 2.0 * math.pi * hertz / RATE
        envelope = min(1.0, t / 0.003) * math.exp(-t * 35.0)
        value = int(round(12000.0 * envelope * math.sin(phase)))
        samples.append(value)
    return samples


def save(name, mono):
    os.makedirs(ROOT, exist_ok=True)
    with wave.open(os.path.join(ROOT, name), "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<hh", s, s) for s in mono))


if __name__ == "__main__":
    save("pop.wav", pop())
