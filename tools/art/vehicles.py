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
GLASS = (0.1, 0.13, 0.17)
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


def arches(body, wheels, radius, depth=0.5):
    """Cuts a round wheel arch into each side of the body over each wheel hub (x, fwd, up)."""
    cutters = []
    for x, f, u in wheels:
        cx = x + math.copysign(depth * 0.5 - 0.15, x)
        ob = A.prim("cylinder", "arch", size=(2 * radius, 2 * radius, depth), at=(cx, f, u), rot=(0, 90, 0),
                    segments=24)
        cutters.append(ob)
    cutter = A.join(cutters)
    mod = body.modifiers.new("Arches", 'BOOLEAN')
    mod.operation = 'DIFFERENCE'
    mod.solver = 'EXACT'
    mod.object = cutter
    A.apply_modifiers(body)
    bpy.data.objects.remove(cutter)
    return body


def car():
    """A four-door saloon: a rounded lower body with a sloping bonnet and a boot, wheel arches,
    a glasshouse with windscreen, side windows between the pillars and a rear window, lights,
    grille, bumpers and mirrors."""
    paint = (0.2, 0.35, 0.6)
    trim = (0.12, 0.12, 0.13)
    hub = [(x, f, 0.33) for x in (0.76, -0.76) for f in (1.3, -1.3)]
    lower = A.loft("car_lower", [  # fwd, up, half width, above, below, squareness: the boot to the nose
        (-2.1, 0.56, 0.5, 0.08, 0.1, 3.0), (-2.07, 0.565, 0.78, 0.17, 0.2, 3.0), (-2.02, 0.61, 0.86, 0.32, 0.3, 4.0), (-1.8, 0.63, 0.875, 0.34, 0.34, 5.0),
        (-1.0, 0.635, 0.88, 0.345, 0.35, 5.0), (0.0, 0.635, 0.88, 0.345, 0.35, 5.0), (1.1, 0.63, 0.875, 0.33, 0.35, 5.0),
        (1.7, 0.61, 0.86, 0.28, 0.33, 4.5), (2.0, 0.58, 0.82, 0.22, 0.28, 3.5), (2.07, 0.565, 0.72, 0.15, 0.21, 3.0),
        (2.1, 0.56, 0.45, 0.07, 0.1, 3.0)],
        segments=24, steps=4)
    arches(lower, hub, 0.41)

    def lower_colour(q, n):
        x, f, u = q
        for hx, hf, hu in hub:
            if x * hx > 0 and (f - hf) ** 2 + (u - hu) ** 2 < 0.415 ** 2 and abs(x) < abs(hx) + 0.11:
                return (0.05, 0.05, 0.05)  # inside the wheel arch
        if abs(f) > 1.93 and u < 0.46:
            return trim  # bumpers
        if u < 0.33:
            return trim  # the sill under the doors
        return paint
    A.paint_regions(lower, lower_colour, noise=0.02)
    glass = A.loft("cabin", [  # the glasshouse: rear window, roof, windscreen
        (-1.48, 0.95, 0.5, 0.03, 0.03), (-1.36, 0.95, 0.78, 0.12, 0.05, 3.5), (-1.05, 0.95, 0.8, 0.38, 0.05, 3.5),
        (-0.8, 0.95, 0.8, 0.45, 0.05, 3.5), (-0.33, 0.95, 0.8, 0.455, 0.05, 3.5), (-0.15, 0.95, 0.8, 0.458, 0.05, 3.5),
        (0.3, 0.95, 0.8, 0.46, 0.05, 3.5), (0.55, 0.95, 0.8, 0.4, 0.05, 3.5),
        (1.0, 0.95, 0.79, 0.12, 0.05, 3.5), (1.16, 0.95, 0.5, 0.02, 0.03)], segments=24, steps=4)

    def glass_colour(q, n):
        x, f, u = q
        if u < 1.0 or u > 1.355:
            return paint  # the waist and the roof
        if abs(n[0]) > 0.55:
            pillar = abs(f + 0.24) < 0.06 or f > 0.8 or f < -1.12
            return paint if pillar else GLASS  # side windows between the pillars
        if abs(x) < 0.66:
            return GLASS  # windscreen and rear window
        return paint
    A.paint_regions(glass, glass_colour, noise=0.02)
    parts = [lower, glass]
    for x in (0.58, -0.58):
        lamp = A.ellipsoid("lamp", (0.19, 0.05, 0.075), at=(x, 2.03, 0.74), segments=12, rings=4)
        A.paint(lamp, lambda q, n, i: LAMP)
        tail = A.ellipsoid("tail", (0.17, 0.04, 0.06), at=(x * 1.05, -2.04, 0.8), segments=12, rings=4)
        A.paint(tail, lambda q, n, i: RED)
        mirror = A.ellipsoid("mirror", (0.07, 0.08, 0.055), at=(x * 1.52, 0.88, 1.04), segments=8, rings=4)
        A.paint(mirror, lambda q, n, i: paint)
        parts += [lamp, tail, mirror]
    grille = A.ellipsoid("grille", (0.36, 0.03, 0.085), at=(0, 2.075, 0.6), segments=12, rings=4)
    A.paint(grille, lambda q, n, i: (0.05, 0.05, 0.06))
    plate = A.ellipsoid("plate", (0.24, 0.02, 0.06), at=(0, -2.085, 0.55), segments=8, rings=4)
    A.paint(plate, lambda q, n, i: (0.85, 0.85, 0.8))
    parts += [grille, plate]
    return assemble("car", parts, wheels_at(0.76, 1.3, 0.33, 0.22), (0.38, -0.1, 0.75))


