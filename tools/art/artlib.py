"""The modelling library the model scripts share. Runs inside Blender (bpy).

Coordinates: every script writes points as (x, fwd, up) in metres, the model facing +fwd with its
feet on up = 0. `V` turns that into Blender's frame (Z up, facing -Y); the glTF exporter's +Y-up
conversion then gives glTF (x, up, fwd): the model faces +Z there, x unchanged.

The road for a creature: an edge skeleton (named points, edges, a radius per point) under a Skin
modifier and a Subdivision, applied; an armature made in edit mode with bones along the same
points; automatic weights; vertex colours painted per region; keyed actions, one per clip, each
in its own NLA track so the exporter writes one glTF animation per clip, named after it.
"""
import math
import random

import bpy
from mathutils import Matrix, Quaternion, Vector

FPS = 24


def V(x, f=None, u=None):
    if f is None:
        x, f, u = x
    return Vector((x, -f, u))


def to_model(v):
    """Blender point -> (x, fwd, up)."""
    return (v.x, -v.y, v.z)


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    return scene


def link(ob):
    bpy.context.scene.collection.objects.link(ob)
    return ob


def activate(ob):
    for o in bpy.context.view_layer.objects:
        o.select_set(False)
    bpy.context.view_layer.objects.active = ob
    ob.select_set(True)


def apply_modifiers(ob):
    dg = bpy.context.evaluated_depsgraph_get()
    ev = ob.evaluated_get(dg)
    me = bpy.data.meshes.new_from_object(ev)
    old = ob.data
    ob.modifiers.clear()
    ob.data = me
    bpy.data.meshes.remove(old)
    return ob


# ---------------------------------------------------------------- skin bodies

def skin(name, points, edges, radius, root, subdiv=1, smooth=True, symmetry=True):
    """A body from an edge skeleton. points: name -> (x, fwd, up); radius: name -> r or (rx, ry)
    (the two radii across the edge: rx sideways, ry the other way); root: the point the skin grows
    from. Returns the mesh object with the modifiers applied."""
    # only points on an edge: a point made as a rigid part instead (an ear) must not grow a lump
    used = {k for e in edges for k in e}
    keys = [k for k in points if k in used]
    idx = {k: i for i, k in enumerate(keys)}
    me = bpy.data.meshes.new(name)
    me.from_pydata([V(*points[k]) for k in keys], [(idx[a], idx[b]) for a, b in edges], [])
    ob = link(bpy.data.objects.new(name, me))
    mod = ob.modifiers.new("Skin", 'SKIN')
    mod.use_x_symmetry = symmetry
    mod.use_smooth_shade = smooth
    mod.branch_smoothing = 0.0
    sv = me.skin_vertices[0].data
    for k, i in idx.items():
        r = radius[k]
        sv[i].radius = r if isinstance(r, (tuple, list)) else (r, r)
        sv[i].use_root = (k == root)
    if subdiv:
        sub = ob.modifiers.new("Sub", 'SUBSURF')
        sub.levels = subdiv
        sub.render_levels = subdiv
    apply_modifiers(ob)
    if smooth:
        for p in ob.data.polygons:
            p.use_smooth = True
    return ob


