#!/usr/bin/env python3
"""Draws the UI's pictures into content/sprites/*.png: button and panel plates (greyscale, tinted
by their sprite's colour and drawn sliced), the icons (white on clear, tinted), the ground cards
and the title's backdrop (in colour). Shapes are signed distance fields, so every edge is
anti-aliased at any size. Run it after changing a picture; the PNGs it writes are committed.

Needs NumPy (python3-numpy), like the art tools.
"""
import math
import os
import struct
import sys
import zlib

import numpy as np

OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "sprites"))


# ------------------------------------------------------------------ the PNG writer

def write_png(name, rgba):
    """rgba: float array (h, w, 4) in 0..1, straight alpha."""
    h, w, _ = rgba.shape
    data = (np.clip(rgba, 0, 1) * 255 + 0.5).astype(np.uint8)
    raw = b"".join(b"\x00" + data[y].tobytes() for y in range(h))

    def chunk(kind, body):
        c = struct.pack(">I", len(body)) + kind + body
        return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


# ------------------------------------------------------------------ shapes (distances in pixels)

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.y, self.x = np.mgrid[0:h, 0:w].astype(np.float64) + 0.5
        self.rgba = np.zeros((h, w, 4))

    def paint(self, dist, color, soft=1.0):
        """Lay a shape of one colour (or an (h, w, 3) array) over what is there."""
        a = np.clip(0.5 - dist / soft, 0, 1)
        col = np.asarray(color, dtype=np.float64)
        rgb = col if col.ndim == 3 else np.broadcast_to(col[:3], (self.h, self.w, 3))
        alpha = a * (col[3] if col.ndim == 1 and len(col) == 4 else 1.0)
        under_a = self.rgba[..., 3]
        out_a = alpha + under_a * (1 - alpha)
        safe = np.where(out_a > 0, out_a, 1)
        for k in range(3):
            self.rgba[..., k] = (rgb[..., k] * alpha + self.rgba[..., k] * under_a * (1 - alpha)) / safe
        self.rgba[..., 3] = out_a

    def circle(self, cx, cy, r):
        return np.hypot(self.x - cx, self.y - cy) - r

    def box(self, cx, cy, hw, hh, r=0.0):
        qx = np.abs(self.x - cx) - (hw - r)
        qy = np.abs(self.y - cy) - (hh - r)
        return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - r

    def segment(self, ax, ay, bx, by, r):
        px, py = self.x - ax, self.y - ay
        dx, dy = bx - ax, by - ay
        t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0, 1)
        return np.hypot(px - dx * t, py - dy * t) - r

    def polygon(self, pts):
        pts = [(float(a), float(b)) for a, b in pts]
        d = np.full(self.x.shape, np.inf)
        s = np.ones(self.x.shape)
        n = len(pts)
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = self.x - ax, self.y - ay
            t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey), 0, 1)
            d = np.minimum(d, (wx - ex * t) ** 2 + (wy - ey * t) ** 2)
            c1 = self.y >= ay
            c2 = self.y < by
            c3 = ex * wy > ey * wx
            flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
            s = np.where(flip, -s, s)
        return s * np.sqrt(d)

    def arc(self, cx, cy, r, thick, a0, a1):
        """A ring between angles a0 and a1 (degrees, clockwise from the right, y down), round ends."""
        ang = np.degrees(np.arctan2(self.y - cy, self.x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = (ang >= lo) & (ang <= hi) if lo <= hi else (ang >= lo) | (ang <= hi)
        ring = np.abs(np.hypot(self.x - cx, self.y - cy) - r) - thick
        ends = np.minimum(self.circle(cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)), thick),
                          self.circle(cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)), thick))
        return np.where(inside, ring, ends)

    def vgradient(self, top, bottom, y0=0.0, y1=None):
        y1 = self.h if y1 is None else y1
        t = np.clip((self.y - y0) / max(1.0, y1 - y0), 0, 1)[..., None]
        return np.asarray(top[:3]) * (1 - t) + np.asarray(bottom[:3]) * t


def union(*ds):
    out = ds[0]
    for d in ds[1:]:
        out = np.minimum(out, d)
    return out


def cut(a, b):
    return np.maximum(a, -b)


