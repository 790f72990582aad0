"""The people: ranger, poacher, driver. One biped rig, clips Idle and Walk.

Bones: hips (root), spine, chest, neck, head, clavicle_L/R, upperarm_L/R, forearm_L/R, hand_L/R,
thigh_L/R, shin_L/R, foot_L/R. The walk's feet are IK-driven and baked like the animals'.

A person is 1.78 m tall, the head about an eighth of that (0.235 m), the shoulders 0.45 m across
in a jacket. The body is built like the heavy animals': a lofted torso (the jacket or shirt with
its volume), a lofted head with a nose, ears and a jaw, boots lofted along the foot, and arms and
legs (sleeves and trousers) from the Skin modifier, melted into one skin on a voxel grid. Clothes
are vertex colours by region; hats, eyes and the ranger's pack are rigid parts.
"""
import math

from mathutils import Matrix, Vector

import artlib as A
import quadruped as Q
from quadruped import move, turn

POINTS = {"pelvis": (0, 0, 0.98), "spine": (0, -0.01, 1.15), "chest": (0, -0.01, 1.33), "neck": (0, 0.0, 1.5),
          "head": (0, 0.01, 1.6), "crown": (0, 0.0, 1.78),
          "hip_L": (0.09, 0, 0.92), "knee_L": (0.1, 0.02, 0.5), "ankle_L": (0.1, -0.02, 0.09),
          "toe_L": (0.105, 0.15, 0.03),
          "clav_L": (0.185, -0.02, 1.43), "elbow_L": (0.225, -0.045, 1.13), "wrist_L": (0.25, -0.005, 0.87),
          "fist_L": (0.255, 0.01, 0.78)}
# the Skin modifier makes the sleeves and the trouser legs; the spine is thin and inside the lofts
RADIUS = {"pelvis": 0.06, "spine": 0.06, "chest": 0.06, "neck": 0.035, "head": 0.04, "crown": 0.03,
          "hip_L": 0.1, "knee_L": 0.066, "ankle_L": 0.054, "toe_L": 0.03,
          "clav_L": 0.068, "elbow_L": 0.053, "wrist_L": 0.046, "fist_L": 0.024}
EDGES = [("pelvis", "spine"), ("spine", "chest"), ("chest", "neck"), ("neck", "head"), ("head", "crown")]
for s in "LR":
    EDGES += [("pelvis", f"hip_{s}"), (f"hip_{s}", f"knee_{s}"), (f"knee_{s}", f"ankle_{s}"),
              (f"ankle_{s}", f"toe_{s}"), ("chest", f"clav_{s}"), (f"clav_{s}", f"elbow_{s}"),
              (f"elbow_{s}", f"wrist_{s}"), (f"wrist_{s}", f"fist_{s}")]

# cross-sections up the body (a vertical path: the loft's "above" is toward the back, its "below"
# toward the front): (fwd, up, half width, half depth behind, half depth in front, squareness)
TORSO = [(0.0, 0.8, 0.05, 0.05, 0.05), (0.0, 0.86, 0.152, 0.1, 0.085, 2.3), (0.0, 0.95, 0.166, 0.105, 0.095, 2.4),
         (0.0, 1.05, 0.16, 0.095, 0.1, 2.4), (-0.005, 1.18, 0.168, 0.1, 0.11, 2.4), (-0.01, 1.3, 0.185, 0.108, 0.12, 2.5),
         (-0.015, 1.39, 0.195, 0.1, 0.11, 2.5), (-0.015, 1.45, 0.175, 0.085, 0.085, 2.3),
         (-0.01, 1.49, 0.1, 0.065, 0.065), (0.0, 1.52, 0.058, 0.05, 0.052), (0.005, 1.6, 0.055, 0.05, 0.052)]
HEAD = [(0.01, 1.55, 0.03, 0.035, 0.035), (0.014, 1.566, 0.05, 0.06, 0.062), (0.01, 1.6, 0.066, 0.082, 0.085),
        (0.005, 1.645, 0.076, 0.097, 0.09), (0.0, 1.69, 0.08, 0.102, 0.09), (0.0, 1.73, 0.078, 0.1, 0.088),
        (0.0, 1.76, 0.066, 0.084, 0.072), (0.0, 1.78, 0.035, 0.045, 0.04)]
