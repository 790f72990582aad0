"""A contact sheet of a built model, rendered with Cycles on the CPU (no GPU needed):

    blender -b --factory-startup -P tools/art/preview.py -- MODEL.glb OUT.png [SHOT ...]

A SHOT is [FILE.glb@]CLIP:TIME:YAW[:PITCH] (TIME in seconds, YAW in degrees: 0 side view, -90 facing
the camera, -40 three-quarter; PITCH tips the model toward the camera after the yaw: 90 shows its
back, -90 its belly, as for a bird overhead). Shots are laid out in a row on one ground, looked at
from the side by an orthographic camera; PREVIEW_WIDTH=300 makes a small, far-away sheet and
PREVIEW_CROP=x0,y0,x1,y1 (fractions of the sheet, y up) renders only a part of it, close up.
"""
import math
import os
import sys

import bpy
import numpy

# Blender 3.4's glTF importer still uses numpy's old alias, gone from the numpy Debian ships
if not hasattr(numpy, "bool"):
    numpy.bool = bool
from mathutils import Vector


def args():
    a = sys.argv[sys.argv.index("--") + 1:]
    shots = a[2:] or ["Idle:0:0", "Idle:0:90", "Idle:0:40", "Walk:0.3:0", "Run:0.15:0", "Run:0.4:0", "Die:9:0"]
    return a[0], a[1], shots


def main():
    path, out, shots = args()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    placed = []
    x = 0.0
    size = None
    for shot in shots:
        path_ = path
        if "@" in shot:
            path_, shot = shot.split("@")
        parts = shot.split(":")
        clip, t, yaw = parts[0], float(parts[1]) if len(parts) > 1 else 0.0, float(parts[2]) if len(parts) > 2 else 0.0
        pitch = float(parts[3]) if len(parts) > 3 else 0.0
        before = set(bpy.data.objects)
        bpy.ops.import_scene.gltf(filepath=path_)
        new = [o for o in bpy.data.objects if o not in before]
        roots = [o for o in new if o.parent is None]
        arm = next((o for o in new if o.type == 'ARMATURE'), None)
        # pose: the clip's action on every animated object
        for o in new:
            o.animation_data_clear() if o.animation_data and clip == "Rest" else None
        for o in new:
            if o.animation_data:
                for tr in o.animation_data.nla_tracks:
                    tr.mute = True
                act = next((a for a in bpy.data.actions if a.name.split("_")[0] == clip and
                            any(fc.data_path.startswith("pose.bones") == (o.type == 'ARMATURE') for fc in a.fcurves)
                            and a.name in [s.action.name for tr in o.animation_data.nla_tracks for s in tr.strips]),
                           None)
                o.animation_data.action = act
        scene.frame_set(int(round(t * scene.render.fps)) if clip != "Die" else 2000)
        if clip == "Die":
            for o in new:
                if o.animation_data and o.animation_data.action:
                    scene.frame_set(int(o.animation_data.action.frame_range[1]))
        bpy.context.view_layer.update()
        new = freeze(new)
        # one pivot for the shot's pieces (a car's body and wheels turn together about the
        # model's origin, not each about its own)
        pivot = bpy.data.objects.new("pivot", None)
        scene.collection.objects.link(pivot)
        for o in new:
            m = o.matrix_world.copy()
            o.parent = pivot
            o.matrix_world = m
        roots = [pivot]
        lo, hi = bounds(new)
        w = max(hi.x - lo.x, hi.y - lo.y)
        size = max(size or 0, hi.z - min(lo.z, 0.0), w)
        for r in roots:
            # yaw 0: the model's side faces the camera (its nose toward +x on the sheet)
            r.rotation_mode = 'ZYX'
            r.rotation_euler.z += math.radians(yaw + 90)
            r.rotation_euler.x += math.radians(pitch)
            r.location.x += x + w * 0.6
            r.location.z -= min(lo.z, 0.0)  # the rifle hangs below its origin
        if pitch:  # tipped over: stand what is now the lowest point on the ground
            bpy.context.view_layer.update()
            lo2, hi2 = bounds(new)
            for r in roots:
                r.location.z -= lo2.z
            size = max(size, hi2.z - lo2.z)
        placed.append((x, w))
        x += w * 1.25
        # glTF importer keys times from frame 0; nothing else to do
    bpy.context.view_layer.update()
    # ground, sun and sky
    bpy.ops.mesh.primitive_plane_add(size=1)
    g = bpy.context.active_object
    g.scale = (x * 3 + 20, 60, 1)
    g.location = (x / 2, 0, 0)
    gm = bpy.data.materials.new("ground")
    gm.use_nodes = True
    gm.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.25, 0.3, 0.18, 1)
    g.data.materials.append(gm)
    sun = bpy.data.objects.new("sun", bpy.data.lights.new("sun", 'SUN'))
    sun.data.energy = 3.5
    sun.rotation_euler = (math.radians(40), math.radians(20), math.radians(-30))
    scene.collection.objects.link(sun)
    world = bpy.data.worlds.new("w")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.7, 0.9, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
    scene.world = world
    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    scene.collection.objects.link(cam)
    cam.data.type = 'ORTHO'
    cam.data.ortho_scale = max(x, size * 2.2)
    cam.location = (x / 2, -100, size * 0.45 + 1.0 * 0)
    cam.location.z = size * 0.5
    cam.rotation_euler = (math.radians(90), 0, 0)
    cam.data.clip_end = 500
    scene.camera = cam
    scene.render.engine = 'CYCLES'
    scene.cycles.device = 'CPU'
    scene.cycles.samples = 12
    scene.cycles.use_denoising = False
    aspect = max(x, size * 2.2) / (size * 1.15)
    scene.render.resolution_x = int(os.environ.get("PREVIEW_WIDTH", 1500))
    scene.render.resolution_y = max(60, int(scene.render.resolution_x / aspect))
    cam.data.sensor_fit = 'HORIZONTAL'
    crop = os.environ.get("PREVIEW_CROP")  # "x0,y0,x1,y1": a part of the sheet (fractions, y up)
    if crop:
        x0, y0, x1, y1 = (float(v) for v in crop.split(","))
        r = scene.render
        r.use_border, r.use_crop_to_border = True, True
        r.border_min_x, r.border_min_y, r.border_max_x, r.border_max_y = x0, y0, x1, y1
    scene.render.filepath = out
    scene.render.image_settings.file_format = 'PNG'
    bpy.context.view_layer.update()
    bpy.ops.render.render(write_still=True)


