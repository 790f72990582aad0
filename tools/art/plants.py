"""Trees, undergrowth, grass and rocks of the three grounds. Static meshes, vertex-coloured, flat
shaded where the facets should read; grass and ferns are alpha-tested cards with a texture drawn
here (numpy), cheap enough to draw by the thousand."""
import math
import random

import numpy as np
from mathutils import Matrix, Vector

import artlib as A


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


BARK = (0.36, 0.25, 0.17)
PINE = (0.16, 0.3, 0.15)
SNOW = (0.93, 0.95, 1.0)


def finish(ob, name, **mat):
    ob.name = name
    ob.data.name = name
    A.material(ob, name, **mat)
    return {"kind": "plant"}


def trunk(height, r0, r1, seed, segments=6, lean=0.0):
    """A tapering trunk from the skin of a three-point line."""
    pts = {"a": (0, 0, -0.15), "b": (lean * 0.3, 0, height * 0.45), "c": (lean, 0, height)}
    rad = {"a": r0 * 1.3, "b": r0 * 0.85, "c": r1}
    ob = A.skin("trunk", pts, [("a", "b"), ("b", "c")], rad, root="a", subdiv=0, smooth=False, symmetry=False)
    return ob


def cone_tier(radius, height, at, seed, segments=9, droop=0.25):
    """One tier of a conifer: a cone with a ragged, drooping rim."""
    ob = A.prim("cone", "tier", size=(radius * 2, radius * 2, height), at=(0, 0, at + height / 2),
                segments=segments)
    rng = random.Random(seed)
    for v in ob.data.vertices:
        if v.co.z < at + 0.01:  # the rim
            a = rng.uniform(0.85, 1.15)
            v.co.x *= a
            v.co.y *= a
            v.co.z -= droop * height * rng.uniform(0.5, 1.2)
    ob.data.update()
    return ob


def conifer(name, seed, height=11.0, snow=False):
    rng = random.Random(seed)
    parts = [trunk(height * 0.35, 0.22, 0.12, seed)]
    A.solid(parts[0], BARK, seed=seed, noise=0.08)
    tiers = 6
    base = height * 0.18
    for i in range(tiers):
        s = i / (tiers - 1)
        r = 2.4 * (1 - s) + 0.45
        h = (height - base) / tiers * 1.9
        at = base + (height - base - h * 0.6) * s
        t = cone_tier(r, h, at, seed * 31 + i, segments=16 if i < 4 else 11)
        t.data.transform(Matrix.Rotation(rng.uniform(0, 6.28), 4, 'Z'))

        def col(p, n, i_, s=s):
            shade = 0.75 + 0.35 * max(0.0, n[2]) + 0.15 * s
            c = tuple(x * shade for x in PINE)
            if n[2] < -0.2:
                c = tuple(x * 0.55 for x in PINE)
            if snow and n[2] > 0.35:
                c = mix(c, SNOW, min(1.0, (n[2] - 0.35) * 3.0))
            return c
        A.paint(t, col, seed=seed + i, noise=0.1, flat=True)
        parts.append(t)
    ob = A.join(parts)
    return finish(ob, name)


def tree_pine():
    return conifer("tree_pine", 3)


def tree_pine_snow():
    return conifer("tree_pine_snow", 5, height=10.0, snow=True)


def blob(radius, at, seed, squash=(1, 1, 1), subdiv=2):
    ob = A.prim("ico", "blob", size=(radius * 2 * squash[0], radius * 2 * squash[1], radius * 2 * squash[2]),
                at=at, subdiv=subdiv)
    A.jitter(ob, radius * 0.18, seed)
    return ob


def leafy(ob, base, seed, light=0.25):
    def col(p, n, i):
        shade = 0.7 + light * max(0.0, n[2]) + 0.1 * (p[2] % 1.0)
        if n[2] < -0.3:
            shade *= 0.7
        return tuple(x * shade for x in base)
    return A.paint(ob, col, seed=seed, noise=0.12, flat=True)


