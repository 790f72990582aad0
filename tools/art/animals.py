"""The animal table: one entry per species, built by quadruped.py (the eagle by bird.py).

Points are (x, fwd, up) in metres, left side only (x > 0 is the animal's left); radii are the
skin's (sideways, other) radii. Sizes follow the real animals: a deer stands 1.0 m at the
shoulder, a stag 1.2 m, an elephant 3.0 m, a rabbit 0.2 m.
"""
import math
import random

import artlib as A
from mathutils import Matrix, Vector
import quadruped as Q
from quadruped import move, turn


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def near(q, c, r):
    return sum((a - b) ** 2 for a, b in zip(q, c)) < r * r


def off(q, d):
    return tuple(a + b for a, b in zip(q, d))


def dist(q, c):
    return math.sqrt(sum((a - b) ** 2 for a, b in zip(q, c)))


def scaled(points, k, dx=0.0):
    return {n: (v[0] * k, v[1] * k, v[2] * k) for n, v in points.items()}


# the spine of a bounding or galloping animal is most arched in the gathered flight, after the
# forefeet leave the ground, and most stretched out between the hind feet's push and the
# forefeet's landing (the phase of a sine peaking at 0.88 of the cycle)
FLEX_PHASE = 2 * math.pi * 0.63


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
    "pelvis": (0, -0.52, 0.95), "loin": (0, -0.12, 0.95), "chest": (0, 0.34, 0.93),
    "neck0": (0, 0.55, 1.03), "neck1": (0, 0.65, 1.19), "head": (0, 0.74, 1.35),
    "snout": (0, 0.88, 1.3), "nose": (0, 0.96, 1.25),
    "tail0": (0, -0.68, 0.95), "tail1": (0, -0.73, 0.87), "tail2": (0, -0.75, 0.78),
    "hip_L": (0.12, -0.54, 0.81), "knee_L": (0.13, -0.40, 0.58), "hock_L": (0.11, -0.64, 0.40),
    "hoof_L": (0.1, -0.6, 0.03),
    "sho_L": (0.12, 0.44, 0.79), "elbow_L": (0.12, 0.32, 0.58), "wrist_L": (0.1, 0.34, 0.31),
    "fhoof_L": (0.1, 0.36, 0.03),
    "ear_L": (0.19, 0.65, 1.5), "ear0_L": (0.065, 0.69, 1.42),
}
DEER_RADIUS = {
    "pelvis": (0.16, 0.19), "loin": (0.17, 0.22), "chest": (0.17, 0.24),
    "neck0": (0.13, 0.17), "neck1": (0.1, 0.12), "head": (0.08, 0.09),
    "snout": (0.055, 0.06), "nose": (0.035, 0.038),
    "tail0": (0.05, 0.035), "tail1": (0.055, 0.03), "tail2": (0.03, 0.02),
    "hip_L": (0.11, 0.16), "knee_L": (0.065, 0.08), "hock_L": (0.03, 0.035), "hoof_L": (0.025, 0.03),
    "sho_L": (0.08, 0.1), "elbow_L": (0.05, 0.055), "wrist_L": (0.027, 0.03), "fhoof_L": (0.025, 0.03),
    "ear_L": (0.045, 0.01),
}


def deer_paint(coat, belly, dark, rump=(0.93, 0.9, 0.84), mane=None):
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
        if mane and p["neck0"][1] - 0.12 < f < p["head"][1] and p["sho_L"][2] + 0.05 < u < p["head"][2]:
            # a stag's dark shaggy neck, throat and all, darkening forward of the shoulder
            return mix(coat, mane, min(1.0, (f - p["neck0"][1] + 0.12) / 0.14))
        if n[2] < -0.55 and 0.45 < u < 0.95:
            return mix(coat, belly, 0.8)
        if f > p["neck0"][1] + 0.05 and n[2] < -0.3 and n[1] > 0.2 and u > p["neck0"][2]:
            return mix(coat, belly, 0.55)  # throat
        if near(q, p["snout"], 0.07) and n[2] < 0.3:
            return mix(coat, belly, 0.5)
        if n[2] > 0.6 and u > 0.9:
            return mix(coat, (0.2, 0.14, 0.09), 0.25)  # darker back
        return coat
    return fn


# the deer's body as lofted sections (fwd, up, half width, above, below[, squareness]): a barrel
# chest as deep as half the height at the withers, a belly tucked up behind it, round haunches
# over the hind legs
DEER_BODY = [
    (-0.74, 1.0, 0.03, 0.03, 0.03), (-0.7, 1.0, 0.11, 0.09, 0.15), (-0.61, 0.99, 0.165, 0.12, 0.25),
    (-0.48, 0.97, 0.175, 0.13, 0.28), (-0.33, 0.95, 0.16, 0.13, 0.25), (-0.14, 0.94, 0.16, 0.13, 0.27),
    (0.08, 0.93, 0.185, 0.14, 0.35), (0.28, 0.93, 0.185, 0.15, 0.39), (0.44, 0.96, 0.155, 0.16, 0.35),
    (0.54, 1.01, 0.12, 0.12, 0.22)]
# a short, thick neck rising from the withers and the brisket at about 50 degrees to the throat
# latch, then a compact head: a rounded skull, the face tapering to the muzzle and the dark nose
DEER_NECK = [
    (0.33, 0.95, 0.14, 0.12, 0.3), (0.48, 1.02, 0.13, 0.13, 0.23), (0.59, 1.14, 0.105, 0.125, 0.16),
    (0.66, 1.24, 0.09, 0.1, 0.125), (0.71, 1.32, 0.075, 0.08, 0.095), (0.73, 1.37, 0.05, 0.05, 0.05)]
DEER_HEAD = [
    (0.68, 1.38, 0.04, 0.04, 0.04), (0.71, 1.385, 0.075, 0.065, 0.075), (0.79, 1.37, 0.075, 0.058, 0.075),
    (0.86, 1.33, 0.053, 0.043, 0.058), (0.92, 1.295, 0.04, 0.034, 0.047), (0.97, 1.265, 0.033, 0.029, 0.036),
    (0.99, 1.255, 0.015, 0.015, 0.015)]


def scaled_st(stations, k, width=1.0):
    """Stations scaled by k; `width` thickens them (a stag's neck) sideways and below, less on top
    so the line of the back runs on into the neck."""
    top = 1 + (width - 1) * 0.3
    return [(s[0] * k, s[1] * k, s[2] * k * width, s[3] * k * top, s[4] * k * width) + tuple(s[5:])
            for s in stations]


def deer_spec(k=1.0, coat=(0.58, 0.38, 0.22), antlers=False, neck=1.0, body=1.0):
    # the skin makes the slender legs (a knobbed knee and hock, fine cannons, small hooves) and
    # the tail; the spine is thin and lies inside the lofts
    r = dict(DEER_RADIUS, pelvis=0.08, loin=0.08, chest=0.08, neck0=0.06, neck1=0.045, head=0.035,
             snout=0.025, nose=0.018, hip_L=(0.11, 0.16), knee_L=(0.066, 0.08), hock_L=(0.033, 0.042),
             hoof_L=(0.025, 0.031), sho_L=(0.085, 0.11), elbow_L=(0.056, 0.065), wrist_L=(0.031, 0.034),
             fhoof_L=(0.024, 0.03))
    sp = {
        "k": k,
        "points": scaled(DEER_POINTS, k), "radius": scaled_r(r, k),
        "lofts": [scaled_st(DEER_BODY, k, body), scaled_st(DEER_NECK, k, neck), scaled_st(DEER_HEAD, k)],
        "voxel": 0.009 * k, "triangles": 3400, "smooth": 0.5, "smooth_repeat": 4,
        "paint": deer_paint(coat, (0.9, 0.84, 0.74), (0.15, 0.12, 0.1)),
        "gaits": {
            "Walk": dict(pattern="walk", T=1.1, speed=1.3 * k, duty=0.62, lift=0.1 * k, flex_front=70, flex_hind=40,
                         bob=0.015 * k, pitch=1.5, neck_bob=3),
            # a deer's run is a bounding gallop: hind feet push off together, the forefeet land
            # together, with a long flight after each push
            "Run": dict(pattern="bound", T=0.55, speed=7.0 * k, duty=0.2, lift=0.22 * k, front_lift=1.3,
                        flex_front=110, flex_hind=70, rise=0.09 * k, sink=0.035 * k, bob_per_cycle=1,
                        spine_flex=10, flex_phase=FLEX_PHASE, neck_bob=7, neck_pitch=-12,
                        head_pitch=8, ear_back=25, tail_lift=35, reach=0.05 * k),
        },
        "attack": {"T": 1.3, "fn": attack_butt},
        "tail_idle": 0,
        # big ears held out to the sides: with the long neck, what reads as a deer far off
        "unskinned": ["ear_L", "ear0_L"],
        "parts": [(lambda p: pointed_ear(p["ear0_L"], 0.22 * k, 0.11 * k, 1, coat, (0.8, 0.7, 0.6), tilt=-50,
                                         lean=-15, turn=-30, leaf=True), "ear_L"),
                  (lambda p: pointed_ear(p["ear0_R"], 0.22 * k, 0.11 * k, -1, coat, (0.8, 0.7, 0.6), tilt=-50,
                                         lean=-15, turn=-30, leaf=True), "ear_R"),
                  (lambda p: eyes((0.07 * k, p["head"][1] + 0.05 * k, p["head"][2] + 0.02 * k), 0.014 * k), "head")],
    }
    return sp