def loft(name, stations, segments=20, steps=4):
    """A closed tube of cross-sections along a path in the side plane: a torso, a head, a trunk.
    stations: (fwd, up, half width, half height above the path, half height below[, squareness])
    in order along the path; squareness 2 is an ellipse, more is boxier (a bear's flanks), less
    pinches the sides. Between stations the values follow a Catmull-Rom spline (`steps` rings per
    span), so a few stations give a smooth body; each ring stands square to the path. The ends
    are closed by fans to their centres."""
    st = [tuple(s) + (2.0,) * (6 - len(s)) for s in stations]
    rows = []
    for i in range(len(st) - 1):
        a, b = st[max(i - 1, 0)], st[i]
        c, d = st[i + 1], st[min(i + 2, len(st) - 1)]
        for k in range(steps):
            t = k / steps
            rows.append(tuple(catmull(a[j], b[j], c[j], d[j], t) for j in range(6)))
    rows.append(st[-1])
    centres = [Vector((0.0, r[0], r[1])) for r in rows]
    verts, faces = [], []
    for i, r in enumerate(rows):
        tan = centres[min(i + 1, len(rows) - 1)] - centres[max(i - 1, 0)]
        tan.normalize()
        up = Vector((0.0, -tan.z, tan.y))  # the tangent turned a quarter up, in the side plane
        for k in range(segments):
            th = 2 * math.pi * k / segments
            c, s_ = math.cos(th), math.sin(th)
            e = 2.0 / r[5]
            x = r[2] * math.copysign(abs(c) ** e, c)
            v = (r[3] if s_ > 0 else r[4]) * math.copysign(abs(s_) ** e, s_)
            q = centres[i] + up * v
            verts.append((x, q.y, q.z))
    n = segments
    for i in range(len(rows) - 1):
        for k in range(n):
            a, b = i * n + k, i * n + (k + 1) % n
            faces.append((a, b, b + n, a + n))
    for i, rev in ((0, True), (len(rows) - 1, False)):
        verts.append((0.0, centres[i].y, centres[i].z))
        ci = len(verts) - 1
        for k in range(n):
            a, b = i * n + k, i * n + (k + 1) % n
            faces.append((b, a, ci) if rev else (a, b, ci))
    ob = mesh_from(name, verts, faces, smooth=True)
    ob.data.validate()
    # the rings' winding depends on the path's direction: make every normal point out
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces[:])
    bm.to_mesh(ob.data)
    bm.free()
    return ob


def ellipsoid(name, radii, at=(0, 0, 0), rot=(0, 0, 0), segments=10, rings=6):
    """A smooth ball of radii (x, fwd, up) at `at`, turned by rot (degrees about x, fwd, up)."""
    rx, rf, ru = radii
    st = []
    for i in range(1, rings):
        a = math.pi * i / rings
        st.append((-rf * math.cos(a), 0.0, rx * math.sin(a), ru * math.sin(a), ru * math.sin(a)))
    ob = loft(name, st, segments=segments, steps=1)
    # the loft's end fans close the ball at its two poles
    transform(ob, Matrix.Translation(V(*at)) @ model_rot(*rot))
    return ob


def catmull(p0, p1, p2, p3, t):
    return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                  (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t)


def union(name, objs, voxel, triangles, smooth=0.5, smooth_repeat=4):
    """One closed, round skin over overlapping parts (lofted torso and head, skinned legs):
    joined, remeshed on a voxel grid (the parts' surfaces melt into one), lightly smoothed where
    they meet, made exactly symmetric (the left half mirrored), then thinned to `triangles`."""
    import bmesh
    ob = join(objs, name)
    mod = ob.modifiers.new("Remesh", 'REMESH')
    mod.mode = 'VOXEL'
    mod.voxel_size = voxel
    mod.adaptivity = 0.0
    mod.use_smooth_shade = True
    if smooth:
        sm = ob.modifiers.new("Smooth", 'SMOOTH')
        sm.factor = smooth
        sm.iterations = smooth_repeat
    apply_modifiers(ob)
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.symmetrize(bm, input=bm.verts[:] + bm.edges[:] + bm.faces[:], direction='X', dist=voxel * 0.01)
    bm.to_mesh(ob.data)
    bm.free()
    ob.data.update()
    decimate(ob, triangles)
    for p in ob.data.polygons:
        p.use_smooth = True
    return ob


def decimate(ob, triangles):
    now = sum(len(p.vertices) - 2 for p in ob.data.polygons)
    if now <= triangles:
        return ob
    mod = ob.modifiers.new("Decimate", 'DECIMATE')
    mod.ratio = triangles / now
    mod.use_symmetry = True
    mod.symmetry_axis = 'X'
    apply_modifiers(ob)
    for p in ob.data.polygons:
        p.use_smooth = True
    return ob


