#!/usr/bin/env python3
"""Plots a soak run's resident set (tools/soak.sh's rss.csv) as a PNG, with the standard library.

    plot_rss.py RSS_CSV OUT_PNG
"""

import csv
import struct
import sys
import zlib

WIDTH, HEIGHT = 720, 360
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 20, 40

# 3 x 5 digits and the few letters the labels need, one string of 15 bits per glyph.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111", "M": "101111111101101", "B": "110101110101110",
    "s": "000011110001110", " ": "000000000000000", ".": "000000000000010",
    "+": "000010111010000",
}


def text(pixels, x, y, label, colour, scale=2):
    for glyph in label:
        bits = GLYPHS.get(glyph, GLYPHS[" "])
        for i, bit in enumerate(bits):
            if bit == "1":
                gx, gy = x + (i % 3) * scale, y + (i // 3) * scale
                for dy in range(scale):
                    for dx in range(scale):
                        put(pixels, gx + dx, gy + dy, colour)
        x += 4 * scale


def put(pixels, x, y, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        pixels[y][x] = colour


def line(pixels, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        put(pixels, round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(source, target):
    with open(source) as f:
        samples = [(int(r["seconds"]), int(r["rss_kb"]) / 1024) for r in csv.DictReader(f)]
    pixels = [[(255, 255, 255)] * WIDTH for _ in range(HEIGHT)]
    t_max = max(t for t, _ in samples) or 1
    low = min(m for _, m in samples)
    high = max(m for _, m in samples)
    # At least a 4 MB window, so that the 1 MB limit reads at its true size.
    low, high = int(low) - 1, max(int(high) + 2, int(low) + 3)
    sx = lambda t: LEFT + (WIDTH - LEFT - RIGHT) * t / t_max
    sy = lambda m: HEIGHT - BOTTOM - (HEIGHT - TOP - BOTTOM) * (m - low) / (high - low)
    grey, black, blue, red = (200, 200, 200), (0, 0, 0), (30, 80, 200), (210, 40, 40)
    for mb in range(low, high + 1):
        line(pixels, LEFT, round(sy(mb)), WIDTH - RIGHT, round(sy(mb)), grey)
        text(pixels, 8, round(sy(mb)) - 5, f"{mb} MB", black)
    for t in range(0, t_max + 1, 60):
        line(pixels, round(sx(t)), TOP, round(sx(t)), HEIGHT - BOTTOM, grey)
        text(pixels, round(sx(t)) - 8, HEIGHT - BOTTOM + 8, f"{t}s", black)
    baseline = next((m for t, m in samples if t == 60), samples[0][1])
    line(pixels, round(sx(60)), round(sy(baseline + 1)), WIDTH - RIGHT, round(sy(baseline + 1)), red)
    text(pixels, WIDTH - RIGHT - 90, round(sy(baseline + 1)) - 14, "+1 MB", red)
    points = [(round(sx(t)), round(sy(m))) for t, m in samples]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        line(pixels, x0, y0, x1, y1, blue)
        line(pixels, x0, y0 + 1, x1, y1 + 1, blue)
    write_png(target, pixels)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
