"""The animal table: one entry per species, built by quadruped.py (the eagle by bird.py).

Points are (x, fwd, up) in metres, left side only (x > 0 is the animal's left); radii are the
skin's (sideways, other) radii. Sizes follow the real animals: a deer stands 1.0 m at the
shoulder, a stag 1.2 m, an elephant 3.0 m, a rabbit 0.2 m.
"""
import math

import artlib as A
from mathutils import Vector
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
            rad[key] = 0.022 * k * (1 - i * 0.15)
            if prev:
                edges.append((prev, key))
            prev = key
        for i, (x, f, u) in ((1, (0.12, 0.14, 0.3)), (2, (0.26, 0.06, 0.55)), (3, (0.36, -0.12, 0.72))):
            key = f"{n}t{i}"
            pts[key] = (s * x * k * spread, hf + f * k, hu + u * k)
            rad[key] = 0.01 * k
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
    sp = deer_spec(k=k, coat=(0.46, 0.3, 0.18))
    r = sp["radius"]
    # a rutting stag's thick neck and shaggy throat
    r["neck0"] = (0.16 * k, 0.21 * k)
    r["neck1"] = (0.11 * k, 0.14 * k)
    sp["paint"] = deer_paint((0.46, 0.3, 0.18), (0.78, 0.7, 0.58), (0.12, 0.1, 0.08))
    sp["parts"] = [(lambda p: antlers(p, k), "head")]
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


def bear():
    P = {"pelvis": (0, -0.6, 0.88), "loin": (0, -0.15, 0.92), "chest": (0, 0.35, 0.95), "neck0": (0, 0.62, 0.98),
         "neck1": (0, 0.8, 0.9), "head": (0, 0.94, 0.84), "snout": (0, 1.12, 0.77), "nose": (0, 1.22, 0.74),
         "tail0": (0, -0.84, 0.82), "tail1": (0, -0.89, 0.76), "tail2": (0, -0.9, 0.71),
         "hip_L": (0.18, -0.6, 0.72), "knee_L": (0.2, -0.42, 0.45), "hock_L": (0.18, -0.64, 0.2),
         "hoof_L": (0.18, -0.5, 0.04),
         "sho_L": (0.2, 0.45, 0.72), "elbow_L": (0.2, 0.3, 0.45), "wrist_L": (0.2, 0.38, 0.13),
         "fhoof_L": (0.2, 0.5, 0.04), "ear_L": (0.13, 0.9, 1.0)}
    R = {"pelvis": (0.3, 0.34), "loin": (0.33, 0.38), "chest": (0.33, 0.43), "neck0": (0.26, 0.3),
         "neck1": (0.2, 0.22), "head": (0.17, 0.18), "snout": (0.09, 0.09), "nose": (0.06, 0.06),
         "tail0": 0.06, "tail1": 0.045, "tail2": 0.02,
         "hip_L": (0.16, 0.22), "knee_L": (0.11, 0.13), "hock_L": (0.085, 0.085), "hoof_L": (0.09, 0.05),
         "sho_L": (0.15, 0.2), "elbow_L": (0.11, 0.12), "wrist_L": (0.085, 0.085), "fhoof_L": (0.09, 0.05),
         "ear_L": (0.05, 0.025)}
    brown = (0.36, 0.24, 0.14)
    sp = {"k": 1.0, "points": P, "radius": R,
          "paint": simple_paint(brown, (0.3, 0.2, 0.12), (0.12, 0.09, 0.07), legs=(0.22, 0.15, 0.09),
                                extra=lambda q, n, p: (0.5, 0.38, 0.25) if near(q, p["snout"], 0.1) and n[2] < 0.8
                                and not near(q, p["nose"], 0.05) else None),
          "gaits": {
              # the bear's lumber: a slow lateral walk with the body rolling over each foot
              "Walk": dict(pattern="walk", T=1.4, speed=1.1, duty=0.68, lift=0.1, flex_front=45, flex_hind=25,
                           bob=0.02, roll=4, sway=0.035, yaw=3, neck_bob=4, neck_pitch=-4),
              "Run": dict(pattern="gallop", T=0.62, speed=8.0, duty=0.32, lift=0.2, flex_front=80, flex_hind=45,
                          bob=0.07, bob_per_cycle=1, bob_phase=2 * math.pi * 0.3, pitch=6, spine_flex=14,
                          neck_bob=5, ear_back=20),
          },
          "attack": {"T": 1.8, "fn": attack_rear}, "subdiv": 2, "triangles": 3600}
    return Q.build("bear", sp)