BOOT_SHAFT = [(-0.015, 0.0, 0.052, 0.06, 0.06), (-0.015, 0.1, 0.055, 0.058, 0.058), (-0.015, 0.2, 0.058, 0.06, 0.06),
              (-0.015, 0.215, 0.04, 0.04, 0.04)]
BOOT_FOOT = [(-0.085, 0.045, 0.03, 0.035, 0.035), (-0.07, 0.048, 0.047, 0.05, 0.047, 2.6),
             (0.0, 0.05, 0.05, 0.06, 0.05, 2.6), (0.08, 0.045, 0.05, 0.045, 0.045, 2.6),
             (0.15, 0.04, 0.046, 0.032, 0.04, 2.6), (0.185, 0.038, 0.03, 0.025, 0.038), (0.2, 0.038, 0.012, 0.012, 0.02)]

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


def moved(ob, d):
    return A.transform(ob, Matrix.Translation(A.V(*d)))


def body_parts():
    """The pieces that melt into the skin: torso, head, nose, ears, boots and hands (the left
    ones: the union mirrors them)."""
    parts = [A.loft("torso", TORSO, segments=22), A.loft("head", HEAD, segments=20)]
    parts.append(A.ellipsoid("nose", (0.016, 0.026, 0.028), at=(0, 0.094, 1.652), rot=(-20, 0, 0)))
    parts.append(A.ellipsoid("brow", (0.06, 0.02, 0.014), at=(0, 0.082, 1.7)))
    parts.append(A.ellipsoid("ear", (0.012, 0.022, 0.03), at=(0.078, -0.005, 1.665)))
    parts.append(moved(A.loft("boot", BOOT_SHAFT, segments=14), (0.1, 0, 0)))
    parts.append(moved(A.loft("boot", BOOT_FOOT, segments=14), (0.102, 0, 0)))
    # a hand: the palm and fingers as one mitten hanging by the thigh, the thumb forward
    parts.append(A.ellipsoid("hand", (0.022, 0.043, 0.07), at=(0.257, 0.012, 0.795)))
    parts.append(A.ellipsoid("thumb", (0.014, 0.014, 0.032), at=(0.25, 0.05, 0.81), rot=(25, 0, 0)))
    return parts


def hat(kind, colour, band=None):
    """brim: a ranger's wide-brimmed hat; cap: a peaked cap; beanie: a knitted cap rolled at the
    edge."""
    if kind == "brim":
        brim = A.loft("brim", [(0.0, 1.725, 0.175, 0.19, 0.2), (0.0, 1.742, 0.175, 0.19, 0.2)], segments=24, steps=1)
        crown = A.loft("crown", [(0.0, 1.73, 0.088, 0.108, 0.1), (0.0, 1.8, 0.085, 0.104, 0.096),
                                 (0.0, 1.84, 0.07, 0.09, 0.08), (0.0, 1.855, 0.02, 0.03, 0.03)], segments=18, steps=2)
        ob = A.join([brim, crown])
        A.paint(ob, lambda q, n, i: band if band and 1.742 < q[2] < 1.765 else colour, noise=0.05)
    elif kind == "cap":
        crown = A.loft("cap", [(0.0, 1.715, 0.087, 0.106, 0.1), (0.0, 1.76, 0.084, 0.1, 0.095),
                               (0.0, 1.795, 0.062, 0.078, 0.072), (0.0, 1.808, 0.02, 0.025, 0.025)], segments=18, steps=2)
        peak = A.loft("peak", [(0.06, 1.722, 0.0, 0.01, 0.01), (0.09, 1.72, 0.08, 0.007, 0.007),
                               (0.15, 1.712, 0.065, 0.006, 0.006), (0.17, 1.708, 0.0, 0.005, 0.005)],
                      segments=12, steps=2)
        ob = A.join([crown, peak])
        A.paint(ob, lambda q, n, i: colour, noise=0.05)
    else:
        crown = A.loft("beanie", [(0.0, 1.7, 0.088, 0.108, 0.1), (0.0, 1.725, 0.089, 0.108, 0.1),
                                  (0.0, 1.77, 0.082, 0.1, 0.092), (0.0, 1.81, 0.055, 0.07, 0.065),
                                  (0.0, 1.825, 0.015, 0.02, 0.02)], segments=18, steps=2)
        ob = crown
        A.paint(ob, lambda q, n, i: band if band and q[2] < 1.728 else colour, noise=0.08)
    return ob