def mesh_from(name, verts, faces, smooth=False):
    me = bpy.data.meshes.new(name)
    me.from_pydata([V(*v) for v in verts], [], faces)
    me.validate()
    ob = link(bpy.data.objects.new(name, me))
    for p in ob.data.polygons:
        p.use_smooth = smooth
    return ob


def join(objs, name=None):
    objs = [o for o in objs if o is not None]
    # one at a time: the operator takes the selected objects in an order of its own, and the
    # faces' order in the file would change from run to run
    ob = objs[0]
    for o in objs[1:]:
        activate(ob)
        o.select_set(True)
        bpy.ops.object.join()
        ob = bpy.context.view_layer.objects.active
    if name:
        ob.name = name
        ob.data.name = name
    return ob


def transform(ob, matrix):
    ob.data.transform(matrix)
    ob.data.update()
    return ob


def prim(kind, name, size=(1, 1, 1), at=(0, 0, 0), rot=(0, 0, 0), segments=8, rings=6, smooth=False, **kw):
    """A primitive in model space: size (x, fwd, up), at (x, fwd, up), rot in degrees about (x, fwd, up)."""
    if kind == "cube":
        bpy.ops.mesh.primitive_cube_add(size=1)
    elif kind == "cylinder":
        bpy.ops.mesh.primitive_cylinder_add(vertices=segments, radius=0.5, depth=1, **kw)
    elif kind == "cone":
        bpy.ops.mesh.primitive_cone_add(vertices=segments, radius1=0.5, radius2=kw.get("top", 0.0), depth=1)
    elif kind == "sphere":
        bpy.ops.mesh.primitive_uv_sphere_add(segments=segments, ring_count=rings, radius=0.5)
    elif kind == "ico":
        bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=kw.get("subdiv", 1), radius=0.5)
    ob = bpy.context.view_layer.objects.active
    ob.name = name
    # Blender's primitives: z is the long axis; scale in model axes (x, fwd, up) = (x, -y, z)
    m = (Matrix.Translation(V(*at)) @ model_rot(*rot) @
         Matrix.Diagonal((size[0], size[1], size[2], 1)))
    transform(ob, m)
    for p in ob.data.polygons:
        p.use_smooth = smooth
    return ob


def model_rot(rx=0, rf=0, ru=0):
    """Rotation by degrees about the model's x, fwd and up axes (applied x, then fwd, then up)."""
    return (Matrix.Rotation(math.radians(ru), 4, 'Z') @ Matrix.Rotation(math.radians(-rf), 4, 'Y') @
            Matrix.Rotation(math.radians(rx), 4, 'X'))


def jitter(ob, amount, seed, axes=(1, 1, 1)):
    """Moves every vertex by a seeded random offset (the same for shared positions)."""
    rng = random.Random(seed)
    cache = {}
    for v in ob.data.vertices:
        key = tuple(round(c, 4) for c in v.co)
        if key not in cache:
            cache[key] = Vector((rng.uniform(-1, 1) * axes[0], rng.uniform(-1, 1) * axes[1],
                                 rng.uniform(-1, 1) * axes[2])) * amount
        v.co += cache[key]
    ob.data.update()
    return ob


# ---------------------------------------------------------------- colour

def srgb(c):
    return tuple(c[:3])