def scaled_r(radius, k):
    return {n: ((r[0] * k, r[1] * k) if isinstance(r, tuple) else r * k) for n, r in radius.items()}


def deer():
    return Q.build("deer", deer_spec())


def attack_rear(sp, p, rest, t, T, pose):
    """A bear's attack: it rears on its hind legs, swipes with a forepaw twice and drops."""
    s = t / T
    up = A.ease_keys(s, [(0, 0), (0.3, 1), (0.75, 1), (1, 0)])
    k = sp["k"]
    turn(pose, "hips", pitch=38 * up)
    move(pose, "hips", (0, -0.15 * k * up, 0.05 * k * up))
    swipe = math.sin(2 * math.pi * (s - 0.3) / 0.45 * 2) * A.ease_keys(s, [(0, 0), (0.3, 0), (0.35, 1), (0.72, 1), (0.78, 0), (1, 0)])
    for leg, side in (("front_L", 1), ("front_R", -1)):
        sw = swipe * side
        Q.set_ik(pose, rest, leg, p, df=(-0.05 + 0.25 * max(0.0, sw)) * k * up, du=(0.75 + 0.2 * sw) * k * up,
                 dx=0.1 * k * up * side, flex=40 * up)
    turn(pose, "neck1", pitch=-25 * up)
    turn(pose, "head", pitch=-10 * up + 10 * abs(swipe))
    for s_ in "LR":
        turn(pose, f"ear_{s_}", pitch=-30 * up)


def attack_stomp(sp, p, rest, t, T, pose):
    """An elephant's threat: trunk and head up, ears out, a forefoot raised and stamped down."""
    s = t / T
    up = A.ease_keys(s, [(0, 0), (0.25, 1), (0.7, 1), (1, 0)])
    k = sp["k"]
    turn(pose, "hips", pitch=6 * up)
    move(pose, "hips", (0, -0.1 * up, 0.0))
    turn(pose, "neck1", pitch=12 * up)
    turn(pose, "head", pitch=10 * up)
    for i, a in ((1, 35), (2, 40), (3, 35)):
        turn(pose, f"trunk{i}", pitch=-a * up * (1 if i == 1 else 0.8))
    stomp = A.ease_keys(s, [(0, 0), (0.2, 0), (0.4, 1), (0.55, 1), (0.62, 0), (1, 0)])
    Q.set_ik(pose, rest, "front_L", p, df=0.15 * stomp, du=0.45 * stomp, flex=30 * stomp)
    for s_, sign in (("L", 1), ("R", -1)):
        turn(pose, f"ear_{s_}", yaw=35 * up * sign)


def antlers(p, k, spread=1.0):
    """A stag's antlers: a beam each side rising back and out from the skull, with tines."""
    hx, hf, hu = p["head"]
    pts, edges, rad = {}, [], {}
    for s in (1, -1):
        n = "L" if s > 0 else "R"
        chain = [(0.045, 0.02, 0.07), (0.1, -0.02, 0.22), (0.2, -0.1, 0.42), (0.27, -0.18, 0.6), (0.28, -0.22, 0.75)]
        prev = None
        for i, (x, f, u) in enumerate(chain):
            key = f"{n}{i}"
            pts[key] = (s * x * k * spread, hf + f * k, hu + u * k)
            rad[key] = 0.034 * k * (1 - i * 0.15)  # thick enough to show through a scope
            if prev:
                edges.append((prev, key))
            prev = key
        for i, (x, f, u) in ((1, (0.12, 0.14, 0.3)), (2, (0.26, 0.06, 0.55)), (3, (0.36, -0.12, 0.72))):
            key = f"{n}t{i}"
            pts[key] = (s * x * k * spread, hf + f * k, hu + u * k)
            rad[key] = 0.016 * k
            edges.append((f"{n}{i}", key))
    # two antlers are two skins: join them through the skull with a hidden bar
    pts["mid"] = (0, hf + 0.01 * k, hu + 0.04 * k)
    rad["mid"] = 0.015 * k
    edges += [("mid", "L0"), ("mid", "R0")]
    ob = A.skin("antlers", pts, edges, rad, root="mid", subdiv=0, symmetry=False)
    A.paint(ob, lambda q, n, i: (0.52, 0.42, 0.3) if q[2] < hu + 0.35 * k else (0.82, 0.76, 0.62), noise=0.05)
    return ob


def stag():
    k = 1.15
    # a rutting red stag: a heavier barrel and a thick neck with a shaggy mane under the throat
    sp = deer_spec(k=k, coat=(0.46, 0.3, 0.18), neck=1.45, body=1.08)
    sp["paint"] = deer_paint((0.46, 0.3, 0.18), (0.78, 0.7, 0.58), (0.12, 0.1, 0.08), mane=(0.3, 0.22, 0.15))
    sp["parts"].append((lambda p: antlers(p, k), "head"))
    sp["gaits"]["Run"]["speed"] = 7.0 * k
    return Q.build("stag", sp)


def simple_paint(coat, belly, dark, nose=(0.05, 0.04, 0.04), legs=None, extra=None):
    def fn(q, n, p):
        x, f, u = q
        if extra:
            c = extra(q, n, p)
            if c:
                return c
        if u < p["hoof_L"][2] + 0.05 * p["pelvis"][2]:
            return dark
        if near(q, p["nose"], dist(p["nose"], p["snout"]) * 0.5):
            return nose
        if legs and u < p["knee_L"][2] * 0.8 and abs(x) > 0.02:
            return legs
        if n[2] < -0.5 and u < p["loin"][2]:
            return mix(coat, belly, 0.8)
        if n[2] > 0.6:
            return mix(coat, (0, 0, 0), 0.15)
        return coat
    return fn


def round_ear(at, size, s, colour, inner):
    """A round ear: a flattened ball standing on the skull, its hollow facing forward and out."""
    ob = A.ellipsoid("ear", (size[0] / 2, size[1] / 2, size[2] / 2), at=at, rot=(0, 0, s * 25), segments=10, rings=5)
    A.paint(ob, lambda q, n, i: inner if n[1] > 0.5 else colour, noise=0.04)
    return ob


def eyes(at, r, colour=(0.03, 0.02, 0.02)):
    """A pair of small dark eyes: balls half sunk in the face at (x, fwd, up) and its mirror."""
    obs = []
    for s in (1, -1):
        ob = A.ellipsoid("eye", (r, r, r), at=(s * at[0], at[1], at[2]), segments=8, rings=4)
        A.paint(ob, lambda q, n, i: colour)
        obs.append(ob)
    return A.join(obs)


