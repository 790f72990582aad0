"""The people: ranger, poacher, driver. One biped rig, clips Idle and Walk.

Bones: hips (root), spine, chest, neck, head, clavicle_L/R, upperarm_L/R, forearm_L/R, hand_L/R,
thigh_L/R, shin_L/R, foot_L/R. The walk's feet are IK-driven and baked like the animals'.
"""
import math

from mathutils import Matrix, Vector

import artlib as A
import quadruped as Q
from quadruped import move, turn

POINTS = {"pelvis": (0, 0, 0.98), "spine": (0, -0.005, 1.18), "chest": (0, 0.0, 1.38), "neck": (0, 0.0, 1.55),
          "head": (0, 0.02, 1.64), "crown": (0, 0.01, 1.8), "nose": (0, 0.11, 1.68),
          "hip_L": (0.1, 0, 0.92), "knee_L": (0.105, 0.03, 0.5), "ankle_L": (0.11, -0.01, 0.09),
          "toe_L": (0.115, 0.15, 0.03),
          "clav_L": (0.17, -0.01, 1.45), "elbow_L": (0.22, -0.03, 1.16), "wrist_L": (0.25, 0.0, 0.9),
          "fist_L": (0.26, 0.01, 0.8)}
RADIUS = {"pelvis": (0.16, 0.11), "spine": (0.15, 0.1), "chest": (0.18, 0.12), "neck": 0.055,
          "head": (0.085, 0.1), "crown": (0.08, 0.085), "nose": 0.025,
          "hip_L": 0.085, "knee_L": 0.06, "ankle_L": 0.045, "toe_L": (0.045, 0.035),
          "clav_L": 0.06, "elbow_L": 0.045, "wrist_L": 0.035, "fist_L": (0.04, 0.025)}
EDGES = [("pelvis", "spine"), ("spine", "chest"), ("chest", "neck"), ("neck", "head"), ("head", "crown"),
         ("head", "nose")]
for s in "LR":
    EDGES += [("pelvis", f"hip_{s}"), (f"hip_{s}", f"knee_{s}"), (f"knee_{s}", f"ankle_{s}"),
              (f"ankle_{s}", f"toe_{s}"), ("chest", f"clav_{s}"), (f"clav_{s}", f"elbow_{s}"),
              (f"elbow_{s}", f"wrist_{s}"), (f"wrist_{s}", f"fist_{s}")]

LEGS = {"L": ("thigh_L", "shin_L", "foot_L"), "R": ("thigh_R", "shin_R", "foot_R")}


def bones(p):
    b = [("hips", p["pelvis"], p["spine"], None), ("spine", p["spine"], p["chest"], "hips"),
         ("chest", p["chest"], p["neck"], "spine"), ("neck", p["neck"], p["head"], "chest"),
         ("head", p["head"], p["crown"], "neck")]
    for s in "LR":
        b += [(f"clavicle_{s}", p["chest"], p[f"clav_{s}"], "chest"),
              (f"upperarm_{s}", p[f"clav_{s}"], p[f"elbow_{s}"], f"clavicle_{s}"),
              (f"forearm_{s}", p[f"elbow_{s}"], p[f"wrist_{s}"], f"upperarm_{s}"),
              (f"hand_{s}", p[f"wrist_{s}"], p[f"fist_{s}"], f"forearm_{s}"),
              (f"thigh_{s}", p[f"hip_{s}"], p[f"knee_{s}"], "hips"),
              (f"shin_{s}", p[f"knee_{s}"], p[f"ankle_{s}"], f"thigh_{s}"),
              (f"foot_{s}", p[f"ankle_{s}"], p[f"toe_{s}"], f"shin_{s}"),
              (f"ik_{s}", p[f"ankle_{s}"], p[f"toe_{s}"], None, False)]
    return b