def branches(points, edges, radius, root):
    ob = A.skin("branches", points, edges, radius, root=root, subdiv=0, smooth=False, symmetry=False)
    A.solid(ob, BARK, noise=0.08)
    return ob


def tree_broadleaf():
    pts = {"a": (0, 0, -0.2), "b": (0, 0, 3.0), "c": (1.2, 0.3, 5.0), "d": (-1.0, 0.6, 5.4),
           "e": (0.2, -1.0, 5.8), "f": (0, 0, 6.2)}
    rad = {"a": 0.38, "b": 0.26, "c": 0.1, "d": 0.1, "e": 0.1, "f": 0.12}
    parts = [branches(pts, [("a", "b"), ("b", "c"), ("b", "d"), ("b", "e"), ("b", "f")], rad, "a")]
    green = (0.22, 0.38, 0.14)
    for i, (c, r) in enumerate([((0, 0, 6.6), 2.4), ((1.6, 0.4, 5.6), 1.8), ((-1.5, 0.7, 5.9), 1.9),
                                ((0.3, -1.5, 6.0), 1.8), ((0.2, 0.9, 7.6), 1.6), ((-0.4, -0.5, 7.9), 1.3)]):
        b = blob(r, c, 40 + i, squash=(1, 1, 0.8))
        leafy(b, mix(green, (0.3, 0.42, 0.12), (i % 3) / 3), 40 + i)
        parts.append(b)
    return finish(A.join(parts), "tree_broadleaf")


def tree_acacia():
    # the umbrella thorn: a leaning trunk forking low into a few limbs, a flat, wide crown
    pts = {"a": (0, 0, -0.2), "b": (0.3, 0, 2.2), "c": (2.0, 0.4, 4.2), "d": (-1.4, 0.8, 4.4),
           "e": (0.6, -1.6, 4.5), "f": (0.8, 0.2, 4.6)}
    rad = {"a": 0.26, "b": 0.2, "c": 0.08, "d": 0.08, "e": 0.08, "f": 0.09}
    parts = [branches(pts, [("a", "b"), ("b", "c"), ("b", "d"), ("b", "e"), ("b", "f")], rad, "a")]
    green = (0.36, 0.42, 0.16)
    for i, (c, r) in enumerate([((0.6, 0, 4.9), 3.2), ((2.6, 0.6, 4.6), 2.0), ((-1.6, 1.0, 4.8), 2.1),
                                ((0.8, -2.0, 4.8), 1.9)]):
        b = blob(r, c, 60 + i, squash=(1, 1, 0.22))
        leafy(b, mix(green, (0.42, 0.44, 0.18), (i % 2) * 0.5), 60 + i, light=0.35)
        parts.append(b)
    return finish(A.join(parts), "tree_acacia")


def bush():
    green = (0.2, 0.34, 0.13)
    parts = []
    for i, (c, r) in enumerate([((0, 0, 0.45), 0.6), ((0.45, 0.2, 0.35), 0.42)]):
        b = blob(r, c, 80 + i, squash=(1.1, 1, 0.8), subdiv=1 if i else 2)
        leafy(b, mix(green, (0.27, 0.38, 0.14), i * 0.5), 80 + i)
        parts.append(b)
    return finish(A.join(parts), "bush")


# ---------------------------------------------------------------- cards

