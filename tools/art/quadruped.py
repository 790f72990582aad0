"""Four-legged animals: one rig, one set of gaits, a table entry per species (see animals.py).

A species gives its skeleton points (left side only: the right mirrors it), a radius per point,
colours and gaits. Point names every species has:
  spine   pelvis, loin, chest, neck0 (base), neck1, head, snout, nose, tail0, tail1, tail2
  legs    hip_L, knee_L, hock_L, hoof_L (hind); sho_L, elbow_L, wrist_L, fhoof_L (front)
  ears    ear_L
Bones (the same for every quadruped): hips (root), spine, chest, neck1, neck2, head, ear_L/R,
tail1, tail2, thigh_L/R, shin_L/R, foot_L/R, scapula_L/R, upperarm_L/R, forearm_L/R, hand_L/R.

Gaits are written as the feet's paths: each foot is on the ground for `duty` of the cycle and
slides back under the body at exactly the clip's ground speed, then swings forward; the legs
follow by IK and the solved pose is baked into keys. So the speed in the manifest is the speed at
which a foot on the ground moves: the renderer plays the clip at agent speed / clip speed.
"""
import math

from mathutils import Matrix, Quaternion, Vector

import artlib as A

LEGS = {  # leg -> (upper, middle, lower bones, points top..bottom)
    "hind_L": ("thigh_L", "shin_L", "foot_L", ("hip_L", "knee_L", "hock_L", "hoof_L")),
    "hind_R": ("thigh_R", "shin_R", "foot_R", ("hip_R", "knee_R", "hock_R", "hoof_R")),
    "front_L": ("upperarm_L", "forearm_L", "hand_L", ("sho_L", "elbow_L", "wrist_L", "fhoof_L")),
    "front_R": ("upperarm_R", "forearm_R", "hand_R", ("sho_R", "elbow_R", "wrist_R", "fhoof_R")),
}

# foot order within a gait: phase of each foot's touch-down as a fraction of the cycle
GAITS = {
    "walk":   {"hind_L": 0.0, "front_L": 0.25, "hind_R": 0.5, "front_R": 0.75},
    "amble":  {"hind_L": 0.0, "front_L": 0.2, "hind_R": 0.5, "front_R": 0.7},
    "trot":   {"hind_L": 0.0, "front_R": 0.0, "hind_R": 0.5, "front_L": 0.5},
    "gallop": {"hind_L": 0.0, "hind_R": 0.1, "front_L": 0.42, "front_R": 0.52},
    "bound":  {"hind_L": 0.0, "hind_R": 0.04, "front_L": 0.5, "front_R": 0.56},
    "hop":    {"front_L": 0.0, "front_R": 0.06, "hind_L": 0.3, "hind_R": 0.3},
}


def mirror_points(p):
    out = dict(p)
    for k, v in p.items():
        if k.endswith("_L"):
            out[k[:-2] + "_R"] = (-v[0], v[1], v[2])
    return out


def mirror_plain(d):
    out = dict(d)
    for k, v in d.items():
        if k.endswith("_L"):
            out[k[:-2] + "_R"] = v
    return out


SPINE_EDGES = [("pelvis", "loin"), ("loin", "chest"), ("chest", "neck0"), ("neck0", "neck1"),
               ("neck1", "head"), ("head", "snout"), ("snout", "nose"), ("pelvis", "tail0"),
               ("tail0", "tail1"), ("tail1", "tail2")]


def skeleton_edges(sp):
    edges = list(SPINE_EDGES)
    for s in "LR":
        edges += [("pelvis", f"hip_{s}"), (f"hip_{s}", f"knee_{s}"), (f"knee_{s}", f"hock_{s}"),
                  (f"hock_{s}", f"hoof_{s}"), ("chest", f"sho_{s}"), (f"sho_{s}", f"elbow_{s}"),
                  (f"elbow_{s}", f"wrist_{s}"), (f"wrist_{s}", f"fhoof_{s}"), ("head", f"ear_{s}")]
    prev, i = "nose", 1
    while f"trunk{i}" in sp["points"]:
        edges.append((prev, f"trunk{i}"))
        prev, i = f"trunk{i}", i + 1
    edges += sp.get("extra_edges", [])
    # points made as rigid parts instead (a bear's round ears) have no skin
    skip = set(sp.get("unskinned", ()))
    skip |= {k[:-2] + "_R" for k in skip if k.endswith("_L")}
    return [e for e in edges if e[0] not in skip and e[1] not in skip]


