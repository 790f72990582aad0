"""Reads what the manifest says about a .glb without Blender: triangles, joints, clips, bounds of
the rest pose, named nodes. Plain Python (the standard library only)."""
import json
import struct


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2:
        raise ValueError(f"{path}: not a binary glTF 2.0 file")
    off, doc, binary = 12, None, b""
    while off < length:
        clen, ctype = struct.unpack_from("<II", data, off)
        chunk = data[off + 8: off + 8 + clen]
        if ctype == 0x4E4F534A:
            doc = json.loads(chunk)
        elif ctype == 0x004E4942:
            binary = chunk
        off += 8 + clen
    return doc, binary, len(data)


def _mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def _node_matrix(n):
    if "matrix" in n:
        m = n["matrix"]
        return [[m[c * 4 + r] for c in range(4)] for r in range(4)]
    t = n.get("translation", [0, 0, 0])
    x, y, z, w = n.get("rotation", [0, 0, 0, 1])
    s = n.get("scale", [1, 1, 1])
    r = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]]
    return [[r[i][0] * s[0], r[i][1] * s[1], r[i][2] * s[2], t[i]] for i in range(3)] + [[0, 0, 0, 1]]


def stats(path):
    doc, binary, size = read(path)
    acc = doc.get("accessors", [])
    nodes = doc.get("nodes", [])
    world = {}

    def walk(i, parent):
        m = _mat_mul(parent, _node_matrix(nodes[i]))
        world[i] = m
        for c in nodes[i].get("children", []):
            walk(c, m)

    ident = [[1 if i == j else 0 for j in range(4)] for i in range(4)]
    for s in doc.get("scenes", [{}])[doc.get("scene", 0)].get("nodes", []):
        walk(s, ident)
    tris = 0
    lo, hi = [1e9] * 3, [-1e9] * 3
    for i, n in enumerate(nodes):
        if "mesh" not in n:
            continue
        # a skinned mesh's vertices are in the armature's rest frame (the skin ignores the node's
        # transform); its joints at rest put it where the mesh node's parent chain says
        m = world.get(i, ident)
        for prim in doc["meshes"][n["mesh"]]["primitives"]:
            if "indices" in prim:
                tris += acc[prim["indices"]]["count"] // 3
            else:
                tris += acc[prim["attributes"]["POSITION"]]["count"] // 3
            a = acc[prim["attributes"]["POSITION"]]
            for corner in range(8):
                p = [a["max"][k] if corner >> k & 1 else a["min"][k] for k in range(3)]
                w = [sum(m[r][c] * p[c] for c in range(3)) + m[r][3] for r in range(3)]
                lo = [min(x, y) for x, y in zip(lo, w)]
                hi = [max(x, y) for x, y in zip(hi, w)]
    joints = max((len(s["joints"]) for s in doc.get("skins", [])), default=0)
    clips = {}
    for an in doc.get("animations", []):
        dur = 0.0
        for s in an["samplers"]:
            dur = max(dur, acc[s["input"]]["max"][0])
        clips[an["name"]] = round(dur, 4)
    return {"triangles": tris, "joints": joints, "bytes": size,
            "bounds": [[round(x, 3) for x in lo], [round(x, 3) for x in hi]],
            "clips": clips, "node_names": [n.get("name", "") for n in nodes]}