def paint(ob, fn, seed=0, noise=0.0, flat=False, nudge=False):
    """Vertex colours (sRGB) from fn(point (x, fwd, up), normal (x, fwd, up), vertex index) -> rgb.
    Stored per vertex (Blender 3.4's exporter reads per-corner colours in the wrong order).
    flat: every face gets its own vertices first and one colour, from its centre (hard edges).
    nudge: each vertex is looked up a little toward the middle of its faces, so a vertex on a
    seam made by `cut` takes the colour of its own side."""
    me = ob.data
    if flat:
        split_faces(ob)
    inward = {}
    if nudge:
        acc = {}
        for poly in me.polygons:
            c = poly.center
            for vi in poly.vertices:
                s_, n_ = acc.get(vi, (Vector(), 0))
                acc[vi] = (s_ + c, n_ + 1)
        inward = {vi: s_ / n_ for vi, (s_, n_) in acc.items()}
    for name in [a.name for a in me.color_attributes]:
        me.color_attributes.remove(me.color_attributes[name])
    layer = me.color_attributes.new("Col", 'BYTE_COLOR', 'POINT')
    rng = random.Random(seed)
    face_of = {}
    if flat:
        for poly in me.polygons:
            for vi in poly.vertices:
                face_of[vi] = poly
    cache = {}
    for v in me.vertices:
        if flat:
            poly = face_of.get(v.index)
            if poly is None:
                c = (1, 1, 1)
            elif poly.index in cache:
                c = cache[poly.index]
            else:
                c = fn(to_model(poly.center), to_model(poly.normal), -1 - poly.index)
                n = 1 + rng.uniform(-noise, noise)
                c = cache[poly.index] = tuple(min(1.0, max(0.0, ch * n)) for ch in c)
        else:
            co = v.co.lerp(inward[v.index], 0.3) if v.index in inward else v.co
            c = fn(to_model(co), to_model(v.normal), v.index)
            n = 1 + rng.uniform(-noise, noise)
            c = tuple(min(1.0, max(0.0, ch * n)) for ch in c)
        layer.data[v.index].color_srgb = (c[0], c[1], c[2], 1.0)
    me.color_attributes.active_color = layer
    return ob


def cut(ob, heights, colour=None):
    """Cuts the mesh along level planes (model up = each height) and splits it where the colour
    changes across the cut, so that vertex colours change sharply at those lines (a shirt's hem,
    a boot's top) instead of blurring across a large triangle; paint with `nudge` afterwards.
    colour(point, normal) -> rgb says where it changes (without it every cut is split)."""
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    seams = []
    for h in heights:
        geom = bm.verts[:] + bm.edges[:] + bm.faces[:]
        res = bmesh.ops.bisect_plane(bm, geom=geom, dist=1e-5, plane_co=(0, 0, h), plane_no=(0, 0, 1))
        seams += [e for e in res["geom_cut"] if isinstance(e, bmesh.types.BMEdge)]
    seams = [e for e in dict.fromkeys(seams) if e.is_valid]
    if colour:
        bm.normal_update()

        def col(face):
            return colour(to_model(face.calc_center_median()), to_model(face.normal))
        seams = [e for e in seams if len(e.link_faces) == 2 and col(e.link_faces[0]) != col(e.link_faces[1])]
    bmesh.ops.split_edges(bm, edges=seams)
    bm.to_mesh(ob.data)
    bm.free()
    ob.data.update()
    for p in ob.data.polygons:
        p.use_smooth = True
    return ob


def paint_regions(ob, fn, seed=0, noise=0.0):
    """Vertex colours by region with hard edges on a smooth mesh: each face takes
    fn(face centre, face normal) -> rgb, the mesh is split only along edges between faces of
    different colours, and every vertex takes its faces' colour (a car's windows and lights)."""
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bm.normal_update()
    colour = {f.index: tuple(fn(to_model(f.calc_center_median()), to_model(f.normal))) for f in bm.faces}
    seams = [e for e in bm.edges if len(e.link_faces) == 2 and
             colour[e.link_faces[0].index] != colour[e.link_faces[1].index]]
    bm.faces.ensure_lookup_table()
    layer = bm.faces.layers.int.new("region")
    for f in bm.faces:
        f[layer] = f.index
    bmesh.ops.split_edges(bm, edges=seams)
    bm.to_mesh(ob.data)
    bm.free()
    me = ob.data
    region = me.attributes["region"].data
    face_colour = {poly.index: colour[region[poly.index].value] for poly in me.polygons}
    me.attributes.remove(me.attributes["region"])
    for name in [a.name for a in me.color_attributes]:
        me.color_attributes.remove(me.color_attributes[name])
    layer = me.color_attributes.new("Col", 'BYTE_COLOR', 'POINT')
    rng = random.Random(seed)
    vc = {}
    for poly in me.polygons:
        for vi in poly.vertices:
            vc.setdefault(vi, face_colour[poly.index])
    for v in me.vertices:
        c = vc.get(v.index, (1, 1, 1))
        k = 1 + rng.uniform(-noise, noise)
        layer.data[v.index].color_srgb = tuple(min(1.0, max(0.0, ch * k)) for ch in c) + (1.0,)
    me.color_attributes.active_color = layer
    for poly in me.polygons:
        poly.use_smooth = True
    return ob


