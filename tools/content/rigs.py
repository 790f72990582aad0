"""The animals' rigs: what a headless game needs of a skinned model to move its body colliders
with the clips, baked from the model's .glb (pure Python, no Blender) into content/rigs/<model>.json.

A rig holds the skeleton (every node's name, parent and rest pose) and, of each clip, the key
tracks of the bones that carry a hitbox and of their ancestors; nothing of the mesh. Everything
is written in the engine's space (the file's x mirrored, as the model reader does).

The hitboxes are fitted here, each to the body's vertices that its bone carries (with at
least 0.3 of their weight), in that bone's own frame: a capsule along the bone for the head,
neck and legs, a box for the trunk (vitals, torso, rump) and a thin one for a wing, each a little
inside the vertices' spread so it does not stick out of the body. `hunt validate` checks them against the model's body at
rest and in mid-stride.
"""
import json
import math
import os
import struct

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MODELS = os.path.join(ROOT, "content", "models")
RIGS = os.path.join(ROOT, "content", "rigs")

# the hitboxes of a quadruped: name, bone, shape, the part they are (see animals.py); the vitals
# are the first body part (what a driver's "shoot X body" aims at)
QUADRUPED = [
    ("Head", "head", "Capsule", "head"),
    ("Vitals", "chest+scapula_L+scapula_R", "Block", "vital"),
    ("Torso", "spine", "Block", "body"),
    ("Neck", "neck1+neck2", "Capsule", "body?"),
    ("Rump", "hips", "Block", "rump"),
    ("LegFrontL", "forearm_L", "Capsule", "leg"),
    ("LegFrontR", "forearm_R", "Capsule", "leg"),
    ("LegHindL", "shin_L", "Capsule", "leg"),
    ("LegHindR", "shin_R", "Capsule", "leg"),
]
BIRD = [
    ("Torso", "body", "Capsule", "vital"),
    ("Head", "head", "Capsule", "head"),
    ("WingL", "wing1_L", "Box", "wing"),
    ("WingR", "wing1_R", "Box", "wing"),
    ("WingTipL", "wing2_L", "Box", "wing"),
    ("WingTipR", "wing2_R", "Box", "wing"),
]
ANIMALS = {name: QUADRUPED for name in ("deer", "stag", "bear", "lion", "wolf", "elephant", "zebra", "rabbit", "boar")}
ANIMALS["eagle"] = BIRD

# how far inside the spread of its vertices (5th to 95th percentile each way) a hitbox keeps
LOW, HIGH = 0.05, 0.95
RADIUS_FIT = 0.9  # of the half-spread across the bone (the mean of its two ways)
LENGTH_FIT = 1.0  # of the long spread
BOX_FIT = 0.85
BLOCK_FIT = 0.9  # of the trunk's half-spread across the bone, each way
CARRIED = 0.3  # the least weight with which a bone carries a vertex of the body


# ------------------------------------------------------------------ the file

def read_glb(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, _version, _length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67:
        raise ValueError(path + " is not a binary glTF file")
    offset, doc, binary = 12, None, b""
    while offset < len(data):
        size, kind = struct.unpack_from("<II", data, offset)
        chunk = data[offset + 8: offset + 8 + size]
        if kind == 0x4E4F534A:
            doc = json.loads(chunk)
        elif kind == 0x004E4942:
            binary = chunk
        offset += 8 + size
    return doc, binary


COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FORMATS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
NORMALISED = {5121: 255.0, 5123: 65535.0}


def accessor(doc, binary, index):
    a = doc["accessors"][index]
    view = doc["bufferViews"][a["bufferView"]]
    n = COMPONENTS[a["type"]]
    fmt = FORMATS[a["componentType"]]
    item = struct.calcsize("<" + fmt)
    stride = view.get("byteStride", item * n)
    base = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    scale = NORMALISED.get(a["componentType"]) if a.get("normalized") else None
    out = []
    for i in range(a["count"]):
        v = struct.unpack_from("<" + fmt * n, binary, base + i * stride)
        if scale:
            v = tuple(x / scale for x in v)
        out.append(v)
    return out


# ------------------------------------------------------------------ maths (column vectors, 4x4 row lists)

def mat_trs(t, q, s):
    x, y, z, w = q
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[0][0] * s[0], r[0][1] * s[1], r[0][2] * s[2], t[0]],
            [r[1][0] * s[0], r[1][1] * s[1], r[1][2] * s[2], t[1]],
            [r[2][0] * s[0], r[2][1] * s[1], r[2][2] * s[2], t[2]],
            [0, 0, 0, 1]]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def mat_point(m, p):
    return [m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3)]