LION_P = {"pelvis": (0, -0.6, 0.9), "loin": (0, -0.15, 0.85), "chest": (0, 0.35, 0.92), "neck0": (0, 0.6, 0.98),
          "neck1": (0, 0.76, 1.0), "head": (0, 0.88, 0.98), "snout": (0, 1.04, 0.9), "nose": (0, 1.11, 0.88),
          "tail0": (0, -0.8, 0.9), "tail1": (0, -1.15, 0.62), "tail2": (0, -1.42, 0.42),
          "hip_L": (0.14, -0.6, 0.78), "knee_L": (0.15, -0.42, 0.52), "hock_L": (0.13, -0.7, 0.25),
          "hoof_L": (0.13, -0.62, 0.04),
          "sho_L": (0.15, 0.45, 0.75), "elbow_L": (0.15, 0.3, 0.5), "wrist_L": (0.14, 0.36, 0.12),
          "fhoof_L": (0.14, 0.43, 0.04), "ear_L": (0.12, 0.84, 1.12)}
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
        "Run": dict(pattern="gallop", T=0.5, speed=10.0 * k, duty=0.24, lift=0.18 * k, flex_front=100, flex_hind=60,
                    bob=0.06 * k, bob_per_cycle=1, bob_phase=2 * math.pi * 0.3, pitch=5, spine_flex=18,
                    flex_phase=2 * math.pi * 0.2, neck_bob=4, neck_pitch=-8, ear_back=25, tail_lift=10,
                    reach=0.06 * k),
    }


def mane(p, k):
    n0, h = Vector3(p["neck0"]), Vector3(p["head"])
    parts = []
    for i, (t, r) in enumerate(((0.1, 0.34), (0.5, 0.36), (0.85, 0.3))):
        c = tuple(a + (b - a) * t for a, b in zip(n0, h))
        c = (0, c[1] - 0.02 * k, c[2] + 0.02 * k)
        ob = A.prim("ico", "mane", size=(r * 2 * k * 0.95, r * 1.5 * k, r * 2.1 * k), at=c, subdiv=2)
        A.jitter(ob, 0.05 * k, 90 + i)
        parts.append(ob)
    ob = A.join(parts)
    A.paint(ob, lambda q, n, i: mix((0.36, 0.2, 0.08), (0.18, 0.1, 0.05), 0.5 + 0.5 * math.sin(q[2] * 30 + q[0] * 20)),
            noise=0.1, flat=True)
    return ob


def Vector3(v):
    return tuple(v)


def lion_like(name, k, maned, coat=(0.7, 0.5, 0.27)):
    sp = {"k": k, "points": scaled(LION_P, k), "radius": scaled_r(LION_R, k),
          "paint": simple_paint(coat, (0.88, 0.78, 0.6), (0.35, 0.27, 0.18), nose=(0.3, 0.18, 0.15),
                                extra=lambda q, n, p: (0.15, 0.1, 0.06) if q[1] < p["tail1"][1] - 0.15 * k else None),
          "gaits": cat_gaits(k), "attack": {"T": 1.2, "fn": attack_pounce}, "subdiv": 2, "triangles": 3400}
    if maned:
        sp["parts"] = [(lambda p: mane(p, k), "neck2")]
        sp["radius"]["neck0"] = (0.2 * k, 0.24 * k)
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
    R.update({"tail0": 0.05, "tail1": 0.07, "tail2": 0.05, "ear_L": (0.035, 0.012), "snout": (0.055, 0.055),
              "nose": (0.03, 0.03), "neck0": (0.14, 0.16), "chest": (0.15, 0.21)})
    grey = (0.5, 0.48, 0.44)
    sp = {"k": k, "points": P, "radius": R,
          "paint": simple_paint(grey, (0.82, 0.8, 0.75), (0.2, 0.19, 0.17), legs=(0.62, 0.58, 0.52),
                                extra=lambda q, n, p: (0.3, 0.29, 0.27) if n[2] > 0.5 and q[2] > 0.7 else None),
          "gaits": cat_gaits(0.8), "attack": {"T": 1.0, "fn": attack_pounce}}
    sp["gaits"]["Walk"]["tail_lift"] = 0
    return Q.build("wolf", sp)