def split_faces(ob):
    import bmesh
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bmesh.ops.split_edges(bm, edges=bm.edges[:])
    bm.to_mesh(ob.data)
    bm.free()
    ob.data.update()


def solid(ob, rgb, seed=0, noise=0.0):
    return paint(ob, lambda p, n, i: rgb, seed=seed, noise=noise, flat=True)


def material(ob, name="mat", image=None, alpha_clip=False, double_sided=False, roughness=0.8):
    """One material: white base colour (the vertex colours carry the colour), optionally a texture
    (an image made by `image_from`), alpha-tested foliage when alpha_clip."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (1, 1, 1, 1)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Specular"].default_value = 0.2
    if image is not None:
        tex = mat.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        tex.interpolation = 'Linear'
        mat.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
        if alpha_clip:
            mat.node_tree.links.new(tex.outputs["Alpha"], bsdf.inputs["Alpha"])
    if alpha_clip:
        mat.blend_method = 'CLIP'
        mat.alpha_threshold = 0.5
    mat.use_backface_culling = not double_sided
    ob.data.materials.clear()
    ob.data.materials.append(mat)
    return mat


def image_from(name, pixels):
    """An embedded sRGB image from a numpy array (h, w, 4) of floats 0..1, row 0 at the bottom."""
    import numpy as np
    h, w = pixels.shape[:2]
    img = bpy.data.images.new(name, width=w, height=h, alpha=True)
    img.pixels.foreach_set(np.ascontiguousarray(pixels, dtype=np.float32).ravel())
    img.file_format = 'PNG'
    img.pack()
    return img


def uv_by(ob, fn):
    """UVs per face corner from fn(point, normal, face centre, face normal) -> (u, v)."""
    me = ob.data
    uv = me.uv_layers.new(name="UV")
    for poly in me.polygons:
        c, n = to_model(poly.center), to_model(poly.normal)
        for li in poly.loop_indices:
            v = me.vertices[me.loops[li].vertex_index]
            uv.data[li].uv = fn(to_model(v.co), to_model(v.normal), c, n)
    return ob


# ---------------------------------------------------------------- armature

def armature(name, bones):
    """bones: list of (name, head, tail, parent or None, deform) with head/tail (x, fwd, up).
    Bone rolls are chosen so every bone's local X is the model's x (side) axis where possible."""
    arm = bpy.data.armatures.new(name)
    ob = link(bpy.data.objects.new(name, arm))
    activate(ob)
    bpy.ops.object.mode_set(mode='EDIT')
    for b in bones:
        bn, head, tail, parent = b[:4]
        deform = b[4] if len(b) > 4 else True
        eb = arm.edit_bones.new(bn)
        eb.head = V(*head)
        eb.tail = V(*tail)
        eb.align_roll(Vector((0, 0, 1)) if abs((eb.tail - eb.head).normalized().z) < 0.9 else Vector((0, -1, 0)))
        eb.use_deform = deform
        if parent:
            eb.parent = arm.edit_bones[parent]
            eb.use_connect = False
    bpy.ops.object.mode_set(mode='OBJECT')
    for pb in ob.pose.bones:
        pb.rotation_mode = 'QUATERNION'
    return ob


def bind(mesh_ob, arm_ob, rigid=()):
    """Automatic (heat) weights; then every vertex keeps at most 4 normalised weights. A vertex the
    heat solve left without any weight takes its nearest deforming bone. rigid: [(mesh, bone)]
    parts weighted wholly to one bone, joined in after the solve."""
    activate(mesh_ob)
    arm_ob.select_set(True)
    bpy.context.view_layer.objects.active = arm_ob
    bpy.ops.object.parent_set(type='ARMATURE_AUTO')
    deform = [b for b in arm_ob.data.bones if b.use_deform]
    for b in deform:
        if b.name not in mesh_ob.vertex_groups:
            mesh_ob.vertex_groups.new(name=b.name)
    for v in mesh_ob.data.vertices:
        if sum(g.weight for g in v.groups) < 1e-4:
            best = min(deform, key=lambda b: seg_dist(v.co, b.head_local, b.tail_local))
            mesh_ob.vertex_groups[best.name].add([v.index], 1.0, 'REPLACE')
    parts = []
    for part, bone in rigid:
        part.vertex_groups.new(name=bone).add([v.index for v in part.data.vertices], 1.0, 'REPLACE')
        parts.append(part)
    if parts:
        join([mesh_ob] + parts)   # the body stays the active object: it keeps its armature modifier
    limit_weights(mesh_ob)
    return mesh_ob


def limit_weights(ob, limit=4):
    groups = ob.vertex_groups
    for v in ob.data.vertices:
        ws = sorted(((g.weight, g.group) for g in v.groups if g.weight > 0), reverse=True)
        keep = ws[:limit]
        total = sum(w for w, _ in keep) or 1.0
        for w, g in ws[limit:]:
            groups[g].remove([v.index])
        for g in list(v.groups):
            if g.weight <= 0:
                groups[g.group].remove([v.index])
        for w, g in keep:
            groups[g].add([v.index], w / total, 'REPLACE')


def seg_dist(p, a, b):
    ab = b - a
    t = max(0.0, min(1.0, (p - a).dot(ab) / max(ab.length_squared, 1e-9)))
    return (a + ab * t - p).length


# ---------------------------------------------------------------- posing and clips

def model_axis_in_bone(pb, axis):
    """A model-space axis (x, fwd, up) expressed in the bone's rest frame."""
    return (pb.bone.matrix_local.to_3x3().inverted() @ V(*axis)).normalized()