def bear():
    P = {"pelvis": (0, -0.6, 0.86), "loin": (0, -0.15, 0.86), "chest": (0, 0.35, 0.88), "neck0": (0, 0.6, 0.9),
         "neck1": (0, 0.74, 0.88), "head": (0, 0.86, 0.88), "snout": (0, 1.06, 0.82), "nose": (0, 1.16, 0.81),
         "tail0": (0, -0.8, 0.8), "tail1": (0, -0.88, 0.76), "tail2": (0, -0.91, 0.71),
         "hip_L": (0.18, -0.6, 0.7), "knee_L": (0.2, -0.45, 0.42), "hock_L": (0.18, -0.62, 0.14),
         "hoof_L": (0.18, -0.45, 0.04),
         "sho_L": (0.2, 0.4, 0.7), "elbow_L": (0.21, 0.3, 0.45), "wrist_L": (0.2, 0.35, 0.12),
         "fhoof_L": (0.2, 0.48, 0.04), "ear_L": (0.19, 0.76, 1.16), "ear0_L": (0.16, 0.78, 1.03)}
    # the skin makes the legs and the tail; the spine is thin and lies inside the lofts
    R = {"pelvis": 0.15, "loin": 0.15, "chest": 0.15, "neck0": 0.13, "neck1": 0.11, "head": 0.1,
         "snout": 0.05, "nose": 0.04, "tail0": 0.07, "tail1": 0.055, "tail2": 0.03,
         "hip_L": (0.19, 0.27), "knee_L": (0.15, 0.16), "hock_L": (0.1, 0.1), "hoof_L": (0.11, 0.06),
         "sho_L": (0.18, 0.25), "elbow_L": (0.15, 0.16), "wrist_L": (0.11, 0.11), "fhoof_L": (0.12, 0.06)}
    body = [  # fwd, up, half width, above, below, squareness: rump to neck, the hump over the shoulders
        (-0.93, 0.72, 0.05, 0.05, 0.05), (-0.88, 0.73, 0.19, 0.17, 0.21), (-0.77, 0.75, 0.3, 0.23, 0.3, 2.2),
        (-0.62, 0.76, 0.34, 0.24, 0.32, 2.3),
        (-0.45, 0.76, 0.36, 0.24, 0.31, 2.4), (-0.15, 0.77, 0.37, 0.26, 0.31, 2.4), (0.12, 0.78, 0.38, 0.33, 0.31, 2.4),
        (0.32, 0.79, 0.36, 0.38, 0.31, 2.3), (0.52, 0.8, 0.31, 0.3, 0.29, 2.2), (0.68, 0.82, 0.25, 0.2, 0.23, 2.1),
        (0.78, 0.83, 0.17, 0.12, 0.14)]
    head = [  # the big, broad head: a domed skull and cheeks, a stop, the muzzle and the nose
        (0.62, 0.88, 0.16, 0.14, 0.16), (0.76, 0.9, 0.26, 0.2, 0.19, 2.2), (0.88, 0.89, 0.25, 0.19, 0.17, 2.2),
        (0.98, 0.86, 0.17, 0.13, 0.13), (1.07, 0.82, 0.11, 0.09, 0.1), (1.15, 0.81, 0.085, 0.07, 0.08),
        (1.2, 0.81, 0.04, 0.04, 0.04)]
    brown = (0.36, 0.24, 0.14)
    dark = (0.2, 0.13, 0.08)
    tip = (0.5, 0.38, 0.25)

    def extra(q, n, p):
        x, f, u = q
        if near(q, p["snout"], 0.1) and n[2] < 0.8 and not near(q, p["nose"], 0.05):
            return (0.48, 0.36, 0.24)  # the paler muzzle
        if u < 0.5 and abs(x) > 0.08:
            return dark  # dark legs
        if n[2] > 0.3 and 0.1 < f < 0.6 and u > 0.95:
            return mix(brown, tip, 0.45)  # the grizzled hump
        return None
    ear = (0.14, 0.07, 0.13)
    sp = {"k": 1.0, "points": P, "radius": R, "lofts": [body, head], "voxel": 0.02, "triangles": 3600, "smooth": 0.6, "smooth_repeat": 8,
          "unskinned": ["ear_L", "ear0_L"],
          "parts": [(lambda p: round_ear(off(p["ear0_L"], (0.01, 0, 0.05)), ear, 1, dark, (0.3, 0.2, 0.13)), "ear_L"),
                    (lambda p: round_ear(off(p["ear0_R"], (-0.01, 0, 0.05)), ear, -1, dark, (0.3, 0.2, 0.13)),
                     "ear_R"),
                    (lambda p: eyes((0.13, 1.0, p["head"][2] + 0.04), 0.02), "head")],
          "paint": simple_paint(brown, (0.3, 0.2, 0.12), (0.12, 0.09, 0.07), legs=dark, extra=extra),
          "gaits": {
              # the bear's lumber: a slow lateral walk with the body rolling over each foot
              "Walk": dict(pattern="walk", T=1.0, speed=1.1, duty=0.65, lift=0.1, flex_front=45, flex_hind=25,
                           bob=0.02, roll=4, sway=0.035, yaw=3, neck_bob=4, neck_pitch=-4, foot_roll=10),
              "Run": dict(pattern="gallop", T=0.48, speed=8.0, duty=0.2, lift=0.2, flex_front=80, flex_hind=45,
                          rise=0.05, sink=0.03, bob_per_cycle=1, spine_flex=12, flex_phase=FLEX_PHASE,
                          neck_bob=5, ear_back=20, foot_roll=15),
          },
          "attack": {"T": 1.8, "fn": attack_rear}}
    return Q.build("bear", sp)


LION_P = {"pelvis": (0, -0.6, 0.9), "loin": (0, -0.15, 0.86), "chest": (0, 0.35, 0.93), "neck0": (0, 0.6, 1.0),
          "neck1": (0, 0.76, 1.05), "head": (0, 0.88, 1.05), "snout": (0, 1.03, 0.98), "nose": (0, 1.1, 0.96),
          "tail0": (0, -0.8, 0.9), "tail1": (0, -1.15, 0.62), "tail2": (0, -1.42, 0.42),
          # standing square: the hind cannon upright under the hock, the foreleg a column from
          # the elbow to the paw
          "hip_L": (0.14, -0.58, 0.8), "knee_L": (0.15, -0.44, 0.55), "hock_L": (0.13, -0.67, 0.28),
          "hoof_L": (0.13, -0.64, 0.04),
          "sho_L": (0.15, 0.45, 0.78), "elbow_L": (0.15, 0.33, 0.52), "wrist_L": (0.14, 0.35, 0.13),
          "fhoof_L": (0.14, 0.39, 0.04), "ear_L": (0.12, 0.84, 1.19)}
LION_R = {"pelvis": (0.19, 0.23), "loin": (0.18, 0.22), "chest": (0.21, 0.29), "neck0": (0.17, 0.2),
          "neck1": (0.14, 0.16), "head": (0.13, 0.14), "snout": (0.085, 0.08), "nose": (0.055, 0.05),
          "tail0": 0.05, "tail1": 0.03, "tail2": 0.045,
          "hip_L": (0.12, 0.16), "knee_L": (0.08, 0.09), "hock_L": (0.05, 0.05), "hoof_L": (0.06, 0.04),
          "sho_L": (0.11, 0.14), "elbow_L": (0.08, 0.09), "wrist_L": (0.055, 0.055), "fhoof_L": (0.06, 0.04),
          "ear_L": (0.04, 0.02)}


def cat_gaits(k):
    return {
        "Walk": dict(pattern="walk", T=1.1, speed=1.3 * k, duty=0.62, lift=0.09 * k, flex_front=60, flex_hind=35,
                     bob=0.015 * k, sway=0.01, yaw=2, neck_bob=3, neck_pitch=-6, head_pitch=4, tail_lift=-10),
        "Run": dict(pattern="gallop", T=0.44, speed=10.0 * k, duty=0.2, lift=0.18 * k, flex_front=100, flex_hind=60,
                    rise=0.06 * k, sink=0.03 * k, bob_per_cycle=1, spine_flex=16,
                    flex_phase=FLEX_PHASE, neck_bob=4, neck_pitch=-8, ear_back=25, tail_lift=10,
                    reach=0.06 * k),
    }


