"""The eagle: a white-headed sea eagle of 2.2 m wingspan. Its origin is the middle of its body (it
flies; the game holds it at its height), facing +fwd. Bones: body (root), neck, head, tail,
wing1/wing2/wing3 _L/_R (arm, forearm, hand), leg_L/R. Clips: "Run" flapping flight, "Walk" a
glide, "Idle" soaring with slow wing beats, "Die" wings collapsing, the body on its back."""
import math

from mathutils import Matrix, Vector

import artlib as A
from quadruped import move, turn

BROWN = (0.27, 0.17, 0.1)
COVERT = (0.36, 0.25, 0.15)
DARK = (0.13, 0.09, 0.06)
WHITE = (0.95, 0.94, 0.9)
YELLOW = (0.95, 0.74, 0.16)

# the wing's planform, root to hand: (x, leading edge fwd, trailing edge fwd, up, thickness); the
# trailing edge alternates between the secondaries' tips and the notches between them
ARM = [(0.06, 0.1, -0.2, 0.02, 0.05)]
for i in range(14):
    x = 0.12 + i * 0.058
    lead = 0.13 - 0.07 * max(0.0, (x - 0.45) / 0.4) ** 1.5
    trail = -0.29 - 0.05 * math.sin(math.pi * min(1.0, x / 0.85)) + 0.1 * max(0.0, (x - 0.7) / 0.2)
    ARM.append((x, lead, trail - (0.035 if i % 2 else 0.0), 0.03 + 0.02 * x, 0.04 * (1 - 0.6 * x)))
CHORD = [(0.0, 0.0, 0.0), (0.12, 1.0, -0.35), (0.35, 0.8, -0.25), (0.7, 0.35, -0.1), (1.0, 0.08, -0.05)]
# the primaries, the "fingers" spread from the hand: (fraction along the hand's edge, angle back
# from straight out in degrees, length)
PRIMARIES = [(0.05, -8, 0.3), (0.22, 2, 0.33), (0.4, 12, 0.33), (0.58, 22, 0.3), (0.75, 32, 0.26),
             (0.92, 42, 0.22)]


def slab_faces(n_sta, n_ch):
    """Faces of a closed slab on a grid of stations x chord points, top and bottom surfaces."""
    faces = []
    top = lambda i, c: (i * n_ch + c) * 2      # noqa: E731
    bot = lambda i, c: (i * n_ch + c) * 2 + 1  # noqa: E731
    for i in range(n_sta - 1):
        for c in range(n_ch - 1):
            faces.append((top(i, c), top(i + 1, c), top(i + 1, c + 1), top(i, c + 1)))
            faces.append((bot(i, c), bot(i, c + 1), bot(i + 1, c + 1), bot(i + 1, c)))
        faces.append((top(i, 0), bot(i, 0), bot(i + 1, 0), top(i + 1, 0)))
        faces.append((top(i, n_ch - 1), top(i + 1, n_ch - 1), bot(i + 1, n_ch - 1), bot(i, n_ch - 1)))
    for i, rev in ((0, False), (n_sta - 1, True)):
        ring = [top(i, c) for c in range(n_ch)] + [bot(i, c) for c in reversed(range(n_ch))]
        faces.append(tuple(reversed(ring)) if rev else tuple(ring))
    return faces


def closed(ob):
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.to_mesh(ob.data)
    bm.free()
    for p in ob.data.polygons:
        p.use_smooth = True
    return ob