def rot(pb, pitch=0.0, roll=0.0, yaw=0.0):
    """A rotation of a bone relative to its rest, in degrees about the model's x (pitch, nose up for
    positive), fwd (roll) and up (yaw, to the left) axes."""
    q = Quaternion()
    # about +x a positive angle turns fwd downward: pitch is negated so that positive lifts the nose
    for axis, deg in (((0, 0, 1), yaw), ((0, 1, 0), roll), ((1, 0, 0), -pitch)):
        if deg:
            q = q @ Quaternion(model_axis_in_bone(pb, axis), math.radians(deg))
    return q


class Clip:
    """Keys for one clip: per frame, a function sets the pose; baked frame by frame (IK solved) into
    rotation and location keys of the deforming bones."""

    def __init__(self, name, seconds, loop=True, speed=0.0):
        self.name, self.loop, self.speed = name, loop, speed
        self.frames = max(2, int(round(seconds * FPS)))
        self.seconds = self.frames / FPS  # whole frames: a loop's last key is its first


def make_clips(arm_ob, clips, pose_fn, ik_bones=()):
    """For each clip: pose_fn(clip, t in seconds, pose) poses the armature (pose bones, IK targets,
    constraint influences) at time t; the evaluated pose of every deforming bone is recorded and
    keyed as an action named after the clip. Loops end on their first frame."""
    scene = bpy.context.scene
    deform = [pb for pb in arm_ob.pose.bones if pb.bone.use_deform]
    recorded = {}
    for clip in clips:
        mats = []
        for f in range(clip.frames + 1):
            t = f / FPS
            if clip.loop and f == clip.frames:
                t = 0.0
            for pb in arm_ob.pose.bones:
                pb.location = (0, 0, 0)
                pb.rotation_quaternion = (1, 0, 0, 0)
                pb.scale = (1, 1, 1)
            pose_fn(clip, t, arm_ob.pose)
            bpy.context.view_layer.update()
            mats.append({pb.name: pb.matrix.copy() for pb in deform})
        recorded[clip.name] = mats
    # the IK helpers and constraints go; the recorded pose-space matrices become local keys
    for pb in arm_ob.pose.bones:
        for c in list(pb.constraints):
            pb.constraints.remove(c)
    if ik_bones:
        activate(arm_ob)
        bpy.ops.object.mode_set(mode='EDIT')
        for n in ik_bones:
            arm_ob.data.edit_bones.remove(arm_ob.data.edit_bones[n])
        bpy.ops.object.mode_set(mode='OBJECT')
    arm_ob.animation_data_create()
    for clip in clips:
        act = bpy.data.actions.new(clip.name)
        act.id_root = 'OBJECT'
        act.use_fake_user = True
        prev = {}
        for f, mats in enumerate(recorded[clip.name]):
            for pb in arm_ob.pose.bones:
                if not pb.bone.use_deform:
                    continue
                b = pb.bone
                m = mats[pb.name]
                if b.parent:
                    basis = (b.matrix_local.inverted() @ b.parent.matrix_local @ mats[b.parent.name].inverted() @ m)
                else:
                    basis = b.matrix_local.inverted() @ m
                loc, q, _ = basis.decompose()
                if pb.name in prev and prev[pb.name].dot(q) < 0:
                    q = -q
                prev[pb.name] = q
                key(act, pb.name, "rotation_quaternion", q, f)
                key(act, pb.name, "location", loc, f)
        track = arm_ob.animation_data.nla_tracks.new()
        track.name = clip.name
        strip = track.strips.new(clip.name, 0, act)
        strip.name = clip.name
    arm_ob.animation_data.action = None
    for pb in arm_ob.pose.bones:
        pb.location = (0, 0, 0)
        pb.rotation_quaternion = (1, 0, 0, 0)