def mane(p, k):
    """A male lion's mane: a shaggy collar of dark hair from the shoulders over the neck to the
    back of the cheeks, paler at the face."""
    st = [(0.4, 0.99, 0.15, 0.16, 0.2), (0.54, 1.05, 0.24, 0.27, 0.31), (0.68, 1.08, 0.27, 0.29, 0.33),
          (0.79, 1.08, 0.26, 0.28, 0.31), (0.86, 1.06, 0.23, 0.25, 0.27), (0.91, 1.04, 0.19, 0.2, 0.21), (0.94, 1.03, 0.15, 0.15, 0.16)]
    ob = A.loft("mane", [(f * k, u * k, w * k, a * k, b * k) for f, u, w, a, b in st], segments=22, steps=3)
    A.jitter(ob, 0.022 * k, 90)
    dark, tawny = (0.22, 0.12, 0.05), (0.5, 0.32, 0.14)
    A.paint(ob, lambda q, n, i: mix(dark, tawny, min(1.0, max(0.0, (q[1] / k - 0.7) * 5)) * 0.7 +
                                    0.3 * (0.5 + 0.5 * math.sin(q[2] * 40 + q[0] * 25))), noise=0.12)
    return ob


def lion_like(name, k, maned, coat=(0.7, 0.5, 0.27)):
    P = dict(LION_P, ear0_L=(0.09, 0.81, 1.19), ear_L=(0.11, 0.79, 1.27))
    R = dict(LION_R, pelvis=0.1, loin=0.1, chest=0.1, neck0=0.09, neck1=0.08, head=0.07, snout=0.04, nose=0.03,
             sho_L=(0.13, 0.16), elbow_L=(0.09, 0.1), wrist_L=0.062, fhoof_L=(0.07, 0.045),
             hip_L=(0.13, 0.17), knee_L=(0.085, 0.095))
    body = [  # a lean cat: deep chest, tucked belly, the back nearly level
        (-0.84, 0.84, 0.05, 0.05, 0.05), (-0.78, 0.85, 0.14, 0.13, 0.16), (-0.62, 0.86, 0.18, 0.16, 0.22),
        (-0.35, 0.84, 0.18, 0.15, 0.2), (-0.05, 0.85, 0.19, 0.17, 0.25), (0.25, 0.87, 0.2, 0.2, 0.3),
        (0.45, 0.91, 0.19, 0.2, 0.29), (0.62, 0.97, 0.14, 0.15, 0.2), (0.74, 1.02, 0.11, 0.12, 0.15)]
    head = [  # a round skull, a broad, blunt muzzle; held up at the level of the withers
        (0.7, 1.07, 0.1, 0.11, 0.12), (0.8, 1.08, 0.145, 0.14, 0.14), (0.91, 1.06, 0.14, 0.125, 0.13),
        (0.97, 1.035, 0.125, 0.105, 0.12), (1.03, 1.01, 0.1, 0.08, 0.1), (1.08, 0.99, 0.078, 0.066, 0.085),
        (1.12, 0.98, 0.055, 0.05, 0.065), (1.14, 0.98, 0.028, 0.028, 0.032)]

    def sc(st, grow=1.0):  # grow: the sections of a male's bigger head
        return [(f * k, u * k, w * k * grow, a * k * grow, b * k * grow) for f, u, w, a, b in st]
    ear = (0.09 * k, 0.04 * k, 0.08 * k)
    sp = {"k": k, "points": scaled(P, k), "radius": scaled_r(R, k), "lofts": [sc(body), sc(head, 1.1 if maned else 1.0)],
          "voxel": 0.013 * k, "triangles": 3000 if maned else 3400, "smooth": 0.5, "smooth_repeat": 4,
          "unskinned": ["ear_L", "ear0_L"],
          "paint": simple_paint(coat, (0.88, 0.78, 0.6), (0.35, 0.27, 0.18), nose=(0.3, 0.18, 0.15),
                                extra=lambda q, n, p: (0.15, 0.1, 0.06) if q[1] < p["tail1"][1] - 0.15 * k else None),
          "parts": [(lambda p: round_ear(p["ear0_L"], ear, 1, coat, (0.25, 0.17, 0.1)), "ear_L"),
                    (lambda p: round_ear(p["ear0_R"], ear, -1, coat, (0.25, 0.17, 0.1)), "ear_R"),
                    (lambda p: eyes((0.07 * k, 0.97 * k, p["head"][2] + 0.01 * k), 0.012 * k, (0.1, 0.07, 0.02)),
                     "head")],
          "gaits": cat_gaits(k), "attack": {"T": 1.2, "fn": attack_pounce}}
    if maned:
        sp["parts"].append((lambda p: mane(p, k), "neck2"))
    return Q.build(name, sp)


def lion():
    return lion_like("lion", 1.08, True)


def lioness():
    return lion_like("lioness", 0.95, False, coat=(0.72, 0.55, 0.33))


def wolf():
    k = 0.74
    P = scaled(LION_P, k)
    P.update({"pelvis": (0, -0.45, 0.74), "loin": (0, -0.12, 0.72), "chest": (0, 0.26, 0.76),
              "neck0": (0, 0.45, 0.8), "neck1": (0, 0.56, 0.84), "head": (0, 0.65, 0.84), "snout": (0, 0.8, 0.78),
              "nose": (0, 0.88, 0.76), "tail0": (0, -0.58, 0.72), "tail1": (0, -0.75, 0.52), "tail2": (0, -0.85, 0.36),
              "hip_L": (0.1, -0.45, 0.64), "knee_L": (0.11, -0.32, 0.45), "hock_L": (0.1, -0.52, 0.22),
              "hoof_L": (0.1, -0.47, 0.03), "sho_L": (0.11, 0.32, 0.62), "elbow_L": (0.11, 0.22, 0.42),
              "wrist_L": (0.1, 0.26, 0.1), "fhoof_L": (0.1, 0.31, 0.03), "ear_L": (0.07, 0.6, 1.0)})
    R = scaled_r(LION_R, 0.72)
    # the brush: thin at the root, thick along its length, a dark tip; the spine is thin and
    # lies inside the lofts
    R.update({"tail0": 0.045, "tail1": 0.085, "tail2": 0.075, "pelvis": 0.06, "loin": 0.06, "chest": 0.06,
              "neck0": 0.05, "neck1": 0.045, "head": 0.04, "snout": 0.025, "nose": 0.018,
              "hip_L": (0.085, 0.12), "knee_L": (0.055, 0.062), "hock_L": 0.034, "sho_L": (0.075, 0.095),
              "elbow_L": (0.052, 0.058), "wrist_L": 0.036})
    body = [  # lean and long-legged: a deep, narrow chest, the waist tucked up, light haunches
        (-0.63, 0.75, 0.03, 0.03, 0.03), (-0.59, 0.75, 0.085, 0.08, 0.1), (-0.5, 0.74, 0.115, 0.1, 0.15),
        (-0.32, 0.72, 0.1, 0.095, 0.11), (-0.12, 0.72, 0.105, 0.1, 0.13), (0.08, 0.74, 0.12, 0.11, 0.2),
        (0.25, 0.76, 0.13, 0.12, 0.25), (0.39, 0.79, 0.115, 0.12, 0.22), (0.49, 0.82, 0.095, 0.1, 0.14)]
    head = [  # the thick, ruffed neck, a big broad skull and the muzzle narrowing to the nose
        (0.36, 0.79, 0.125, 0.12, 0.22), (0.48, 0.82, 0.12, 0.115, 0.17), (0.56, 0.85, 0.11, 0.105, 0.13),
        (0.63, 0.86, 0.1, 0.09, 0.095), (0.69, 0.84, 0.08, 0.07, 0.075), (0.75, 0.812, 0.056, 0.05, 0.056),
        (0.82, 0.785, 0.042, 0.038, 0.044), (0.865, 0.772, 0.03, 0.03, 0.032), (0.88, 0.77, 0.014, 0.014, 0.014)]
    P["ear0_L"] = (0.055, 0.63, 0.91)
    grey = (0.52, 0.47, 0.4)
    ear = (0.33, 0.31, 0.29)
    sp = {"k": k, "points": P, "radius": R, "unskinned": ["ear_L", "ear0_L"], "lofts": [body, head],
          "voxel": 0.008, "triangles": 3400, "smooth": 0.5, "smooth_repeat": 4,
          # tall pointed ears standing on the skull: the wolf's mark beside a lion's round ones
          "parts": [(lambda p: pointed_ear(p["ear0_L"], 0.16, 0.12, 1, ear, (0.7, 0.66, 0.6), tilt=-12, lean=-5, turn=-10),
                     "ear_L"),
                    (lambda p: pointed_ear(p["ear0_R"], 0.16, 0.12, -1, ear, (0.7, 0.66, 0.6), tilt=-12, lean=-5, turn=-10),
                     "ear_R"),
                    (lambda p: eyes((0.055, 0.7, p["head"][2] + 0.035), 0.01, (0.35, 0.25, 0.05)), "head")],
          "paint": simple_paint(grey, (0.82, 0.8, 0.75), (0.2, 0.19, 0.17), legs=(0.62, 0.58, 0.52),
                                extra=lambda q, n, p: (0.3, 0.29, 0.27) if (n[2] > 0.5 and q[2] > 0.7) or
                                q[1] < p["tail2"][1] + 0.06 else None),
          "gaits": cat_gaits(0.8), "attack": {"T": 1.0, "fn": attack_pounce}}
    sp["gaits"]["Walk"]["tail_lift"] = 0
    return Q.build("wolf", sp)