def feather(name, base, angle, length, width, thick, up_slope=0.0, back=(0, -1)):
    """One long flight feather from its base (x, fwd, up), pointing along angle (degrees from
    the `back` direction in the horizontal plane, turning toward +x), tapering to a round tip."""
    a = math.radians(angle)
    d = (back[0] * math.cos(a) + math.sin(a) * -back[1], back[1] * math.cos(a) + math.sin(a) * back[0])
    side = (-d[1], d[0])
    verts = []
    profile = [(0.0, 0.5), (0.35, 0.55), (0.75, 0.45), (0.93, 0.25), (1.0, 0.04)]
    for t, w in profile:
        for c in (-1.0, 0.0, 1.0):
            x = base[0] + d[0] * length * t + side[0] * width * w * c
            f = base[1] + d[1] * length * t + side[1] * width * w * c
            u = base[2] + up_slope * length * t
            h = thick * (1 - 0.7 * t) * (1 - 0.6 * abs(c))
            verts += [(x, f, u + h * 0.5), (x, f, u - h * 0.5)]
    ob = A.mesh_from(name, verts, slab_faces(len(profile), 3))
    return closed(ob)


def wing(s):
    """A broad wing: an arm with an airfoil's thickness and a feathered trailing edge, the hand
    ending in six spread primaries."""
    verts = []
    for x, lead, trail, u, th in ARM:
        for c, top, bot in CHORD:
            f = lead + (trail - lead) * c
            verts += [(s * x, f, u + th * top), (s * x, f, u + th * bot)]
    arm = closed(A.mesh_from("wing", verts, slab_faces(len(ARM), len(CHORD))))
    parts = [arm]
    x0, lead, trail, u, th = ARM[-1]
    for k, (at, ang, length) in enumerate(PRIMARIES):
        f = lead + (trail - lead) * at
        base = (s * (x0 - 0.03), f, u)
        parts.append(feather("primary", base, s * (90 - ang), length, 0.075, 0.012, up_slope=0.05,
                             back=(0, -1)))
    ob = A.join(parts)

    def col(q, n, i):
        x, f, u_ = q
        ax = abs(x)
        if ax > ARM[-1][0] - 0.02:
            return DARK  # the primaries
        lead_ = 0.13 - 0.07 * max(0.0, (ax - 0.45) / 0.4) ** 1.5
        if f > lead_ - 0.12 and n[2] > 0:
            return COVERT  # the coverts, a paler band along the top of the arm
        if f < -0.24:
            return mix(BROWN, DARK, 0.5)  # the secondaries' tips
        return BROWN
    A.paint(ob, col, noise=0.06)
    return ob


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def tail():
    """A fanned white tail of twelve feathers, stacked so the middle ones lie on top."""
    parts = []
    for k in range(12):
        c = (k - 5.5) / 5.5
        ang = 24 * c
        base = (0.035 * c, -0.2, -0.005 + 0.004 * (1 - abs(c)))
        parts.append(feather("tail", base, ang, 0.34 - 0.03 * abs(c), 0.085, 0.01, back=(0, -1)))
    ob = A.join(parts)
    A.paint(ob, lambda q, n, i: WHITE, noise=0.03)
    return ob


def legs(s):
    """A leg tucked back under the tail in flight: the feathered thigh, the yellow foot and its
    dark talons."""
    thigh = A.ellipsoid("thigh", (0.035, 0.06, 0.04), at=(s * 0.055, -0.1, -0.07), rot=(20, 0, 0))
    A.paint(thigh, lambda q, n, i: BROWN, noise=0.05)
    foot = A.ellipsoid("foot", (0.022, 0.06, 0.018), at=(s * 0.05, -0.2, -0.09), rot=(10, 0, 0))
    A.paint(foot, lambda q, n, i: YELLOW if q[1] > -0.245 else DARK, noise=0.03)
    return A.join([thigh, foot])