def mat_inverse_rigid(m):
    """The inverse of a rotation-and-scale-then-translation matrix (scale possibly uneven)."""
    # columns of the upper 3x3 are the scaled axes
    cols = [[m[0][j], m[1][j], m[2][j]] for j in range(3)]
    inv = [[0] * 4 for _ in range(4)]
    for j in range(3):
        ss = sum(c * c for c in cols[j])
        for i in range(3):
            inv[j][i] = cols[j][i] / ss
    for j in range(3):
        inv[j][3] = -sum(inv[j][i] * m[i][3] for i in range(3))
    inv[3][3] = 1
    return inv


def mirror_v(v):
    return [-v[0], v[1], v[2]]


def mirror_q(q):
    return [q[0], -q[1], -q[2], q[3]]


def rnd(v, digits=5):
    return [round(float(x), digits) + 0.0 for x in v]


def percentile(values, p):
    s = sorted(values)
    if not s:
        return 0.0
    k = (len(s) - 1) * p
    lo = int(math.floor(k))
    hi = min(lo + 1, len(s) - 1)
    return s[lo] + (s[hi] - s[lo]) * (k - lo)


# ------------------------------------------------------------------ the bake

def bake(name, parts):
    doc, binary = read_glb(os.path.join(MODELS, name + ".glb"))
    nodes = doc["nodes"]
    parent = [-1] * len(nodes)
    for i, n in enumerate(nodes):
        for c in n.get("children", []):
            parent[c] = i
    rest = []
    for n in nodes:
        rest.append((list(n.get("translation", [0, 0, 0])), list(n.get("rotation", [0, 0, 0, 1])),
                     list(n.get("scale", [1, 1, 1]))))
    world = [None] * len(nodes)

    def world_of(i):
        if world[i] is None:
            local = mat_trs(*rest[i])
            world[i] = mat_mul(world_of(parent[i]), local) if parent[i] >= 0 else local
        return world[i]

    index = {n.get("name"): i for i, n in enumerate(nodes)}
    skinned = next(i for i, n in enumerate(nodes) if "skin" in n and "mesh" in n)
    skin = doc["skins"][nodes[skinned]["skin"]]
    joints = skin["joints"]
    inverse_bind = [[[m[c * 4 + r] for c in range(4)] for r in range(4)]
                    for m in accessor(doc, binary, skin["inverseBindMatrices"])]
    skinning = [mat_mul(world_of(j), inverse_bind[k]) for k, j in enumerate(joints)]

    # The skin at rest, in the model's space, and the vertices of its body that each joint moves
    # with a good part of their weight. Only the body counts: the pieces of the mesh (its
    # vertices joined where triangles share them or where they lie at the same point, for
    # colour seams) that bend, not the rigid parts joined to it (antlers, eyes, tusks, a mane).
    points, weights = [], []
    for prim in doc["meshes"][nodes[skinned]["mesh"]]["primitives"]:
        attrs = prim["attributes"]
        positions = accessor(doc, binary, attrs["POSITION"])
        jv = accessor(doc, binary, attrs["JOINTS_0"])
        wv = accessor(doc, binary, attrs["WEIGHTS_0"])
        base = len(points)
        for p, js, ws in zip(positions, jv, wv):
            at = [0.0, 0.0, 0.0]
            total = sum(ws)
            for j, w in zip(js, ws):
                if w > 0:
                    q = mat_point(skinning[j], p)
                    at = [a + b * w / total for a, b in zip(at, q)]
            points.append(at)
            weights.append({joints[j]: w / total for j, w in zip(js, ws) if w > 0})
        tris = [i[0] + base for i in accessor(doc, binary, prim["indices"])]
        prim["_tris"] = tris
    roots = list(range(len(points)))

    def find(i):
        while roots[i] != i:
            roots[i] = roots[roots[i]]
            i = roots[i]
        return i

    def join(a, b):
        ra, rb = find(a), find(b)
        if ra != rb:
            roots[ra] = rb

    seen = {}
    for i, p in enumerate(points):
        key = tuple(round(c * 2000) for c in p)
        if key in seen:
            join(i, seen[key])
        else:
            seen[key] = i
    for prim in doc["meshes"][nodes[skinned]["mesh"]]["primitives"]:
        t = prim["_tris"]
        for k in range(0, len(t) - 2, 3):
            join(t[k], t[k + 1])
            join(t[k], t[k + 2])
    # a rigid piece: every vertex wholly on one and the same joint
    only = {}
    for i in range(len(points)):
        w = weights[i]
        j = next(iter(w)) if len(w) == 1 else -1
        r = find(i)
        only[r] = j if only.get(r, j) == j else -1
    carried = {j: [] for j in joints}
    for i, p in enumerate(points):
        if only[find(i)] != -1:
            continue
        for j, w in weights[i].items():
            if w >= CARRIED:
                carried[j].append(p)

    hitboxes = []
    for part, bone, shape, kind in parts:
        # "a+b": fitted to what both bones carry, in the first one's frame; a part marked "?" is
        # left out of a model whose bones carry too little of the skin there
        bones = bone.split("+")
        bone = bones[0]
        optional = kind.endswith("?")
        kind = kind.rstrip("?")
        b = index[bone]
        to_bone = mat_inverse_rigid(world_of(b))
        local = [mat_point(to_bone, p) for extra in bones for p in carried[index[extra]]]
        if len(local) < 12:
            if optional:
                continue
            raise ValueError(f"{name}: bone {bone} carries {len(local)} vertices, too few to fit a hitbox on")
        lo = [percentile([p[a] for p in local], LOW) for a in range(3)]
        hi = [percentile([p[a] for p in local], HIGH) for a in range(3)]
        centre = [(lo[a] + hi[a]) / 2 for a in range(3)]
        half = [(hi[a] - lo[a]) / 2 for a in range(3)]
        box = {"name": part, "bone": bone, "part": kind, "shape": shape}
        if shape == "Box":
            # a wing: the middle of its spread, its thickness well inside (it is thin)
            lo = [percentile([p[a] for p in local], 0.1) for a in range(3)]
            hi = [percentile([p[a] for p in local], 0.9) for a in range(3)]
            centre = [(lo[a] + hi[a]) / 2 for a in range(3)]
            half = [(hi[a] - lo[a]) / 2 for a in range(3)]
            thin = min(range(3), key=lambda a: half[a])
            box["size"] = rnd([2 * h * (BOX_FIT if a != thin else 0.6) for a, h in enumerate(half)], 4)
        elif shape == "Block":
            # the trunk: a box in the bone's frame, deep and wide as the body is (a round capsule
            # would either stick out of its flanks or leave its belly and back unguarded)
            for a in (0, 2):
                centre[a] = sum(p[a] for p in local) / len(local)
                half[a] = min(centre[a] - lo[a], hi[a] - centre[a])
            box["shape"] = "Box"
            box["size"] = rnd([2 * half[0] * BLOCK_FIT, 2 * half[1], 2 * half[2] * BLOCK_FIT], 4)
        else:
            # along the bone (its y), which runs down the limb, neck or trunk, across it at the
            # vertices' mean (where a skin is densest, as a big head's jaw is)
            for a in (0, 2):
                centre[a] = sum(p[a] for p in local) / len(local)
                half[a] = min(centre[a] - lo[a], hi[a] - centre[a])
            radius = RADIUS_FIT * math.sqrt(half[0] * half[2])
            box["direction"] = 1
            box["radius"] = round(radius, 4)
            box["height"] = round(max(2 * half[1] * LENGTH_FIT, 2 * radius), 4)
        # in the engine's space: the file's x mirrored, in the bone's frame as in the model's
        box["offset"] = rnd(mirror_v(centre), 4)
        box["rest"] = rnd(mirror_v(mat_point(world_of(b), centre)), 4)
        hitboxes.append(box)

    # the bones the hitboxes hang from and their ancestors: the only tracks the game samples
    needed = set()
    for box in hitboxes:
        i = index[box["bone"]]
        while i >= 0:
            needed.add(i)
            i = parent[i]

    clips = {}
    for anim in doc.get("animations", []):
        channels, duration = [], 0.0
        for ch in anim["channels"]:
            node = ch["target"].get("node")
            path = ch["target"]["path"]
            if node not in needed or path not in ("translation", "rotation", "scale"):
                continue
            sampler = anim["samplers"][ch["sampler"]]
            times = [t[0] for t in accessor(doc, binary, sampler["input"])]
            values = accessor(doc, binary, sampler["output"])
            # a track that holds the node at its rest pose all through is left out: the rest stands
            rest_value = rest[node][("translation", "rotation", "scale").index(path)]
            if all(max(abs(a - b) for a, b in zip(v, rest_value)) < 1e-5 for v in values):
                continue
            flip = mirror_q if path == "rotation" else (mirror_v if path == "translation" else list)
            flat = []
            for v in values:
                flat.extend(rnd(flip(list(v)), 5))
            duration = max(duration, times[-1] if times else 0.0)
            channels.append({"node": node, "path": path, "interpolation": sampler.get("interpolation", "LINEAR"),
                             "times": rnd(times, 5), "values": flat})
        clips[anim["name"]] = {"duration": round(duration, 5), "channels": channels}

    # written parents first, so a reader places each node after the one it hangs from
    order, placed = [], set()

    def place(i):
        if i in placed:
            return
        if parent[i] >= 0:
            place(parent[i])
        placed.add(i)
        order.append(i)

    for i in range(len(nodes)):
        place(i)
    renumber = {old: new for new, old in enumerate(order)}
    for clip in clips.values():
        for ch in clip["channels"]:
            ch["node"] = renumber[ch["node"]]
    return {
        "model": name,
        "source_bytes": os.path.getsize(os.path.join(MODELS, name + ".glb")),
        "nodes": [{"name": nodes[i].get("name", ""), "parent": renumber.get(parent[i], -1),
                   "translation": rnd(mirror_v(rest[i][0])), "rotation": rnd(mirror_q(rest[i][1]), 6),
                   "scale": rnd(rest[i][2])} for i in order],
        "clips": clips,
        "hitboxes": hitboxes,
    }


_rigs = None


def rigs():
    """Every animal's rig, by model name, for the models that are there."""
    global _rigs
    if _rigs is None:
        _rigs = {name: bake(name, parts) for name, parts in ANIMALS.items()
                 if os.path.exists(os.path.join(MODELS, name + ".glb"))}
    return _rigs


def rig(name):
    return rigs().get(name)


def write_all():
    os.makedirs(RIGS, exist_ok=True)
    for name, r in rigs().items():
        with open(os.path.join(RIGS, name + ".json"), "w") as f:
            json.dump(r, f, separators=(",", ":"))
            f.write("\n")
    return sorted(rigs())


if __name__ == "__main__":
    for name in write_all():
        r = rig(name)
        print(name, os.path.getsize(os.path.join(RIGS, name + ".json")), "bytes;",
              ", ".join(f"{h['name']}@{h['bone']} {h.get('radius', h.get('size'))}" for h in r["hitboxes"]))