def tusk(base, tip, r, mid=None):
    """A tusk from its root to its tip; `mid` bends it (an elephant's curve forward and up)."""
    pts = {"a": base, "b": mid or tuple(a + (b - a) * 0.6 for a, b in zip(base, tip)), "c": tip}
    ob = A.skin("tusk", pts, [("a", "b"), ("b", "c")], {"a": r, "b": r * 0.8, "c": r * 0.25}, root="a",
                subdiv=1, symmetry=False)
    A.solid(ob, (0.92, 0.88, 0.78))
    return ob


# an African elephant's ear, seen from the side: (back, down) from its root at the top front of
# its base on the head, in units of its height; a broad top, a lobe hanging low at the front
EAR_OUTLINE = [(0.0, 0.0), (-0.38, 0.04), (-0.66, -0.08), (-0.74, -0.34), (-0.66, -0.66), (-0.42, -0.9),
               (-0.2, -1.0), (-0.08, -0.86), (-0.04, -0.5), (0.03, -0.22)]


def elephant_ear(root, height, s, outer, inner, thick=0.06, cup=0.12, flare=26):
    """A great flat ear: a cupped slab on the outline above, its root on the side of the head."""
    import bmesh
    n0 = len(EAR_OUTLINE)
    ring = []
    for i in range(n0):  # a closed spline through the outline points, 3 points a span
        a, b, c, d = (EAR_OUTLINE[(i + k) % n0] for k in (-1, 0, 1, 2))
        for k in range(3):
            t = k / 3
            ring.append((A.catmull(a[0], b[0], c[0], d[0], t), A.catmull(a[1], b[1], c[1], d[1], t)))
    cf = sum(q[0] for q in ring) / len(ring)
    cu = sum(q[1] for q in ring) / len(ring)
    n = len(ring)
    verts, faces = [], []
    # each face of the slab: the rim, a ring halfway in and the middle, standing out (the cup)
    for side in (1, -1):
        for scale, bulge in ((1.0, 0.0), (0.55, 0.75), (0.0, 1.0)):
            pts = [(cf + (f - cf) * scale, cu + (u - cu) * scale) for f, u in ring] if scale else [(cf, cu)]
            verts += [(thick * 0.5 * side * (1 - 0.6 * bulge) + cup * bulge, f * height, u * height) for f, u in pts]
    per = 2 * n + 1
    for side in (1, -1):
        base = 0 if side > 0 else per
        c = base + 2 * n
        for i in range(n):
            a, b = base + i, base + (i + 1) % n
            quad = (a, b, b + n, a + n)
            tri = (a + n, b + n, c)
            faces += [quad, tri] if side > 0 else [quad[::-1], tri[::-1]]
    for i in range(n):
        a, b = i, (i + 1) % n
        faces.append((a, per + a, per + b, b))
    ob = A.mesh_from("ear", verts, faces, smooth=True)
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.to_mesh(ob.data)
    bm.free()
    m = Matrix.Translation(A.V(*root)) @ A.model_rot(0, 0, -s * flare) @ Matrix.Diagonal((s, 1, 1, 1))
    A.transform(ob, m)
    if s < 0:
        ob.data.flip_normals()
    A.paint(ob, lambda q, nn, i: outer if nn[0] * s > 0 else inner, noise=0.05)
    return ob


def elephant_idle(sp, p, t, T, pose):
    """Standing: the common idle, and the ears fanning slowly to cool."""
    Q.idle(sp, p, t, T, pose)
    w = 2 * math.pi * t / T
    for s, sign in (("L", 1), ("R", -1)):
        turn(pose, f"ear_{s}", yaw=sign * (10 + 10 * math.sin(3 * w + (0 if s == "L" else 1.3))))


def elephant_die(sp, p, t, pose, k):
    """Lying on its side, the great ears lie flat on the head instead of dropping like a smaller
    animal's."""
    for s, sign in (("L", 1), ("R", -1)):
        turn(pose, f"ear_{s}", pitch=30 * k, yaw=sign * 40 * k)