def blades_texture(name, colour, tip, w=64, h=128, count=9, seed=1):
    """Grass blades on a transparent card: tapered strips, darker at the root."""
    rng = np.random.default_rng(seed)
    img = np.zeros((h, w, 4), np.float32)
    ys = np.arange(h)[:, None] / (h - 1)
    xs = np.arange(w)[None, :] / (w - 1)
    for k in range(count):
        x0 = rng.uniform(0.1, 0.9)
        bend = rng.uniform(-0.25, 0.25)
        top = rng.uniform(0.6, 1.0)
        width = rng.uniform(0.025, 0.05)
        cx = x0 + bend * ys ** 2
        half = width * (1 - ys / top)
        inside = (np.abs(xs - cx) < half) & (ys < top)
        t = ys / top
        col = np.array(colour) * (0.55 + 0.45 * t)[..., None] + (np.array(tip) - np.array(colour)) * (t ** 3)[..., None]
        col = np.broadcast_to(col, (h, w, 3))
        img[..., :3] = np.where(inside[..., None], col, img[..., :3])
        img[..., 3] = np.where(inside, 1.0, img[..., 3])
    # fill the transparent texels with the nearest colour so filtering does not bleed black
    img[..., :3] = np.where(img[..., 3:] > 0, img[..., :3], np.array(colour) * 0.7)
    return A.image_from(name, img)


def frond_texture(name, w=64, h=128):
    img = np.zeros((h, w, 4), np.float32)
    ys = np.arange(h)[:, None] / (h - 1)
    xs = (np.arange(w)[None, :] / (w - 1) - 0.5) * 2
    rachis = np.abs(xs) < 0.05
    # leaflets: slanted strips either side, shortening toward the tip
    reach = 0.95 * np.sin(np.pi * np.clip(ys * 0.95 + 0.05, 0, 1)) ** 0.7
    phase = (ys * 14 - np.abs(xs) * 1.6) % 1.0
    leaflet = (np.abs(xs) < reach) & (phase < 0.55)
    a = (rachis | leaflet) & (ys > 0.02)
    base = np.array((0.2, 0.4, 0.12))
    col = base * (0.7 + 0.4 * ys)[..., None] * (1 - 0.2 * np.abs(xs))[..., None]
    img[..., :3] = np.where(a[..., None], col, base * 0.6)
    img[..., 3] = a.astype(np.float32)
    return A.image_from(name, img)


def card_fan(name, cards, width, height, image, seed, bend=0.25, segments=2, lean=0.3, turn=None):
    """Cards standing around the origin, each a strip of quads bending outward. `turn`: the
    angle from one card to the next (a full turn shared out by default); a quarter turn for two
    makes a crossed pair, which covers every side with half the cards of a fan."""
    rng = random.Random(seed)
    verts, faces, uvs = [], [], []
    step = turn if turn is not None else 2 * math.pi / cards
    for c in range(cards):
        a = step * c + rng.uniform(-0.3, 0.3)
        d = Vector((math.cos(a), math.sin(a), 0))
        side = Vector((-d.y, d.x, 0)) * (width / 2)
        hgt = height * rng.uniform(0.8, 1.1)
        base = len(verts)
        for s in range(segments + 1):
            t = s / segments
            out = d * (lean * hgt * t + bend * hgt * t * t)
            centre = out + Vector((0, 0, hgt * t * (1 - 0.15 * t * t)))
            for k, sgn in enumerate((-1, 1)):
                p = centre + side * sgn
                verts.append((p.x, p.y, p.z))
                uvs.append((k, t))
        for s in range(segments):
            i = base + s * 2
            faces.append((i, i + 1, i + 3, i + 2))
    ob = A.mesh_from(name, verts, faces)
    uv = ob.data.uv_layers.new(name="UV")
    for poly in ob.data.polygons:
        for li in poly.loop_indices:
            uv.data[li].uv = uvs[ob.data.loops[li].vertex_index]
    A.solid(ob, (1, 1, 1))
    A.material(ob, name, image=image, alpha_clip=True, double_sided=True)
    # normals pointing up: cards lit like the ground they grow from, not like thin walls
    return ob


def grass_tuft():
    img = blades_texture("grass_tuft", (0.22, 0.38, 0.12), (0.5, 0.6, 0.25), seed=3)
    # a crossed pair: a fan of four overlapped itself, and every card is pixels to shade
    card_fan("grass_tuft", 2, 0.55, 0.4, img, seed=4, bend=0.3, segments=2, turn=math.pi / 2)
    return {"kind": "plant"}