def bones_for(p):  # noqa: C901
    b = [("hips", p["pelvis"], p["loin"], None),
         ("spine", p["loin"], p["chest"], "hips"),
         ("chest", p["chest"], p["neck0"], "spine"),
         ("neck1", p["neck0"], p["neck1"], "chest"),
         ("neck2", p["neck1"], p["head"], "neck1"),
         ("head", p["head"], p["nose"], "neck2"),
         ("tail1", p["tail0"], p["tail1"], "hips"),
         ("tail2", p["tail1"], p["tail2"], "tail1")]
    for s in "LR":
        # an ear that is a rigid part turns about its own root (point ear0), not the skull's middle
        b += [(f"ear_{s}", p.get(f"ear0_{s}", p["head"]), p[f"ear_{s}"], "head"),
              (f"thigh_{s}", p[f"hip_{s}"], p[f"knee_{s}"], "hips"),
              (f"shin_{s}", p[f"knee_{s}"], p[f"hock_{s}"], f"thigh_{s}"),
              (f"foot_{s}", p[f"hock_{s}"], p[f"hoof_{s}"], f"shin_{s}"),
              (f"scapula_{s}", p["chest"], p[f"sho_{s}"], "chest"),
              (f"upperarm_{s}", p[f"sho_{s}"], p[f"elbow_{s}"], f"scapula_{s}"),
              (f"forearm_{s}", p[f"elbow_{s}"], p[f"wrist_{s}"], f"upperarm_{s}"),
              (f"hand_{s}", p[f"wrist_{s}"], p[f"fhoof_{s}"], f"forearm_{s}")]
    for n, a, c, parent in extra_bones(p):
        b.append((n, p[a], p[c], parent))
    # IK helpers, baked away: one per leg, from the lowest joint to the foot
    for leg, (_, mid, low, pts) in LEGS.items():
        b.append((f"ik_{leg}", p[pts[2]], p[pts[3]], None, False))
    return b


def extra_bones(p):
    """Bones along optional chains (an elephant's trunk): points trunk1..trunkN after the nose."""
    out, prev, parent, i = [], "nose", "head", 1
    while f"trunk{i}" in p:
        out.append((f"trunk{i}", prev, f"trunk{i}", parent))
        prev, parent, i = f"trunk{i}", f"trunk{i}", i + 1
    return out


