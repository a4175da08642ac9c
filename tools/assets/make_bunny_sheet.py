#!/usr/bin/python3
"""Draws the sprite sheet of the bunny-mark example: eight 64 x 64 frames of a hop, in a
4 x 2 grid, left to right then top to bottom, written to data/images/bunnies.png.

The bunny is near-white, so that a tint shows as its own colour. Uses the shapes and the PNG
writer of tools/assets/make_assets.py; deterministic.

Usage: tools/assets/make_bunny_sheet.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_assets import (  # noqa: E402
    Canvas,
    circle,
    ellipse,
    fill,
    grown,
    hex_colour,
    linear,
    polyline,
    save_png,
    union,
)

FRAME = 64
COLUMNS = 4
FRAMES = 8

OUTLINE = hex_colour("#2b2d42")
FUR_TOP = hex_colour("#ffffff")
FUR_BOTTOM = hex_colour("#c9cfd8")
EAR_INSIDE = hex_colour("#f4b6c2")
EYE = hex_colour("#1b1b24")


def draw_frame(cv, index):
    ox = (index % COLUMNS) * FRAME
    oy = (index // COLUMNS) * FRAME
    t = index / FRAMES
    # A hop: squashed on the ground at t = 0, stretched and highest half-way.
    lift = math.sin(math.pi * t) * 7.0
    squash = 0.14 * math.cos(2.0 * math.pi * t)
    ear_swing = 14.0 * math.cos(2.0 * math.pi * t + 0.6)
    box = (ox, oy, ox + FRAME, oy + FRAME)

    base = oy + 48.0 - lift
    body = ellipse(ox + 29.0, base, 15.0 * (1.0 + squash), 12.0 * (1.0 - squash))
    head = circle(ox + 41.0, base - 13.0, 9.5)
    tail = circle(ox + 14.5, base - 5.0, 4.5)
    foot = ellipse(ox + 34.0, base + 10.0 * (1.0 - squash), 6.0, 2.6)

    def ear(angle, length):
        root = (ox + 39.0, base - 20.0)
        rad = math.radians(angle)
        tip = (root[0] + math.sin(rad) * length, root[1] - math.cos(rad) * length)
        return polyline([root, tip], 6.5), root, tip

    back_ear, _, _ = ear(-18.0 + ear_swing, 14.0)
    front_ear, root, tip = ear(6.0 + ear_swing * 0.7, 15.0)
    inner = polyline([root, ((root[0] + tip[0]) / 2.0, (root[1] + tip[1]) / 2.0), tip], 2.6)

    shape = union(body, head, tail, foot, back_ear, front_ear)
    # The shadow shrinks as the bunny rises.
    fill(cv, ellipse(ox + 31.0, oy + 60.0, 15.0 - lift * 0.8, 2.4), (0.0, 0.0, 0.0, 0.28),
         box, blur=1.5)
    fill(cv, grown(shape, 1.6), OUTLINE, box)
    fur = linear(FUR_TOP, FUR_BOTTOM, ox, base - 35.0, ox, base + 12.0)
    fill(cv, shape, fur, box)
    fill(cv, grown(back_ear, -2.2), FUR_BOTTOM, box)
    fill(cv, inner, EAR_INSIDE, box)
    fill(cv, circle(ox + 44.5, base - 15.0, 2.0), EYE, box)
    fill(cv, circle(ox + 45.2, base - 15.7, 0.7), FUR_TOP, box)
    fill(cv, circle(ox + 49.5, base - 11.0, 1.6), EAR_INSIDE, box)


def main():
    cv = Canvas(FRAME * COLUMNS, FRAME * (FRAMES // COLUMNS))
    for index in range(FRAMES):
        draw_frame(cv, index)
    save_png(cv, "images/bunnies.png", alpha=True)


if __name__ == "__main__":
    main()