WHITE = (1, 1, 1, 1)
S = 128  # icons: 128 px square, drawn at any size


# ------------------------------------------------------------------ plates

def button():
    # a raised plate: light at the top, a darker lip along the bottom, a fine light rim
    c = Canvas(128, 128)
    c.paint(c.box(64, 66, 62, 60, 26), (0.55, 0.55, 0.55, 1))               # the lip
    c.paint(c.box(64, 61, 62, 58, 26), c.vgradient((1, 1, 1), (0.80, 0.80, 0.80), 4, 120))
    c.paint(cut(c.box(64, 61, 61, 57, 25), c.box(64, 62, 58, 54, 22)), (1, 1, 1, 0.35))  # rim light
    write_png("button", c.rgba)


def panel():
    c = Canvas(128, 128)
    c.paint(c.box(64, 64, 63, 63, 30), (1, 1, 1, 1))
    c.paint(cut(c.box(64, 64, 58, 58, 26), c.box(64, 64, 55, 55, 23)), (0.72, 0.72, 0.72, 1))  # inner line
    write_png("panel", c.rgba)


def chip():
    c = Canvas(64, 64)
    c.paint(c.box(32, 32, 31, 31, 16), WHITE)
    write_png("chip", c.rgba)


def bar():
    c = Canvas(128, 32)
    c.paint(c.box(64, 16, 63, 15, 14), c.vgradient((1, 1, 1), (0.78, 0.78, 0.78), 2, 30))
    write_png("bar", c.rgba)


def badge():
    c = Canvas(S, S)
    c.paint(c.circle(64, 64, 62), (0.2, 0.2, 0.2, 1))
    c.paint(c.circle(64, 64, 56), WHITE)
    write_png("badge", c.rgba)


# ------------------------------------------------------------------ icons (white on clear)

def icon(name, shape):
    c = Canvas(S, S)
    c.paint(shape(c), WHITE)
    write_png(name, c.rgba)


def lock(c):
    body = c.box(64, 82, 38, 30, 8)
    shackle = cut(c.arc(64, 50, 24, 8, 180, 360), c.box(64, 80, 60, 26))
    legs = union(c.segment(40, 50, 40, 62, 8), c.segment(88, 50, 88, 62, 8))
    hole = union(c.circle(64, 78, 8), c.segment(64, 80, 64, 94, 4))
    return cut(union(body, shackle, legs), hole)


def speaker(c):
    return union(c.box(30, 64, 14, 16, 3), c.polygon([(36, 48), (64, 24), (64, 104), (36, 80)]))


def sound_on(c):
    return union(speaker(c), c.arc(70, 64, 18, 5, 300, 60), c.arc(70, 64, 34, 5, 305, 55))


def sound_off(c):
    cross = union(c.segment(80, 46, 112, 82, 6), c.segment(80, 82, 112, 46, 6))
    return union(speaker(c), cross)


def pause(c):
    return union(c.box(44, 64, 12, 40, 5), c.box(84, 64, 12, 40, 5))


def play(c):
    return c.polygon([(40, 24), (108, 64), (40, 104)]) - 0.0


def star_points(cx, cy, r1, r2):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        r = r1 if k % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(c):
    return c.polygon(star_points(64, 68, 60, 25)) - 2


def star_empty(c):
    d = c.polygon(star_points(64, 68, 60, 25)) - 2
    return np.abs(d + 6) - 6


def arrow(c):
    # the gate marker: a bold arrow pointing down onto the gate
    return union(c.box(64, 34, 16, 28, 4), c.polygon([(18, 58), (110, 58), (64, 116)]))


def back(c):
    return union(c.segment(82, 24, 42, 64, 11), c.segment(42, 64, 82, 104, 11))


def nxt(c):
    return union(c.segment(46, 24, 86, 64, 11), c.segment(86, 64, 46, 104, 11))


def restart(c):
    ring = c.arc(64, 66, 38, 9, 330, 240)
    head = c.polygon([(22, 30), (58, 22), (36, 58)])
    return union(ring, head)


def home(c):
    roof = c.polygon([(64, 14), (118, 62), (10, 62)])
    house = c.box(64, 84, 38, 34, 4)
    door = c.box(64, 98, 11, 20, 3)
    return cut(union(roof, house), door)