def elephant():
    P = {"pelvis": (0, -1.2, 2.4), "loin": (0, -0.4, 2.45), "chest": (0, 0.6, 2.5), "neck0": (0, 1.05, 2.55),
         "neck1": (0, 1.3, 2.6), "head": (0, 1.5, 2.65), "snout": (0, 1.85, 2.3), "nose": (0, 1.97, 1.95),
         "trunk1": (0, 2.02, 1.45), "trunk2": (0, 2.05, 0.95), "trunk3": (0, 2.12, 0.42),
         "tail0": (0, -1.7, 2.45), "tail1": (0, -1.8, 1.95), "tail2": (0, -1.82, 1.45),
         "hip_L": (0.45, -1.2, 2.0), "knee_L": (0.47, -1.05, 1.25), "hock_L": (0.46, -1.15, 0.45),
         "hoof_L": (0.46, -1.08, 0.05), "sho_L": (0.47, 0.7, 2.0), "elbow_L": (0.48, 0.58, 1.35),
         "wrist_L": (0.47, 0.64, 0.45), "fhoof_L": (0.47, 0.68, 0.05), "ear_L": (0.75, 1.0, 2.4),
         "ear0_L": (0.5, 1.4, 2.7)}
    # the skin makes the pillar legs, the tail and a thin spine and trunk inside the lofts
    R = {"pelvis": 0.35, "loin": 0.35, "chest": 0.35, "neck0": 0.3, "neck1": 0.3, "head": 0.3,
         "snout": 0.15, "nose": 0.12, "trunk1": 0.1, "trunk2": 0.08, "trunk3": 0.05,
         "tail0": 0.08, "tail1": 0.05, "tail2": 0.04,
         "hip_L": (0.37, 0.52), "knee_L": (0.31, 0.32), "hock_L": (0.27, 0.27), "hoof_L": (0.29, 0.23),
         "sho_L": (0.38, 0.52), "elbow_L": (0.33, 0.33), "wrist_L": (0.28, 0.28), "fhoof_L": (0.31, 0.23)}
    body = [  # the huge barrel: the back highest over the shoulders, the belly hanging low
        (-1.84, 2.2, 0.12, 0.12, 0.12), (-1.77, 2.22, 0.45, 0.36, 0.48), (-1.56, 2.28, 0.7, 0.5, 0.7, 2.2),
        (-1.05, 2.3, 0.82, 0.55, 0.82, 2.2), (-0.4, 2.3, 0.87, 0.52, 0.86, 2.2), (0.2, 2.32, 0.87, 0.63, 0.86, 2.2),
        (0.6, 2.35, 0.8, 0.68, 0.8, 2.2), (0.95, 2.4, 0.58, 0.58, 0.66), (1.2, 2.45, 0.45, 0.5, 0.55),
        (1.36, 2.5, 0.3, 0.3, 0.3)]
    head = [  # the domed head: the skull's crown above the shoulders, the brow sloping to the trunk
        (1.02, 2.62, 0.36, 0.38, 0.42), (1.28, 2.66, 0.46, 0.5, 0.56), (1.52, 2.62, 0.45, 0.5, 0.6),
        (1.72, 2.48, 0.37, 0.44, 0.5), (1.86, 2.32, 0.26, 0.3, 0.36), (1.93, 2.22, 0.1, 0.1, 0.1)]
    trunk = [  # from the face it hangs nearly to the ground, the tip turned forward
        (1.78, 2.45, 0.2, 0.2, 0.2), (1.9, 2.2, 0.25, 0.24, 0.24), (1.98, 1.9, 0.19, 0.19, 0.19),
        (2.03, 1.4, 0.145, 0.145, 0.145), (2.06, 0.92, 0.115, 0.115, 0.115), (2.1, 0.5, 0.09, 0.09, 0.09),
        (2.15, 0.34, 0.075, 0.075, 0.075), (2.2, 0.3, 0.05, 0.05, 0.05)]
    grey = (0.42, 0.4, 0.39)
    dust = (0.47, 0.4, 0.35)

    def extra(q, n, p):
        x, f, u = q
        if u < 1.0 and abs(x) > 0.15:
            return mix(grey, dust, min(0.6, (1.0 - u) * 0.7))  # red dust from wallowing on the legs
        if n[2] > 0.5 and u > 2.7:
            return mix(grey, (0.36, 0.34, 0.33), 0.5)  # the back, darker
        return None
    sp = {"k": 2.3, "points": P, "radius": R, "lofts": [body, head, trunk], "voxel": 0.03, "triangles": 3700,
          "smooth": 0.6, "smooth_repeat": 6, "unskinned": ["ear_L", "ear0_L"],
          "paint": simple_paint(grey, (0.5, 0.48, 0.47), (0.3, 0.28, 0.27), nose=grey, extra=extra),
          "parts": [(lambda p: elephant_ear((0.5, 1.46, 3.05), 1.55, 1, (0.36, 0.34, 0.33), (0.5, 0.43, 0.42)),
                     "ear_L"),
                    (lambda p: elephant_ear((-0.5, 1.46, 3.05), 1.55, -1, (0.36, 0.34, 0.33), (0.5, 0.43, 0.42)),
                     "ear_R"),
                    (lambda p: tusk((0.24, 1.84, 2.18), (0.33, 2.6, 2.02), 0.085, mid=(0.29, 2.25, 1.9)), "head"),
                    (lambda p: tusk((-0.24, 1.84, 2.18), (-0.33, 2.6, 2.02), 0.085, mid=(-0.29, 2.25, 1.9)), "head"),
                    (lambda p: eyes((0.36, 1.74, 2.6), 0.035), "head")],
          "idle": elephant_idle, "die_extra": elephant_die,
          "gaits": {
              # an elephant never leaves the ground: it ambles, a lateral walk that only speeds up
              # (its pillar legs stay nearly straight and the great body rides level over them)
              "Walk": dict(pattern="amble", T=1.25, speed=1.5, duty=0.65, lift=0.2, flex_front=25, flex_hind=15,
                           bob=0.0, roll=1.5, sway=0.03, neck_bob=2, foot_roll=15, level=True),
              "Run": dict(pattern="amble", T=0.6, speed=4.5, duty=0.5, lift=0.3, flex_front=40, flex_hind=25,
                          bob=0.0, roll=2, sway=0.04, neck_bob=3, ear_back=-15, foot_roll=15, level=True),
          },
          "attack": {"T": 2.0, "fn": attack_stomp},
          "die_params": {"lie": 0.7, "neck_drop": 15}}
    return Q.build("elephant", sp)


