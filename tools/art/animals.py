"""The animal table: one entry per species, built by quadruped.py (the eagle by bird.py).

Points are (x, fwd, up) in metres, left side only (x > 0 is the animal's left); radii are the
skin's (sideways, other) radii. Sizes follow the real animals: a deer stands 1.0 m at the
shoulder, a stag 1.2 m, an elephant 3.0 m, a rabbit 0.2 m.
"""
import math

import artlib as A
import quadruped as Q
from quadruped import move, turn


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def near(q, c, r):
    return sum((a - b) ** 2 for a, b in zip(q, c)) < r * r


def dist(q, c):
    return math.sqrt(sum((a - b) ** 2 for a, b in zip(q, c)))


def scaled(points, k, dx=0.0):
    return {n: (v[0] * k, v[1] * k, v[2] * k) for n, v in points.items()}


# ---------------------------------------------------------------- clips shared by several species

def attack_butt(sp, p, rest, t, T, pose):
    """Head lowered, a lunge forward and a toss upward; feet planted."""
    s = t / T
    lunge = A.ease_keys(s, [(0, 0), (0.25, -0.12), (0.45, 0.18), (0.6, 0.1), (1, 0)])
    head = A.ease_keys(s, [(0, 0), (0.25, -35), (0.45, -40), (0.6, 10), (0.8, 0), (1, 0)])
    move(pose, "hips", (0, lunge, -0.05 * abs(lunge) / 0.18))
    turn(pose, "hips", pitch=-4 * lunge / 0.18)
    turn(pose, "neck1", pitch=head * 0.6)
    turn(pose, "neck2", pitch=head * 0.3)
    turn(pose, "head", pitch=head * 0.3)
    for s_ in "LR":
        turn(pose, f"ear_{s_}", pitch=-20)


def attack_pounce(sp, p, rest, t, T, pose):
    """A predator's lunge: crouch, spring forward with the forepaws raised and swiping, bite, back."""
    s = t / T
    crouch = A.ease_keys(s, [(0, 0), (0.25, 0.12), (0.45, -0.05), (0.7, 0.02), (1, 0)])
    fwd = A.ease_keys(s, [(0, 0), (0.25, -0.1), (0.5, 0.3), (0.7, 0.15), (1, 0)])
    rear = A.ease_keys(s, [(0, 0), (0.25, -4), (0.45, 16), (0.65, 6), (1, 0)])
    k = sp["k"]
    move(pose, "hips", (0, fwd * k, -crouch * k))
    turn(pose, "hips", pitch=rear)
    paw = A.ease_keys(s, [(0, 0), (0.3, 0), (0.45, 1), (0.6, 0.4), (0.7, 0.9), (0.85, 0), (1, 0)])
    for leg, side in (("front_L", 1), ("front_R", -1)):
        Q.set_ik(pose, rest, leg, p, df=(0.35 * paw + fwd) * k, du=0.35 * paw * k * (1.1 if side > 0 else 0.9),
                 flex=60 * paw)
    jaw = A.ease_keys(s, [(0, 0), (0.4, -20), (0.55, 15), (0.7, -10), (1, 0)])
    turn(pose, "neck1", pitch=-rear * 0.8 + jaw * 0.3)
    turn(pose, "head", pitch=jaw * 0.5)
    for s_ in "LR":
        turn(pose, f"ear_{s_}", pitch=-35)


# ---------------------------------------------------------------- deer