def key(act, bone, prop, value, frame):
    path = f'pose.bones["{bone}"].{prop}'
    for i, x in enumerate(value):
        fc = act.fcurves.find(path, index=i) or act.fcurves.new(path, index=i, action_group=bone)
        kp = fc.keyframe_points.insert(frame, x, options={'FAST'})
        kp.interpolation = 'LINEAR'


def ik(arm_ob, bone, target, chain=2, pole=None, pole_angle=0.0):
    pb = arm_ob.pose.bones[bone]
    c = pb.constraints.new('IK')
    c.target = arm_ob
    c.subtarget = target
    c.chain_count = chain
    if pole:
        c.pole_target = arm_ob
        c.pole_subtarget = pole
        c.pole_angle = pole_angle
    return c


def copy_rot(arm_ob, bone, target):
    c = arm_ob.pose.bones[bone].constraints.new('COPY_ROTATION')
    c.target = arm_ob
    c.subtarget = target
    return c


def set_matrix(pose, name, matrix):
    pose.bones[name].matrix = matrix


def smooth01(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


def ease_keys(t, keys):
    """Piecewise smooth interpolation through (time, value) keys; value may be a number or tuple."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip(keys, keys[1:]):
        if t <= t1:
            s = smooth01((t - t0) / max(t1 - t0, 1e-9))
            if isinstance(v0, (tuple, list)):
                return tuple(a + (b - a) * s for a, b in zip(v0, v1))
            return v0 + (v1 - v0) * s
    return keys[-1][1]


# ---------------------------------------------------------------- export

def export(path, extra=None):
    bpy.ops.export_scene.gltf(
        filepath=path, export_format='GLB', export_yup=True, export_apply=False,
        export_animations=True, export_nla_strips=True, export_force_sampling=True,
        export_def_bones=False, export_optimize_animation_size=True, export_colors=True,
        export_normals=True, export_texcoords=True, export_materials='EXPORT', export_skins=True,
        export_all_influences=False, export_morph=False, export_cameras=False, export_lights=False,
        export_extras=False, export_current_frame=False, export_reset_pose_bones=True)
