#!/usr/bin/python3
"""Draws the sprite sheet of the bunny-mark example: eight 64 x 64 frames of a hop, in a
4 x 2 grid, left to right then top to bottom, written to data/images/bunnies.png.

The bunny is near-white, so that a tint shows as its own colour. Drawn with Pillow through the
shapes and pictures of tools/assets/make_assets.py; deterministic.

Usage: tools/assets/make_bunny_sheet.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from PIL import Image  # noqa: E402

from make_assets import Picture, circle, ellipse, hex_colour, linear, save_png, stroke  # noqa: E402

FRAME = 64
COLUMNS = 4
FRAMES = 8

OUTLINE = hex_colour("#2b2d42")
FUR_TOP = hex_colour("#ffffff")
FUR_BOTTOM = hex_colour("#c9cfd8")
EAR_INSIDE = hex_colour("#f4b6c2")
EYE = hex_colour("#1b1b24")


def draw_frame(index):
    """The frame on its own picture, so that nothing spills into its neighbours."""
    pic = Picture(FRAME, FRAME)
    t = index / FRAMES
    # A hop: squashed on the ground at t = 0, stretched and highest half-way.
    lift = math.sin(math.pi * t) * 7.0
    squash = 0.14 * math.cos(2.0 * math.pi * t)
    ear_swing = 14.0 * math.cos(2.0 * math.pi * t + 0.6)

    base = 48.0 - lift
    body = ellipse(29.0, base, 15.0 * (1.0 + squash), 12.0 * (1.0 - squash))
    head = circle(41.0, base - 13.0, 9.5)
    tail = circle(14.5, base - 5.0, 4.5)
    foot = ellipse(34.0, base + 10.0 * (1.0 - squash), 6.0, 2.6)

    def ear(angle, length):
        root = (39.0, base - 20.0)
        rad = math.radians(angle)
        tip = (root[0] + math.sin(rad) * length, root[1] - math.cos(rad) * length)
        return stroke([root, tip], 6.5), root, tip

    back_ear, _, _ = ear(-18.0 + ear_swing, 14.0)
    front_ear, root, tip = ear(6.0 + ear_swing * 0.7, 15.0)

    shape = (body, head, tail, foot, back_ear, front_ear)
    # The shadow shrinks as the bunny rises.
    shadow = ellipse(31.0, 60.0, 15.0 - lift * 0.8, 2.4)
    pic.fill(pic.mask(shadow), (0, 0, 0, 71), blur=1.5)
    pic.fill(pic.mask(*shape, grow=1.6), OUTLINE)
    fur = linear(pic.size, FUR_TOP, FUR_BOTTOM, (0, base - 35.0), (0, base + 12.0))
    pic.fill(pic.mask(*shape), fur)
    pic.fill(pic.mask(back_ear, grow=-2.2), FUR_BOTTOM)
    pic.fill(pic.mask(stroke([root, tip], 2.6)), EAR_INSIDE)
    pic.fill(pic.mask(circle(44.5, base - 15.0, 2.0)), EYE)
    pic.fill(pic.mask(circle(45.2, base - 15.7, 0.7)), FUR_TOP)
    pic.fill(pic.mask(circle(49.5, base - 11.0, 1.6)), EAR_INSIDE)
    return pic.reduced()


def main():
    sheet = Image.new("RGBA", (FRAME * COLUMNS, FRAME * (FRAMES // COLUMNS)))
    for index in range(FRAMES):
        sheet.paste(draw_frame(index), ((index % COLUMNS) * FRAME, (index // COLUMNS) * FRAME))
    save_png(sheet, "images/bunnies.png")


if __name__ == "__main__":
    main()