def build():
    A.reset()
    body = A.loft("eagle", [  # tail root to the hooked beak
        (-0.3, 0.0, 0.04, 0.025, 0.025), (-0.22, 0.0, 0.075, 0.05, 0.06), (-0.1, 0.0, 0.11, 0.08, 0.1),
        (0.03, 0.01, 0.12, 0.09, 0.11), (0.14, 0.025, 0.1, 0.08, 0.09), (0.22, 0.045, 0.065, 0.06, 0.06),
        (0.28, 0.06, 0.058, 0.058, 0.052), (0.34, 0.058, 0.05, 0.05, 0.045), (0.38, 0.048, 0.028, 0.034, 0.034),
        (0.415, 0.03, 0.016, 0.026, 0.02), (0.438, 0.008, 0.007, 0.014, 0.008)], segments=16, steps=3)

    def col(q, n, i):
        x, f, u = q
        if f > 0.365:
            return YELLOW  # the beak
        if f > 0.2:
            return WHITE  # head and neck
        return BROWN if n[2] > -0.3 or f > -0.12 else mix(BROWN, DARK, 0.3)
    A.paint(body, col, noise=0.05)
    parts = {"leg_L": legs(1), "leg_R": legs(-1), "tail": tail()}
    eye = A.ellipsoid("eye", (0.011, 0.011, 0.011), at=(0.042, 0.32, 0.075), segments=8, rings=4)
    eye2 = A.ellipsoid("eye", (0.011, 0.011, 0.011), at=(-0.042, 0.32, 0.075), segments=8, rings=4)
    eyes = A.join([eye, eye2])
    A.paint(eyes, lambda q, n, i: (0.85, 0.65, 0.1) if n[1] < 0.6 else (0.02, 0.02, 0.02))
    parts["head"] = eyes
    wings = {s: wing(1 if s == "L" else -1) for s in "LR"}
    bones = [("body", (0, -0.1, 0), (0, 0.14, 0.02), None), ("neck", (0, 0.14, 0.02), (0, 0.3, 0.07), "body"),
             ("head", (0, 0.3, 0.07), (0, 0.43, 0.05), "neck"), ("tail", (0, -0.22, 0), (0, -0.52, 0), "body")]
    for s in "LR":
        x = 1 if s == "L" else -1
        bones += [(f"wing1_{s}", (x * 0.06, 0.02, 0.03), (x * 0.42, 0.02, 0.04), "body"),
                  (f"wing2_{s}", (x * 0.42, 0.02, 0.04), (x * 0.78, 0.0, 0.045), f"wing1_{s}"),
                  (f"wing3_{s}", (x * 0.78, 0.0, 0.045), (x * 1.12, -0.08, 0.05), f"wing2_{s}"),
                  (f"leg_{s}", (x * 0.055, -0.06, -0.05), (x * 0.05, -0.2, -0.09), "body")]
    rig = A.armature("eagle_rig", bones)
    A.bind(body, rig, rigid=[(parts["leg_L"], "leg_L"), (parts["leg_R"], "leg_R"), (parts["tail"], "tail"),
                             (parts["head"], "head")])
    for s in "LR":
        w = wings[s]
        names = [f"wing1_{s}", f"wing2_{s}", f"wing3_{s}"]
        for n in names:
            w.vertex_groups.new(name=n)
        for v in w.data.vertices:
            # blended across the elbow and the wrist, so the wing bends rather than tears
            ax = abs(v.co.x)
            for gi, wt in enumerate(wing_weights(ax)):
                if wt > 0:
                    w.vertex_groups[names[gi]].add([v.index], wt, 'REPLACE')
    mesh = A.join([body, wings["L"], wings["R"]], "eagle")
    A.limit_weights(mesh)
    A.material(mesh, "eagle", double_sided=True)
    clips = [A.Clip("Idle", 4.0), A.Clip("Walk", 3.0), A.Clip("Run", 0.75), A.Clip("Die", 1.5, loop=False)]
    A.make_clips(rig, clips, pose_at)
    return {"kind": "animal", "clips": {c.name: {"duration": c.seconds, "speed": 0.0} for c in clips}}


def wing_weights(ax):
    """(arm, forearm, hand) weights at a distance ax from the body's middle."""
    def ramp(x, at, half=0.07):
        return max(0.0, min(1.0, (x - at + half) / (2 * half)))
    fore = ramp(ax, 0.42)
    hand = ramp(ax, 0.78)
    return (1 - fore, fore * (1 - hand), hand)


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
