#!/usr/bin/env python3
"""Reads what the demo shows from binary PPM screenshots (ImageMagick's `ppm:` output).

    screen.py look SHOT [REF] CHECK...     prints the checked figures; exit 1 unless all hold
    screen.py centres SHOT KIND            one "x y" line per blob of KIND

Blobs are connected areas of one colour class, sampled every other pixel; parts of one
circle (the choice image's blue body and its centre dot) are merged when their centres lie
closer than a circle's radius. A CHECK is NAME=N, NAME>=N or NAME<=N, with NAME one of:
red, dark, choice (blob counts); white (sampled pure white pixels: the result marks);
overlay (pixels of the FPS overlay's dark red in the top-left corner); diff (mean difference
from REF per channel, 0-255); caption and credit (grey text pixels where the menu's entry
caption and credit line go).
"""

import re
import sys

STRIDE = 2
MIN_AREA = 60  # sampled pixels; a circle's body has several hundred
MERGE = 32


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        match = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(data, pos)
        fields.append(match.group(2))
        pos = match.end()
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1 : pos + 1 + width * height * 3]


CLASSES = {
    "red": lambda r, g, b: r > 170 and g < 120 and b < 130,
    "dark": lambda r, g, b: r < 100 and g < 100 and b < 110,
    "choice": lambda r, g, b: b > 150 and b - r > 40,
}


def blobs(image, kind):
    width, height, pixels = image
    test = CLASSES[kind]
    cols, rows = width // STRIDE, height // STRIDE
    mask = bytearray(cols * rows)
    for row in range(rows):
        base = row * STRIDE * width * 3
        for col in range(cols):
            i = base + col * STRIDE * 3
            if test(pixels[i], pixels[i + 1], pixels[i + 2]):
                mask[row * cols + col] = 1
    found = []
    for start in range(len(mask)):
        if mask[start] != 1:
            continue
        mask[start] = 2
        stack = [start]
        count = sx = sy = 0
        while stack:
            cell = stack.pop()
            row, col = divmod(cell, cols)
            count += 1
            sx += col
            sy += row
            for nr, nc in ((row - 1, col), (row + 1, col), (row, col - 1), (row, col + 1)):
                if 0 <= nr < rows and 0 <= nc < cols and mask[nr * cols + nc] == 1:
                    mask[nr * cols + nc] = 2
                    stack.append(nr * cols + nc)
        if count >= MIN_AREA:
            found.append([sx / count * STRIDE, sy / count * STRIDE, count])
    merged = []
    for x, y, count in sorted(found, key=lambda blob: -blob[2]):
        if not any((x - m[0]) ** 2 + (y - m[1]) ** 2 < MERGE**2 for m in merged):
            merged.append((x, y, count))
    return merged


def overlay(image):
    width, _, pixels = image
    count = 0
    for y in range(0, 48):
        for x in range(0, 200):
            i = (y * width + x) * 3
            r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
            if 120 <= r <= 190 and g < 25 and b < 25:
                count += 1
    return count


def mean_diff(image, ref):
    a, b = image[2], ref[2]
    step = 7 * 3  # a sample is plenty for telling one picture from another
    total = sum(abs(a[i] - b[i]) for i in range(0, len(a), step))
    return total / len(range(0, len(a), step))


def greys(image, box, low, high):
    """Pixels of neutral grey between `low` and `high`: the menu's text over its light art."""
    width, _, pixels = image
    x0, y0, x1, y1 = box
    count = 0
    for y in range(y0, y1):
        for x in range(x0, x1):
            i = (y * width + x) * 3
            r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
            if max(r, g, b) - min(r, g, b) <= 12 and low <= r <= high:
                count += 1
    return count


def white(image):
    """Pure white pixels, sampled: only the result marks' rings are that bright."""
    width, height, pixels = image
    count = 0
    for y in range(0, height, STRIDE):
        for x in range(0, width, STRIDE):
            i = (y * width + x) * 3
            if min(pixels[i], pixels[i + 1], pixels[i + 2]) >= 250:
                count += 1
    return count


def look(args):
    image = read_ppm(args[0])
    ref = read_ppm(args[1]) if len(args) > 1 and "=" not in args[1] else None
    checks = args[2:] if ref else args[1:]
    if ref and ref[:2] != image[:2]:
        raise SystemExit("screenshot and reference differ in size")
    metrics = {
        "red": lambda: len(blobs(image, "red")),
        "dark": lambda: len(blobs(image, "dark")),
        "choice": lambda: len(blobs(image, "choice")),
        "white": lambda: white(image),
        "overlay": lambda: overlay(image),
        "diff": lambda: round(mean_diff(image, ref), 1),
        "caption": lambda: greys(image, (140, 316, 380, 348), 100, 190),
        "credit": lambda: greys(image, (380, 566, 800, 596), 60, 150),
    }
    ok = True
    summary = []
    for check in checks:
        name, op, value = re.fullmatch(r"(\w+)(>=|<=|=)([\d.]+)", check).groups()
        have, want = metrics[name](), float(value)
        summary.append(f"{name}={have}")
        ok &= {"=": have == want, ">=": have >= want, "<=": have <= want}[op]
    print(" ".join(summary))
    return 0 if ok else 1


def centres(args):
    for x, y, _ in blobs(read_ppm(args[0]), args[1]):
        print(round(x), round(y))
    return 0


if __name__ == "__main__":
    sys.exit({"look": look, "centres": centres}[sys.argv[1]](sys.argv[2:]))