def pack(colour):
    """The ranger's rucksack, on the back of the chest."""
    bag = A.loft("pack", [(-0.14, 1.04, 0.15, 0.05, 0.07, 3.0), (-0.15, 1.2, 0.16, 0.07, 0.075, 3.0),
                          (-0.15, 1.38, 0.15, 0.065, 0.07, 3.0), (-0.14, 1.44, 0.09, 0.04, 0.05)], segments=16, steps=2)
    flap = A.loft("flap", [(-0.16, 1.3, 0.13, 0.06, 0.065, 3.0), (-0.16, 1.45, 0.12, 0.055, 0.06, 3.0),
                           (-0.16, 1.46, 0.05, 0.02, 0.02)], segments=16, steps=1)
    ob = A.join([bag, flap])
    dark = tuple(c * 0.7 for c in colour)
    A.paint(ob, lambda q, n, i: dark if q[2] > 1.3 else colour, noise=0.05)
    return ob


def eyes():
    obs = []
    for s in (1, -1):
        ob = A.ellipsoid("eye", (0.011, 0.006, 0.008), at=(s * 0.031, 0.089, 1.682), segments=8, rings=4)
        A.paint(ob, lambda q, n, i: (0.06, 0.04, 0.03))
        obs.append(ob)
    return A.join(obs)


def build(name, look):
    A.reset()
    p = Q.mirror_points(POINTS)
    r = Q.mirror_plain(RADIUS)
    limbs = A.skin(name + "_limbs", p, EDGES, r, root="pelvis", subdiv=1)
    body = A.union(name, [limbs] + body_parts(), 0.008, look.get("triangles", 3000), smooth=0.5, smooth_repeat=3)
    low = min(v.co.z for v in body.data.vertices)
    A.transform(body, Matrix.Translation((0, 0, -low)))
    p = {k: (v[0], v[1], v[2] - low) for k, v in p.items()}
    # sharp lines where the clothes change: boot tops, the hem or belt, cuffs or sleeve ends, the
    # collar and the hairline
    hem = look.get("hem", 1.0)
    lines = [0.215, hem - 0.03, hem, 0.87, look.get("sleeve_end", 0.87), 1.53, 1.735]
    A.cut(body, sorted(set(lines)), lambda q, n: clothes(look, q, n))
    A.paint(body, lambda q, n, i: clothes(look, q, n), seed=3, noise=0.035, nudge=True)
    rig = A.armature(name + "_rig", bones(p))
    parts = [(hat(look["hat"], look["hat_colour"], look.get("hat_band")), "head"), (eyes(), "head")]
    if look.get("pack"):
        parts.append((pack(look["pack"]), "chest"))
    for part, _ in parts:
        A.transform(part, Matrix.Translation((0, 0, -low)))
    A.bind(body, rig, rigid=parts)
    body.name = name
    A.material(body, name)
    for s, (th, sh, ft) in LEGS.items():
        A.ik(rig, sh, f"ik_{s}", chain=2)
        A.copy_rot(rig, ft, f"ik_{s}")
    rest = {b.name: b.matrix_local.copy() for b in rig.data.bones}
    walk = A.Clip("Walk", 1.1, speed=1.35)
    clips = [A.Clip("Idle", 4.0), walk, A.Clip("Sit", 4.0)]
    A.make_clips(rig, clips, lambda c, t, pose: pose_at(p, rest, c, t, pose), ik_bones=["ik_L", "ik_R"])
    return {"kind": "person", "clips": {c.name: {"duration": c.seconds, "speed": c.speed} for c in clips}}


