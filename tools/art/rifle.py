"""The first-person bolt-action rifle with its scope, and the gloved hands and forearms holding it.

Origin at the scope's eyepiece, the scope's axis along +fwd through x = 0, up = 0, so the
renderer puts the origin just before the camera. Bones (glTF nodes): stock (the rifle), bolt
(child of stock; turns up about the bore and slides back), muzzle (an empty at the barrel's end),
upperarm/forearm/hand _L and _R. "Fire": recoil, then the right hand works the bolt (up, back,
forward, down) and returns to the grip; 0.9 s.
"""
import math

from mathutils import Matrix, Quaternion, Vector

import artlib as A

BORE = -0.058        # the bore's height below the scope axis
BOLT_X = 0.0
WOOD = (0.42, 0.26, 0.14)
STEEL = (0.3, 0.3, 0.32)
BLUED = (0.17, 0.18, 0.23)
GLOVE = (0.2, 0.2, 0.17)
SLEEVE = (0.3, 0.34, 0.22)

GRIP = (-0.012, -0.03, -0.12)       # where the right palm holds the pistol grip
FORE = (0.0, 0.34, -0.105)          # where the left palm holds the fore-end
HANDLE = (-0.045, 0.05, BORE - 0.005)  # the bolt handle's knob at rest


def cyl(name, r, length, at, axis="fwd", seg=10, colour=STEEL, r2=None):
    if r2 is None:
        ob = A.prim("cylinder", name, size=(2 * r, 2 * r, length), at=(0, 0, 0), segments=seg)
    else:
        ob = A.prim("cone", name, size=(2 * r, 2 * r, length), at=(0, 0, 0), segments=seg, top=0.5 * r2 / r)
    rot = {"fwd": A.model_rot(rx=-90), "x": A.model_rot(rf=90), "up": Matrix()}[axis]
    A.transform(ob, Matrix.Translation(A.V(*at)) @ rot)
    A.solid(ob, colour, noise=0.03)
    return ob


def box(name, size, at, colour, rot=(0, 0, 0)):
    ob = A.prim("cube", name, size=size, at=at, rot=rot)
    A.solid(ob, colour, noise=0.04)
    return ob


def stock_mesh():
    """The wooden stock as a skin along its centre line: butt, wrist (the pistol grip), fore-end."""
    pts = {"butt_top": (0, -0.36, -0.085), "butt_bot": (0, -0.40, -0.22), "comb": (0, -0.2, -0.075),
           "wrist": (0, -0.06, -0.085), "grip": (0, -0.04, -0.16), "action": (0, 0.06, -0.08),
           "fore": (0, 0.3, -0.085), "tip": (0, 0.5, -0.082), "belly": (0, -0.2, -0.16)}
    rad = {"butt_top": (0.022, 0.03), "butt_bot": (0.022, 0.03), "comb": (0.02, 0.03), "wrist": (0.018, 0.022),
           "grip": (0.017, 0.02), "action": (0.022, 0.025), "fore": (0.021, 0.022), "tip": (0.017, 0.017),
           "belly": (0.022, 0.035)}
    ob = A.skin("stock", pts, [("butt_top", "comb"), ("comb", "wrist"), ("wrist", "action"), ("action", "fore"),
                               ("fore", "tip"), ("wrist", "grip"), ("butt_bot", "belly"), ("belly", "wrist"),
                               ("butt_top", "butt_bot")], rad, root="action", subdiv=1, symmetry=True)
    A.paint(ob, lambda p, n, i: WOOD if p[1] > -0.37 else (0.08, 0.07, 0.06), noise=0.05)
    return ob


def rifle_parts():
    parts = [stock_mesh()]
    # scope: eyepiece bell, tube, turret, objective bell
    parts.append(cyl("eyepiece", 0.02, 0.07, (0, 0.035, 0), r2=0.019, colour=BLUED, seg=16))
    parts.append(cyl("tube", 0.0135, 0.24, (0, 0.18, 0), colour=BLUED, seg=14))
    parts.append(cyl("objective", 0.019, 0.08, (0, 0.32, 0), r2=0.026, colour=BLUED, seg=16))
    parts.append(cyl("turret", 0.009, 0.045, (0, 0.17, 0.013), axis="up", colour=BLUED))
    parts.append(cyl("turret_w", 0.009, 0.04, (-0.015, 0.17, 0), axis="x", colour=BLUED))
    parts.append(cyl("ring1", 0.016, 0.014, (0, 0.1, 0), colour=STEEL, seg=14))
    parts.append(cyl("ring2", 0.016, 0.014, (0, 0.26, 0), colour=STEEL, seg=14))
    parts.append(box("mount1", (0.012, 0.014, 0.05), (0, 0.1, -0.03), STEEL))
    parts.append(box("mount2", (0.012, 0.014, 0.05), (0, 0.26, -0.03), STEEL))
    # action and barrel
    parts.append(cyl("receiver", 0.015, 0.22, (0, 0.12, BORE), colour=STEEL, seg=12))
    parts.append(cyl("barrel", 0.0105, 0.55, (0, 0.5, BORE), r2=0.0085, colour=BLUED, seg=10))
    parts.append(cyl("crown", 0.0095, 0.02, (0, 0.785, BORE), colour=STEEL, seg=10))
    parts.append(box("guard", (0.012, 0.07, 0.01), (0, 0.02, -0.128), STEEL))
    parts.append(box("guard_f", (0.012, 0.01, 0.03), (0, 0.055, -0.115), STEEL))
    parts.append(box("trigger", (0.006, 0.008, 0.025), (0, 0.02, -0.112), STEEL, rot=(-15, 0, 0)))
    parts.append(box("magazine", (0.025, 0.07, 0.03), (0, 0.1, -0.115), BLUED))
    return A.join(parts, "rifle_mesh")