def build(name, sp):
    A.reset()
    p = mirror_points(sp["points"])
    r = mirror_plain(sp["radius"])
    if sp.get("lofts"):
        # heavy bodies: the Skin modifier's hull turns flat-sided where its radii outgrow the
        # skeleton's edges, so the torso and head are lofted from cross-sections instead; the
        # skinned legs and tail (with a thin spine inside the loft) melt into them
        edges = skeleton_edges(sp)
        used = {k for e in edges for k in e}
        limbs = A.skin(name + "_limbs", {k: v for k, v in p.items() if k in used}, edges, r, root="loin", subdiv=1)
        lofts = [A.loft(f"{name}_loft{i}", st(p) if callable(st) else st) for i, st in enumerate(sp["lofts"])]
        body = A.union(name, [limbs] + lofts, sp["voxel"], sp["triangles"],
                       smooth=sp.get("smooth", 0.5), smooth_repeat=sp.get("smooth_repeat", 4))
    else:
        body = A.skin(name, p, skeleton_edges(sp), r, root="loin", subdiv=sp.get("subdiv", 1))
        if sp.get("triangles"):
            A.decimate(body, sp["triangles"])
    # the subdivided skin rounds the feet off above their points: stand the body and the
    # skeleton on the ground together
    low = min(v.co.z for v in body.data.vertices)
    A.transform(body, Matrix.Translation((0, 0, -low)))
    p = {k: (v[0], v[1], v[2] - low) for k, v in p.items()}
    rig = A.armature(name + "_rig", bones_for(p))
    extras = [(fn(p), bone) for fn, bone in sp.get("parts", [])]
    for part, _ in extras:
        part.parent = None
    # the body is painted before the rigid parts join it: they keep their own colours
    A.paint(body, lambda q, n, i: sp["paint"](q, n, p), seed=sp.get("seed", 1), noise=0.04)
    A.bind(body, rig, rigid=extras)
    body.name = name
    image = sp.get("image")
    A.material(body, name, image=image() if callable(image) else image)
    if sp.get("uv"):
        A.uv_by(body, lambda q, n, c, cn: sp["uv"](q, n, c, cn, p))
    for leg, (up, mid, low, pts) in LEGS.items():
        front = leg.startswith("front")
        # a foreleg reaches further with its shoulder blade, which swings fore and aft on the
        # ribs: the IK chain includes the scapula, free to turn only about the side axis
        A.ik(rig, mid, f"ik_{leg}", chain=3 if front else 2)
        A.copy_rot(rig, low, f"ik_{leg}")
        if front:
            sc = rig.pose.bones["scapula_" + leg[-1]]
            sc.lock_ik_y = sc.lock_ik_z = True
            sc.ik_stiffness_x = 0.3
    clips = []
    g = sp["gaits"]
    clips.append(A.Clip("Idle", sp.get("idle_seconds", 4.0)))
    for cname in ("Walk", "Run"):
        gd = g[cname]
        c = A.Clip(cname, gd["T"], speed=gd["speed"])
        c.gait = dict(gd, T=c.seconds)
        clips.append(c)
    clips.append(A.Clip("Die", sp.get("die_seconds", 1.8), loop=False))
    if sp.get("attack"):
        clips.append(A.Clip("Attack", sp["attack"]["T"]))
    rest = {b.name: b.matrix_local.copy() for b in rig.data.bones}
    A.make_clips(rig, clips, lambda clip, t, pose: pose_at(sp, p, rest, clip, t, pose),
                 ik_bones=[f"ik_{leg}" for leg in LEGS])
    return {"kind": "animal", "clips": {c.name: {"duration": c.frames / A.FPS, "speed": c.speed} for c in clips}}


# ---------------------------------------------------------------- posing

def set_ik(pose, rest, leg, p, df=0.0, du=0.0, flex=0.0, dx=0.0):
    """Puts a leg's foot at its rest spot moved by (dx, df, du), the lowest segment turned by flex
    degrees (positive: the foot trails behind its joint)."""
    _, _, _, pts = LEGS[leg]
    low, foot = Vector(p[pts[2]]), Vector(p[pts[3]])
    seg = low - foot  # foot -> joint, model space
    a = math.radians(flex)
    # turn about the side axis: the foot goes back (-fwd) relative to the joint when flex > 0
    seg_r = Vector((seg.x, seg.y * math.cos(a) + seg.z * math.sin(a), -seg.y * math.sin(a) + seg.z * math.cos(a)))
    target_foot = foot + Vector((dx, df, du))
    head = target_foot + seg_r
    m_rest = rest[f"ik_{leg}"]
    R = Matrix.Rotation(a, 4, 'X')  # Blender X = model x; +a lifts the foot backwards (toward +Y)
    m = Matrix.Translation(A.V(*head)) @ R @ Matrix.Translation(-m_rest.translation) @ m_rest
    pose.bones[f"ik_{leg}"].matrix = m


def move(pose, bone, d):
    pb = pose.bones[bone]
    pb.location = pb.bone.matrix_local.to_3x3().inverted() @ A.V(*d)


def turn(pose, bone, pitch=0.0, roll=0.0, yaw=0.0):
    pb = pose.bones[bone]
    pb.rotation_quaternion = A.rot(pb, pitch, roll, yaw) @ pb.rotation_quaternion


def ik_influence(pose, on):
    for leg, (_, mid, low, _) in LEGS.items():
        for c in pose.bones[mid].constraints:
            c.influence = 1.0 if on else 0.0
        for c in pose.bones[low].constraints:
            c.influence = 1.0 if on else 0.0