def tusk(base, tip, r):
    pts = {"a": base, "b": tuple(a + (b - a) * 0.6 for a, b in zip(base, tip)), "c": tip}
    ob = A.skin("tusk", pts, [("a", "b"), ("b", "c")], {"a": r, "b": r * 0.8, "c": r * 0.25}, root="a",
                subdiv=1, symmetry=False)
    A.solid(ob, (0.92, 0.88, 0.78))
    return ob


def elephant():
    P = {"pelvis": (0, -1.2, 2.45), "loin": (0, -0.4, 2.6), "chest": (0, 0.6, 2.55), "neck0": (0, 1.05, 2.55),
         "neck1": (0, 1.3, 2.6), "head": (0, 1.5, 2.62), "snout": (0, 1.82, 2.25), "nose": (0, 1.93, 1.9),
         "trunk1": (0, 1.98, 1.4), "trunk2": (0, 2.0, 0.9), "trunk3": (0, 2.06, 0.45),
         "tail0": (0, -1.62, 2.3), "tail1": (0, -1.7, 1.8), "tail2": (0, -1.72, 1.3),
         "hip_L": (0.42, -1.2, 2.05), "knee_L": (0.44, -1.02, 1.3), "hock_L": (0.44, -1.15, 0.5),
         "hoof_L": (0.44, -1.1, 0.05), "sho_L": (0.45, 0.75, 2.05), "elbow_L": (0.45, 0.6, 1.4),
         "wrist_L": (0.45, 0.66, 0.5), "fhoof_L": (0.45, 0.7, 0.05), "ear_L": (0.5, 1.35, 2.55)}
    R = {"pelvis": (0.62, 0.72), "loin": (0.75, 0.88), "chest": (0.74, 0.92), "neck0": (0.55, 0.66),
         "neck1": (0.5, 0.58), "head": (0.5, 0.56), "snout": (0.3, 0.33), "nose": (0.2, 0.2),
         "trunk1": 0.15, "trunk2": 0.11, "trunk3": 0.075, "tail0": 0.08, "tail1": 0.05, "tail2": 0.04,
         "hip_L": (0.34, 0.48), "knee_L": (0.27, 0.29), "hock_L": (0.23, 0.23), "hoof_L": (0.26, 0.2),
         "sho_L": (0.34, 0.48), "elbow_L": (0.29, 0.31), "wrist_L": (0.25, 0.25), "fhoof_L": (0.27, 0.2),
         "ear_L": (0.08, 0.08)}
    grey = (0.47, 0.45, 0.44)

    def ear(p, s):
        hx, hf, hu = p["head"]
        ob = A.prim("ico", "ear", size=(0.14, 1.0, 1.25), at=(s * 0.62, hf - 0.25, hu - 0.15), rot=(0, 0, s * -15),
                    subdiv=2)
        A.jitter(ob, 0.03, 70 + s)
        A.paint(ob, lambda q, n, i: (0.5, 0.45, 0.44) if q[0] * s > 0.62 else (0.4, 0.37, 0.36), noise=0.05)
        return ob
    sp = {"k": 2.3, "points": P, "radius": R,
          "paint": simple_paint(grey, (0.5, 0.48, 0.47), (0.3, 0.28, 0.27), nose=grey),
          "parts": [(lambda p: ear(p, 1), "ear_L"), (lambda p: ear(p, -1), "ear_R"),
                    (lambda p: tusk((0.2, 1.8, 2.05), (0.28, 2.45, 1.75), 0.07), "head"),
                    (lambda p: tusk((-0.2, 1.8, 2.05), (-0.28, 2.45, 1.75), 0.07), "head")],
          "gaits": {
              # an elephant never leaves the ground: it ambles, a lateral walk that only speeds up
              "Walk": dict(pattern="amble", T=1.7, speed=1.5, duty=0.7, lift=0.2, flex_front=25, flex_hind=15,
                           bob=0.04, roll=1.5, sway=0.03, neck_bob=2),
              "Run": dict(pattern="amble", T=1.0, speed=4.5, duty=0.52, lift=0.32, flex_front=40, flex_hind=25,
                          bob=0.07, roll=2, sway=0.04, neck_bob=3, ear_back=-15),
          },
          "attack": {"T": 2.0, "fn": attack_stomp},
          "die_params": {"lie": 0.7, "neck_drop": 15}, "subdiv": 2, "triangles": 4200}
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
    R = {"pelvis": (0.22, 0.27), "loin": (0.22, 0.3), "chest": (0.23, 0.33), "neck0": (0.13, 0.24),
         "neck1": (0.09, 0.18), "head": (0.1, 0.12), "snout": (0.08, 0.09), "nose": (0.07, 0.07),
         "tail0": 0.04, "tail1": 0.03, "tail2": 0.045, "hip_L": (0.14, 0.2), "knee_L": (0.08, 0.1),
         "hock_L": (0.04, 0.045), "hoof_L": (0.045, 0.045), "sho_L": (0.11, 0.15), "elbow_L": (0.07, 0.08),
         "wrist_L": (0.04, 0.045), "fhoof_L": (0.045, 0.045), "ear_L": (0.05, 0.015)}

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
        "Walk": dict(pattern="walk", T=1.15, speed=1.6, duty=0.62, lift=0.1, flex_front=70, flex_hind=40,
                     bob=0.02, pitch=1, neck_bob=4),
        "Run": dict(pattern="gallop", T=0.55, speed=9.0, duty=0.25, lift=0.22, front_lift=1.2, flex_front=110,
                    flex_hind=60, bob=0.07, bob_per_cycle=1, bob_phase=2 * math.pi * 0.3, pitch=6, spine_flex=6,
                    neck_bob=8, neck_pitch=-10, ear_back=20, tail_lift=25, reach=0.06),
    }
    sp = {"k": 1.0, "points": P, "radius": R, "paint": paint, "uv": uv, "image": zebra_texture,
          "gaits": horse}
    return Q.build("zebra", sp)


