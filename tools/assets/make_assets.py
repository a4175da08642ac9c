#!/usr/bin/python3
"""Draws the demo game's images and writes them as PNG files under data/.

Pillow draws everything: shapes with ImageDraw at S times the size, reduced by averaging on
saving, which anti-aliases their edges; gradients from Pillow's linear and radial ramps,
shaped with lookup tables; soft shadows and glows with a Gaussian blur. The wide, shallow
gradients of the grounds are worked out in floats with ImageMath and ordered-dithered, so that
they show no bands. Deterministic: the stars come from a fixed-seed generator.

Usage: tools/assets/make_assets.py
"""

import math
import os
import random

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageMath

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")

S = 4  # supersampling factor


def hex_colour(code, alpha=1.0):
    code = code.lstrip("#")
    return tuple(int(code[i : i + 2], 16) for i in (0, 2, 4)) + (round(alpha * 255),)


def with_alpha(colour, alpha):
    return colour[:3] + (round(alpha * 255),)


WHITE = (255, 255, 255, 255)


def smoothstep(e0, e1, v):
    t = min(1.0, max(0.0, (v - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


# --- shapes ----------------------------------------------------------------
# A shape draws itself on an ImageDraw of a picture's mask, coordinates in output pixels;
# `grow` widens it by that many pixels on every side (for outlines), `ink` is the mask value.


def oval(cx, cy, rx, ry):
    """The ImageDraw box of an ellipse, scaled: its last pixels are inside."""
    return (S * (cx - rx), S * (cy - ry), S * (cx + rx) - 1, S * (cy + ry) - 1)


def at(x, y):
    """A point, scaled, as ImageDraw's pixel-centre coordinates."""
    return (S * x - 0.5, S * y - 0.5)


def ellipse(cx, cy, rx, ry):
    def shape(draw, grow=0.0, ink=255):
        draw.ellipse(oval(cx, cy, rx + grow, ry + grow), fill=ink)

    return shape


def circle(cx, cy, r):
    return ellipse(cx, cy, r, r)


def ring(cx, cy, r, width):
    def shape(draw, grow=0.0, ink=255):
        outer = r + width / 2.0 + grow
        draw.ellipse(oval(cx, cy, outer, outer), outline=ink, width=round(S * (width + 2 * grow)))

    return shape


def rounded_rect(x0, y0, x1, y1, radius, outline=None):
    """Filled, or only its inner edge `outline` pixels wide."""

    def shape(draw, grow=0.0, ink=255):
        box = (S * (x0 - grow), S * (y0 - grow), S * (x1 + grow) - 1, S * (y1 + grow) - 1)
        if outline is None:
            draw.rounded_rectangle(box, S * (radius + grow), fill=ink)
        else:
            draw.rounded_rectangle(box, S * (radius + grow), outline=ink, width=S * outline)

    return shape


def rect(x0, y0, x1, y1):
    def shape(draw, grow=0.0, ink=255):
        box = (S * (x0 - grow), S * (y0 - grow), S * (x1 + grow) - 1, S * (y1 + grow) - 1)
        draw.rectangle(box, fill=ink)

    return shape


def polygon(points):
    def shape(draw, grow=0.0, ink=255):
        draw.polygon([at(x, y) for x, y in points], fill=ink)

    return shape


def stroke(points, width):
    """A line with round caps and joins through the given points."""

    def shape(draw, grow=0.0, ink=255):
        half = width / 2.0 + grow
        draw.line([at(x, y) for x, y in points], fill=ink, width=round(S * 2 * half))
        for x, y in points:
            draw.ellipse(oval(x, y, half, half), fill=ink)

    return shape


def arc(cx, cy, r, a0, a1, width):
    """From angle a0 to a1 in degrees, clockwise from +x (y grows downwards); round caps."""

    def shape(draw, grow=0.0, ink=255):
        half = width / 2.0 + grow
        draw.arc(oval(cx, cy, r + half, r + half), a0, a1, fill=ink, width=round(S * 2 * half))
        for a in (a0, a1):
            t = math.radians(a)
            draw.ellipse(oval(cx + r * math.cos(t), cy + r * math.sin(t), half, half), fill=ink)

    return shape


# --- pictures, masks and paints ----------------------------------------------


class Picture:
    """An RGBA picture drawn at S times its size; saving reduces it."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.size = (width * S, height * S)
        self.image = Image.new("RGBA", self.size)

    def mask(self, *shapes, grow=0.0, shift=(0, 0)):
        """The shapes' union as an "L" mask, grown and shifted by whole pixels."""
        mask = Image.new("L", self.size)
        draw = ImageDraw.Draw(mask)
        for shape in shapes:
            shape(draw, grow)
        if shift == (0, 0):
            return mask
        moved = Image.new("L", self.size)
        moved.paste(mask, (S * shift[0], S * shift[1]))
        return moved

    def fill(self, mask, paint, blur=0.0):
        """Composites paint, a colour or an RGBA image, over the picture where mask covers (all
        of it when None). blur fades the mask's edges over about 2 * blur pixels."""
        layer = Image.new("RGBA", self.size, paint) if isinstance(paint, tuple) else paint.copy()
        if mask is not None:
            if blur > 0.0:
                mask = mask.filter(ImageFilter.GaussianBlur(S * blur / 2.0))
            layer.putalpha(ImageChops.multiply(layer.getchannel("A"), mask))
        self.image.alpha_composite(layer)

    def reduced(self, alpha=True):
        """The picture at its output size: RGBA, or RGB without alpha."""
        image = self.image.reduce(S)
        return image if alpha else image.convert("RGB")

    def save(self, relpath, alpha):
        save_png(self.reduced(alpha), relpath)


def save_png(image, relpath):
    path = os.path.join(DATA, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT))


def mix(size, c0, c1, mask):
    """c0 where mask is 0, c1 where it is 255, in between elsewhere; colours or RGBA images."""
    c0, c1 = (Image.new("RGBA", size, c) if isinstance(c, tuple) else c for c in (c0, c1))
    return Image.composite(c1, c0, mask)


def shaped(mask, curve):
    """mask through curve, a function from [0, 1] to [0, 1]."""
    return mask.point([round(255 * curve(v / 255.0)) for v in range(256)])


# Pillow's ramp, one column, held at 0 above and 255 below so that it reaches far both ways.
PAD = 4096
RAMP = Image.new("L", (1, 256 + 2 * PAD), 255)
RAMP.paste(0, (0, 0, 1, PAD))
RAMP.paste(Image.linear_gradient("L").crop((0, 0, 1, 256)), (0, PAD))


def ramp(size, a, b, scale=S):
    """A mask from 0 at point a to 255 at point b, flat beyond them, drawn at scale."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    k = 255.0 / (dx * dx + dy * dy)
    # Each pixel centre maps to the ramp's row PAD + 255 t.
    data = (0, 0, 0.5, k * dx / scale, k * dy / scale, PAD + 0.5 - k * (a[0] * dx + a[1] * dy))
    return RAMP.transform(size, Image.AFFINE, data, Image.BILINEAR)


def linear(size, c0, c1, a, b):
    """Gradient paint: c0 at point a, c1 at point b, flat beyond them."""
    return mix(size, c0, c1, ramp(size, a, b))


# Pillow's radial ramp is 256 x 256, its value sqrt(2) times the distance from (128, 128).
RADIAL = Image.radial_gradient("L")
RADIAL_REACH = 127.0


def radial(size, cx, cy, rx, ry, curve=lambda t: t, scale=S):
    """A mask of curve(t), t the distance from (cx, cy) in radii (rx, ry), 1 beyond them."""
    kx, ky = RADIAL_REACH / rx, RADIAL_REACH / ry
    data = (kx / scale, 0, 128.5 - kx * cx, 0, ky / scale, 128.5 - ky * cy)
    t = RADIAL.transform(size, Image.AFFINE, data, Image.BILINEAR, fillcolor=255)
    return shaped(t, lambda v: curve(min(1.0, v * 255.0 / (RADIAL_REACH * math.sqrt(2.0)))))


# 4 x 4 ordered dither: hides banding yet keeps flat colours exact and compresses far better
# than noise.
BAYER = Image.new("F", (4, 4))
BAYER.putdata([(v + 0.5) / 16.0 for v in (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)])


def smooth(pic, c0, c1, t, shade=None, depth=0.0):
    """Opaque paint from c0 to c1 through the mask t, darkened by up to depth through the mask
    shade. Both masks are at the picture's output size, where the colours are worked out in
    floats and dithered to 8 bits; the result is enlarged to the drawing size."""
    w, h = pic.width, pic.height
    threshold = Image.new("F", (w, h))
    for y in range(0, h, 4):
        for x in range(0, w, 4):
            threshold.paste(BAYER, (x, y))
    shade = shade or Image.new("L", (w, h))
    expr = "convert((c0 + (c1 - c0) * float(t) / 255) * (1 - depth * float(s) / 255) + d, 'L')"
    bands = [ImageMath.eval(expr, c0=a, c1=b, t=t, s=shade, depth=depth, d=threshold)
             for a, b in zip(c0[:3], c1[:3])]
    return Image.merge("RGB", bands).convert("RGBA").resize(pic.size, Image.NEAREST)


def glow(pic, cx, cy, r, colour, falloff, strength):
    """A soft halo fading exponentially outside radius r, as (mask, paint)."""
    reach = r + falloff * 6.0
    mask = radial(pic.size, cx, cy, reach, reach,
                  lambda t: strength * math.exp(-max(0.0, t * reach - r) / falloff))
    return mask, colour


# --- stroke font -------------------------------------------------------------

# Geometric letters with round caps, as centre lines in cap-height units:
# ("s", x0, y0, x1, y1) a straight stroke, ("a", cx, cy, r, a0, a1) an arc in
# degrees measured clockwise from the +x axis (y grows downwards).
GLYPHS = {
    "O": (1.0, [("a", 0.5, 0.5, 0.5, 0, 360)]),
    "M": (0.92, [("s", 0, 1, 0, 0), ("s", 0, 0, 0.46, 0.68), ("s", 0.46, 0.68, 0.92, 0),
                 ("s", 0.92, 0, 0.92, 1)]),
    "B": (0.62, [("s", 0, 0, 0, 1), ("s", 0, 0, 0.3, 0), ("a", 0.3, 0.235, 0.235, 270, 450),
                 ("s", 0.3, 0.47, 0, 0.47), ("s", 0, 0.47, 0.35, 0.47),
                 ("a", 0.35, 0.735, 0.265, 270, 450), ("s", 0.35, 1, 0, 1)]),
    "R": (0.62, [("s", 0, 0, 0, 1), ("s", 0, 0, 0.33, 0), ("a", 0.33, 0.26, 0.26, 270, 450),
                 ("s", 0.33, 0.52, 0, 0.52), ("s", 0.28, 0.52, 0.62, 1)]),
    "I": (0.0, [("s", 0, 0, 0, 1)]),
    "X": (0.74, [("s", 0, 0, 0.74, 1), ("s", 0.74, 0, 0, 1)]),
    "E": (0.54, [("s", 0, 0, 0, 1), ("s", 0, 0, 0.54, 0), ("s", 0, 0.5, 0.46, 0.5),
                 ("s", 0, 1, 0.54, 1)]),
    "N": (0.74, [("s", 0, 1, 0, 0), ("s", 0, 0, 0.74, 1), ("s", 0.74, 1, 0.74, 0)]),
    "G": (1.0, [("a", 0.5, 0.5, 0.5, 0, 318), ("s", 0.58, 0.5, 1.0, 0.5)]),
    "A": (0.8, [("s", 0, 1, 0.4, 0), ("s", 0.4, 0, 0.8, 1), ("s", 0.16, 0.62, 0.64, 0.62)]),
    "S": (0.56, [("a", 0.28, 0.25, 0.25, 90, 330), ("a", 0.28, 0.75, 0.25, -90, 150)]),
    "-": (0.32, [("s", 0, 0.56, 0.32, 0.56)]),
    " ": (0.34, []),
}


def text_width(text, cap, stroke_width, tracking):
    widths = [GLYPHS[ch][0] * cap + stroke_width for ch in text]
    return sum(widths) + tracking * (len(text) - 1)


class Text:
    """A line of the stroke font as a shape; (left, top) is its ink's top-left corner."""

    def __init__(self, text, left, top, cap, stroke_width, tracking):
        self.left = left
        self.right = left + text_width(text, cap, stroke_width, tracking)
        self.strokes = []
        half = stroke_width / 2.0
        pen, base = left + half, top + half
        for ch in text:
            advance, prims = GLYPHS[ch]
            for p in prims:
                if p[0] == "s":
                    points = [(pen + p[1] * cap, base + p[2] * cap),
                              (pen + p[3] * cap, base + p[4] * cap)]
                    self.strokes.append(stroke(points, stroke_width))
                else:
                    self.strokes.append(arc(pen + p[1] * cap, base + p[2] * cap, p[3] * cap,
                                            p[4], p[5], stroke_width))
            pen += advance * cap + stroke_width + tracking

    def __call__(self, draw, grow=0.0, ink=255):
        for s in self.strokes:
            s(draw, grow, ink)


def centred_text(text, cx, top, cap, stroke_width, tracking):
    width = text_width(text, cap, stroke_width, tracking)
    return Text(text, round(cx - width / 2.0), top, cap, stroke_width, tracking)


# --- shared motifs -------------------------------------------------------------

NIGHT = hex_colour("#0b0d1e")
SUN_LIGHT = hex_colour("#ffe3a1")
SUN_DEEP = hex_colour("#ff7a3c")
MOON = hex_colour("#0e1028")
MOON_RIM = hex_colour("#3a3f78")


def draw_eclipse(pic, cx, cy, r, corona=True):
    """The logo mark: a warm disc half hidden by a shadow disc, hence the name."""
    mx, my, mr = cx + r * 0.38, cy - r * 0.30, r * 0.9
    if corona:
        pic.fill(*glow(pic, cx, cy, r, hex_colour("#ff9a52"), r * 0.22, 0.55))
        pic.fill(*glow(pic, cx, cy, r, hex_colour("#ffd9a0"), r * 0.06, 0.7))
    sun = linear(pic.size, SUN_LIGHT, SUN_DEEP, (cx - r, cy - r), (cx + r * 0.6, cy + r))
    pic.fill(pic.mask(circle(cx, cy, r)), sun)
    pic.fill(pic.mask(circle(mx, my, mr)), MOON)
    # A rim light on the shadow disc where it faces the sun keeps its edge readable.
    rim = ImageChops.multiply(pic.mask(ring(mx, my, mr - r * 0.03, r * 0.03)),
                              pic.mask(circle(cx, cy, r * 1.25)))
    pic.fill(rim, with_alpha(MOON_RIM, 0.9))


class DiscStyle:
    def __init__(self, light, dark, rim, gloss):
        self.light, self.dark, self.rim, self.gloss = light, dark, rim, gloss


BLACK_DISC = DiscStyle(hex_colour("#4a4d57"), hex_colour("#121317"), hex_colour("#050506"), 0.35)
RED_DISC = DiscStyle(hex_colour("#ff6b6b"), hex_colour("#c0152a"), hex_colour("#7a0a17"), 0.45)
CHOICE_DISC = DiscStyle(hex_colour("#7fb2f0"), hex_colour("#2d5fae"), hex_colour("#1c3f7a"), 0.45)


def draw_disc(pic, cx, cy, r, style):
    """A glossy ball lit from the top-left, with a small contact shadow."""
    pic.fill(pic.mask(circle(cx, cy + r * 0.05, r * 0.98)), (0, 0, 0, 77), blur=r * 0.06 + 0.4)
    lit = radial(pic.size, cx - r * 0.35, cy - r * 0.45, r * 1.5, r * 1.5, lambda t: t**0.8)
    body = mix(pic.size, style.light, style.dark, lit)
    rim = radial(pic.size, cx, cy, r, r, lambda t: smoothstep(0.8, 1.0, t) * 0.5)
    pic.fill(pic.mask(circle(cx, cy, r)), mix(pic.size, body, style.rim, rim))
    # Bounce light along the lower edge, then the specular highlight.
    bounce = ImageChops.multiply(pic.mask(ring(cx, cy, r * 0.86, r * 0.1)),
                                 pic.mask(rect(cx - r, cy + r * 0.35, cx + r, cy + r)))
    pic.fill(bounce, with_alpha(WHITE, 0.08), blur=r * 0.06)
    highlight = pic.mask(ellipse(cx - r * 0.33, cy - r * 0.45, r * 0.36, r * 0.22))
    pic.fill(highlight, with_alpha(WHITE, style.gloss), blur=r * 0.1)


# --- images ----------------------------------------------------------------------


def make_splash():
    w, h = 800, 600
    pic = Picture(w, h)
    cx, cy = 400.0, 210.0
    sky = radial((w, h), cx, cy, w * 0.75, h * 0.75, lambda t: smoothstep(0.0, 1.0, t), 1)
    vignette = radial((w, h), w / 2, h / 2, w * 0.95 / 1.4, h * 0.95 / 1.4,
                      lambda t: smoothstep(0.35 / 0.95, 1.0, t), 1)
    pic.fill(None, smooth(pic, hex_colour("#262b5c"), NIGHT, sky, vignette, 0.55))

    stars = Image.new("L", pic.size)
    draw = ImageDraw.Draw(stars)
    rng = random.Random(20240611)
    for _ in range(110):
        sx, sy = rng.random() * w, rng.random() * h
        sr = 0.5 + rng.random() * 0.9
        calm = smoothstep(90.0, 220.0, math.hypot(sx - cx, sy - cy))
        circle(sx, sy, sr)(draw, ink=round(255 * (0.2 + 0.6 * rng.random()) * calm))
    pic.fill(stars, (217, 224, 255, 255))
    for radius, alpha in ((112.0, 0.10), (150.0, 0.06)):
        pic.fill(pic.mask(ring(cx, cy, radius, 1.2)), (179, 191, 255, round(alpha * 255)))
    draw_eclipse(pic, cx, cy, 72.0)

    word = centred_text("OMBRIX", 400.0, 338, 78.0, 16.0, 20.0)
    pic.fill(pic.mask(word), hex_colour("#6f78ff", 0.35), blur=12.0)
    pic.fill(pic.mask(word, shift=(0, 5)), (0, 0, 8, 140), blur=4.0)
    paint = linear(pic.size, hex_colour("#ffffff"), hex_colour("#b9bff0"), (0, 338), (0, 432))
    pic.fill(pic.mask(word), paint)

    tag = centred_text("GAME ENGINE", 400.0, 470, 14.0, 2.6, 9.0)
    pic.fill(pic.mask(tag), hex_colour("#9ea5e0"))
    # Hairlines either side of the tagline, fading out away from it.
    for outer, inner in ((int(tag.left) - 78, int(tag.left) - 14),
                         (math.ceil(tag.right) + 78, math.ceil(tag.right) + 14)):
        fade = linear(pic.size, hex_colour("#9ea5e0", 0.0), hex_colour("#9ea5e0", 0.8),
                      (outer, 0), (inner, 0))
        pic.fill(pic.mask(stroke([(outer, 478.0), (inner, 478.0)], 1.4)), fade)
    pic.save("splash.png", alpha=False)


def make_icon():
    pic = Picture(64, 64)
    tile = pic.mask(rounded_rect(2, 2, 62, 62, 14))
    pic.fill(tile, linear(pic.size, hex_colour("#2b3170"), NIGHT, (0, 2), (0, 62)))
    halo, colour = glow(pic, 30.0, 35.0, 19.0, hex_colour("#ff9a52"), 4.0, 0.5)
    pic.fill(ImageChops.multiply(halo, tile), colour)
    draw_eclipse(pic, 30.0, 35.0, 19.0, corona=False)
    pic.save("images/icon.png", alpha=True)


MENU_TOP = hex_colour("#f5f7fb")
MENU_BOTTOM = hex_colour("#e2e7f0")
INK = hex_colour("#2a2f4f")
ACCENT = hex_colour("#5b6bb5")


def make_menu():
    w, h = 800, 600
    pic = Picture(w, h)
    down = ramp((w, h), (0, 0), (0, h), 1)
    shade = radial((w, h), w / 2, h / 2, w / 1.5, h / 1.5, lambda t: smoothstep(0.45, 1.0, t), 1)
    pic.fill(None, smooth(pic, MENU_TOP, MENU_BOTTOM, down, shade, 0.05))
    # Large faint discs echo the mini-game without competing with the entries.
    for cx, cy, r, colour in ((760.0, 70.0, 150.0, hex_colour("#e0475a", 0.06)),
                              (700.0, 150.0, 60.0, hex_colour("#20222b", 0.05)),
                              (30.0, 520.0, 170.0, hex_colour("#3a6fd0", 0.06)),
                              (150.0, 600.0, 70.0, hex_colour("#20222b", 0.04))):
        pic.fill(pic.mask(circle(cx, cy, r)), colour)

    title_w = text_width("OMBRIX", 34.0, 7.0, 9.0)
    mark_r = 21.0
    left = round(400.0 - (title_w + mark_r * 2 + 22) / 2.0)
    draw_eclipse(pic, left + mark_r, 78.0, mark_r, corona=False)
    word = Text("OMBRIX", left + mark_r * 2 + 22, 58, 34.0, 7.0, 9.0)
    pic.fill(pic.mask(word, shift=(0, 2)), (26, 31, 64, 46), blur=2.0)
    pic.fill(pic.mask(word), INK)
    pic.fill(pic.mask(centred_text("MINI-GAMES", 400.0, 124, 11.0, 2.2, 7.0)), ACCENT)
    pic.fill(pic.mask(stroke([(370.0, 152.0), (430.0, 152.0)], 2.0)), with_alpha(ACCENT, 0.5))

    # Footer band for the credit line at the bottom right.
    pic.fill(pic.mask(rect(0, 556.5, w, h)), hex_colour("#ffffff", 0.45))
    pic.fill(pic.mask(rect(0, 556, w, 557)), hex_colour("#c9d0dd"))
    pic.save("images/menu.png", alpha=False)


def make_minigame_frame():
    w, h = 240, 180
    pic = Picture(w, h)
    card = rounded_rect(6, 4, 234, 172, 12)
    pic.fill(pic.mask(card, shift=(0, 3)), (26, 31, 64, 56), blur=4.0)
    card_mask = pic.mask(card)
    down = ramp((w, h), (0, 4), (0, 172), 1)
    pic.fill(card_mask, smooth(pic, WHITE, hex_colour("#f4f6fa"), down))
    stripe = ImageChops.multiply(card_mask, pic.mask(rect(0, 0, w, 10)))
    red_to_blue = linear(pic.size, hex_colour("#e0475a"), hex_colour("#3a6fd0"), (6, 0), (234, 0))
    pic.fill(stripe, red_to_blue)
    # The well that frames the 180 x 100 thumbnail placed at (30, 30).
    pic.fill(pic.mask(rounded_rect(26, 26, 214, 134, 9)), hex_colour("#d5dbe6"))
    pic.fill(pic.mask(rounded_rect(28, 28, 212, 132, 8)), hex_colour("#eef1f6"))
    pic.fill(pic.mask(rounded_rect(6, 4, 234, 172, 12, outline=1)), hex_colour("#cfd5e1"))
    pic.save("images/minigame.png", alpha=True)


HIDDEN_CENTRE = hex_colour("#f6f1e6")
HIDDEN_EDGE = hex_colour("#ddd3bf")


def felt(pic):
    """The mini-game's warm, quiet ground, shared by the play-field and thumbnail."""
    w, h = pic.width, pic.height
    out = radial((w, h), w / 2, h / 2, w / 1.45, h / 1.45, lambda t: smoothstep(0.15, 1.0, t), 1)
    return smooth(pic, HIDDEN_CENTRE, HIDDEN_EDGE, out)


def make_hidden_thumbnail():
    w, h = 180, 100
    pic = Picture(w, h)
    pic.fill(pic.mask(rounded_rect(0, 0, w, h, 7)), felt(pic))
    discs = [(28, 30), (66, 66), (101, 28), (142, 62), (24, 74), (118, 80), (160, 24)]
    for x, y in discs:
        draw_disc(pic, x, y, 11.0, BLACK_DISC)
    draw_disc(pic, 70.0, 30.0, 11.0, RED_DISC)
    pic.fill(pic.mask(rounded_rect(0, 0, w, h, 7, outline=1)), hex_colour("#b9ae98"))
    pic.save("images/hidden.png", alpha=True)


def make_hidden_background():
    w, h = 800, 600
    pic = Picture(w, h)
    pic.fill(None, felt(pic))
    dots = [circle(gx, gy, 1.3) for gy in range(20, h, 40) for gx in range(20, w, 40)]
    pic.fill(pic.mask(*dots), hex_colour("#8a7a5c", 0.16))
    inset = rounded_rect(9, 9, w - 9, h - 9, 19, outline=1)
    pic.fill(pic.mask(inset), hex_colour("#a8987a", 0.35))
    pic.save("images/hidden/background.png", alpha=False)


def make_disc_image(name, style, ring_colour=None):
    pic = Picture(64, 64)
    draw_disc(pic, 32.0, 32.0, 30.0, style)
    if ring_colour is not None:
        pic.fill(pic.mask(ring(32.0, 32.0, 19.0, 3.2), circle(32.0, 32.0, 6.0)), ring_colour)
    pic.save("images/hidden/%s.png" % name, alpha=True)


def make_mark(name, lines, light, deep):
    """A bold symbol with a white outline and a halo ring, centred on a 64 px circle."""
    size = 128
    pic = Picture(size, size)
    c = size / 2.0
    symbol = [stroke([(c + px, c + py) for px, py in line], 12.0) for line in lines]
    shape = [ring(c, c, 41.0, 5.0)] + symbol
    pic.fill(pic.mask(*shape, grow=3.5, shift=(0, 2)), (0, 0, 0, 89), blur=2.5)
    pic.fill(pic.mask(*shape, grow=3.5), WHITE)
    pic.fill(pic.mask(*shape), linear(pic.size, light, deep, (c - 40, c - 40), (c + 40, c + 40)))
    # A soft sheen along the top of the symbol keeps it from looking flat.
    above = polygon([(0, 0), (size, 0), (size, c - 4 + 0.3 * c), (0, c - 4 - 0.3 * c)])
    sheen = ImageChops.multiply(pic.mask(*symbol, grow=-2.0), pic.mask(above))
    pic.fill(sheen, with_alpha(WHITE, 0.22), blur=1.5)
    pic.save("images/hidden/%s.png" % name, alpha=True)


def main():
    make_splash()
    make_icon()
    make_menu()
    make_minigame_frame()
    make_hidden_thumbnail()
    make_hidden_background()
    make_disc_image("choice", CHOICE_DISC, hex_colour("#ffffff", 0.9))
    make_disc_image("black", BLACK_DISC)
    make_disc_image("red", RED_DISC)
    make_mark("correct", [[(-22, 1), (-7, 17), (23, -17)]],
              hex_colour("#4cd267"), hex_colour("#1d8a3a"))
    make_mark("incorrect", [[(-18, -18), (18, 18)], [(18, -18), (-18, 18)]],
              hex_colour("#ff5c5c"), hex_colour("#c01b25"))


if __name__ == "__main__":
    main()
