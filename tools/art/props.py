"""Props of the drives, escorts and the camp: gate, barrier, drop zone, post, camp (tent, fire)."""
import math
import random

import artlib as A
import plants

WOOD = (0.45, 0.32, 0.2)
DARK = (0.2, 0.15, 0.1)


def box(size, at, colour, rot=(0, 0, 0)):
    ob = A.prim("cube", "part", size=size, at=at, rot=rot)
    A.solid(ob, colour, noise=0.05)
    return ob


def log(radius, length, at, rot, colour=WOOD):
    ob = A.prim("cylinder", "log", size=(2 * radius, 2 * radius, length), at=(0, 0, 0), segments=7)
    from mathutils import Matrix
    A.transform(ob, Matrix.Translation(A.V(*at)) @ A.model_rot(*rot))
    A.solid(ob, colour, noise=0.08)
    return ob


def done(name, parts, kind="prop", **mat):
    ob = A.join(parts, name)
    A.material(ob, name, **mat)
    return {"kind": kind}


def gate():
    # a checkpoint of the drive: two log posts, a crossbeam and a green banner to drive through
    parts = [log(0.15, 4.2, (-3.2, 0, 2.0), (0, 0, 0)), log(0.15, 4.2, (3.2, 0, 2.0), (0, 0, 0)),
             log(0.12, 6.9, (0, 0, 4.0), (0, 90, 0)), box((5.6, 0.06, 0.7), (0, 0, 3.45), (0.2, 0.5, 0.2)),
             box((5.0, 0.07, 0.14), (0, 0, 3.45), (0.95, 0.9, 0.7))]
    return done("gate", parts)


def barrier():
    parts = [box((0.2, 0.2, 1.1), (-2.1, 0, 0.55), (0.3, 0.3, 0.3)), box((0.2, 0.2, 1.1), (2.1, 0, 0.55), (0.3, 0.3, 0.3))]
    for i in range(8):
        parts.append(box((0.53, 0.12, 0.25), (-1.85 + i * 0.53, 0, 0.95), (0.8, 0.1, 0.08) if i % 2 else (0.95, 0.95, 0.95)))
    return done("barrier", parts)


def drop_zone():
    # a marked landing ring on the ground with a flag pole at its edge
    parts = []
    n = 24
    for i in range(n):
        a = 2 * math.pi * i / n
        parts.append(box((0.9, 0.35, 0.04), (4 * math.cos(a), 4 * math.sin(a), 0.02),
                         (0.95, 0.8, 0.1) if i % 2 else (0.9, 0.9, 0.88), rot=(0, 0, math.degrees(a) + 90)))
    parts.append(log(0.04, 3.5, (4.3, 0, 1.75), (0, 0, 0), (0.7, 0.7, 0.7)))
    parts.append(box((0.05, 0.9, 0.6), (4.3, 0.45, 3.15), (0.9, 0.3, 0.05)))
    return done("drop_zone", parts)


def post():
    # an escort post: a wooden marker post with a sign board and a red-white band
    parts = [log(0.09, 2.2, (0, 0, 1.1), (0, 0, 0)), box((0.6, 0.05, 0.4), (0, 0.1, 1.8), (0.85, 0.75, 0.45)),
             log(0.095, 0.25, (0, 0, 1.35), (0, 0, 0), (0.8, 0.1, 0.08)),
             log(0.095, 0.25, (0, 0, 1.1), (0, 0, 0), (0.95, 0.95, 0.95))]
    return done("post", parts)


def camp():
    # the poachers' camp: a ridge tent, a fire ring with logs and embers, a crate
    canvas = (0.42, 0.4, 0.28)
    verts = [(-1.2, -1.6, 0), (1.2, -1.6, 0), (0, -1.6, 1.6), (-1.2, 1.6, 0), (1.2, 1.6, 0), (0, 1.6, 1.6)]
    faces = [(0, 2, 5, 3), (1, 4, 5, 2), (0, 1, 2), (3, 5, 4)]
    tent = A.mesh_from("tent", verts, faces)
    A.paint(tent, lambda p, n, i: canvas if n[1] > -0.9 or abs(p[0]) > 0.35 else (0.12, 0.1, 0.08), noise=0.05,
            flat=True)
    parts = [tent, log(0.03, 2.0, (0, -1.7, 0.8), (0, 0, 0), DARK), log(0.03, 2.0, (0, 1.7, 0.8), (0, 0, 0), DARK)]
    rng = random.Random(5)
    fire = (3.0, 0.5)
    for i in range(9):
        a = 2 * math.pi * i / 9
        s = A.prim("ico", "stone", size=(0.28, 0.24, 0.18), at=(fire[0] + 0.6 * math.cos(a), fire[1] + 0.6 * math.sin(a), 0.06), subdiv=1)
        A.jitter(s, 0.03, 30 + i)
        A.solid(s, (0.45, 0.44, 0.42), noise=0.1)
        parts.append(s)
    for i in range(4):
        a = 2 * math.pi * i / 4 + 0.4
        parts.append(log(0.06, 0.9, (fire[0] + 0.15 * math.cos(a), fire[1] + 0.15 * math.sin(a), 0.22),
                         (0, 60, math.degrees(a) + 90), DARK))
    flame = A.prim("cone", "flame", size=(0.35, 0.35, 0.6), at=(fire[0], fire[1], 0.35), segments=6)
    A.solid(flame, (1.0, 0.55, 0.1))
    parts.append(flame)
    parts.append(box((0.6, 0.45, 0.45), (-2.2, 0.8, 0.23), (0.5, 0.38, 0.22)))
    parts.append(log(0.15, 1.6, (1.8, -1.6, 0.15), (0, 90, 20)))
    return done("camp", parts)


MODELS = {"gate": ("prop", gate), "barrier": ("prop", barrier), "drop_zone": ("prop", drop_zone),
          "post": ("prop", post), "camp": ("prop", camp)}