def clothes(look, q, n):
    """The colour of a point of the body: boots, trousers, belt, shirt or jacket, sleeves, hands,
    face and hair."""
    x, f, u = q
    ax = abs(x)
    if u < 0.215 and (ax > 0.04 or u < 0.1):
        if u < 0.018:
            return look.get("sole", (0.1, 0.08, 0.07))
        return look["boots"]
    arm = on_arm(ax, f, u)
    if arm:
        if u < 0.87:
            return look["skin"]  # the hand
        if u < look.get("sleeve_end", 0.87) + 0.0:
            return look["skin"]  # a bare forearm below a short sleeve
        if u < 0.9 and look.get("cuff"):
            return look["cuff"]
        return look["sleeve"]
    if u > 1.53:  # the head and neck
        if u > 1.735 or (n[1] < -0.25 and u > 1.63) or (ax > 0.072 and u > 1.7 and n[1] < 0.0):
            return look["hair"]
        if f > 0.07 and 1.596 < u < 1.607 and ax < 0.022:
            return tuple(c * 0.7 for c in look["skin"])  # the mouth
        if f > 0.07 and 1.698 < u < 1.712 and 0.012 < ax < 0.052:
            return look["hair"]  # the brows
        return look["skin"]
    if u > 1.49 and f > 0.03 and look.get("collar"):
        return look["collar"]
    hem = look.get("hem", 1.0)
    if u < hem - 0.03:
        return look["trousers"]
    if u < hem and look.get("belt"):
        return look["belt"]
    if u < hem:
        return look["trousers"]
    if look.get("buttons") and f > 0.09 and ax < 0.006 and u < 1.45:
        return look["buttons"]
    for pu in look.get("pockets", ()):
        if f > 0.07 and abs(u - pu) < 0.04 and 0.04 < ax < 0.11:
            return tuple(c * 0.85 for c in look["shirt"])
    return look["shirt"]


def on_arm(ax, f, u):
    """Whether a point (on the left, ax = |x|) lies on the arm: near the line from the shoulder
    down to the hand, below the armpit."""
    (x0, f0, u0), (x1, f1, u1) = POINTS["clav_L"], POINTS["fist_L"]
    if not (u1 - 0.1 < u < u0 - 0.02):
        return False
    t = (u - u0) / (u1 - u0)
    cx, cf = x0 + (x1 - x0) * t, f0 + (f1 - f0) * t
    return (ax - cx) ** 2 + (f - cf) ** 2 < 0.078 ** 2 and ax > cx - 0.035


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
                df = stance * (0.5 - k)
                # heel strike with the toes up, flat through the stance, the heel rising to push off
                flex = -14 * max(0.0, 1 - k * 5) + 28 * max(0.0, (k - 0.7) / 0.3)
                du = 0.0
            else:
                k = (x - duty) / (1 - duty)
                e = 0.5 - 0.5 * math.cos(math.pi * k)
                df, du = stance * (-0.5 + e), 0.1 * math.sin(math.pi * k) ** 1.3
                flex = 28 * (1 - k) ** 2 - 14 * k ** 2
            set_foot(pose, rest, p, s, df=df, du=du, flex=flex)
            sgn = 1 if s == "L" else -1
            swing = math.sin(2 * math.pi * (ph - off) + math.pi / 2)
            # arms swing against their legs, the elbows bending more as the arm comes forward
            turn(pose, f"upperarm_{s}", pitch=-24 * swing, roll=sgn * 5)
            turn(pose, f"forearm_{s}", pitch=14 + 16 * max(0.0, -swing))
            turn(pose, f"hand_{s}", pitch=5)
            turn(pose, f"clavicle_{s}", pitch=-3 * swing)
        w = 2 * math.pi * ph
        # the body rides highest over the standing leg's middle and lowest at each heel strike
        move(pose, "hips", (0.014 * math.sin(w), 0, 0.022 * math.cos(2 * w) - 0.018))
        turn(pose, "hips", yaw=6 * math.sin(w), roll=3 * math.sin(w), pitch=-2)
        turn(pose, "spine", pitch=3, yaw=-3 * math.sin(w))
        turn(pose, "chest", yaw=-7 * math.sin(w), roll=-2 * math.sin(w))
        turn(pose, "neck", yaw=4 * math.sin(w), pitch=-2)
        turn(pose, "head", pitch=2 * math.cos(2 * w))
    elif clip.name == "Sit":
        sit(p, rest, t, clip.seconds, pose)
    else:
        for s in "LR":
            set_foot(pose, rest, p, s)
        T = clip.seconds
        w = 2 * math.pi * t / T
        look = A.ease_keys(t / T, [(0, 0), (0.2, 0), (0.35, 30), (0.5, 30), (0.65, -25), (0.8, -25), (0.95, 0), (1, 0)])
        move(pose, "hips", (0.02 * math.sin(w), 0, 0.004 * math.sin(4 * w) - 0.01))
        turn(pose, "hips", roll=1.5 * math.sin(w))
        turn(pose, "chest", pitch=1.0 * math.sin(4 * w), roll=-1.2 * math.sin(w))
        turn(pose, "neck", yaw=look * 0.6)
        turn(pose, "head", yaw=look * 0.4, pitch=-2 * math.sin(w * 2))
        for s in "LR":
            sgn = 1 if s == "L" else -1
            turn(pose, f"upperarm_{s}", roll=sgn * 4, pitch=3 * math.sin(w + (0 if s == "L" else 1)))
            turn(pose, f"forearm_{s}", pitch=12 + 3 * math.sin(w * 2))
            turn(pose, f"hand_{s}", pitch=6)