def rabbit():
    P = {"pelvis": (0, -0.09, 0.17), "loin": (0, 0.0, 0.18), "chest": (0, 0.09, 0.16), "neck0": (0, 0.14, 0.19),
         "neck1": (0, 0.17, 0.22), "head": (0, 0.19, 0.24), "snout": (0, 0.25, 0.22), "nose": (0, 0.275, 0.21),
         "tail0": (0, -0.16, 0.16), "tail1": (0, -0.18, 0.17), "tail2": (0, -0.19, 0.17),
         "hip_L": (0.05, -0.09, 0.13), "knee_L": (0.06, -0.03, 0.09), "hock_L": (0.05, -0.11, 0.035),
         "hoof_L": (0.05, -0.01, 0.012), "sho_L": (0.04, 0.11, 0.11), "elbow_L": (0.04, 0.09, 0.065),
         "wrist_L": (0.035, 0.11, 0.028), "fhoof_L": (0.035, 0.13, 0.012), "ear_L": (0.03, 0.13, 0.37)}
    R = {"pelvis": (0.07, 0.075), "loin": (0.065, 0.07), "chest": (0.055, 0.06), "neck0": (0.045, 0.045),
         "neck1": 0.04, "head": (0.04, 0.042), "snout": (0.03, 0.03), "nose": 0.018, "tail0": 0.025,
         "tail1": 0.03, "tail2": 0.02, "hip_L": (0.04, 0.05), "knee_L": 0.026, "hock_L": 0.016,
         "hoof_L": (0.018, 0.012), "sho_L": 0.026, "elbow_L": 0.016, "wrist_L": 0.012, "fhoof_L": (0.013, 0.01),
         "ear_L": (0.022, 0.007)}
    sp = {"k": 0.3, "points": P, "radius": R,
          "paint": simple_paint((0.55, 0.45, 0.34), (0.92, 0.9, 0.85), (0.5, 0.42, 0.34), nose=(0.4, 0.3, 0.3),
                                extra=lambda q, n, p: (0.95, 0.95, 0.93) if q[1] < p["pelvis"][1] - 0.05 else None),
          "gaits": {
              # a rabbit hops: forefeet down one after the other, the long hind feet land ahead of them
              "Walk": dict(pattern="hop", T=0.55, speed=0.7, duty=0.45, lift=0.03, flex_front=30, flex_hind=20,
                           bob=0.02, bob_per_cycle=1, pitch=8, neck_bob=3),
              "Run": dict(pattern="hop", T=0.33, speed=6.0, duty=0.18, lift=0.07, flex_front=60, flex_hind=40,
                          bob=0.06, bob_per_cycle=1, bob_phase=2 * math.pi * 0.65, pitch=14, spine_flex=18,
                          neck_bob=4, ear_back=40),
          },
          "die_params": {"lie": 0.07}}
    return Q.build("rabbit", sp)