def foot_path(phase, duty, stance_len, lift, flex_swing, flex_stance=0.0, roll=0.0):
    """One foot over a cycle: (fwd offset, up offset, flex) at phase 0..1 after touch-down.
    roll: the lowest segment leans back by this much at touch-down and forward at lift-off
    (the pastern and the heel rolling over the foot), which lets a leg reach further."""
    ph = phase % 1.0
    if ph < duty:
        s = ph / duty
        return stance_len * (0.5 - s), 0.0, flex_stance * math.sin(math.pi * s) + roll * (2 * s - 1)
    s = (ph - duty) / (1 - duty)
    e = 0.5 - 0.5 * math.cos(math.pi * s)  # eased swing forward
    return (stance_len * (-0.5 + e), lift * math.sin(math.pi * s) ** 0.8,
            flex_swing * math.sin(math.pi * s) + roll * (1 - 2 * e))


def ik_target(p, leg, df, du, flex, dx=0.0):
    """Where set_ik puts a leg's lowest joint (the IK target), in model space."""
    _, _, _, pts = LEGS[leg]
    low, foot = Vector(p[pts[2]]), Vector(p[pts[3]])
    seg = low - foot
    a = math.radians(flex)
    seg_r = Vector((seg.x, seg.y * math.cos(a) + seg.z * math.sin(a), -seg.y * math.sin(a) + seg.z * math.cos(a)))
    return foot + Vector((dx, df, du)) + seg_r


def leg_reach(p, leg):
    """How far a leg's IK chain reaches from its top joint: the thigh and shin, or the upper arm
    and forearm and half the shoulder blade (which swings a little with them)."""
    _, _, _, pts = LEGS[leg]
    a, b, c = (Vector(p[k]) for k in pts[:3])
    r = (b - a).length + (c - b).length
    if leg.startswith("front"):
        r += 0.5 * (a - Vector(p["chest"])).length
    return r


def reach_drop(p, leg, target, lift):
    """How far the top of a standing leg must come down (beyond `lift`, its girdle's own rise)
    for the leg to reach its foot's target without stretching."""
    _, _, _, pts = LEGS[leg]
    top = Vector(p[pts[0]])
    horiz = math.hypot(target.x - top.x, target.y - top.y)
    r = 0.985 * leg_reach(p, leg)
    if horiz >= r:
        return top.z + lift - target.z
    return max(0.0, top.z + lift - target.z - math.sqrt(r * r - horiz * horiz))


def pose_at(sp, p, rest, clip, t, pose):
    name = clip.name
    if name in ("Walk", "Run"):
        ik_influence(pose, True)
        gait(sp, p, rest, clip.gait, t, pose)
    elif name == "Idle":
        ik_influence(pose, True)
        for leg in LEGS:
            set_ik(pose, rest, leg, p)
        sp.get("idle", idle)(sp, p, t, clip.seconds, pose)
    elif name == "Attack":
        ik_influence(pose, True)
        for leg in LEGS:
            set_ik(pose, rest, leg, p)
        sp["attack"]["fn"](sp, p, rest, t, sp["attack"]["T"], pose)
    elif name == "Die":
        ik_influence(pose, False)
        sp.get("die", die)(sp, p, t, pose)


LEVEL_SAMPLES = 48


def end_drop(p, gd, ph, legs):
    """How far one end of the body must come down at cycle phase `ph` for its standing legs to
    reach their feet (a gait without flight: the girdle's own rise is 0)."""
    phases = GAITS[gd["pattern"]]
    stance = gd["speed"] * gd["duty"] * gd["T"]
    drop = 0.0
    for leg in legs:
        front = leg.startswith("front")
        df, du, flex = foot_path(ph - phases[leg], gd["duty"], stance, gd["lift"] * (gd.get("front_lift", 1.0) if front else 1.0),
                                 gd["flex_front" if front else "flex_hind"], roll=gd.get("foot_roll", 25.0))
        if du == 0.0:
            df += gd.get("reach", 0.0) * (1 if front else -1)
            drop = max(drop, reach_drop(p, leg, ik_target(p, leg, df, du, flex), 0.0))
    return drop