# Seated: the origin is the top of the seat's cushion, under the buttocks; the thighs run forward
# nearly level, the shins down to the feet on a floor SIT_FLOOR below the cushion and a little
# ahead of the knees
SIT_DROP = 0.84
SIT_FLOOR = 0.42


def sit(p, rest, t, T, pose):
    w = 2 * math.pi * t / T
    # the ride's jolts: a small bounce and sway, the head keeping level and looking about
    move(pose, "hips", (0.006 * math.sin(w * 3), 0.0, -SIT_DROP + 0.006 * math.sin(w * 5)))
    turn(pose, "hips", pitch=10, roll=1.2 * math.sin(w * 2))
    turn(pose, "spine", pitch=-3)
    turn(pose, "chest", pitch=-3 + 0.8 * math.sin(w * 4), roll=-1.0 * math.sin(w * 2))
    look = A.ease_keys(t / T, [(0, 0), (0.15, 0), (0.3, 35), (0.45, 35), (0.6, -30), (0.8, -30), (0.95, 0), (1, 0)])
    turn(pose, "neck", yaw=look * 0.6, pitch=-2)
    turn(pose, "head", yaw=look * 0.4, pitch=-2)
    for s in "LR":
        sgn = 1 if s == "L" else -1
        # the knees start forward, so the legs' IK bends them up over the feet, not back
        turn(pose, f"thigh_{s}", pitch=85)
        turn(pose, f"shin_{s}", pitch=-85)
        set_foot(pose, rest, p, s, df=0.5, du=-SIT_FLOOR)
        # the hands in the lap, on the thighs
        turn(pose, f"upperarm_{s}", pitch=12, roll=sgn * 6)
        turn(pose, f"forearm_{s}", pitch=38)
        turn(pose, f"hand_{s}", pitch=10)


LOOKS = {
    # a ranger in khaki: a bush shirt with breast pockets and buttons, olive trousers with a belt,
    # brown boots, a wide-brimmed hat and a rucksack
    "ranger": dict(shirt=(0.56, 0.5, 0.32), sleeve=(0.56, 0.5, 0.32), trousers=(0.3, 0.32, 0.2),
                   belt=(0.22, 0.15, 0.09), hem=1.03, boots=(0.3, 0.2, 0.12), skin=(0.72, 0.52, 0.4),
                   hair=(0.25, 0.17, 0.1), hat="brim", hat_colour=(0.45, 0.37, 0.23), hat_band=(0.22, 0.15, 0.09),
                   pack=(0.32, 0.33, 0.21), pockets=(1.32,), buttons=(0.45, 0.4, 0.25), collar=(0.5, 0.44, 0.28)),
    # a poacher in a dark, long field jacket worn open over the hips, dark trousers, black boots and
    # a red knitted cap
    "poacher": dict(shirt=(0.2, 0.22, 0.16), sleeve=(0.2, 0.22, 0.16), trousers=(0.16, 0.15, 0.14), hem=0.9,
                    boots=(0.08, 0.07, 0.06), skin=(0.55, 0.38, 0.28), hair=(0.08, 0.06, 0.05), hat="beanie",
                    hat_colour=(0.5, 0.1, 0.08), hat_band=(0.4, 0.08, 0.06), cuff=(0.12, 0.12, 0.1),
                    collar=(0.12, 0.12, 0.1), pockets=(1.02,)),
    # the driver: a short-sleeved blue shirt, tan trousers, brown shoes and a peaked cap
    "driver": dict(shirt=(0.3, 0.42, 0.6), sleeve=(0.3, 0.42, 0.6), sleeve_end=1.2, trousers=(0.5, 0.43, 0.32),
                   belt=(0.15, 0.1, 0.07), hem=1.03, boots=(0.28, 0.17, 0.1), skin=(0.66, 0.47, 0.36),
                   hair=(0.15, 0.1, 0.07), hat="cap", hat_colour=(0.2, 0.28, 0.2), collar=(0.26, 0.36, 0.52),
                   pockets=(1.32,)),
}

MODELS = {n: ("person", (lambda n=n: build(n, LOOKS[n]))) for n in LOOKS}