def freeze(objs):
    """Static copies of the posed meshes (the scene has one frame for all shots)."""
    dg = bpy.context.evaluated_depsgraph_get()
    out = []
    for o in objs:
        if o.type == 'MESH':
            ev = o.evaluated_get(dg)
            me = bpy.data.meshes.new_from_object(ev)
            c = bpy.data.objects.new(o.name + "_still", me)
            c.matrix_world = o.matrix_world.copy()
            bpy.context.scene.collection.objects.link(c)
            out.append(c)
    for o in objs:
        if o.animation_data:
            o.animation_data.action = None
        bpy.data.objects.remove(o)
    return out


def act_names(objs):
    return [(o.name, o.animation_data.action.name if o.animation_data and o.animation_data.action else None) for o in objs]


def bounds(objs):
    lo, hi = Vector((1e9, 1e9, 1e9)), Vector((-1e9, -1e9, -1e9))
    dg = bpy.context.evaluated_depsgraph_get()
    for o in objs:
        if o.type != 'MESH':
            continue
        ev = o.evaluated_get(dg)
        me = ev.to_mesh()
        for v in me.vertices:
            w = ev.matrix_world @ v.co
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
        ev.to_mesh_clear()
    if lo.x > hi.x:
        return Vector((-0.5, -0.5, 0)), Vector((0.5, 0.5, 1))
    return lo, hi


main()