def grass_tall():
    img = blades_texture("grass_tall", (0.55, 0.45, 0.22), (0.86, 0.76, 0.45), count=12, seed=5)
    card_fan("grass_tall", 3, 0.8, 1.1, img, seed=6, bend=0.18, segments=3, lean=0.2)
    return {"kind": "plant"}


def fern():
    img = frond_texture("fern")
    card_fan("fern", 6, 0.32, 0.75, img, seed=7, bend=0.55, segments=2, lean=0.45)
    return {"kind": "plant"}


# ---------------------------------------------------------------- stones and mounds

def stone(name, size, seed, snow=False, colour=(0.5, 0.49, 0.46), subdiv=2):
    ob = A.prim("ico", name, size=size, at=(0, 0, size[2] * 0.32), subdiv=subdiv)
    A.jitter(ob, min(size) * 0.07, seed)
    rng = random.Random(seed)
    # a few flat cuts make it read as rock, not as a potato
    for k in range(3):
        n = Vector((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(0.2, 1))).normalized()
        d = rng.uniform(0.3, 0.42) * max(size)
        for v in ob.data.vertices:
            s = v.co.dot(n) - d - size[2] * 0.32 * n.z
            if s > 0:
                v.co -= n * s
    for v in ob.data.vertices:
        v.co.z = max(v.co.z, -0.1)
    ob.data.update()

    def col(p, nrm, i):
        c = tuple(x * (0.8 + 0.25 * nrm[2]) for x in colour)
        if nrm[2] > 0.55 and not snow and (int(p[0] * 7 + p[1] * 5) % 3 == 0):
            c = mix(c, (0.45, 0.5, 0.3), 0.5)  # lichen
        if snow and nrm[2] > 0.4:
            c = mix(c, SNOW, min(1.0, (nrm[2] - 0.4) * 3))
        return c
    A.paint(ob, col, seed=seed, noise=0.08, flat=True)
    return finish(ob, name)


def rock():
    return stone("rock", (1.3, 1.0, 0.8), 11)


def boulder():
    return stone("boulder", (2.6, 2.2, 1.8), 13, snow=True, colour=(0.45, 0.46, 0.5))


def termite_mound():
    pts = {"a": (0, 0, 0.1), "b": (0, 0, 1.1), "c": (0.05, 0.05, 2.1), "d": (0.1, 0, 2.8),
           "e": (0.45, 0.2, 0.2), "f": (0.5, 0.25, 1.3), "g": (-0.35, -0.3, 0.2), "h": (-0.4, -0.35, 1.0)}
    rad = {"a": 0.75, "b": 0.5, "c": 0.3, "d": 0.1, "e": 0.4, "f": 0.12, "g": 0.38, "h": 0.1}
    ob = A.skin("termite_mound", pts, [("a", "b"), ("b", "c"), ("c", "d"), ("a", "e"), ("e", "f"),
                                       ("a", "g"), ("g", "h")], rad, root="a", subdiv=1, symmetry=False)
    A.jitter(ob, 0.05, 17)
    for v in ob.data.vertices:
        v.co.z = max(v.co.z, 0.0) if v.co.z > -0.2 else v.co.z
    ob.data.update()
    earth = (0.6, 0.42, 0.28)
    A.paint(ob, lambda p, n, i: tuple(x * (0.85 + 0.1 * math.sin(p[2] * 9)) for x in earth), seed=17, noise=0.06)
    return finish(ob, "termite_mound")


MODELS = {
    "tree_pine": ("plant", tree_pine), "tree_pine_snow": ("plant", tree_pine_snow),
    "tree_broadleaf": ("plant", tree_broadleaf), "tree_acacia": ("plant", tree_acacia),
    "bush": ("plant", bush), "fern": ("plant", fern), "grass_tuft": ("plant", grass_tuft),
    "grass_tall": ("plant", grass_tall), "rock": ("prop", rock), "boulder": ("prop", boulder),
    "termite_mound": ("prop", termite_mound),
}
