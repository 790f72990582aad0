"""The eagle: a white-headed sea eagle of 2 m wingspan. Its origin is the middle of its body (it
flies; the game holds it at its height), facing +fwd. Bones: body (root), neck, head, tail,
wing1/wing2/wing3 _L/_R (arm, forearm, hand), leg_L/R. Clips: "Run" flapping flight, "Walk" a
glide, "Idle" soaring with slow wing beats, "Die" wings collapsing, the body on its back."""
import math

from mathutils import Matrix, Vector

import artlib as A
from quadruped import move, turn

BROWN = (0.3, 0.2, 0.12)
DARK = (0.18, 0.12, 0.08)
WHITE = (0.95, 0.94, 0.9)
YELLOW = (0.9, 0.7, 0.15)

SPAN = [  # along the wing: (x, leading edge fwd, trailing edge fwd, up)
    (0.07, 0.1, -0.14, 0.03), (0.3, 0.12, -0.2, 0.04), (0.5, 0.1, -0.22, 0.045), (0.68, 0.06, -0.2, 0.04),
    (0.85, 0.02, -0.16, 0.035), (1.0, -0.02, -0.12, 0.03)]


def wing(s):
    """A thin wing panel from its planform, with fingered primaries at the tip."""
    verts, faces = [], []
    th = 0.012
    for x, lead, trail, u in SPAN:
        for f in (lead, trail):
            verts += [(s * x, f, u + th), (s * x, f, u - th)]
    n = len(SPAN)
    for i in range(n - 1):
        a, b = i * 4, (i + 1) * 4
        # top, bottom, leading and trailing rims
        quads = [(a, b, b + 2, a + 2), (a + 1, a + 3, b + 3, b + 1), (a, a + 1, b + 1, b), (a + 2, b + 2, b + 3, a + 3)]
        faces += [q if s > 0 else q[::-1] for q in quads]
    # primaries: five fingers past the last station
    x0, lead, trail, u = SPAN[-1]
    for k in range(5):
        f0 = lead + (trail - lead) * (k + 0.5) / 5
        tip = (s * (x0 + 0.12 - 0.015 * k), f0 - 0.03 - 0.02 * k, u)
        base = len(verts)
        verts += [(s * x0, f0 + 0.012, u + th), (s * x0, f0 - 0.012, u + th), tip,
                  (s * x0, f0 + 0.012, u - th), (s * x0, f0 - 0.012, u - th)]
        tri = [(base, base + 1, base + 2), (base + 3, base + 2, base + 4)]
        faces += [t if s > 0 else t[::-1] for t in tri]
    ob = A.mesh_from("wing", verts, faces)
    A.paint(ob, lambda q, n, i: DARK if abs(q[0]) > 0.8 else BROWN, noise=0.06, flat=True)
    return ob