def bolt_parts():
    parts = [cyl("bolt_body", 0.009, 0.1, (0, 0.05, BORE), colour=(0.55, 0.55, 0.57), seg=10),
             cyl("bolt_arm", 0.004, 0.04, (-0.025, 0.05, BORE), axis="x", colour=(0.55, 0.55, 0.57), seg=6)]
    # (our own ball: a small primitive sphere's cached normals change from run to run)
    knob = A.ellipsoid("knob", (0.008, 0.008, 0.008), at=HANDLE, segments=8, rings=5)
    A.paint(knob, lambda q, n, i: (0.5, 0.5, 0.52))
    parts.append(knob)
    return A.join(parts, "bolt_mesh")


def arm_mesh(side):
    """A sleeved forearm and a gloved hand as a skin: wrist, palm, four fingers curled as one
    mitten-like row with knuckles, a thumb."""
    s = 1 if side == "L" else -1
    if side == "R":
        elbow, wrist = (-0.2, -0.3, -0.24), (-0.035, -0.1, -0.15)
        palm, knuck, tip = (-0.022, -0.045, -0.14), (-0.02, -0.015, -0.145), (0.012, -0.02, -0.15)
        thumb0, thumb1 = (-0.02, -0.06, -0.11), (0.008, -0.05, -0.095)
    else:
        elbow, wrist = (0.16, 0.1, -0.3), (0.035, 0.3, -0.17)
        palm, knuck, tip = (0.03, 0.34, -0.14), (0.0, 0.36, -0.12), (-0.028, 0.35, -0.095)
        thumb0, thumb1 = (-0.01, 0.3, -0.13), (-0.022, 0.33, -0.1)
    shoulder = (0.25 * s if side == "L" else -0.3, -0.55 if side == "R" else -0.3, -0.28)
    pts = {"shoulder": shoulder, "elbow": elbow, "cuff": tuple(w + (e - w) * 0.25 for w, e in zip(wrist, elbow)),
           "wrist": wrist, "palm": palm, "knuck": knuck, "tip": tip, "thumb0": thumb0, "thumb1": thumb1}
    rad = {"shoulder": 0.055, "elbow": 0.045, "cuff": 0.042, "wrist": 0.025, "palm": (0.03, 0.014),
           "knuck": (0.028, 0.012), "tip": (0.02, 0.01), "thumb0": 0.011, "thumb1": 0.009}
    ob = A.skin("arm_" + side, pts, [("shoulder", "elbow"), ("elbow", "cuff"), ("cuff", "wrist"), ("wrist", "palm"),
                                      ("palm", "knuck"), ("knuck", "tip"), ("palm", "thumb0"), ("thumb0", "thumb1")],
                rad, root="elbow", subdiv=1, symmetry=False)
    cuff = Vector(pts["cuff"])

    def col(p, n, i):
        d = (Vector(p) - Vector(wrist)).dot((Vector(elbow) - Vector(wrist)).normalized())
        return SLEEVE if d > 0.06 else GLOVE
    A.paint(ob, col, noise=0.05)
    return ob, pts


