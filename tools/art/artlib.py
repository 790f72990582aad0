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
    keys = list(points)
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
    activate(objs[0])
    for o in objs[1:]:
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


def paint(ob, fn, seed=0, noise=0.0, flat=False):
    """Vertex colours (sRGB) from fn(point (x, fwd, up), normal (x, fwd, up), vertex index) -> rgb.
    Stored per vertex (Blender 3.4's exporter reads per-corner colours in the wrong order).
    flat: every face gets its own vertices first and one colour, from its centre (hard edges)."""
    me = ob.data
    if flat:
        split_faces(ob)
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
            c = fn(to_model(v.co), to_model(v.normal), v.index)
            n = 1 + rng.uniform(-noise, noise)
            c = tuple(min(1.0, max(0.0, ch * n)) for ch in c)
        layer.data[v.index].color_srgb = (c[0], c[1], c[2], 1.0)
    me.color_attributes.active_color = layer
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
