#!/usr/bin/python3
"""Draws the demo game's images and writes them as PNG files under data/.

Shapes are signed distance functions (negative inside, in pixels); a pixel's
coverage comes from the distance at its centre, which anti-aliases edges
analytically. Pillow writes the PNG files. The output is deterministic: no
randomness beyond a fixed-seed generator.

Usage: tools/assets/make_assets.py
"""

import math
import os

from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "data")

FAR = 1e9


# --- colours -------------------------------------------------------------


def hex_colour(code, alpha=1.0):
    code = code.lstrip("#")
    return tuple(int(code[i : i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def with_alpha(colour, alpha):
    return colour[:3] + (alpha,)


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def smoothstep(e0, e1, v):
    t = clamp01((v - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


# --- canvas and PNG output -----------------------------------------------


class Canvas:
    """Premultiplied RGBA floats, row-major, origin top-left."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        n = width * height
        self.r = [0.0] * n
        self.g = [0.0] * n
        self.b = [0.0] * n
        self.a = [0.0] * n

    def shade(self, fn):
        """Sets every pixel to the opaque colour fn(x, y) at its centre."""
        w = self.width
        for y in range(self.height):
            py = y + 0.5
            row = y * w
            for x in range(w):
                c = fn(x + 0.5, py)
                i = row + x
                self.r[i], self.g[i], self.b[i] = c[0], c[1], c[2]
                self.a[i] = 1.0


# 4x4 ordered dither: hides banding in gradients yet keeps flat colours exact
# and compresses far better than random noise.
BAYER = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]
DITHER = [(v - 7.5) / 16.0 for v in BAYER]


def encode_rows(canvas, with_alpha_channel):
    w = canvas.width
    rows = []
    for y in range(canvas.height):
        row = bytearray()
        drow = DITHER[(y & 3) * 4 : (y & 3) * 4 + 4]
        for x in range(w):
            i = y * w + x
            a = canvas.a[i]
            if with_alpha_channel:
                inv = 1.0 / a if a > 1e-6 else 0.0
            else:
                inv = 1.0
            d = drow[x & 3]
            for v in (canvas.r[i], canvas.g[i], canvas.b[i]):
                q = int(math.floor(clamp01(v * inv) * 255.0 + 0.5 + d))
                row.append(0 if q < 0 else 255 if q > 255 else q)
            if with_alpha_channel:
                row.append(int(clamp01(a) * 255.0 + 0.5))
        rows.append(bytes(row))
    return rows


def save_png(canvas, relpath, alpha):
    """Writes 8-bit truecolour: RGBA, or RGB without alpha."""
    mode = "RGBA" if alpha else "RGB"
    pixels = b"".join(encode_rows(canvas, alpha))
    image = Image.frombytes(mode, (canvas.width, canvas.height), pixels)
    path = os.path.join(DATA, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, optimize=True)
    print("wrote", os.path.relpath(path, ROOT))


# --- shapes: signed distance functions -----------------------------------


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not exact away from the edge, but exact enough for soft highlights.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def ring(cx, cy, r, width):
    half = width / 2.0
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

    def sdf(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return sdf


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else clamp01(((x - ax) * dx + (y - ay) * dy) / length2)
    return math.hypot(x - ax - dx * t, y - ay - dy * t)


def polyline(points, width):
    """A stroke with round caps and joins through the given points."""
    half = width / 2.0
    pairs = list(zip(points, points[1:]))

    def sdf(x, y):
        return min(segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - half

    return sdf


def arc_distance(x, y, cx, cy, r, a0, a1):
    """Distance to the arc from angle a0 to a1 (degrees, y down, a0 < a1)."""
    ang = math.degrees(math.atan2(y - cy, x - cx))
    rel = (ang - a0) % 360.0
    if rel <= a1 - a0:
        return abs(math.hypot(x - cx, y - cy) - r)
    ends = []
    for a in (a0, a1):
        t = math.radians(a)
        ends.append(math.hypot(x - cx - r * math.cos(t), y - cy - r * math.sin(t)))
    return min(ends)


def union(*sdfs):
    return lambda x, y: min(s(x, y) for s in sdfs)


def subtract(base, cut):
    return lambda x, y: max(base(x, y), -cut(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def shifted(sdf, dx, dy):
    return lambda x, y: sdf(x - dx, y - dy)


def grown(sdf, amount):
    return lambda x, y: sdf(x, y) - amount


class Baked:
    """A distance field sampled once per pixel inside a box, reused by fills.

    Only integer shifts keep lookups on pixel centres, which is all the
    shadows here need."""

    def __init__(self, x0, y0, x1, y1):
        self.x0, self.y0 = x0, y0
        self.w, self.h = x1 - x0, y1 - y0
        self.values = [FAR] * (self.w * self.h)

    def add(self, sdf, box):
        """Unions sdf into the field over box (clipped to the field)."""
        bx0, by0 = max(box[0], self.x0), max(box[1], self.y0)
        bx1, by1 = min(box[2], self.x0 + self.w), min(box[3], self.y0 + self.h)
        vals = self.values
        for y in range(by0, by1):
            base = (y - self.y0) * self.w - self.x0
            for x in range(bx0, bx1):
                d = sdf(x + 0.5, y + 0.5)
                if d < vals[base + x]:
                    vals[base + x] = d

    def box(self, margin=0):
        return (
            self.x0 - margin,
            self.y0 - margin,
            self.x0 + self.w + margin,
            self.y0 + self.h + margin,
        )

    def __call__(self, x, y):
        ix, iy = int(math.floor(x)) - self.x0, int(math.floor(y)) - self.y0
        if 0 <= ix < self.w and 0 <= iy < self.h:
            return self.values[iy * self.w + ix]
        return FAR


# --- painting --------------------------------------------------------------


def fill(canvas, sdf, paint, box=None, blur=0.0, opacity=1.0):
    """Composites paint over the canvas where sdf is negative.

    paint is an RGBA tuple or a function (x, y) -> RGBA. With blur > 0 the
    edge fades over 2 * blur pixels, for shadows and glows."""
    w, h = canvas.width, canvas.height
    if box is None:
        box = (0, 0, w, h)
    x0, y0 = max(0, int(math.floor(box[0]))), max(0, int(math.floor(box[1])))
    x1, y1 = min(w, int(math.ceil(box[2]))), min(h, int(math.ceil(box[3])))
    dynamic = callable(paint)
    cr, cg, cb, ca = (0.0, 0.0, 0.0, 0.0) if dynamic else paint
    R, G, B, A = canvas.r, canvas.g, canvas.b, canvas.a
    for y in range(y0, y1):
        py = y + 0.5
        row = y * w
        for x in range(x0, x1):
            px = x + 0.5
            d = sdf(px, py)
            if blur > 0.0:
                if d >= blur:
                    continue
                cov = smoothstep(blur, -blur, d)
            else:
                if d >= 0.5:
                    continue
                cov = 0.5 - d
                if cov > 1.0:
                    cov = 1.0
            if dynamic:
                cr, cg, cb, ca = paint(px, py)
            alpha = cov * ca * opacity
            if alpha <= 0.0:
                continue
            k = 1.0 - alpha
            i = row + x
            R[i] = cr * alpha + R[i] * k
            G[i] = cg * alpha + G[i] * k
            B[i] = cb * alpha + B[i] * k
            A[i] = alpha + A[i] * k


def circle_box(cx, cy, r, margin=2.0):
    return (cx - r - margin, cy - r - margin, cx + r + margin, cy + r + margin)


def linear(c0, c1, ax, ay, bx, by):
    """Gradient paint from c0 at (ax, ay) to c1 at (bx, by)."""
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def paint(x, y):
        return mix(c0, c1, clamp01(((x - ax) * dx + (y - ay) * dy) / length2))

    return paint


def glow(cx, cy, r, colour, falloff, strength):
    """A soft halo fading exponentially outside radius r, as (sdf, paint, box)."""

    def paint(x, y):
        d = max(0.0, math.hypot(x - cx, y - cy) - r)
        return with_alpha(colour, strength * math.exp(-d / falloff))

    reach = falloff * 6.0
    return circle(cx, cy, r + reach), paint, circle_box(cx, cy, r + reach)


class Lcg:
    """Tiny fixed-seed generator so the art is the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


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


def glyph_sdf(prims, ox, oy, cap, half):
    def sdf(x, y):
        u, v = (x - ox) / cap, (y - oy) / cap
        best = FAR
        for p in prims:
            if p[0] == "s":
                d = segment_distance(u, v, p[1], p[2], p[3], p[4])
            else:
                d = arc_distance(u, v, p[1], p[2], p[3], p[4], p[5])
            if d < best:
                best = d
        return best * cap - half

    return sdf


def text_width(text, cap, stroke, tracking):
    widths = [GLYPHS[ch][0] * cap + stroke for ch in text]
    return sum(widths) + tracking * (len(text) - 1)


def bake_text(text, left, top, cap, stroke, tracking, margin):
    """The text's distance field; (left, top) is the ink's top-left corner."""
    width = text_width(text, cap, stroke, tracking)
    half = stroke / 2.0
    field = Baked(
        int(left) - margin,
        int(top) - margin,
        int(math.ceil(left + width)) + margin,
        int(math.ceil(top + cap + stroke)) + margin,
    )
    pen = left + half
    for ch in text:
        glyph_w, prims = GLYPHS[ch]
        if prims:
            box = (
                int(pen - half) - margin,
                int(top) - margin,
                int(math.ceil(pen + glyph_w * cap + half)) + margin,
                int(math.ceil(top + cap + stroke)) + margin,
            )
            field.add(glyph_sdf(prims, pen, top + half, cap, half), box)
        pen += glyph_w * cap + stroke + tracking
    return field


def centred_text(text, cx, top, cap, stroke, tracking, margin):
    width = text_width(text, cap, stroke, tracking)
    return bake_text(text, round(cx - width / 2.0), top, cap, stroke, tracking, margin)


# --- shared motifs -------------------------------------------------------------

NIGHT = hex_colour("#0b0d1e")
SUN_LIGHT = hex_colour("#ffe3a1")
SUN_DEEP = hex_colour("#ff7a3c")
MOON = hex_colour("#0e1028")
MOON_RIM = hex_colour("#3a3f78")


def draw_eclipse(cv, cx, cy, r, corona=True):
    """The logo mark: a warm disc half hidden by a shadow disc, hence the name."""
    mx, my, mr = cx + r * 0.38, cy - r * 0.30, r * 0.9
    if corona:
        fill(cv, *glow(cx, cy, r, hex_colour("#ff9a52"), r * 0.22, 0.55))
        fill(cv, *glow(cx, cy, r, hex_colour("#ffd9a0"), r * 0.06, 0.7))
    fill(cv, circle(cx, cy, r), linear(SUN_LIGHT, SUN_DEEP, cx - r, cy - r, cx + r * 0.6, cy + r),
         circle_box(cx, cy, r))
    fill(cv, circle(mx, my, mr), MOON, circle_box(mx, my, mr))
    # A rim light on the shadow disc where it faces the sun keeps its edge readable.
    rim = intersect(ring(mx, my, mr - r * 0.03, r * 0.03), circle(cx, cy, r * 1.25))
    fill(cv, rim, with_alpha(MOON_RIM, 0.9), circle_box(mx, my, mr))


class DiscStyle:
    def __init__(self, light, dark, rim, gloss):
        self.light, self.dark, self.rim, self.gloss = light, dark, rim, gloss


BLACK_DISC = DiscStyle(hex_colour("#4a4d57"), hex_colour("#121317"), hex_colour("#050506"), 0.35)
RED_DISC = DiscStyle(hex_colour("#ff6b6b"), hex_colour("#c0152a"), hex_colour("#7a0a17"), 0.45)
CHOICE_DISC = DiscStyle(hex_colour("#7fb2f0"), hex_colour("#2d5fae"), hex_colour("#1c3f7a"), 0.45)


def draw_disc(cv, cx, cy, r, style):
    """A glossy ball lit from the top-left, with a small contact shadow."""
    fill(cv, circle(cx, cy + r * 0.05, r * 0.98), (0.0, 0.0, 0.0, 0.3),
         circle_box(cx, cy, r, r * 0.2), blur=r * 0.06 + 0.4)
    lx, ly = cx - r * 0.35, cy - r * 0.45

    def body(x, y):
        t = clamp01(math.hypot(x - lx, y - ly) / (r * 1.5))
        c = mix(style.light, style.dark, t ** 0.8)
        edge = math.hypot(x - cx, y - cy) / r
        return mix(c, style.rim, smoothstep(0.8, 1.0, edge) * 0.5)

    fill(cv, circle(cx, cy, r), body, circle_box(cx, cy, r))
    # Bounce light along the lower edge, then the specular highlight.
    bounce = intersect(ring(cx, cy, r * 0.86, r * 0.1), lambda x, y: cy + r * 0.35 - y)
    fill(cv, bounce, (1.0, 1.0, 1.0, 0.08), circle_box(cx, cy, r), blur=r * 0.06)
    highlight = ellipse(cx - r * 0.33, cy - r * 0.45, r * 0.36, r * 0.22)
    fill(cv, highlight, (1.0, 1.0, 1.0, style.gloss), circle_box(cx, cy, r), blur=r * 0.1)


# --- images ----------------------------------------------------------------------


def make_splash():
    w, h = 800, 600
    cv = Canvas(w, h)
    cx, cy = 400.0, 210.0
    top, bottom = hex_colour("#262b5c"), NIGHT

    def sky(x, y):
        d = math.hypot((x - cx) / w, (y - cy) / h)
        c = mix(top, bottom, smoothstep(0.0, 0.75, d))
        corner = math.hypot((x - w / 2) / w, (y - h / 2) / h) * 1.4
        vignette = 1.0 - 0.55 * smoothstep(0.35, 0.95, corner)
        return (c[0] * vignette, c[1] * vignette, c[2] * vignette)

    cv.shade(sky)
    rng = Lcg(20240611)
    for _ in range(110):
        sx, sy = rng.next() * w, rng.next() * h
        sr = 0.5 + rng.next() * 0.9
        calm = smoothstep(90.0, 220.0, math.hypot(sx - cx, sy - cy))
        fill(cv, circle(sx, sy, sr), (0.85, 0.88, 1.0, (0.2 + 0.6 * rng.next()) * calm),
             circle_box(sx, sy, sr))
    for radius, alpha in ((112.0, 0.10), (150.0, 0.06)):
        fill(cv, ring(cx, cy, radius, 1.2), (0.7, 0.75, 1.0, alpha), circle_box(cx, cy, radius))
    draw_eclipse(cv, cx, cy, 72.0)

    word = centred_text("OMBRIX", 400.0, 338, 78.0, 16.0, 20.0, 14)
    fill(cv, word, hex_colour("#6f78ff", 0.35), word.box(12), blur=12.0)
    fill(cv, shifted(word, 0, 5), (0.0, 0.0, 0.03, 0.55), word.box(), blur=4.0)
    fill(cv, word, linear(hex_colour("#ffffff"), hex_colour("#b9bff0"), 0, 338, 0, 432), word.box())

    tag = centred_text("GAME ENGINE", 400.0, 470, 14.0, 2.6, 9.0, 2)
    fill(cv, tag, hex_colour("#9ea5e0"), tag.box())
    # Hairlines either side of the tagline, fading out away from it.
    for outer, inner in ((tag.x0 - 76, tag.x0 - 12), (tag.x0 + tag.w + 76, tag.x0 + tag.w + 12)):
        fade = linear(hex_colour("#9ea5e0", 0.0), hex_colour("#9ea5e0", 0.8), outer, 0, inner, 0)
        lo, hi = min(outer, inner), max(outer, inner)
        fill(cv, polyline([(lo, 478.0), (hi, 478.0)], 1.4), fade, (lo - 2, 474, hi + 2, 483))
    save_png(cv, "splash.png", alpha=False)


def make_icon():
    size = 64
    cv = Canvas(size, size)
    tile = rounded_rect(2, 2, 62, 62, 14)
    fill(cv, tile, linear(hex_colour("#2b3170"), NIGHT, 0, 2, 0, 62))
    halo, paint, box = glow(30.0, 35.0, 19.0, hex_colour("#ff9a52"), 4.0, 0.5)
    fill(cv, intersect(halo, tile), paint, box)
    draw_eclipse(cv, 30.0, 35.0, 19.0, corona=False)
    save_png(cv, "images/icon.png", alpha=True)


MENU_TOP = hex_colour("#f5f7fb")
MENU_BOTTOM = hex_colour("#e2e7f0")
INK = hex_colour("#2a2f4f")
ACCENT = hex_colour("#5b6bb5")


def make_menu():
    w, h = 800, 600
    cv = Canvas(w, h)

    def paper(x, y):
        c = mix(MENU_TOP, MENU_BOTTOM, y / h)
        corner = math.hypot((x - w / 2) / w, (y - h / 2) / h) * 1.5
        shade = 1.0 - 0.05 * smoothstep(0.45, 1.0, corner)
        return (c[0] * shade, c[1] * shade, c[2] * shade)

    cv.shade(paper)
    # Large faint discs echo the mini-game without competing with the entries.
    for cx, cy, r, colour in ((760.0, 70.0, 150.0, hex_colour("#e0475a", 0.06)),
                              (700.0, 150.0, 60.0, hex_colour("#20222b", 0.05)),
                              (30.0, 520.0, 170.0, hex_colour("#3a6fd0", 0.06)),
                              (150.0, 600.0, 70.0, hex_colour("#20222b", 0.04))):
        fill(cv, circle(cx, cy, r), colour, circle_box(cx, cy, r))

    title_w = text_width("OMBRIX", 34.0, 7.0, 9.0)
    mark_r = 21.0
    left = round(400.0 - (title_w + mark_r * 2 + 22) / 2.0)
    draw_eclipse(cv, left + mark_r, 78.0, mark_r, corona=False)
    word = bake_text("OMBRIX", left + mark_r * 2 + 22, 58, 34.0, 7.0, 9.0, 6)
    fill(cv, shifted(word, 0, 2), (0.1, 0.12, 0.25, 0.18), word.box(), blur=2.0)
    fill(cv, word, INK, word.box())
    sub = centred_text("MINI-GAMES", 400.0, 124, 11.0, 2.2, 7.0, 2)
    fill(cv, sub, ACCENT, sub.box())
    fill(cv, polyline([(370.0, 152.0), (430.0, 152.0)], 2.0), with_alpha(ACCENT, 0.5),
         (360, 148, 440, 156))

    # Footer band for the credit line at the bottom right.
    fill(cv, lambda x, y: 556.5 - y, hex_colour("#ffffff", 0.45), (0, 556, w, h))
    fill(cv, lambda x, y: abs(y - 556.5) - 0.5, hex_colour("#c9d0dd"), (0, 555, w, 558))
    save_png(cv, "images/menu.png", alpha=False)


def make_minigame_frame():
    w, h = 240, 180
    cv = Canvas(w, h)
    card = rounded_rect(6, 4, 234, 172, 12)
    fill(cv, shifted(card, 0, 3), (0.1, 0.12, 0.25, 0.22), blur=4.0)
    fill(cv, card, linear(hex_colour("#ffffff"), hex_colour("#f4f6fa"), 0, 4, 0, 172))
    stripe = intersect(card, lambda x, y: y - 10.0)
    red_to_blue = linear(hex_colour("#e0475a"), hex_colour("#3a6fd0"), 6, 0, 234, 0)
    fill(cv, stripe, red_to_blue, (0, 0, w, 12))
    # The well that frames the 180 x 100 thumbnail placed at (30, 30).
    fill(cv, rounded_rect(26, 26, 214, 134, 9), hex_colour("#d5dbe6"))
    fill(cv, rounded_rect(28, 28, 212, 132, 8), hex_colour("#eef1f6"))
    fill(cv, subtract(card, grown(card, -1.0)), hex_colour("#cfd5e1"))
    save_png(cv, "images/minigame.png", alpha=True)


HIDDEN_CENTRE = hex_colour("#f6f1e6")
HIDDEN_EDGE = hex_colour("#ddd3bf")


def felt(w, h):
    """The mini-game's warm, quiet ground, shared by the play-field and thumbnail."""

    def paint(x, y):
        d = math.hypot((x - w / 2) / w, (y - h / 2) / h) * 1.45
        return mix(HIDDEN_CENTRE, HIDDEN_EDGE, smoothstep(0.15, 1.0, d))

    return paint


def make_hidden_thumbnail():
    w, h = 180, 100
    cv = Canvas(w, h)
    frame = rounded_rect(0, 0, w, h, 7)
    fill(cv, frame, felt(w, h))
    discs = [(28, 30), (66, 66), (101, 28), (142, 62), (24, 74), (118, 80), (160, 24)]
    for x, y in discs:
        draw_disc(cv, x, y, 11.0, BLACK_DISC)
    draw_disc(cv, 70.0, 30.0, 11.0, RED_DISC)
    fill(cv, subtract(frame, grown(frame, -1.0)), hex_colour("#b9ae98"))
    save_png(cv, "images/hidden.png", alpha=True)


def make_hidden_background():
    w, h = 800, 600
    cv = Canvas(w, h)
    cv.shade(felt(w, h))
    dot = hex_colour("#8a7a5c", 0.16)
    for gy in range(20, h, 40):
        for gx in range(20, w, 40):
            fill(cv, circle(gx, gy, 1.3), dot, circle_box(gx, gy, 1.3))
    inset = rounded_rect(10, 10, w - 10, h - 10, 18)
    fill(cv, subtract(grown(inset, 1.0), inset), hex_colour("#a8987a", 0.35))
    save_png(cv, "images/hidden/background.png", alpha=False)


def make_disc_image(name, style, ring_colour=None):
    cv = Canvas(64, 64)
    draw_disc(cv, 32.0, 32.0, 30.0, style)
    if ring_colour is not None:
        fill(cv, ring(32.0, 32.0, 19.0, 3.2), ring_colour, circle_box(32, 32, 22))
        fill(cv, circle(32.0, 32.0, 6.0), ring_colour, circle_box(32, 32, 7))
    save_png(cv, "images/hidden/%s.png" % name, alpha=True)


def make_mark(name, strokes, light, deep):
    """A bold symbol with a white outline and a halo ring, centred on a 64 px circle."""
    size = 128
    cv = Canvas(size, size)
    c = size / 2.0
    halo = ring(c, c, 41.0, 5.0)
    symbol = union(*[polyline([(c + px, c + py) for px, py in s], 12.0) for s in strokes])
    field = Baked(0, 0, size, size)
    field.add(symbol, (0, 0, size, size))
    shape = union(halo, field)
    paint = linear(light, deep, c - 40, c - 40, c + 40, c + 40)
    fill(cv, shifted(grown(shape, 3.5), 0, 2), (0.0, 0.0, 0.0, 0.35), blur=2.5)
    fill(cv, grown(shape, 3.5), (1.0, 1.0, 1.0, 1.0))
    fill(cv, shape, paint)
    # A soft sheen along the top of the symbol keeps it from looking flat.
    sheen = intersect(grown(field, -2.0), lambda x, y: y - c + 4.0 - (x - c) * 0.3)
    fill(cv, sheen, (1.0, 1.0, 1.0, 0.22), blur=1.5)
    save_png(cv, "images/hidden/%s.png" % name, alpha=True)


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