def gait(sp, p, rest, gd, t, pose):
    T = gd["T"]
    ph = t / T
    phases = GAITS[gd["pattern"]]
    stance = gd["speed"] * gd["duty"] * T
    feet = {}
    for leg, off in phases.items():
        front = leg.startswith("front")
        df, du, flex = foot_path(ph - off, gd["duty"], stance, gd["lift"] * (gd.get("front_lift", 1.0) if front else 1.0),
                                 gd["flex_front" if front else "flex_hind"], roll=gd.get("foot_roll", 25.0))
        df += gd.get("reach", 0.0) * (1 if front else -1)
        set_ik(pose, rest, leg, p, df=df, du=du, flex=flex)
        feet[leg] = (ik_target(p, leg, df, du, flex), du == 0.0)
    w = 2 * math.pi * ph
    bob_n = gd.get("bob_per_cycle", 2)
    flexs = gd.get("spine_flex", 0.0) * math.sin(w - gd.get("flex_phase", 0.0))
    # the height of each end of the body: in a gait with flight each end sinks a little while
    # its feet bear it and rises while they swing, so the body rides highest in the air, never
    # lowest; in any gait an end comes down where a standing leg could not reach its foot
    ends = {}
    for end, legs in (("hind", ("hind_L", "hind_R")), ("front", ("front_L", "front_R"))):
        h = girdle(ph, [phases[k] for k in legs], gd["duty"], gd["rise"], gd["sink"]) if "rise" in gd else 0.0
        if gd.get("level"):
            # a gait that carries its weight level (an elephant's): each end rides steadily at the
            # height its standing legs can reach all through the cycle, the legs giving a little at
            # mid-stance, instead of dipping each time a foot is far ahead or behind
            drop = max(end_drop(p, gd, (i + 0.5) / LEVEL_SAMPLES, legs) for i in range(LEVEL_SAMPLES))
        else:
            drop = max([reach_drop(p, k, feet[k][0], h) for k in legs if feet[k][1]] or [0.0])
        ends[end] = h - drop
    span = p["sho_L"][1] - p["hip_L"][1]
    arm = p["sho_L"][1] - p["loin"][1]  # the chest's flex about the loin lowers the shoulders
    # the hips carry the hind end; the body's pitch puts the shoulders at their height
    pitch = math.degrees(math.atan2(ends["front"] - ends["hind"] + arm * math.sin(math.radians(flexs)), span))
    bob, wave = 0.0, 0.0
    if "rise" not in gd:
        bob = gd.get("bob", 0.02) * math.cos(bob_n * w - gd.get("bob_phase", 0.0))
        wave = gd.get("pitch", 0.0) * math.sin(w - gd.get("pitch_phase", 0.0))
    move(pose, "hips", (gd.get("sway", 0.0) * math.sin(w), 0.0, ends["hind"] + bob - gd.get("crouch", 0.0)))
    turn(pose, "hips", pitch=pitch + wave, roll=gd.get("roll", 0.0) * math.sin(w), yaw=gd.get("yaw", 0.0) * math.sin(w))
    turn(pose, "spine", pitch=-flexs * 0.5 - wave * 0.3)
    turn(pose, "chest", pitch=-flexs * 0.5 - wave * 0.2)
    pitch += wave
    nb = gd.get("neck_bob", 3.0) * math.sin(bob_n * w - gd.get("neck_phase", 0.0))
    turn(pose, "neck1", pitch=gd.get("neck_pitch", 0.0) + nb - pitch * 0.5)
    turn(pose, "neck2", pitch=-nb * 0.6)
    turn(pose, "head", pitch=gd.get("head_pitch", 0.0) - nb * 0.3)
    turn(pose, "tail1", pitch=gd.get("tail_lift", 0.0) + 6 * math.sin(w * bob_n), yaw=8 * math.sin(w))
    turn(pose, "tail2", pitch=4 * math.sin(w * bob_n - 1), yaw=10 * math.sin(w - 0.8))
    for s in "LR":
        turn(pose, f"ear_{s}", pitch=gd.get("ear_back", 0.0) * -1)
    trunk(pose, 8 * math.sin(w * bob_n - 0.5), 5 * math.sin(w))
    if sp.get("gait_extra"):
        sp["gait_extra"](sp, p, gd, t, pose)


def girdle(ph, touch, duty, rise, sink):
    """The height of one end of the body (hips or shoulders) over a cycle, from its pair of
    feet touching down at phases `touch`: down by up to `sink` in the middle of their stance,
    up by up to `rise` in the middle of their swing."""
    s0 = min(touch)
    stance = duty + max(touch) - min(touch)
    x = (ph - s0) % 1.0
    if x < stance:
        return -sink * math.sin(math.pi * x / stance)
    return rise * math.sin(math.pi * (x - stance) / (1.0 - stance))