def zebra_texture():
    import numpy as np
    w, h = 64, 8
    img = np.ones((h, w, 4), np.float32)
    xs = np.arange(w) / w
    band = 0.5 + 0.5 * np.cos(2 * np.pi * xs)
    black = np.clip((band - 0.42) * 8, 0, 1)
    col = 0.95 - 0.9 * black
    img[: h // 2, :, 0] = col
    img[: h // 2, :, 1] = col
    img[: h // 2, :, 2] = col * 0.98
    return A.image_from("zebra_stripes", img)


def zebra():
    P = {"pelvis": (0, -0.65, 1.3), "loin": (0, -0.2, 1.27), "chest": (0, 0.35, 1.3), "neck0": (0, 0.62, 1.42),
         "neck1": (0, 0.82, 1.64), "head": (0, 0.95, 1.8), "snout": (0, 1.18, 1.58), "nose": (0, 1.27, 1.47),
         "tail0": (0, -0.86, 1.32), "tail1": (0, -0.93, 1.05), "tail2": (0, -0.95, 0.8),
         "hip_L": (0.15, -0.65, 1.15), "knee_L": (0.17, -0.5, 0.85), "hock_L": (0.14, -0.76, 0.5),
         "hoof_L": (0.13, -0.7, 0.04), "sho_L": (0.16, 0.45, 1.1), "elbow_L": (0.16, 0.3, 0.82),
         "wrist_L": (0.13, 0.33, 0.42), "fhoof_L": (0.13, 0.36, 0.04), "ear_L": (0.1, 0.9, 2.0)}
    # the skin makes the legs and the tail; the spine is thin and lies inside the lofts
    R = {"pelvis": 0.1, "loin": 0.1, "chest": 0.1, "neck0": 0.08, "neck1": 0.06, "head": 0.05,
         "snout": 0.04, "nose": 0.03,
         "tail0": 0.04, "tail1": 0.03, "tail2": 0.045, "hip_L": (0.14, 0.2), "knee_L": (0.085, 0.11),
         "hock_L": (0.045, 0.056), "hoof_L": (0.05, 0.05), "sho_L": (0.11, 0.15), "elbow_L": (0.075, 0.09),
         "wrist_L": (0.045, 0.055), "fhoof_L": (0.05, 0.05), "ear_L": (0.05, 0.015)}

    body = [  # a pony's barrel: the round croup, the deep girth behind the forelegs, a full belly
        (-0.91, 1.33, 0.04, 0.04, 0.04), (-0.87, 1.34, 0.14, 0.13, 0.18), (-0.77, 1.34, 0.2, 0.17, 0.3),
        (-0.6, 1.32, 0.22, 0.18, 0.33), (-0.38, 1.29, 0.21, 0.19, 0.29), (-0.12, 1.28, 0.22, 0.2, 0.3),
        (0.12, 1.29, 0.225, 0.21, 0.34), (0.32, 1.31, 0.21, 0.21, 0.36), (0.46, 1.34, 0.18, 0.19, 0.32),
        (0.57, 1.39, 0.13, 0.14, 0.22)]
    neck = [  # deep and flat-sided, arched up to the poll
        (0.42, 1.34, 0.15, 0.2, 0.3), (0.58, 1.45, 0.12, 0.17, 0.21), (0.71, 1.58, 0.095, 0.13, 0.15),
        (0.83, 1.71, 0.08, 0.1, 0.11), (0.91, 1.8, 0.075, 0.08, 0.085), (0.94, 1.84, 0.04, 0.04, 0.04)]
    head = [  # the long head hanging from the poll: broad jowls, a straight face, the soft muzzle
        (0.87, 1.87, 0.05, 0.05, 0.05), (0.91, 1.84, 0.1, 0.08, 0.11), (0.99, 1.75, 0.095, 0.07, 0.09),
        (1.09, 1.64, 0.075, 0.06, 0.07), (1.19, 1.54, 0.068, 0.055, 0.065), (1.26, 1.47, 0.07, 0.055, 0.065),
        (1.3, 1.43, 0.035, 0.03, 0.03)]

    def paint(q, n, p):
        x, f, u = q
        if u < 0.09:
            return (0.08, 0.08, 0.08)
        if near(q, p["nose"], 0.13):
            return (0.12, 0.11, 0.11)
        if f > p["chest"][1] and n[2] > 0.5 and abs(x) < 0.05 and u > 1.45:
            return (0.1, 0.1, 0.1)  # the upright mane
        return (1.0, 1.0, 1.0)

    def uv(q, n, c, cn, p):
        x, f, u = q
        plain = (c[2] < 1.05 and cn[2] < -0.6 and c[2] > 0.7) or near(c, p["nose"], 0.13)
        v = 0.75 if plain else 0.25
        if c[2] < 0.95 and abs(c[0]) > 0.06 and (c[1] < p["pelvis"][1] + 0.25 or c[1] > p["chest"][1] - 0.1):
            return (u / 0.07, v)  # legs: rings
        if c[1] > p["neck0"][1] - 0.05:
            ax = (0, 0.55, -0.83)  # neck and head: bands square to the neck
            return ((f * ax[1] + u * ax[2]) / 0.1, v)
        if c[1] < p["pelvis"][1] + 0.1:
            return ((f * 0.6 - u * 0.8) / 0.09, v)  # haunch: slanting
        return ((f + 0.12 * math.sin(u * 6)) / 0.14, v)
    horse = {
        "Walk": dict(pattern="walk", T=1.0, speed=1.6, duty=0.62, lift=0.1, flex_front=70, flex_hind=40,
                     bob=0.02, pitch=1, neck_bob=4),
        "Run": dict(pattern="gallop", T=0.48, speed=9.0, duty=0.21, lift=0.22, front_lift=1.2, flex_front=110,
                    flex_hind=60, rise=0.06, sink=0.03, bob_per_cycle=1, spine_flex=6, flex_phase=FLEX_PHASE,
                    neck_bob=8, neck_pitch=-10, ear_back=20, tail_lift=25, reach=0.06),
    }
    mane_col = (0.08, 0.08, 0.08)
    sp = {"k": 1.0, "points": P, "radius": R, "paint": paint, "uv": uv, "image": zebra_texture,
          "lofts": [body, neck, head], "voxel": 0.011, "triangles": 3600, "smooth": 0.5, "smooth_repeat": 4,
          "gaits": horse,
          # the short upright mane from the poll to the withers, in two so it bends with the neck
          "parts": [(lambda p: bristle_crest([(0.95, 1.92), (0.82, 1.83)], 0.15, 6, mane_col), "neck2"),
                    (lambda p: bristle_crest([(0.83, 1.84), (0.68, 1.68), (0.5, 1.55)], 0.15, 10, mane_col), "neck1"),
                    (lambda p: eyes((0.085, 1.0, p["head"][2] - 0.03), 0.016), "head")]}
    return Q.build("zebra", sp)


def rabbit():
    P = {"pelvis": (0, -0.09, 0.17), "loin": (0, 0.0, 0.18), "chest": (0, 0.09, 0.16), "neck0": (0, 0.14, 0.19),
         "neck1": (0, 0.17, 0.22), "head": (0, 0.19, 0.24), "snout": (0, 0.25, 0.22), "nose": (0, 0.275, 0.21),
         "tail0": (0, -0.16, 0.16), "tail1": (0, -0.18, 0.17), "tail2": (0, -0.19, 0.17),
         "hip_L": (0.05, -0.09, 0.13), "knee_L": (0.06, -0.03, 0.09), "hock_L": (0.05, -0.11, 0.035),
         "hoof_L": (0.05, -0.01, 0.012), "sho_L": (0.04, 0.11, 0.11), "elbow_L": (0.04, 0.09, 0.065),
         "wrist_L": (0.035, 0.11, 0.028), "fhoof_L": (0.035, 0.13, 0.012), "ear_L": (0.03, 0.15, 0.37),
         "ear0_L": (0.02, 0.18, 0.265)}
    # the skin makes the legs, the long hind feet and the scut; the spine is thin and lies
    # inside the lofts
    R = {"pelvis": 0.03, "loin": 0.03, "chest": 0.03, "neck0": 0.025, "neck1": 0.02, "head": 0.018,
         "snout": 0.012, "nose": 0.008, "tail0": 0.025,
         "tail1": 0.03, "tail2": 0.02, "hip_L": (0.04, 0.05), "knee_L": 0.026, "hock_L": 0.016,
         "hoof_L": (0.018, 0.012), "sho_L": 0.026, "elbow_L": 0.016, "wrist_L": 0.012, "fhoof_L": (0.013, 0.01),
         "ear_L": (0.022, 0.007)}
    body = [  # hunched: the big round haunches, the back arching down to narrow shoulders
        (-0.175, 0.17, 0.02, 0.02, 0.02), (-0.16, 0.17, 0.05, 0.055, 0.065), (-0.11, 0.17, 0.07, 0.07, 0.09),
        (-0.04, 0.175, 0.065, 0.068, 0.075), (0.03, 0.17, 0.055, 0.058, 0.07), (0.09, 0.165, 0.048, 0.05, 0.07),
        (0.13, 0.18, 0.045, 0.05, 0.058)]
    head = [  # no neck to speak of: the round head with big eyes sits on the shoulders; a blunt nose
        (0.09, 0.185, 0.048, 0.05, 0.065), (0.145, 0.215, 0.045, 0.046, 0.05), (0.19, 0.235, 0.042, 0.04, 0.042),
        (0.225, 0.235, 0.038, 0.034, 0.038), (0.255, 0.222, 0.028, 0.026, 0.03), (0.275, 0.214, 0.017, 0.017, 0.02),
        (0.283, 0.212, 0.008, 0.008, 0.008)]
    coat = (0.55, 0.45, 0.34)
    sp = {"k": 0.3, "points": P, "radius": R, "unskinned": ["ear_L", "ear0_L"], "lofts": [body, head],
          "voxel": 0.0035, "triangles": 2600, "smooth": 0.5, "smooth_repeat": 4,
          # the long ears, upright and leaning back: what tells a rabbit at any range
          "parts": [(lambda p: pointed_ear(p["ear0_L"], 0.125, 0.055, 1, coat, (0.8, 0.66, 0.6), tilt=-10, lean=-20),
                     "ear_L"),
                    (lambda p: pointed_ear(p["ear0_R"], 0.125, 0.055, -1, coat, (0.8, 0.66, 0.6), tilt=-10, lean=-20),
                     "ear_R"),
                    (lambda p: eyes((0.033, 0.21, p["head"][2] + 0.012), 0.009), "head")],
          "paint": simple_paint(coat, (0.92, 0.9, 0.85), (0.5, 0.42, 0.34), nose=(0.4, 0.3, 0.3),
                                extra=lambda q, n, p: (0.95, 0.95, 0.93) if q[1] < p["pelvis"][1] - 0.05 else None),
          "gaits": {
              # a rabbit hops: forefeet down one after the other, the long hind feet land ahead of them
              "Walk": dict(pattern="hop", T=0.55, speed=0.7, duty=0.45, lift=0.03, flex_front=30, flex_hind=20,
                           bob=0.02, bob_per_cycle=1, pitch=8, neck_bob=3),
              "Run": dict(pattern="hop", T=0.3, speed=6.0, duty=0.15, lift=0.07, flex_front=60, flex_hind=40,
                          rise=0.04, sink=0.012, bob_per_cycle=1, spine_flex=18, flex_phase=2 * math.pi * 0.2,
                          neck_bob=4, ear_back=40),
          },
          "die_params": {"lie": 0.07}}
    return Q.build("rabbit", sp)


def pointed_ear(base, length, width, s, colour, inner, tilt=20, lean=-15, turn=0, leaf=False):
    """An erect pointed ear: a thin leaf from its base on the skull to its tip, its hollow facing
    forward, leaning back by `lean`. A positive `tilt` (degrees) leans it toward the middle and a
    positive `turn` turns its hollow inward; negative values set it out to the side.
    A `leaf` ear (a deer's) is narrow at the root and widest a third of the way up, not a triangle."""
    def half(t):
        if leaf:
            return width * 0.5 * {0.0: 0.55, 0.25: 1.0, 0.5: 0.92, 0.75: 0.6, 1.0: 0.06}[t] + 0.004
        return width * 0.5 * (1 - t) ** 0.8 + 0.004
    st = [(0.0, length * t, half(t), 0.012 * (1 - t) + 0.003, 0.012 * (1 - t) + 0.003)
          for t in (0.0, 0.25, 0.5, 0.75, 1.0)]
    root = width * (0.25 if leaf else 0.45)
    ob = A.loft("ear", [(-0.004, 0.0, root, 0.01, 0.01)] + st[1:], segments=8, steps=1)
    A.transform(ob, Matrix.Translation(A.V(*base)) @ A.model_rot(lean, s * tilt, s * turn))
    A.paint(ob, lambda q, n, i: inner if n[1] > 0.6 else colour, noise=0.05)
    return ob


def bristle_crest(line, height, teeth, colour):
    """The boar's mane: a thin, ragged fin of bristles standing along the back; `line` is the
    fin's base, (fwd, up) points from front to back a little under the skin."""
    verts, faces = [], []
    n = teeth * 2
    rng = random.Random(5)

    def at(t):  # along the polyline
        x = t * (len(line) - 1)
        i = min(int(x), len(line) - 2)
        s_ = x - i
        return tuple(a + (b - a) * s_ for a, b in zip(line[i], line[i + 1]))
    for i in range(n + 1):
        t = i / n
        f, u = at(t)
        h = height * math.sin(math.pi * (0.15 + 0.85 * t)) ** 0.6 * (rng.uniform(0.7, 1.2) if i % 2 else 0.4)
        verts += [(0.014, f, u), (-0.014, f, u), (0.0, f - 0.012, u + h)]
    for i in range(n):
        a, b = 3 * i, 3 * (i + 1)
        faces += [(a, b, b + 2, a + 2), (a + 1, a + 2, b + 2, b + 1), (a, a + 1, b + 1, b)]
    faces += [(0, 2, 1), (3 * n, 3 * n + 1, 3 * n + 2)]
    ob = A.mesh_from("crest", verts, faces)
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.to_mesh(ob.data)
    bm.free()
    A.paint(ob, lambda q, nn, i: colour, noise=0.08)
    return ob


def boar():
    P = {"pelvis": (0, -0.45, 0.66), "loin": (0, -0.1, 0.68), "chest": (0, 0.3, 0.7), "neck0": (0, 0.5, 0.68),
         "neck1": (0, 0.6, 0.64), "head": (0, 0.7, 0.58), "snout": (0, 0.88, 0.47), "nose": (0, 0.98, 0.42),
         "tail0": (0, -0.58, 0.7), "tail1": (0, -0.63, 0.6), "tail2": (0, -0.64, 0.5),
         "hip_L": (0.11, -0.45, 0.56), "knee_L": (0.12, -0.36, 0.36), "hock_L": (0.11, -0.5, 0.18),
         "hoof_L": (0.1, -0.46, 0.03), "sho_L": (0.12, 0.33, 0.52), "elbow_L": (0.12, 0.26, 0.33),
         "wrist_L": (0.11, 0.29, 0.14), "fhoof_L": (0.11, 0.31, 0.03), "ear_L": (0.1, 0.58, 0.87),
         "ear0_L": (0.075, 0.6, 0.78)}
    R = {"pelvis": 0.1, "loin": 0.1, "chest": 0.1, "neck0": 0.1, "neck1": 0.08, "head": 0.07,
         "snout": 0.04, "nose": 0.03, "tail0": 0.022, "tail1": 0.016, "tail2": 0.022,
         "hip_L": (0.09, 0.13), "knee_L": (0.055, 0.065), "hock_L": 0.034, "hoof_L": (0.032, 0.03),
         "sho_L": (0.09, 0.12), "elbow_L": (0.055, 0.06), "wrist_L": 0.034, "fhoof_L": (0.032, 0.03)}
    body = [  # a wedge: narrow, low hindquarters rising to the deep chest and the high shoulders
        (-0.6, 0.6, 0.05, 0.05, 0.05), (-0.55, 0.61, 0.13, 0.12, 0.15), (-0.45, 0.63, 0.18, 0.16, 0.21),
        (-0.2, 0.65, 0.2, 0.19, 0.24), (0.05, 0.66, 0.21, 0.25, 0.26), (0.25, 0.67, 0.21, 0.31, 0.27),
        (0.42, 0.66, 0.19, 0.28, 0.27), (0.55, 0.63, 0.16, 0.2, 0.24), (0.62, 0.6, 0.12, 0.14, 0.18)]
    head = [  # the long wedge of the head, straight from the crown down to the disc of the snout
        (0.48, 0.68, 0.14, 0.2, 0.22), (0.62, 0.63, 0.14, 0.17, 0.2), (0.74, 0.56, 0.11, 0.12, 0.15),
        (0.86, 0.48, 0.075, 0.08, 0.1), (0.96, 0.43, 0.058, 0.06, 0.065), (1.02, 0.41, 0.055, 0.055, 0.06),
        (1.045, 0.41, 0.035, 0.035, 0.04)]
    coat = (0.25, 0.2, 0.16)
    dark = (0.1, 0.08, 0.07)

    def extra(q, n, p):
        x, f, u = q
        if f > 0.99:
            return (0.3, 0.24, 0.22)  # the snout's disc
        if u > 0.82 and n[2] > 0.4 and -0.1 < f < 0.6:
            return (0.13, 0.1, 0.08)  # the dark bristles of the shoulders
        if f > 0.7 and 0.44 < u < 0.54 and abs(x) > 0.06 and n[1] < 0.5:
            return mix(coat, (0.42, 0.38, 0.34), 0.5)  # the paler cheek
        return None
    ear = (0.12, 0.09, 0.07)
    sp = {"k": 0.7, "points": P, "radius": R, "lofts": [body, head], "voxel": 0.012, "triangles": 3200,
          "smooth": 0.5, "smooth_repeat": 4, "unskinned": ["ear_L", "ear0_L"],
          "paint": simple_paint(coat, (0.22, 0.18, 0.15), (0.08, 0.07, 0.06), nose=(0.32, 0.24, 0.22),
                                legs=(0.15, 0.12, 0.1), extra=extra),
          "parts": [(lambda p: pointed_ear(p["ear0_L"], 0.13, 0.09, 1, ear, (0.2, 0.15, 0.13), tilt=-35), "ear_L"),
                    (lambda p: pointed_ear(p["ear0_R"], 0.13, 0.09, -1, ear, (0.2, 0.15, 0.13), tilt=-35), "ear_R"),
                    # the crest in two, each riding its own bone of the back as it flexes
                    (lambda p: bristle_crest([(0.6, 0.74), (0.45, 0.88), (0.26, 0.93)], 0.06, 10, dark), "chest"),
                    (lambda p: bristle_crest([(0.28, 0.93), (0.05, 0.87), (-0.2, 0.8)], 0.06, 10, dark), "spine"),
                    (lambda p: tusk((0.045, 0.9, 0.43), (0.085, 0.95, 0.55), 0.016, mid=(0.08, 0.95, 0.47)), "head"),
                    (lambda p: tusk((-0.045, 0.9, 0.43), (-0.085, 0.95, 0.55), 0.016, mid=(-0.08, 0.95, 0.47)),
                     "head"),
                    (lambda p: eyes((0.07, 0.8, 0.6), 0.011), "head")],
          "gaits": {
              "Walk": dict(pattern="walk", T=0.9, speed=1.1, duty=0.62, lift=0.07, flex_front=50, flex_hind=30,
                           bob=0.015, neck_bob=3),
              "Run": dict(pattern="gallop", T=0.36, speed=6.5, duty=0.22, lift=0.12, flex_front=80, flex_hind=45,
                          rise=0.035, sink=0.02, bob_per_cycle=1, spine_flex=8, flex_phase=FLEX_PHASE, neck_bob=4,
                          ear_back=20, tail_lift=40),
          },
          "attack": {"T": 1.1, "fn": attack_butt}}
    return Q.build("boar", sp)


MODELS = {n: ("animal", f) for n, f in (("deer", deer), ("stag", stag), ("bear", bear), ("lion", lion),
                                        ("lioness", lioness), ("wolf", wolf), ("elephant", elephant),
                                        ("zebra", zebra), ("rabbit", rabbit), ("boar", boar))}