DEER_POINTS = {
    "pelvis": (0, -0.52, 1.0), "loin": (0, -0.12, 1.0), "chest": (0, 0.34, 0.98),
    "neck0": (0, 0.58, 1.1), "neck1": (0, 0.72, 1.32), "head": (0, 0.82, 1.52),
    "snout": (0, 0.98, 1.47), "nose": (0, 1.07, 1.42),
    "tail0": (0, -0.68, 1.0), "tail1": (0, -0.73, 0.92), "tail2": (0, -0.75, 0.82),
    "hip_L": (0.12, -0.54, 0.86), "knee_L": (0.13, -0.40, 0.62), "hock_L": (0.11, -0.64, 0.42),
    "hoof_L": (0.1, -0.6, 0.03),
    "sho_L": (0.12, 0.44, 0.84), "elbow_L": (0.12, 0.32, 0.62), "wrist_L": (0.1, 0.34, 0.33),
    "fhoof_L": (0.1, 0.36, 0.03),
    "ear_L": (0.16, 0.74, 1.68),
}
DEER_RADIUS = {
    "pelvis": (0.16, 0.19), "loin": (0.17, 0.22), "chest": (0.17, 0.24),
    "neck0": (0.13, 0.17), "neck1": (0.085, 0.1), "head": (0.08, 0.09),
    "snout": (0.055, 0.06), "nose": (0.035, 0.038),
    "tail0": (0.05, 0.035), "tail1": (0.055, 0.03), "tail2": (0.03, 0.02),
    "hip_L": (0.11, 0.16), "knee_L": (0.065, 0.08), "hock_L": (0.03, 0.035), "hoof_L": (0.025, 0.03),
    "sho_L": (0.08, 0.1), "elbow_L": (0.05, 0.055), "wrist_L": (0.027, 0.03), "fhoof_L": (0.025, 0.03),
    "ear_L": (0.045, 0.01),
}


def deer_paint(coat, belly, dark, rump=(0.93, 0.9, 0.84)):
    def fn(q, n, p):
        x, f, u = q
        if u < 0.06:
            return dark  # hooves
        if near(q, p["nose"], 0.045):
            return (0.06, 0.05, 0.05)
        ey = p["head"][1] + 0.05
        if abs(abs(x) - 0.06) < 0.025 and abs(f - ey) < 0.03 and abs(u - p["head"][2] - 0.01) < 0.03:
            return (0.04, 0.03, 0.03)  # eyes
        if f < p["pelvis"][1] - 0.08 and u > 0.7 and n[1] < -0.3 and n[2] < 0.3 and abs(x) < 0.09:
            return rump  # the white rump patch and the tail's underside
        if u < 0.4 and abs(x) > 0.04:
            return mix(coat, (0.5, 0.45, 0.4), 0.35)  # greyer lower legs
        if n[2] < -0.55 and 0.55 < u < 1.0:
            return mix(coat, belly, 0.8)
        if f > p["neck0"][1] + 0.05 and n[2] < -0.3 and n[1] > 0.2 and u > 1.1:
            return mix(coat, belly, 0.55)  # throat
        if near(q, p["snout"], 0.07) and n[2] < 0.3:
            return mix(coat, belly, 0.5)
        if n[2] > 0.6 and u > 0.9:
            return mix(coat, (0.2, 0.14, 0.09), 0.25)  # darker back
        return coat
    return fn


def deer_spec(k=1.0, coat=(0.58, 0.38, 0.22), antlers=False):
    sp = {
        "k": k,
        "points": scaled(DEER_POINTS, k), "radius": scaled_r(DEER_RADIUS, k),
        "paint": deer_paint(coat, (0.9, 0.84, 0.74), (0.15, 0.12, 0.1)),
        "gaits": {
            "Walk": dict(pattern="walk", T=1.1, speed=1.3 * k, duty=0.62, lift=0.1 * k, flex_front=70, flex_hind=40,
                         bob=0.015 * k, pitch=1.5, neck_bob=3),
            # a deer's run is a bounding gallop: hind feet push off together, the forefeet land
            # together, with a long flight after each push
            "Run": dict(pattern="bound", T=0.55, speed=7.0 * k, duty=0.2, lift=0.22 * k, front_lift=1.3,
                        flex_front=110, flex_hind=70, bob=0.09 * k, bob_per_cycle=1, bob_phase=2 * math.pi * 0.36,
                        pitch=9, spine_flex=10, flex_phase=2 * math.pi * 0.1, neck_bob=7, neck_pitch=-12,
                        head_pitch=8, ear_back=25, tail_lift=35, reach=0.05 * k),
        },
        "attack": {"T": 1.3, "fn": attack_butt},
        "tail_idle": 0,
    }
    return sp


def scaled_r(radius, k):
    return {n: ((r[0] * k, r[1] * k) if isinstance(r, tuple) else r * k) for n, r in radius.items()}


def deer():
    return Q.build("deer", deer_spec())


MODELS = {"deer": ("animal", deer)}