def build():
    parts = rifle_parts()
    bolt = bolt_parts()
    arms = {s: arm_mesh(s) for s in "LR"}
    bones = [("stock", (0, -0.1, BORE), (0, 0.2, BORE), None),
             ("bolt", (0, 0.0, BORE), (0, 0.1, BORE), "stock"),
             ("muzzle", (0, 0.795, BORE), (0, 0.84, BORE), "stock", False)]
    for s in "LR":
        _, p = arms[s]
        bones += [(f"upperarm_{s}", p["shoulder"], p["elbow"], None),
                  (f"forearm_{s}", p["elbow"], p["wrist"], f"upperarm_{s}"),
                  (f"hand_{s}", p["wrist"], p["knuck"], f"forearm_{s}"),
                  (f"ik_{s}", p["wrist"], p["knuck"], "stock", False)]
    rig = A.armature("rifle", bones)
    # rigid parts: the rifle on its stock bone, the bolt on its own; arms weighted along their bones
    for s in "LR":
        ob, p = arms[s]
        weights_along(ob, rig, [f"upperarm_{s}", f"forearm_{s}", f"hand_{s}"])
    parts.vertex_groups.new(name="stock").add([v.index for v in parts.data.vertices], 1.0, 'REPLACE')
    bolt.vertex_groups.new(name="bolt").add([v.index for v in bolt.data.vertices], 1.0, 'REPLACE')
    mesh = A.join([parts, bolt, arms["L"][0], arms["R"][0]], "rifle_body")
    mesh.parent = rig
    mod = mesh.modifiers.new("Armature", 'ARMATURE')
    mod.object = rig
    A.limit_weights(mesh)
    A.material(mesh, "rifle", roughness=0.5)
    for s in "LR":
        A.ik(rig, f"forearm_{s}", f"ik_{s}", chain=2)
        A.copy_rot(rig, f"hand_{s}", f"ik_{s}")
    rest = {b.name: b.matrix_local.copy() for b in rig.data.bones}
    clip = A.Clip("Fire", 0.9)
    A.make_clips(rig, [clip], lambda c, t, pose: fire(rest, t, pose), ik_bones=["ik_L", "ik_R"])
    return {"kind": "weapon", "clips": {"Fire": {"duration": clip.seconds, "speed": 0.0}},
            "nodes": ["bolt", "muzzle"]}


def weights_along(ob, rig, names):
    bones = [rig.data.bones[n] for n in names]
    groups = [ob.vertex_groups.new(name=n) for n in names]
    for v in ob.data.vertices:
        d = [A.seg_dist(v.co, b.head_local, b.tail_local) for b in bones]
        w = [1.0 / (x + 0.01) ** 4 for x in d]
        tot = sum(w)
        for g, x in zip(groups, w):
            if x / tot > 0.02:
                g.add([v.index], x / tot, 'REPLACE')


def fire(rest, t, pose):
    """Recoil kicks the rifle back and its muzzle up; the right hand leaves the grip, lifts the
    bolt, draws it back, pushes it home, turns it down and returns."""
    kick = A.ease_keys(t, [(0, 0), (0.05, 1), (0.3, 0.15), (0.5, 0), (0.9, 0)])
    stock = pose.bones["stock"]
    # pivot the kick about a point at the shoulder, behind the butt
    piv = A.V(0, -0.45, -0.15)
    R = Matrix.Rotation(math.radians(-7 * kick), 4, 'X')
    m = Matrix.Translation(A.V(0, -0.05 * kick, 0.005 * kick)) @ Matrix.Translation(piv) @ R @ Matrix.Translation(-piv)
    stock.matrix = m @ rest["stock"]
    lift = A.ease_keys(t, [(0, 0), (0.32, 0), (0.4, 1), (0.68, 1), (0.76, 0), (0.9, 0)])
    draw = A.ease_keys(t, [(0, 0), (0.4, 0), (0.5, 1), (0.58, 1), (0.68, 0), (0.9, 0)])
    bolt = pose.bones["bolt"]
    bolt.rotation_quaternion = A.rot(bolt, roll=-60 * lift)
    bolt.location = bolt.bone.matrix_local.to_3x3().inverted() @ A.V(0, -0.075 * draw, 0)
    # the right hand: from the grip to the knob and back
    reach = A.ease_keys(t, [(0, 0), (0.22, 0), (0.33, 1), (0.76, 1), (0.88, 0), (0.9, 0)])
    a = math.radians(-60 * lift)
    h = Vector(HANDLE) - Vector((0, 0, BORE))
    knob = Vector((h.x * math.cos(a) - h.z * math.sin(a), h.y - 0.075 * draw, h.x * math.sin(a) + h.z * math.cos(a))) + Vector((0, 0, BORE))
    grip_palm = Vector(GRIP)
    target = grip_palm.lerp(knob + Vector((-0.03, -0.03, 0.01)), reach)
    ikr = pose.bones["ik_R"]
    r0 = rest["ik_R"]
    off = Vector(target) - Vector(GRIP)
    tilt = Matrix.Rotation(math.radians(35 * reach), 4, 'Y')
    ikr.matrix = m @ Matrix.Translation(A.V(*off)) @ Matrix.Translation(r0.translation) @ tilt @ \
        Matrix.Translation(-r0.translation) @ r0
    ikl = pose.bones["ik_L"]
    ikl.matrix = m @ rest["ik_L"]
