"""The car and the jeep. Nodes: `<name>` (the root, origin on the ground under the chassis centre),
its children `body` (the sprung body, with `seat` under it: an empty where the driver or the
carried player sits) and `wheel_fl`, `wheel_fr`, `wheel_rl`, `wheel_rr` (origin at the hub, rolling
about local X). Left is +x (the vehicle faces +fwd)."""
import math

import bpy
from mathutils import Matrix

import artlib as A

TYRE = (0.08, 0.08, 0.08)
RIM = (0.6, 0.6, 0.62)
GLASS = (0.25, 0.32, 0.38)
LAMP = (0.95, 0.93, 0.8)
RED = (0.75, 0.1, 0.08)


def box(size, at, colour, rot=(0, 0, 0), bevel=0.0):
    ob = A.prim("cube", "part", size=size, at=at, rot=rot)
    if bevel:
        mod = ob.modifiers.new("Bevel", 'BEVEL')
        mod.width = bevel
        mod.segments = 2
        A.apply_modifiers(ob)
    A.solid(ob, colour, noise=0.03)
    return ob


def wheel(name, radius, width, at, rim=RIM):
    tyre = A.prim("cylinder", name, size=(2 * radius, 2 * radius, width), at=(0, 0, 0), segments=16)
    A.transform(tyre, A.model_rot(rf=90))
    A.solid(tyre, TYRE)
    hub = A.prim("cylinder", "hub", size=(1.2 * radius, 1.2 * radius, width * 1.05), at=(0, 0, 0), segments=10)
    A.transform(hub, A.model_rot(rf=90))
    A.solid(hub, rim)
    ob = A.join([tyre, hub], name)
    ob.location = A.V(*at)
    return ob


def assemble(name, body_parts, wheels, seat_at):
    root = A.link(bpy.data.objects.new(name, None))
    body = A.join(body_parts, "body")
    A.material(body, name + "_body", roughness=0.5)
    body.parent = root
    seat = A.link(bpy.data.objects.new("seat", None))
    seat.parent = body
    seat.location = A.V(*seat_at)
    for w in wheels:
        A.material(w, name + "_wheel")
        w.parent = root
    return {"kind": "vehicle", "nodes": ["body", "seat", "wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr"]}


def wheels_at(track, base, radius, width):
    out = []
    for n, x, f in (("wheel_fl", track, base), ("wheel_fr", -track, base), ("wheel_rl", track, -base),
                    ("wheel_rr", -track, -base)):
        out.append(wheel(n, radius, width, (x, f, radius)))
    return out


def car():
    paint = (0.2, 0.35, 0.6)
    parts = [box((1.7, 4.1, 0.55), (0, 0, 0.62), paint, bevel=0.06),
             box((1.5, 2.1, 0.5), (0, -0.25, 1.13), paint, bevel=0.05),
             box((1.54, 1.6, 0.34), (0, -0.25, 1.14), GLASS),
             box((1.72, 0.1, 0.2), (0, 2.06, 0.48), (0.15, 0.15, 0.15)),
             box((1.72, 0.1, 0.2), (0, -2.06, 0.48), (0.15, 0.15, 0.15))]
    for x in (0.6, -0.6):
        parts.append(box((0.3, 0.04, 0.12), (x, 2.05, 0.72), LAMP))
        parts.append(box((0.3, 0.04, 0.12), (x, -2.05, 0.72), RED))
    return assemble("car", parts, wheels_at(0.76, 1.3, 0.33, 0.22), (0.38, -0.1, 0.75))


def jeep():
    paint = (0.42, 0.4, 0.26)
    dark = (0.14, 0.14, 0.12)
    parts = [box((1.8, 4.3, 0.7), (0, 0, 0.85), paint, bevel=0.04),
             box((1.76, 1.3, 0.25), (0, 1.4, 1.3), paint, bevel=0.04),          # bonnet
             box((1.7, 0.05, 0.5), (0, 0.72, 1.45), GLASS),                     # windscreen
             box((1.9, 0.12, 0.12), (0, 2.2, 0.6), dark),                        # bumper
             box((1.9, 0.12, 0.12), (0, -2.2, 0.6), dark),
             box((0.9, 0.6, 0.1), (0, 2.05, 1.0), dark)]                          # grille
    # the open back: seats and a roll bar
    for f in (0.1, -1.0):
        for x in (0.45, -0.45):
            parts.append(box((0.55, 0.5, 0.12), (x, f, 1.25), (0.3, 0.22, 0.15)))
            parts.append(box((0.55, 0.1, 0.5), (x, f - 0.25, 1.5), (0.3, 0.22, 0.15)))
    for x in (0.85, -0.85):
        parts.append(box((0.07, 0.07, 0.9), (x, -0.4, 1.65), dark))
        parts.append(box((0.07, 1.6, 0.07), (x, -0.8, 2.1), dark))
    parts.append(box((1.75, 0.07, 0.07), (0, -0.4, 2.1), dark))
    parts.append(wheel("spare", 0.38, 0.25, (0, -2.3, 1.0)))
    parts[-1].data.transform(Matrix.Rotation(math.pi / 2, 4, 'Z'))
    parts[-1].data.transform(Matrix.Translation(parts[-1].location))
    parts[-1].location = (0, 0, 0)
    for x in (0.6, -0.6):
        parts.append(box((0.22, 0.04, 0.18), (x, 2.16, 1.05), LAMP))
    # the carried player rides on the back seat, right side
    return assemble("jeep", parts, wheels_at(0.8, 1.4, 0.4, 0.3), (-0.45, -1.0, 1.3))


MODELS = {"car": ("vehicle", car), "jeep": ("vehicle", jeep)}