def hat(p, kind, colour):
    hx, hf, hu = p["crown"]
    if kind == "brim":
        brim = A.prim("cylinder", "brim", size=(0.36, 0.36, 0.015), at=(0, hf, hu - 0.03), segments=14)
        crown = A.prim("cylinder", "crown", size=(0.2, 0.22, 0.1), at=(0, hf, hu + 0.02), segments=10)
        ob = A.join([brim, crown])
    else:
        crown = A.prim("sphere", "cap", size=(0.19, 0.21, 0.12), at=(0, hf, hu - 0.01), segments=10, rings=5)
        peak = A.prim("cube", "peak", size=(0.15, 0.1, 0.015), at=(0, hf + 0.13, hu - 0.04), rot=(-8, 0, 0))
        ob = A.join([crown, peak])
    A.solid(ob, colour, noise=0.05)
    return ob


def build(name, look):
    A.reset()
    p = Q.mirror_points(POINTS)
    r = Q.mirror_plain(RADIUS)
    body = A.skin(name, p, EDGES, r, root="pelvis", subdiv=1)
    low = min(v.co.z for v in body.data.vertices)
    A.transform(body, Matrix.Translation((0, 0, -low)))
    p = {k: (v[0], v[1], v[2] - low) for k, v in p.items()}
    rig = A.armature(name + "_rig", bones(p))
    parts = [(hat(p, look["hat"], look["hat_colour"]), "head")] if look.get("hat") else []
    if look.get("pack"):
        pack = A.prim("cube", "pack", size=(0.28, 0.14, 0.36), at=(0, -0.17, 1.25))
        A.solid(pack, look["pack"], noise=0.05)
        parts.append((pack, "chest"))
    A.bind(body, rig, rigid=parts)
    body.name = name

    def col(q, n, i):
        x, f, u = q
        if u < 0.13:
            return look["boots"]
        if u > 1.52:
            if u > 1.7 or (n[1] < -0.4 and u > 1.6):
                return look["hair"]
            if near_eye(q, p):
                return (0.1, 0.07, 0.06)
            return look["skin"]
        if abs(x) > 0.22 and u < 1.05 + (0.12 if look.get("long_sleeves") else 0.0) and u > 0.0:
            return look["skin"] if abs(x) > 0.23 and u < 0.93 else look["sleeve"]
        if u < 1.0:
            return look["trousers"]
        if u < 1.03:
            return look.get("belt", (0.2, 0.15, 0.1))
        return look["shirt"]
    A.paint(body, col, seed=3, noise=0.04)
    A.material(body, name)
    for s, (th, sh, ft) in LEGS.items():
        A.ik(rig, sh, f"ik_{s}", chain=2)
        A.copy_rot(rig, ft, f"ik_{s}")
    rest = {b.name: b.matrix_local.copy() for b in rig.data.bones}
    walk = A.Clip("Walk", 1.1, speed=1.35)
    clips = [A.Clip("Idle", 4.0), walk]
    A.make_clips(rig, clips, lambda c, t, pose: pose_at(p, rest, c, t, pose), ik_bones=["ik_L", "ik_R"])
    return {"kind": "person", "clips": {c.name: {"duration": c.seconds, "speed": c.speed} for c in clips}}


def near_eye(q, p):
    x, f, u = q
    return abs(abs(x) - 0.035) < 0.015 and f > p["head"][1] + 0.06 and abs(u - p["head"][2] - 0.04) < 0.015


def set_foot(pose, rest, p, s, df=0.0, du=0.0, flex=0.0):
    ankle, toe = Vector(p[f"ankle_{s}"]), Vector(p[f"toe_{s}"])
    # flex > 0 lifts the heel about the toe (push-off), < 0 lifts the toe about the heel
    a = math.radians(flex)
    pivot = toe if flex > 0 else ankle
    R = Matrix.Rotation(a, 4, 'X')
    m_rest = rest[f"ik_{s}"]
    piv = A.V(*(pivot + Vector((0, df, du))))
    m = Matrix.Translation(piv) @ R @ Matrix.Translation(-A.V(*pivot)) @ m_rest
    pose.bones[f"ik_{s}"].matrix = m