def close(c):
    return union(c.segment(32, 32, 96, 96, 10), c.segment(32, 96, 96, 32, 10))


def shield(c):
    outer = c.polygon([(64, 10), (112, 28), (106, 76), (64, 118), (22, 76), (16, 28)])
    tick = union(c.segment(42, 64, 58, 80, 7), c.segment(58, 80, 88, 46, 7))
    return cut(outer, tick)


def power(c):
    ring = c.arc(64, 68, 40, 9, 300, 240)
    return union(ring, c.segment(64, 14, 64, 60, 9))


def crosshair(c):
    # the open sight: four fine hairs with a gap at the aim point, and a dot in it
    t = 3.0
    hairs = union(c.segment(8, 64, 46, 64, t), c.segment(82, 64, 120, 64, t),
                  c.segment(64, 8, 64, 46, t), c.segment(64, 82, 64, 120, t))
    return union(hairs, c.circle(64, 64, 3.5))


def crosshair_all():
    # white hairs inside a dark outline, so the sight reads on snow and on shadow alike
    c = Canvas(S, S)
    c.paint(crosshair(c) - 2.5, (0, 0, 0, 0.7))
    c.paint(crosshair(c), WHITE)
    write_png("crosshair", c.rgba)


def trophy(c):
    cup = c.polygon([(30, 18), (98, 18), (92, 58), (64, 76), (36, 58)])
    handles = union(c.arc(30, 38, 16, 6, 90, 270), c.arc(98, 38, 16, 6, 270, 90))
    stem = c.box(64, 88, 8, 14)
    base = c.box(64, 108, 30, 8, 3)
    return union(cup, handles, stem, base)


def skull(c):
    # the failure mark: a cross-hair circle struck through
    ring = np.abs(c.circle(64, 64, 46)) - 8
    slash = c.segment(32, 96, 96, 32, 8)
    return union(ring, slash)


def flag(c):
    pole = c.segment(30, 16, 30, 116, 6)
    cloth = c.polygon([(34, 18), (108, 34), (34, 62)])
    return union(pole, cloth)


def person(c):
    return union(c.circle(64, 36, 20), c.box(64, 96, 36, 34, 26))


def timer(c):
    ring = np.abs(c.circle(64, 70, 44)) - 7
    hands = union(c.segment(64, 70, 64, 44, 6), c.segment(64, 70, 84, 80, 6))
    knob = c.box(64, 16, 12, 6, 2)
    return union(ring, hands, knob)


def target(c):
    rings = union(np.abs(c.circle(64, 64, 50)) - 6, np.abs(c.circle(64, 64, 28)) - 6)
    return union(rings, c.circle(64, 64, 9))


# ------------------------------------------------------------------ pictures in colour

def pines(c, base_y, count, height, color, seed, jitter=1.0):
    rng = np.random.default_rng(seed)
    d = np.full(c.x.shape, np.inf)
    step = c.w / count
    for k in range(count + 1):
        x = k * step + rng.uniform(-0.3, 0.3) * step
        h = height * rng.uniform(0.7, 1.15) * jitter
        w = h * 0.32
        tree = c.polygon([(x, base_y - h), (x + w, base_y + 2), (x - w, base_y + 2)])
        d = np.minimum(d, tree)
    d = np.minimum(d, c.box(c.w / 2, base_y + c.h, c.w, c.h))  # the ground under them
    c.paint(d, color)


def hills(c, base, amp, freq, phase, color):
    ground = base + amp * np.sin(c.x / c.w * math.pi * freq + phase) + amp * 0.4 * np.sin(c.x / c.w * math.pi * freq * 2.3 + phase * 1.7)
    c.paint(ground - c.y, color)