def jeep():
    paint = (0.42, 0.4, 0.26)
    dark = (0.14, 0.14, 0.12)
    hub = [(x, f, 0.4) for x in (0.8, -0.8) for f in (1.4, -1.4)]
    tub = A.prim("cube", "tub", size=(1.8, 4.3, 0.7), at=(0, 0, 0.85))
    bev = tub.modifiers.new("Bevel", 'BEVEL')
    bev.width = 0.04
    bev.segments = 2
    A.apply_modifiers(tub)
    arches(tub, hub, 0.5)

    def tub_colour(q, n, i):
        x, f, u = q
        for hx, hf, hu in hub:
            if x * hx > 0 and (f - hf) ** 2 + (u - hu) ** 2 < 0.51 ** 2 and abs(x) < abs(hx) + 0.12:
                return (0.06, 0.06, 0.05)  # inside the wheel arch
        if u < 0.56 and abs(n[2]) < 0.5:
            return dark  # the sill
        return paint
    A.paint(tub, tub_colour, noise=0.03, flat=True)
    parts = [tub,
             box((1.76, 1.3, 0.25), (0, 1.4, 1.3), paint, bevel=0.04),          # bonnet
             # the windscreen folded down flat on the bonnet, in its frame, as on a game drive:
             # the riders look out over the bonnet
             box((1.66, 0.5, 0.03), (0, 0.99, 1.46), GLASS),
             box((0.06, 0.58, 0.05), (0.85, 0.99, 1.46), dark), box((0.06, 0.58, 0.05), (-0.85, 0.99, 1.46), dark),
             box((1.76, 0.06, 0.05), (0, 1.27, 1.46), dark),
             box((1.9, 0.12, 0.12), (0, 2.2, 0.6), dark),                        # bumpers
             box((1.9, 0.12, 0.12), (0, -2.2, 0.6), dark),
             box((0.8, 0.04, 0.34), (0, 2.16, 0.93), dark)]                      # the grille and its slats
    for k in range(7):
        parts.append(box((0.035, 0.03, 0.3), (-0.33 + k * 0.11, 2.18, 0.93), paint))
    # the open back: canvas seats, and a roll bar behind the back seats, so the rider on the
    # back seat looks out over the front seats with nothing across the view
    canvas = (0.58, 0.46, 0.3)
    for f in (0.1, -1.0):
        for x in (0.45, -0.45):
            parts.append(box((0.55, 0.5, 0.12), (x, f, 1.25), canvas))
            parts.append(box((0.55, 0.1, 0.42), (x, f - 0.25, 1.46), canvas))
    for x in (0.85, -0.85):
        parts.append(box((0.07, 0.07, 0.95), (x, -1.6, 1.65), paint))
    parts.append(box((1.75, 0.07, 0.07), (0, -1.6, 2.1), paint))
    parts.append(wheel("spare", 0.38, 0.25, (0, -2.3, 1.0)))
    parts[-1].data.transform(Matrix.Rotation(math.pi / 2, 4, 'Z'))
    parts[-1].data.transform(Matrix.Translation(parts[-1].location))
    parts[-1].location = (0, 0, 0)
    for x in (0.62, -0.62):  # round headlamps in dark rims, tail lights, mirrors on the frame
        rim = A.ellipsoid("rim", (0.12, 0.04, 0.12), at=(x, 2.16, 1.0), segments=14, rings=4)
        A.paint(rim, lambda q, n, i: dark)
        lamp = A.ellipsoid("lamp", (0.095, 0.03, 0.095), at=(x, 2.185, 1.0), segments=14, rings=4)
        A.paint(lamp, lambda q, n, i: LAMP)
        parts += [rim, lamp, box((0.14, 0.04, 0.12), (x * 1.2, -2.16, 1.0), RED),
                  box((0.05, 0.12, 0.1), (x * 1.45, 0.74, 1.62), dark)]
    # the carried player rides on the back seat, right side
    return assemble("jeep", parts, wheels_at(0.8, 1.4, 0.4, 0.3), (-0.45, -1.0, 1.3))


MODELS = {"car": ("vehicle", car), "jeep": ("vehicle", jeep)}