def boar():
    P = {"pelvis": (0, -0.45, 0.72), "loin": (0, -0.1, 0.76), "chest": (0, 0.3, 0.8), "neck0": (0, 0.5, 0.76),
         "neck1": (0, 0.6, 0.67), "head": (0, 0.72, 0.58), "snout": (0, 0.9, 0.47), "nose": (0, 0.98, 0.42),
         "tail0": (0, -0.6, 0.7), "tail1": (0, -0.65, 0.6), "tail2": (0, -0.66, 0.52),
         "hip_L": (0.13, -0.45, 0.6), "knee_L": (0.14, -0.35, 0.38), "hock_L": (0.12, -0.5, 0.2),
         "hoof_L": (0.11, -0.46, 0.03), "sho_L": (0.14, 0.35, 0.55), "elbow_L": (0.14, 0.27, 0.35),
         "wrist_L": (0.12, 0.3, 0.15), "fhoof_L": (0.12, 0.32, 0.03), "ear_L": (0.1, 0.64, 0.8)}
    R = {"pelvis": (0.18, 0.22), "loin": (0.2, 0.25), "chest": (0.22, 0.3), "neck0": (0.19, 0.26),
         "neck1": (0.16, 0.2), "head": (0.12, 0.15), "snout": (0.07, 0.08), "nose": (0.055, 0.06),
         "tail0": 0.03, "tail1": 0.02, "tail2": 0.015, "hip_L": (0.1, 0.14), "knee_L": (0.06, 0.07),
         "hock_L": 0.035, "hoof_L": (0.035, 0.03), "sho_L": (0.09, 0.12), "elbow_L": (0.06, 0.065),
         "wrist_L": 0.035, "fhoof_L": (0.035, 0.03), "ear_L": (0.04, 0.012)}
    sp = {"k": 0.7, "points": P, "radius": R,
          "paint": simple_paint((0.3, 0.23, 0.17), (0.26, 0.2, 0.15), (0.1, 0.08, 0.07), nose=(0.32, 0.24, 0.22),
                                legs=(0.15, 0.12, 0.1),
                                extra=lambda q, n, p: (0.14, 0.11, 0.09) if n[2] > 0.55 and q[2] > 0.85 else None),
          "parts": [(lambda p: tusk((0.045, 0.9, 0.43), (0.07, 0.95, 0.54), 0.012), "head"),
                    (lambda p: tusk((-0.045, 0.9, 0.43), (-0.07, 0.95, 0.54), 0.012), "head")],
          "gaits": {
              "Walk": dict(pattern="walk", T=0.9, speed=1.1, duty=0.62, lift=0.07, flex_front=50, flex_hind=30,
                           bob=0.015, neck_bob=3),
              "Run": dict(pattern="gallop", T=0.42, speed=6.5, duty=0.3, lift=0.12, flex_front=80, flex_hind=45,
                          bob=0.04, bob_per_cycle=1, pitch=5, spine_flex=8, neck_bob=4, ear_back=20, tail_lift=40),
          },
          "attack": {"T": 1.1, "fn": attack_butt}, "subdiv": 2, "triangles": 3200}
    return Q.build("boar", sp)


MODELS = {n: ("animal", f) for n, f in (("deer", deer), ("stag", stag), ("bear", bear), ("lion", lion),
                                        ("lioness", lioness), ("wolf", wolf), ("elephant", elephant),
                                        ("zebra", zebra), ("rabbit", rabbit), ("boar", boar))}