def idle(sp, p, t, T, pose):
    """Standing: breathing, a look to each side, an ear flick and a tail swish; loops in T."""
    w = 2 * math.pi * t / T
    move(pose, "hips", (0, 0, 0.006 * math.sin(4 * w)))
    turn(pose, "chest", pitch=0.8 * math.sin(4 * w))
    look = A.ease_keys(t / T, [(0, 0), (0.15, 0), (0.3, 28), (0.45, 28), (0.6, -22), (0.8, -22), (0.95, 0), (1, 0)])
    nod = A.ease_keys(t / T, [(0, 0), (0.3, -6), (0.6, 4), (0.8, -8), (1, 0)])
    turn(pose, "neck1", yaw=look * 0.4, pitch=nod)
    turn(pose, "neck2", yaw=look * 0.35)
    turn(pose, "head", yaw=look * 0.25, pitch=-nod * 0.5)
    flick = A.ease_keys(t / T, [(0, 0), (0.5, 0), (0.53, 25), (0.57, 0), (0.7, 0), (0.73, -20), (0.77, 0), (1, 0)])
    turn(pose, "ear_L", roll=flick)
    turn(pose, "ear_R", roll=-flick * 0.5)
    trunk(pose, 10 * math.sin(w * 2), 12 * math.sin(w + 1))
    swish = math.sin(w * 3) * A.ease_keys(t / T, [(0, 0), (0.2, 0), (0.3, 1), (0.5, 0), (1, 0)])
    turn(pose, "tail1", yaw=25 * swish, pitch=sp.get("tail_idle", 0.0))
    turn(pose, "tail2", yaw=20 * swish)


def die(sp, p, t, pose):
    """Legs give way in front, the body rolls onto its left side and lies still."""
    d = sp.get("die_params", {})
    lie_h = d.get("lie", 0.25)
    hip_u = p["pelvis"][2]
    keys = [(0.0, 0.0), (0.35, 0.25), (0.95, 1.0), (1.8, 1.0)]
    k = A.ease_keys(t, keys)
    buckle = A.ease_keys(t, [(0, 0), (0.3, 1), (0.8, 0.6), (1.8, 0.6)])
    roll = A.ease_keys(t, [(0, 0), (0.35, 5), (1.0, 88), (1.15, 84), (1.8, 86)])
    drop = A.ease_keys(t, [(0, 0), (0.35, 0.25 * (hip_u - lie_h)), (0.95, hip_u - lie_h), (1.8, hip_u - lie_h)])
    move(pose, "hips", (-0.25 * lie_h * k, 0, -drop))
    turn(pose, "hips", roll=roll, pitch=-10 * buckle + 10 * k)
    for s, sign in (("L", 1), ("R", -1)):
        turn(pose, f"upperarm_{s}", pitch=30 * buckle + 10 * k)
        turn(pose, f"forearm_{s}", pitch=-70 * buckle)
        turn(pose, f"hand_{s}", pitch=40 * k)
        turn(pose, f"thigh_{s}", pitch=-20 * k)
        turn(pose, f"shin_{s}", pitch=25 * k)
        turn(pose, f"foot_{s}", pitch=-20 * k)
    head_drop = A.ease_keys(t, [(0, 0), (0.6, 15), (1.1, -20), (1.3, -12), (1.8, -14)])
    # lying on its left side the animal's right is up: the head sinks to the ground by turning
    # the neck toward its right (negative yaw)
    turn(pose, "neck1", pitch=head_drop * 0.3, yaw=-d.get("neck_drop", 30) * k)
    turn(pose, "neck2", pitch=head_drop * 0.2, yaw=-d.get("neck_drop", 30) * 0.8 * k)
    turn(pose, "head", pitch=head_drop * 0.1, yaw=-12 * k, roll=10 * k)
    turn(pose, "tail1", pitch=-20 * k)
    for s in "LR":
        turn(pose, f"ear_{s}", pitch=-30 * k)
    if sp.get("die_extra"):
        sp["die_extra"](sp, p, t, pose, k)


def trunk(pose, pitch, yaw):
    i = 1
    while f"trunk{i}" in pose.bones:
        turn(pose, f"trunk{i}", pitch=pitch * (0.5 + 0.3 * i), yaw=yaw * (0.4 + 0.3 * i))
        i += 1