def backdrop():
    # the title's backdrop: a dusk sky over three ridges of pines
    c = Canvas(640, 360)
    c.paint(c.box(320, 180, 320, 180), c.vgradient((0.08, 0.13, 0.16), (0.62, 0.42, 0.22), 0, 300))
    c.paint(c.circle(470, 205, 34), (1.0, 0.86, 0.55, 0.9))
    c.paint(c.circle(470, 205, 60), (1.0, 0.8, 0.5, 0.12), soft=30)
    hills(c, 250, 14, 2.0, 0.6, (0.2, 0.2, 0.17, 1))
    pines(c, 262, 34, 40, (0.13, 0.15, 0.12, 1), 3)
    pines(c, 300, 22, 62, (0.08, 0.1, 0.08, 1), 5)
    pines(c, 350, 12, 110, (0.035, 0.045, 0.035, 1), 9)
    # darker along the top and bottom, where the title and the buttons sit
    shade = np.clip(np.maximum((110 - c.y) / 110, (c.y - 250) / 110), 0, 1)[..., None] * 0.55
    c.rgba[..., :3] *= 1 - shade
    write_png("backdrop", c.rgba)


def card(name, sky_top, sky_bottom, draw):
    c = Canvas(300, 220)
    frame = c.box(150, 110, 149, 109, 22)
    c.paint(frame, c.vgradient(sky_top, sky_bottom, 0, 160))
    draw(c)
    # the name's band: dark along the bottom so white lettering reads on any ground
    band = np.clip((c.y - 120) / 60, 0, 1)[..., None]
    c.rgba[..., :3] = c.rgba[..., :3] * (1 - 0.82 * band)
    # rounded corners, a thin light rim
    c.rgba[..., 3] = np.minimum(c.rgba[..., 3], np.clip(0.5 - frame, 0, 1))
    rim = cut(frame, frame + 3)
    c.paint(rim, (1, 1, 1, 0.5))
    write_png(name, c.rgba)


def forest_scene(c):
    hills(c, 120, 8, 2.5, 1.2, (0.2, 0.36, 0.18, 1))
    pines(c, 150, 9, 70, (0.1, 0.24, 0.1, 1), 21)
    pines(c, 190, 6, 110, (0.05, 0.15, 0.06, 1), 22)


def savanna_scene(c):
    c.paint(c.circle(205, 70, 26), (1.0, 0.9, 0.55, 1))
    hills(c, 140, 5, 1.5, 0.3, (0.74, 0.58, 0.26, 1))
    trunk = c.polygon([(92, 150), (100, 150), (104, 104), (96, 104)])
    crown = union(c.box(100, 98, 52, 8, 8), c.box(100, 90, 36, 7, 7))
    c.paint(union(trunk, crown), (0.22, 0.18, 0.1, 1))
    hills(c, 178, 6, 3, 2.0, (0.6, 0.45, 0.18, 1))


def snow_scene(c):
    far = union(c.polygon([(0, 150), (70, 60), (140, 150)]), c.polygon([(90, 150), (190, 42), (290, 150)]))
    c.paint(far, (0.45, 0.55, 0.68, 1))
    caps = union(cut(c.polygon([(70, 60), (92, 88), (48, 88)]), c.box(70, 200, 200, 108)),
                 c.polygon([(190, 42), (218, 72), (162, 72)]))
    c.paint(caps, (0.97, 0.98, 1.0, 1))
    pines(c, 175, 7, 62, (0.12, 0.22, 0.2, 1), 31)
    hills(c, 182, 5, 2, 0.4, (0.92, 0.95, 0.98, 1))


def main():
    os.makedirs(OUT, exist_ok=True)
    button()
    panel()
    chip()
    bar()
    badge()
    for name, shape in [("lock", lock), ("sound_on", sound_on), ("sound_off", sound_off), ("pause", pause),
                        ("play", play), ("star", star), ("star_empty", star_empty), ("arrow", arrow),
                        ("back", back), ("next", nxt), ("restart", restart), ("home", home), ("close", close),
                        ("shield", shield), ("power", power), ("trophy", trophy), ("failed", skull),
                        ("flag", flag), ("person", person), ("timer", timer), ("target", target)]:
        icon(name, shape)
    crosshair_all()
    backdrop()
    card("env_forest", (0.45, 0.62, 0.72), (0.75, 0.82, 0.78), forest_scene)
    card("env_savanna", (0.42, 0.62, 0.86), (0.96, 0.82, 0.55), savanna_scene)
    card("env_snow", (0.5, 0.62, 0.8), (0.85, 0.9, 0.96), snow_scene)
    print("wrote the UI's pictures to", OUT)


if __name__ == "__main__":
    sys.exit(main())