def build():
    A.reset()
    pts = {"tail": (0, -0.5, 0.0), "rump": (0, -0.25, 0.0), "body": (0, -0.02, 0.0), "chest": (0, 0.14, 0.02),
           "neck": (0, 0.26, 0.06), "head": (0, 0.34, 0.08), "beak": (0, 0.43, 0.05)}
    rad = {"tail": (0.1, 0.015), "rump": (0.08, 0.07), "body": (0.11, 0.1), "chest": (0.1, 0.1),
           "neck": 0.06, "head": (0.055, 0.06), "beak": (0.02, 0.025)}
    edges = [("tail", "rump"), ("rump", "body"), ("body", "chest"), ("chest", "neck"), ("neck", "head"),
             ("head", "beak")]
    body = A.skin("eagle", pts, edges, rad, root="body", subdiv=1)
    A.paint(body, lambda q, n, i: (YELLOW if q[1] > 0.39 else WHITE if q[1] > 0.22 or q[1] < -0.36 else BROWN),
            noise=0.05)
    legs = []
    for s in (1, -1):
        leg = A.prim("cylinder", "leg", size=(0.03, 0.03, 0.14), at=(s * 0.05, -0.12, -0.08), rot=(60, 0, 0))
        A.solid(leg, YELLOW)
        legs.append(leg)
    wings = {s: wing(1 if s == "L" else -1) for s in "LR"}
    bones = [("body", (0, -0.1, 0), (0, 0.14, 0.02), None), ("neck", (0, 0.14, 0.02), (0, 0.3, 0.07), "body"),
             ("head", (0, 0.3, 0.07), (0, 0.43, 0.05), "neck"), ("tail", (0, -0.25, 0), (0, -0.5, 0), "body")]
    for s in "LR":
        x = 1 if s == "L" else -1
        bones += [(f"wing1_{s}", (x * 0.06, 0.02, 0.03), (x * 0.4, 0.0, 0.04), "body"),
                  (f"wing2_{s}", (x * 0.4, 0.0, 0.04), (x * 0.7, -0.03, 0.04), f"wing1_{s}"),
                  (f"wing3_{s}", (x * 0.7, -0.03, 0.04), (x * 1.1, -0.1, 0.03), f"wing2_{s}"),
                  (f"leg_{s}", (x * 0.05, -0.08, -0.04), (x * 0.05, -0.2, -0.12), "body")]
    rig = A.armature("eagle_rig", bones)
    A.bind(body, rig, rigid=[(legs[0], "leg_L"), (legs[1], "leg_R")])
    for s in "LR":
        w = wings[s]
        names = [f"wing1_{s}", f"wing2_{s}", f"wing3_{s}"]
        for n in names:
            w.vertex_groups.new(name=n)
        for v in w.data.vertices:
            ax = abs(v.co.x)
            i = 0 if ax < 0.4 else 1 if ax < 0.7 else 2
            w.vertex_groups[names[i]].add([v.index], 1.0, 'REPLACE')
    mesh = A.join([body, wings["L"], wings["R"]], "eagle")
    A.limit_weights(mesh)
    A.material(mesh, "eagle", double_sided=True)
    clips = [A.Clip("Idle", 4.0), A.Clip("Walk", 3.0), A.Clip("Run", 0.75), A.Clip("Die", 1.5, loop=False)]
    A.make_clips(rig, clips, pose_at)
    return {"kind": "animal", "clips": {c.name: {"duration": c.seconds, "speed": 0.0} for c in clips}}


def flap(pose, a, lag=0.0, fold=0.0):
    """Wing angles: a is the arm's beat in degrees (up positive); the hand follows with a lag."""
    for s, sign in (("L", 1), ("R", -1)):
        turn(pose, f"wing1_{s}", roll=-sign * a, yaw=sign * fold * 0.4)
        turn(pose, f"wing2_{s}", roll=-sign * lag * 0.6, yaw=-sign * fold)
        turn(pose, f"wing3_{s}", roll=-sign * lag, yaw=sign * fold * 1.4)


def pose_at(clip, t, pose):
    T = clip.seconds
    w = 2 * math.pi * t / T
    for s in "LR":
        turn(pose, f"leg_{s}", pitch=-20)
    if clip.name == "Run":
        a = 38 * math.cos(w)
        flap(pose, a, lag=25 * math.cos(w - 0.9))
        move(pose, "body", (0, 0, -0.04 * math.cos(w)))
        turn(pose, "tail", pitch=6 * math.sin(w))
        turn(pose, "head", pitch=-4 * math.cos(w))
    elif clip.name == "Walk":
        flap(pose, 6 + 2 * math.sin(w), lag=-4)
        turn(pose, "body", roll=8 * math.sin(w))
        turn(pose, "neck", yaw=10 * math.sin(w))
        turn(pose, "tail", yaw=5 * math.sin(w))
    elif clip.name == "Idle":
        beat = A.ease_keys(t / T, [(0, 0), (0.55, 0), (0.6, 1), (0.9, 1), (0.95, 0), (1, 0)])
        a = 8 + 30 * beat * math.cos(w * 8)
        flap(pose, a, lag=beat * 18 * math.cos(w * 8 - 0.9))
        turn(pose, "body", roll=12 * math.sin(w))
        turn(pose, "head", yaw=20 * math.sin(w * 2))
    else:
        k = A.ease_keys(t, [(0, 0), (0.6, 0.7), (1.3, 1.0), (1.5, 1.0)])
        turn(pose, "body", roll=170 * k, pitch=-15 * k)
        flap(pose, -30 * k, lag=-20 * k, fold=25 * k)
        turn(pose, "neck", pitch=-30 * k, yaw=25 * k)
        turn(pose, "head", pitch=-20 * k)
        move(pose, "body", (0, 0, 0.08 * k))