def pose_at(p, rest, clip, t, pose):
    if clip.name == "Walk":
        T = clip.seconds
        ph = t / T
        duty = 0.62
        stance = clip.speed * duty * T
        for s, off in (("L", 0.0), ("R", 0.5)):
            x = (ph - off) % 1.0
            if x < duty:
                k = x / duty
                df, du = stance * (0.5 - k), 0.0
                flex = -12 * max(0.0, 1 - k * 6) + 25 * max(0.0, (k - 0.75) / 0.25)
                du = 0.0
            else:
                k = (x - duty) / (1 - duty)
                e = 0.5 - 0.5 * math.cos(math.pi * k)
                df, du = stance * (-0.5 + e), 0.09 * math.sin(math.pi * k)
                flex = 25 * (1 - k) - 10 * k
            set_foot(pose, rest, p, s, df=df, du=du, flex=flex)
            sgn = 1 if s == "L" else -1
            swing = math.sin(2 * math.pi * (ph - off) + math.pi / 2)
            # arms swing against their legs
            turn(pose, f"upperarm_{s}", pitch=-18 * swing, roll=sgn * 4)
            turn(pose, f"forearm_{s}", pitch=12 + 10 * max(0.0, -swing))
        w = 2 * math.pi * ph
        move(pose, "hips", (0.012 * math.sin(w), 0, 0.025 * math.cos(2 * w) - 0.02))
        turn(pose, "hips", yaw=5 * math.sin(w), roll=2.5 * math.sin(w))
        turn(pose, "chest", yaw=-8 * math.sin(w), pitch=-3)
        turn(pose, "neck", yaw=3 * math.sin(w))
    else:
        for s in "LR":
            set_foot(pose, rest, p, s)
        T = clip.seconds
        w = 2 * math.pi * t / T
        look = A.ease_keys(t / T, [(0, 0), (0.2, 0), (0.35, 30), (0.5, 30), (0.65, -25), (0.8, -25), (0.95, 0), (1, 0)])
        move(pose, "hips", (0.02 * math.sin(w), 0, 0.004 * math.sin(4 * w) - 0.01))
        turn(pose, "chest", pitch=1.0 * math.sin(4 * w))
        turn(pose, "neck", yaw=look * 0.6)
        turn(pose, "head", yaw=look * 0.4)
        for s in "LR":
            sgn = 1 if s == "L" else -1
            turn(pose, f"upperarm_{s}", roll=sgn * 3, pitch=2 * math.sin(w))
            turn(pose, f"forearm_{s}", pitch=10)


LOOKS = {
    "ranger": dict(shirt=(0.55, 0.5, 0.33), sleeve=(0.55, 0.5, 0.33), trousers=(0.28, 0.3, 0.2),
                   boots=(0.22, 0.15, 0.1), skin=(0.78, 0.58, 0.45), hair=(0.25, 0.17, 0.1), hat="brim",
                   hat_colour=(0.45, 0.38, 0.24), pack=(0.3, 0.32, 0.2)),
    "poacher": dict(shirt=(0.22, 0.2, 0.18), sleeve=(0.22, 0.2, 0.18), trousers=(0.18, 0.17, 0.16),
                    boots=(0.1, 0.09, 0.08), skin=(0.62, 0.45, 0.34), hair=(0.1, 0.08, 0.06), hat="cap",
                    hat_colour=(0.35, 0.1, 0.08), long_sleeves=True),
    "driver": dict(shirt=(0.3, 0.4, 0.55), sleeve=(0.3, 0.4, 0.55), trousers=(0.35, 0.3, 0.25),
                   boots=(0.2, 0.14, 0.1), skin=(0.72, 0.52, 0.4), hair=(0.15, 0.1, 0.07), hat="cap",
                   hat_colour=(0.25, 0.3, 0.22)),
}

MODELS = {n: ("person", (lambda n=n: build(n, LOOKS[n]))) for n in LOOKS}
