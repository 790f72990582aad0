"""The gameplay scene ("GamePlay"): the gameplay controller and its panels, 76 level roots built
from the level table (levels.py), the three environments, the player with the rifle, the car of
the driving and escort levels, the jeep and its track, the music, the score and frame-rate
overlays, and the animal roster."""
import math

import animals as A
import levels as L
from assets import has_model, model_field

LEVEL_ROOTS = 76  # index 0 to 75: the jeep rule reaches Levelno 75
PLAYER_START = (0.0, -40.0)
CAR_START = (0.0, -100.0)
# The rangers' places in the car (x, z): side by side on the back seat of the open body an escort
# drives (the saloon's windows would hide them), as the jeep's back seat: 1.31 m up, 1 m behind
# the middle. An escort carries two, level 6 four. A rider sits as the jeep's driver does: its
# origin on the cushion, playing its seated clip.
SEATS = [(0.45, -1.0), (-0.45, -1.0)]
GROUND_Y = -0.4      # the ground under the car, from its centre
SEAT_Y = round(GROUND_Y + 1.31, 3)  # the top of the back seats' cushions, from the car's centre
# Level 6 carries two more, who ride from the start to the posts that open after the first
# drop-off: one on the front seat beside the driver, one on the load bed behind the roll bar
# (the tub's top, 1.2 m up), sitting across it facing the right side. (x, y, z, yaw)
EXTRA_SEATS = [(0.45, SEAT_Y, 0.1, 0), (-0.3, round(GROUND_Y + 1.2, 3), -1.9, 90)]


# A renderer's colour other than this grey dresses its model (a herd's coats, a ranger's shirt);
# a vehicle's, a prop's and a plant's model is painted in its own colours (the camp, the trees,
# the stones), so its renderer keeps the grey while the model is there, and the stand-in's colour
# only when it is not (`hunt validate` says so of one that does not).
OWN_COLOURS = (0.8, 0.8, 0.8)


def own_colours(model, box_colour):
    return OWN_COLOURS if has_model(model) else box_colour


def level_name(i):
    return f"Level{i + 1:02d}"


from uikit import (ALERT, CREAM, GOLD, MUTED, button as plate_button, chip, dialog, fill, icon, image, label, scrim,
                   settings_screens, text, ui)


# every button of the level clicks: the effect player plays its one clip first
CLICK = {"target": "ButtonSound", "method": "LoinSound"}


def button(name, anchor, label_text, arg, size=(230, 76), style="primary", icon_sprite=None, position=(0, 0),
           pivot=(0.5, 0.5), font=30, focus_first=False, cancel=False):
    return plate_button(name, anchor, label_text,
                        [CLICK, {"target": "GameManager", "method": "GameManagerUIFunc", "arg": arg}],
                        size=size, style=style, icon_sprite=icon_sprite, position=position, pivot=pivot, font=font,
                        focus_first=focus_first, cancel=cancel)


def sound_switch(position):
    """The level's sound switch: it shows and hides the object whose SoundController silences
    the game while it is shown, its picture saying which (on a plate of its own behind it)."""
    return [ui("SoundPlate", (0.5, 0.5), (84, 84), image("button_dark", kind="Sliced", target=False), position=position),
            ui("Sound", (0.5, 0.5), (84, 84), image("sound_on", CREAM, aspect=True),
               {"type": "ObjectSwitch", "target": "SoundOff", "shownSprite": "sound_off", "hiddenSprite": "sound_on"},
               {"type": "Button", "onClick": [CLICK, {"target": "Canvas/PausePanel/Sound", "method": "Toggle"}]},
               position=position)]


def with_banner(panel):
    """The failure panel carries the banner of the screens between levels (and tries an
    interstitial as it shows). The completion panel does not: its NEXT hands over to the next level
    through the menu, which asks for the interstitial of that hand-off, so a won level would show
    two full-screen ads, one on the other's heels."""
    panel["components"].append({"type": "BannerAds"})
    return panel


def closing_buttons(buttons):
    """A closing panel's row of buttons along the dialog's foot."""
    return buttons


# why a level is lost, in the order of the game's FailCause
FAIL_REASONS = [
    "The hunt is over.",
    "Time ran out before the hunt was done.",
    "You shot an animal that was not your quarry.",
    "The lion reached you.",
    "Your quarry got away.",
    "The lion caught its prey first.",
    "Too few kills in time.",
    "The poacher reached the camp.",
    "The car is wrecked.",
]


def binding(target, method, arg=None, component=None):
    b = {"target": target, "method": method}
    if arg is not None:
        b["arg"] = arg
    if component:
        b["component"] = component
    return b


def renderer(shape, size, color, offset=(0, 0, 0), **extra):
    r = {"type": "Renderer", "shape": shape, "size": list(size), "color": list(color), "offset": list(offset)}
    r.update(extra)
    return r


# What covers each ground: its layers and plants (GroundCover), and its trees' models. The
# dressing tells the grounds apart at a glance: the forest a meadow in dense mixed woods with
# ferns and mossy boulders, the savanna tall golden grass under scattered acacias with termite
# mounds and rocks, the snow white under snow-laden pines among boulders. Counts over the 300 m
# ground (outside the clear radii): forest about 440 trees, 30 boulders, 270 stones; savanna
# about 80 acacias, 75 termite mounds, 360 stones; snow about 390 pines, 50 boulders, 270 stones.
COVERS = {
    "Forest": dict(grassColor=[0.23, 0.39, 0.15, 1], dryColor=[0.42, 0.46, 0.24, 1], earthColor=[0.32, 0.26, 0.18, 1],
                   rockColor=[0.45, 0.44, 0.42, 1], dryAmount=0.1, earthAmount=0.08, snowAmount=0,
                   grassDensity=1.0, bushDensity=0.006, grassTint=[0.34, 0.52, 0.2, 1],
                   undergrowthDensity=0.05, stoneDensity=0.003, landmarkDensity=0.0006, landmarkClearRadius=112,
                   treeDensity=0.009, treeClearRadius=115,
                   plants=("grass_tuft", "bush"), dressing=dict(undergrowth="fern", stone="rock", landmark="boulder",
                                                                tree="tree_pine", treeAlt="tree_broadleaf"),
                   trees=("tree_pine", "tree_broadleaf")),
    "Savanna": dict(grassColor=[0.55, 0.52, 0.26, 1], dryColor=[0.76, 0.66, 0.4, 1], earthColor=[0.5, 0.43, 0.33, 1],
                    rockColor=[0.55, 0.5, 0.44, 1], dryAmount=0.75, earthAmount=0.2, snowAmount=0,
                    grassDensity=0.9, bushDensity=0.002, grassTint=[0.82, 0.7, 0.4, 1],
                    undergrowthDensity=0.08, stoneDensity=0.004, landmarkDensity=0.0015, landmarkClearRadius=112,
                    treeDensity=0.0016, treeClearRadius=112,
                    plants=("grass_tall", "bush"), dressing=dict(undergrowth="grass_tuft", stone="rock",
                                                                 landmark="termite_mound", tree="tree_acacia"),
                    trees=("tree_acacia",)),
    "Snow": dict(grassColor=[0.5, 0.54, 0.5, 1], dryColor=[0.66, 0.66, 0.62, 1], earthColor=[0.42, 0.4, 0.4, 1],
                 rockColor=[0.42, 0.43, 0.46, 1], snowColor=[0.96, 0.97, 1.0, 1], dryAmount=0.3, earthAmount=0.05,
                 snowAmount=1, snowLine=0, grassDensity=0.06, bushDensity=0.002, grassTint=[0.45, 0.48, 0.36, 1],
                 stoneDensity=0.003, landmarkDensity=0.001, landmarkClearRadius=112,
                 treeDensity=0.008, treeClearRadius=115,
                 plants=("grass_tuft", "bush"), dressing=dict(stone="rock", landmark="boulder", tree="tree_pine_snow",
                                                              treeAlt="tree_pine_snow"),
                 trees=("tree_pine_snow", "tree_pine")),
}


def ground_cover(env):
    c = dict(COVERS[env["name"]])
    grass, bush = c.pop("plants")
    dressing = c.pop("dressing")
    c.pop("trees")
    cover = {"type": "GroundCover", **c}
    if has_model(grass):
        cover["grass"] = grass
    if has_model(bush):
        cover["bush"] = bush
    for field, model in dressing.items():
        if has_model(model):
            cover[field] = model
    return cover


def tree_model(env, i):
    """The model of the i-th tree of a ground: its kinds in turn, those the art has."""
    kinds = [k for k in COVERS[env["name"]]["trees"] if has_model(k)]
    return model_field(kinds[i % len(kinds)]) if kinds else {}


# Fog takes 1 - exp(-density x distance) of a colour: the densities leave a 150 m shot plainly
# seen (a fifth of the colour fogged on the savanna, a quarter in the forest, a third in snow
# haze) while the ground's edge past 150 m still fades into the sky.
ENVIRONMENTS = [
    dict(name="Forest", seed=11, roughness=0.55, ground=[0.28, 0.42, 0.18], tree=[0.12, 0.3, 0.1], trees=40,
         sky=dict(sunDirection=[-0.3, -0.85, 0.45], sunColor=[1.0, 0.95, 0.82, 1], ambientColor=[0.32, 0.38, 0.3, 1],
                  fogColor=[0.62, 0.72, 0.66, 1], fogDensity=0.0022, skyTop=[0.3, 0.5, 0.75, 1],
                  skyHorizon=[0.7, 0.8, 0.78, 1])),
    dict(name="Savanna", seed=23, roughness=0.35, ground=[0.72, 0.62, 0.36], tree=[0.35, 0.42, 0.15], trees=14,
         sky=dict(sunDirection=[-0.5, -0.6, 0.3], sunColor=[1.0, 0.9, 0.72, 1], ambientColor=[0.46, 0.43, 0.36, 1],
                  fogColor=[0.85, 0.78, 0.62, 1], fogDensity=0.0014, skyTop=[0.35, 0.55, 0.85, 1],
                  skyHorizon=[0.92, 0.84, 0.66, 1])),
    dict(name="Snow", seed=37, roughness=0.65, ground=[0.92, 0.94, 0.97], tree=[0.15, 0.28, 0.2], trees=28,
         # a clear winter day: a low sun from the side, so the snow is white where it lies in the
         # light and blue in the shade of every pine, boulder and drift
         sky=dict(sunDirection=[-0.62, -0.42, 0.4], sunColor=[1.0, 0.96, 0.88, 1], ambientColor=[0.42, 0.52, 0.7, 1],
                  fogColor=[0.8, 0.86, 0.94, 1], fogDensity=0.0026, skyTop=[0.36, 0.54, 0.8, 1],
                  skyHorizon=[0.84, 0.89, 0.96, 1])),
]


def environment(env):
    trees = []
    for i in range(env["trees"]):
        # trees on a ring around the hunting ground, away from where the animals run
        a = (i * 137.508 + env["seed"] * 11) % 360
        r = 112 + (i * 37 % 25)
        x, z = round(r * math.cos(math.radians(a)), 1), round(r * math.sin(math.radians(a)), 1)
        trees.append({"name": f"Tree{i:02d}", "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "size": [1.2, 8, 1.2], "center": [0, 4, 0], "navArea": "Not Walkable"},
            renderer("Cone", (3.2, 7, 3.2), OWN_COLOURS if tree_model(env, i) else env["tree"], offset=(0, 4.5, 0),
                     **tree_model(env, i))]})
    sky = {"type": "Environment", **env["sky"]}
    return {"name": env["name"], "active": False, "components": [sky], "children": [
        {"name": "Ground", "position": [0, 0, 0], "components": [
            {"type": "TerrainCollider", "size": [300, 18, 300], "resolution": 129, "seed": env["seed"],
             "roughness": env["roughness"], "flatRadius": 200, "navArea": "Walkable"},
            {"type": "Renderer", "shape": "Terrain", "color": env["ground"]},
            ground_cover(env)]},
        {"name": "Lake", "position": [-85, 0.05, 85], "components": [
            renderer("Water", (40, 0.1, 28), (0.2, 0.4, 0.6, 0.8))]},
        {"name": "Trees", "children": trees},
        # the ground's own air, heard everywhere on it, quietly under the hunt
        {"name": "Ambience", "components": [
            {"type": "AudioSource", "clip": "ambience_" + env["name"].lower(), "loop": True, "playOnAwake": True,
             "volume": 0.35}]},
    ]}


def person(name, position, color, extra_components=(), children=()):
    return {"name": name, "position": list(position), "components": list(extra_components),
            "children": [{"name": "Figure", "components": [
                {"type": "Renderer", "shape": "Mesh", "mesh": "person", "color": list(color),
                 **model_field(name.lower() if has_model(name.lower()) else "ranger")}]}, *children]}


def hunt_parts(n, root):
    """Spawn group, escape goal and waypoint circuit of a level."""
    spawns = [{"name": f"Spawn{k}", "position": [x, 0, z], "rotation": [0, yaw, 0]}
              for k, (x, z, yaw) in enumerate(L.spawn_points(n))]
    root["children"].append({"name": "Spawns", "children": spawns})
    kind = L.kind_of(n)
    if n == 6:
        x, z = L.runner_goal(n)
        root["children"].append({"name": "EscapePoint", "tag": "MoveTowards", "position": [x, 0, z],
                                 "components": [renderer("Cylinder", (3, 0.2, 3), (0.9, 0.3, 0.2, 0.7))]})
    elif kind == "runners" or n == 3 or n == 0:
        # the escape point of runners, and on level 0 where the birds fly off to
        x, z = L.runner_goal(n) if n != 0 else (-60.0, 130.0)
        y = 12 if n == 0 else 0
        root["children"].append({"name": "MoveTowards", "position": [x, y, z],
                                 "components": [renderer("Cylinder", (3, 0.2, 3), (0.9, 0.3, 0.2, 0.7))] if n else []})
    if kind == "patrol" or n == 0:
        root["children"].append({"name": "Circuit", "tag": "WayPoint", "children": [
            {"name": f"Point{k}", "position": [x, 0, z]} for k, (x, z) in enumerate(L.patrol_circuit())]})


# The models of the route's props stretched to their colliders: the gate's arch spans its 10 m
# trigger, a barrier's two halves its 2 m block.
GATE_SCALE = (1.45, 1, 1)
BARRIER_SCALE = (0.5, 1.3, 1)


def prop(name, model, scale=(1, 1, 1), position=(0, 0, 0), yaw=0):
    """A child that draws a prop's model (none when the art lacks it: the parent's box stands in)."""
    if not has_model(model):
        return []
    o = {"name": name, "position": list(position), "scale": list(scale),
         "components": [{"type": "Renderer", "shape": "Box", "size": [0.01, 0.01, 0.01], "model": model}]}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return [o]


def marker(height=5.2, switch=None, size=(1.2, 1.8, 1.2), colour=(1.0, 0.55, 0.1, 1)):
    """The arrow on the place to drive to next (only the current gate is shown): a cone pointing
    down, where the driver looks, not high over it. With `switch` (its own path) it carries a
    switch that puts it out once the place is reached."""
    components = [renderer("Cone", size, colour)]
    if switch:
        components.append({"type": "ObjectSwitch", "target": switch})
    return {"name": "Marker", "position": [0, height, 0], "rotation": [180, 0, 0], "components": components}


# The chase camera's eye is about 4 m over the ground, looking down at the car: a marker over
# the arch (up to 6 m) leaves the top of the view while the gate is still ahead, and hangs cut
# off there. Hung under the bar, in the opening the car drives through, it stays in sight until
# the car is under it. The bar's underside is 3.75 m up (3.65 m for the stand-in bar).
GATE_MARKER_Y = 3.0
GATE_MARKER_SIZE = (1.0, 1.2, 1.0)


def gate_marker(n, k, last):
    """A gate's marker, under its bar; the last gate's is put out as the car passes it."""
    switch = f"Levels/{level_name(n)}/Route/Gate{k}/Marker" if last else None
    return marker(GATE_MARKER_Y, switch=switch, size=GATE_MARKER_SIZE)


def gate(n, k, x, z, last):
    """A gate: its trigger, its bar on two posts and its marker. The last one opens the drop zone
    as the car passes it, so the drive has to go through every gate, in order, to end."""
    base = f"Levels/{level_name(n)}"
    components = [{"type": "BoxCollider", "size": [10, 4, 2], "center": [0, 2, 0], "isTrigger": True}]
    if not has_model("gate"):
        components.append(renderer("Box", (10, 0.3, 1.5), (1.0, 0.85, 0.1, 0.8), offset=(0, 3.8, 0)))
    if last:
        components += [{"type": "ObjectSwitch", "target": f"{base}/DropZone"},
                       {"type": "TriggerBinding", "tag": "Vehicle", "onEnter": [
                           binding(f"{base}/Route/Gate{k}", "Show", component="ObjectSwitch"),
                           # passed: the drop zone's own marker shows the way on
                           binding(f"{base}/Route/Gate{k}/Marker", "Hide", component="ObjectSwitch")]}]
    # the arch's model, or without it a bar on two posts
    posts = [] if has_model("gate") else [
        {"name": f"Post{side}", "position": [dx, 0, 0], "components": [
            renderer("Box", (0.3, 3.8, 0.3), (1.0, 0.85, 0.1, 1), offset=(0, 1.9, 0))]} for side, dx in (("L", -5), ("R", 5))]
    return {"name": f"Gate{k}", "tag": "CheckPoint", "position": [x, 0, z], "components": components,
            "children": [gate_marker(n, k, last), *prop("Arch", "gate", GATE_SCALE), *posts]}


def drive_parts(n, root):
    gates, barriers, pond, drop = L.route(n)
    root["components"] = [{"type": "ActivateOnEnable",
                           "activate": ["Car", "RccCam", "Canvas/RccCarPanel"],
                           "deactivate": ["MyPlayer", "Canvas/FPSPanel"]},
                          {"type": "TimedBinding", "delay": 0.1, "onTime": [binding("MusicPlayer", "GamStar")]}]
    root["children"] += [
        {"name": "Route", "children": [gate(n, k, x, z, k == len(gates) - 1) for k, (x, z) in enumerate(gates)]},
        {"name": "Barriers", "children": [
            {"name": f"Barrier{k}", "tag": "Barrier", "position": [x, 0, z], "components": [
                {"type": "BoxCollider", "size": [2, 1.5, 2], "center": [0, 0.75, 0]},
                *([] if has_model("barrier") else [renderer("Box", (2, 1.5, 2), (0.85, 0.15, 0.1, 1), offset=(0, 0.75, 0))])],
             # a road block the size of its collider: two striped barriers, front and back
             "children": [*prop("Front", "barrier", BARRIER_SCALE, (0, 0, 0.9)),
                          *prop("Back", "barrier", BARRIER_SCALE, (0, 0, -0.9))]}
            for k, (x, z) in enumerate(barriers)]},
        {"name": "Pond", "tag": "Water", "position": [pond[0], -0.3, pond[1]], "components": [
            {"type": "BoxCollider", "size": [10, 0.6, 8]},
            renderer("Water", (10, 0.1, 8), (0.2, 0.4, 0.65, 0.8), offset=(0, 0.35, 0))]},
        # closed until the last gate is passed; the driver lets go of the wheel in it, so the car
        # brakes to a stop there and the hunter gets out beside it
        {"name": "DropZone", "tag": "Drop", "active": False, "position": [drop[0], 0, drop[1]], "components": [
            {"type": "BoxCollider", "size": [8, 4, 6], "center": [0, 2, 0], "isTrigger": True},
            *([] if has_model("drop_zone") else [renderer("Cylinder", (8, 0.1, 8), (0.2, 0.8, 0.3, 0.6))]),
            {"type": "ObjectSwitch", "target": "Car/Driver/Hands"},
            {"type": "TriggerBinding", "tag": "Vehicle", "onEnter": [
                binding(f"Levels/{level_name(n)}/DropZone", "Hide", component="ObjectSwitch"),
                binding(f"Levels/{level_name(n)}/DropZone/Marker", "Hide", component="ObjectSwitch"),
                binding("Canvas/RideHud", "Say", "DROP ZONE! OUT OF THE CAR IN 5 SECONDS")]}],
         "children": [marker(2.6, switch=f"Levels/{level_name(n)}/DropZone/Marker"),
                      *prop("Pad", "drop_zone", (0.95, 1, 0.95))]},
        {"name": "Path", "components": [{"type": "MyPathManager", "CheckPoint": [f"Levels/{level_name(n)}/Route"]}]},
    ]


def escort_parts(n, root):
    posts, extra, total = L.passengers(n)
    # the rangers ride in the open body, seen from the chase camera
    body = (["Car/OpenBody"], ["Car/Body"]) if has_model("jeep") else ([], [])
    root["components"] = [{"type": "ActivateOnEnable",
                           "activate": ["Car", "RccCam", "Canvas/RccCarPanel", *body[0]],
                           "deactivate": ["MyPlayer", "Canvas/FPSPanel", *body[1]]}]
    base = f"Levels/{level_name(n)}"

    def post(name, x, z, seat, ranger_path=None, active=True):
        """A drop-off post: its trigger, its pad and marker (put out at the drop-off), and its
        ranger, who rides in the car's `seat` until then. With `ranger_path` the ranger is
        another object (returned beside the post): he rides while the post is not there yet."""
        hide = (x + (8 if x < 0 else -8), z + 6)
        ranger_at = ranger_path or f"{base}/{name}/Ranger"
        ranger = {"type": "PassangerAI", "MoveToPoint": f"{base}/{name}/Hide", "Speed": 3, "PointDistance": 0.5,
                  "Boy": f"{ranger_at}/Figure", "Seat": f"Car/Seats/Seat{seat}", "StepOut": f"Car/Seats/Seat{seat}/Out"}
        figure = person(ranger_path.rsplit("/", 1)[1] if ranger_path else "Ranger", (2, 0, 0), (0.25, 0.4, 0.2), [ranger])
        p = {"name": name, "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "size": [8, 4, 8], "center": [0, 2, 0], "isTrigger": True},
            {"type": "ObjectSwitch", "target": f"{base}/{name}/Marker"},
            {"type": "TriggerBinding", "tag": "Vehicle", "onEnter": [
                binding(f"{base}/Passengers", "OnPassangerDrop"),
                binding(ranger_at, "MoveTowards"),
                binding(f"{base}/{name}", "Hide", component="ObjectSwitch")]},
            renderer("Cylinder", (6, 0.1, 6), (0.3, 0.6, 0.95, 0.6))],
             "children": [
                 # the post's sign at the edge of its stopping place
                 *prop("Sign", "post", (1, 1, 1), (3.2, 0, 1.5), yaw=-30),
                 *([] if ranger_path else [figure]),
                 {"name": "Hide", "position": [hide[0] - x, 0, hide[1] - z]},
                 marker(3.2)]}
        if not active:
            p["active"] = False
        return p, figure

    root["children"] += [post(f"Post{k}", x, z, k)[0] for k, (x, z) in enumerate(posts)]
    # the extra rangers ride from the start, in seats of their own; their posts open after the
    # first drop-off
    extras = [post(f"ExtraPost{k}", x, z, len(SEATS) + k, ranger_path=f"{base}/ExtraRangers/Ranger{k}", active=False)
              for k, (x, z) in enumerate(extra)]
    root["children"] += [p for p, _ in extras]
    if extras:
        root["children"].append({"name": "ExtraRangers", "children": [r for _, r in extras]})
    root["children"].append({"name": "Passengers", "components": [{
        "type": "PassangerManager", "TotalPassangers": [total] * LEVEL_ROOTS,
        "Level7Passanger": [f"{base}/ExtraPost{k}" for k in range(len(extra))]}]})


def walker_parts(n, root):
    base = f"Levels/{level_name(n)}"
    root["children"] += [
        {"name": "Camp", "tag": "Cube", "position": [70, 0, 80], "rotation": [0, 200, 0], "components": [
            renderer("Box", (6, 3, 6), own_colours("camp", (0.5, 0.35, 0.2)), offset=(0, 1.5, 0), **model_field("camp"))]},
        # the poacher walks with a red cone over his head, as the places to go to have theirs:
        # a figure 100 m out across the grass is otherwise hard to find, and he is the clock
        person("Poacher", (-95, 0, 25), (0.5, 0.1, 0.1), [
            {"type": "AutoMove", "Speed": 3.6, "PointDistance": 3, "Boy": f"{base}/Poacher/Figure"}],
               children=[marker(3.1, size=(0.9, 1.3, 0.9), colour=(0.9, 0.12, 0.1, 1))]),
        person("Ranger", (8, 0, -36), (0.25, 0.4, 0.2), [
            {"type": "StateMachine", "parameters": ["Walk"]},
            {"type": "UsmenMove", "MoveTo": f"{base}/RangerGoal", "speed": 2.5, "Distance": 1}]),
        {"name": "RangerGoal", "position": [30, 0, -15]},
        {"name": "Cue", "components": [{"type": "TimedBinding", "delay": 2.0,
                                        "onTime": [binding(f"{base}/Ranger", "MoveCut")]}]},
    ]
    if n in L.SPAWNER:
        # 25 m ahead of the player, who stands well within its 50 m range: the boars come out 10
        # to 40 m in front of the player and wander the ground around the player and the herd
        root["children"].append({"name": "BoarGround", "position": [0, 0, -15], "scale": [50, 1, 30], "components": [
            {"type": "EnemySpawner", "Objectman": [{"template": "Boar"}], "TimeSpawn": 4, "MaxObject": 4}]})


def level_root(n):
    root = {"name": level_name(n), "active": False, "children": []}
    if n >= 75:
        root["children"].append({"name": "Spawns"})
        return root
    kind = L.kind_of(n)
    if kind == "drive":
        drive_parts(n, root)
    if kind == "escort":
        escort_parts(n, root)
        root["children"].append({"name": "Spawns"})  # no animals: the roster places nothing
    else:
        hunt_parts(n, root)
    if kind == "walker":
        walker_parts(n, root)
    return root


def animal_manager():
    comp = {
        "type": "AnimalManager",
        "KillCounts": [L.kills(i) if i < 75 else 1 for i in range(LEVEL_ROOTS)],
        "FirstCheck": [L.CHECKS.get(i, (25.0, 15.0))[0] for i in range(LEVEL_ROOTS)],
        "SecondCheck": [L.CHECKS.get(i, (25.0, 15.0))[1] for i in range(LEVEL_ROOTS)],
        "SpwanPoint": [f"Levels/{level_name(i)}/Spawns" for i in range(LEVEL_ROOTS)],
    }
    for number in range(1, 51):
        comp[f"Level{number}Enemys"] = [{"template": t} for t in L.lineup(number)]
    for field, tmpl in (("EnemyLion", "Lion"), ("EnemyEagle", "Eagle"), ("EnemyRabbit", "RabbitBystander"),
                        ("EnemyDeer", "Deer"), ("EnemyWolf", "Wolf"), ("FlyingEnemyEg", "EagleBystander"),
                        ("EnemyZebra", "ZebraBystander"), ("EneWolf", "Wolf"), ("EneDEER", "Deer"),
                        ("EneLoiness", "LionBystander")):
        comp[field] = {"template": tmpl}
    return {"name": "AnimalManager", "components": [comp]}


def player():
    return {"name": "MyPlayer", "tag": "Player", "position": [PLAYER_START[0], 0, PLAYER_START[1]], "components": [
        {"type": "WeaponHolder", "currentGun": {"path": "MyPlayer/Eyes", "component": "Rifle"},
         "onShoot": [binding("BulletCam", "OnBulletFire")]}],
        "children": [
            {"name": "Eyes", "position": [0, 1.7, 0], "components": [
                {"type": "Camera", "fieldOfView": 60, "depth": 0},
                {"type": "AudioSource"},  # the report, heard at the shooter's ear
                {"type": "Rifle", "muzzle": "MyPlayer/Eyes", "openSight": "Canvas/FPSPanel/Crosshair",
                 # a hunting rifle's round, zeroed at 100 m: out to 200 m it hits within a
                 # hand's width of the reticle's centre
                 "damage": A.RIFLE_DAMAGE, "muzzleSpeed": 800, "zeroRange": 100,
                 "flashPoint": "MyPlayer/Gun/Muzzle", "model": "MyPlayer/Gun",
                 "fireSound": "rifle_shot", "impactSound": "impact_earth"}]},
            # the rifle in the hunter's hands: the model before the eye (its eyepiece a little
            # below and right of it), or a box where the gun is held; the flash shows at the
            # model's own muzzle, or at the box's end
            {"name": "Gun", "position": [0.25, 1.45, 0.4], "components": [
                renderer("Box", (0.08, 0.1, 1.1), (0.15, 0.12, 0.1),
                         **({"model": "rifle", "firstPerson": True, "offset": [0.16, -0.17, 0.1]}
                            if has_model("rifle") else {}))],
             "children": [{"name": "Muzzle", "position": [0, 0.02, 0.58]}]},
        ]}


def car():
    return {"name": "Car", "tag": "Vehicle", "active": False, "position": [CAR_START[0], 0.8, CAR_START[1]],
            "components": [
                {"type": "Rigidbody", "mass": 1200, "angularDrag": 2},
                {"type": "BoxCollider", "size": [2.0, 1.2, 4.2], "center": [0, 0.2, 0], "layer": 10},
                {"type": "Vehicle", "driver": "Car/Driver/Hands"},
                # the engine idles at a standstill and revs with the car's speed
                {"type": "AudioSource", "spatialBlend": 1, "minDistance": 10, "maxDistance": 300},
                {"type": "MotionSound", "clip": "engine_car", "minSpeed": -1, "fullSpeed": 18, "volume": 0.5,
                 "pitchAtRest": 0.7, "pitchAtFull": 1.7},
                # no grass through its floor (the escort's open body shows it)
                {"type": "CoverClearing", "width": 2.0, "length": 4.4},
                {"type": "CheckPointManager", "HealthSlider": "Canvas/RccCarPanel/CarBar/Health",
                 "FillHealthImage": "Canvas/RccCarPanel/CarBar/Health/Fill", "MainCamra": "RccCam",
                 # whole, worn (after one barrier), one barrier from wrecked
                 "HealthyColor": [0.36, 0.72, 0.3, 1], "WornColor": [0.96, 0.68, 0.18, 1],
                 "CriticalColor": [0.86, 0.22, 0.14, 1], "WornBelow": 66, "CriticalBelow": 33}],
            "children": [
                # the saloon stands on the ground 0.4 m below the body's centre, its wheels
                # rolling and steering and its body leaning from the Vehicle above it; the boxes
                # stay as what is drawn when the model cannot be
                {"name": "Body", "position": [0, -0.4, 0], "components": [
                    renderer("Box", (2.0, 1.0, 4.2), own_colours("car", (0.15, 0.3, 0.55)), offset=(0, 0.8, 0),
                             **model_field("car"))]},
                # the open body an escort drives, so its riders are seen (switched for the saloon
                # by the escort levels)
                *([{"name": "OpenBody", "active": False, "position": [0, GROUND_Y, 0], "components": [
                    renderer("Box", (0.01, 0.01, 0.01), own_colours("jeep", (0.25, 0.35, 0.2)), **model_field("jeep"))]}]
                  if has_model("jeep") else []),
                *([] if has_model("car") else [
                    {"name": "Cabin", "components": [renderer("Box", (1.8, 0.7, 2.0), (0.12, 0.22, 0.4), offset=(0, 1.2, -0.3))]}]),
                # the player at the wheel: the hand-over switches it off, and the car, left
                # without a driver, brakes and stays where it stopped; its hands on the wheel are
                # let go already in the drop zone, so the car brakes there
                {"name": "Driver", "position": [-0.45, 0.9, 0.1], "children": [{"name": "Hands"}]},
                # where the rangers of an escort ride, and where each gets out (his side of the
                # car, on the ground)
                {"name": "Seats", "children": [
                    {"name": f"Seat{k}", "position": [sx, sy, sz], "rotation": [0, yaw, 0], "children": [
                        # out on his side, level on the ground: 2 m out from the middle, across
                        # the seat's own frame (the one on the load bed faces the right side)
                        {"name": "Out", "position": out}]}
                    for k, (sx, sy, sz, yaw, out) in enumerate(
                        [(sx, SEAT_Y, sz, 0, [2.0 if sx > 0 else -2.0, round(GROUND_Y - SEAT_Y, 3), 0]) for sx, sz in SEATS] +
                        [(sx, sy, sz, yaw, [2.0 if sx > 0 else -2.0, round(GROUND_Y - sy, 3), 0] if yaw == 0 else
                          [0, round(GROUND_Y - sy, 3), round(2.0 - sx, 3)]) for sx, sy, sz, yaw in EXTRA_SEATS])]},
            ]}


# The jeep's back seat, right side, where the carried player rides (of the model, whose origin is
# on the ground under the chassis), and the driver's seat, front left: tops of the cushions.
JEEP_SEAT = (0.45, 1.31, -1.0)
JEEP_DRIVER_SEAT = (-0.45, 1.31, 0.1)
# The rider's eyes over the back seat's cushion: he rides half standing, rifle shouldered, so
# that he sees over the driver's head and shoulder ahead of him rather than into his back (the
# roll bar stands behind the back seats, out of the view); the hunter's 1.7 m over its feet.
SEATED_EYE = 1.05
EYE_HEIGHT = 1.7


def jeep():
    track = [(0, -40), (35, -35), (42, -10), (0, -4), (-42, -10), (-35, -35)]
    # The player is seated where it stands (the start point) when the jeep takes it on, so the
    # jeep starts with its back seat there, already facing the first leg of its track. It
    # starts low by the rise from a standing eye to a seated one and comes up to the track
    # over that first leg, carrying the rider up with it: from then on the rider's eyes are a
    # seated passenger's over the back seat. It drives at 6 m/s and swings round its corners at
    # 40 degrees a second, cutting them round from 7 m out and slowing into them (the rider's
    # view turning with it), its front wheels steering as it turns.
    sx, sy, sz = JEEP_SEAT
    (x0, z0), (x1, z1) = track[0], track[1]
    yaw = math.atan2(x1 - x0, z1 - z0)
    c, s_ = math.cos(yaw), math.sin(yaw)
    seat_x, seat_z = sx * c + sz * s_, -sx * s_ + sz * c
    low = round(EYE_HEIGHT - (sy + SEATED_EYE), 3)
    start = [round(x0 - seat_x, 3), low, round(z0 - seat_z, 3)]
    children = [{"name": "Chassis", "components": [
        renderer("Box", (2.0, 1.0, 4.0), own_colours("jeep", (0.25, 0.35, 0.2)), offset=(0, 0.6, 0), **model_field("jeep"))]}]
    if has_model("jeep"):
        dx, dy, dz = JEEP_DRIVER_SEAT
        # the driver sits at the wheel, on the cushion (a seated figure's origin), its feet in
        # the tub; it stays seated whatever the jeep does
        children.append({"name": "Driver", "position": [dx, dy, dz + 0.05], "components": [
            renderer("Mesh", (1, 1, 1), (0.8, 0.8, 0.8), mesh="person", **model_field("driver", clip="Sit"))]})
    else:
        children.append({"name": "RollBar", "components": [
            renderer("Box", (2.0, 0.1, 0.1), (0.1, 0.1, 0.1), offset=(0, 2.2, -0.8))]})
    return [
        {"name": "Jeep", "active": False, "position": start, "rotation": [0, round(math.degrees(yaw), 3), 0],
         "components": [{"type": "PathFollower", "path": "JeepTrack", "speed": 6, "next": 1, "turnRate": 40, "lookAhead": 7},
            # no grass through the floor of its open tub: the cover keeps out from under it
            {"type": "CoverClearing", "width": 2.0, "length": 4.5},
            {"type": "AudioSource"},  # the hunter rides it: its engine is heard as it is
            {"type": "MotionSound", "clip": "engine_jeep", "minSpeed": -1, "fullSpeed": 6, "volume": 0.35,
             "pitchAtRest": 0.8, "pitchAtFull": 1.15}],
         "children": children},
        {"name": "JeepTrack", "children": [{"name": f"T{k}", "position": [x, 0, z]} for k, (x, z) in enumerate(track)]},
    ]


def music():
    return [
        {"name": "Music", "children": [
            {"name": "Levels", "components": [{"type": "AudioSource", "clip": "music_levels", "loop": True}]},
            {"name": "Jeep", "components": [{"type": "AudioSource", "clip": "music_jeep", "loop": True}]},
        ]},
        {"name": "MusicPlayer", "components": [
            {"type": "AudioSource", "loop": True},
            {"type": "AudioManagerBG", "CarMusic": "music_car", "JungleMusic": "music_levels", "Loin": "call_lion",
             "JungleMusic1": "music_jungle", "CutSceneSound": "music_cutscene"}]},
    ]


def stat(name, title, x):
    return ui(name, (0.5, 0.5), (170, 96), position=(x, 18), children=[
        ui("Title", (0.5, 0), (170, 30), text(title, 20, MUTED), position=(0, 14)),
        ui("Value", (0.5, 1), (170, 52), text("-", 36, CREAM), position=(0, -30))])


def canvas():
    top = (0.5, 0)
    return {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        chip("Timer", top, (260, 64), text("01:00", 40, CREAM), position=(0, 50), children=[
            icon("timer", (34, 34), position=(-102, 0), color=CREAM)]),
        button("PauseButton", (1, 0), None, "Pause", size=(84, 84), style="secondary", icon_sprite="pause",
               position=(-70, 126)),  # below the top-right banner
        fill("FPSPanel", children=[
            ui("Crosshair", (0.5, 0.5), (64, 64), image("crosshair", target=False))]),
        fill("RideHud", {"type": "RideHud", "Vehicle": "Car", "GateText": "Canvas/RccCarPanel/Gate/Text",
                         "PassengerText": "Canvas/RccCarPanel/Passengers/Text",
                         "GateBox": "Canvas/RccCarPanel/Gate", "PassengerBox": "Canvas/RccCarPanel/Passengers",
                         "MessageBox": "Canvas/RideHud/Message", "MessageText": "Canvas/RideHud/Message",
                         "Arrow": "Canvas/RccCarPanel/Arrow",
                         "GateFormat": "GATE {0} OF {1}  \u00b7  {2} M", "DropZoneFormat": "DROP ZONE  \u00b7  {0} M",
                         "PassengersFormat": "PASSENGERS TO DROP: {0}",
                         "PostFormat": "{0} TO DROP  \u00b7  POST {1} M", "GatePassedMessage": "GATE PASSED!",
                         "LastGateMessage": "LAST GATE! THE DROP ZONE IS OPEN",
                         "BarrierMessage": "BARRIER HIT! CAR AT {0}%",
                         "DropOffMessage": "PASSENGER DROPPED OFF! {0} TO GO",
                         "AllDroppedMessage": "ALL PASSENGERS DROPPED OFF!",
                         "HandOverMessage": "OUT OF THE CAR: THE HUNT IS ON FOOT",
                         "HandOverMessages": [L.hand_over(i) for i in range(LEVEL_ROOTS)],
                         "MessageSeconds": 3.5}, children=[
            # in the band between the car and the driving hint: the gate ahead, its marker and
            # the arch stand above the car in the chase view, and stay clear
            chip("Message", (0.5, 1), (820, 64), text("", 30, GOLD), position=(0, -186), active=False)]),
        fill("RccCarPanel", children=[
            chip("CarBar", (0.5, 1), (560, 64), position=(-50, -56), children=[
                ui("Title", (0, 0.5), (100, 40), text("CAR", 24, CREAM), position=(60, 0)),
                ui("Health", (0.5, 0.5), (400, 26), {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100,
                                                     "fillRect": "Canvas/RccCarPanel/CarBar/Health/Fill"},
                   position=(40, 0), children=[fill("Fill", image("health", kind="Filled", target=False,
                                                                   fillMethod="Horizontal"))])]),
            chip("Hint", (0.5, 1), (640, 44), text("W/S drive  \u00b7  A/D steer  \u00b7  Space brake", 22, MUTED),
                 position=(-50, -120)),
            # the way on, in the bottom corner beside the car's bar: the chase view's horizon,
            # under the timer, is where the far gates, posts and their markers stand
            chip("Gate", (1, 1), (360, 64), position=(-200, -56), active=False, children=[
                icon("arrow", (28, 28), position=(-152, 0), color=GOLD),
                ui("Text", (0.5, 0.5), (310, 52), text("", 24, CREAM), position=(14, 0))]),
            chip("Passengers", (1, 1), (360, 64), position=(-200, -56), active=False, children=[
                icon("person", (28, 28), position=(-152, 0), color=GOLD),
                ui("Text", (0.5, 0.5), (310, 52), text("", 24, CREAM), position=(14, 0))]),
            # points the way to the next gate, the drop zone or a post while it is out of view
            ui("Arrow", (0.5, 0.5), (72, 72), image("arrow", GOLD, target=False, aspect=True), active=False),
        ], active=False),
        scrim("InstructionPanel", dialog((820, 440), "YOUR HUNT", sprite_icon="target") + [
            ui("Text", (0.5, 0.5), (720, 200), text("", 30, CREAM), position=(0, -10)),
            button("OK", (0.5, 0.5), "OK", "OK", size=(260, 80), icon_sprite="play", position=(0, 136), focus_first=True),
        ], active=True),
        scrim("CompletePanel", dialog((780, 500), "LEVEL COMPLETE", sprite_icon="trophy") + [
            ui("Stars", (0.5, 0.5), (260, 80), position=(0, -110), children=[
                ui(f"Star{k}", (0.5, 0.5), (72, 72), image("star_off", target=False), position=((k - 1) * 84, 0))
                for k in range(3)]),
            stat("Kills", "KILLS", -270), stat("BestShot", "BEST SHOT", -90), stat("TimeLeft", "TIME LEFT", 90),
            stat("Score", "SCORE", 270),
            # told only when the last level is won, between the summary and the buttons
            ui("Campaign", (0.5, 0.5), (720, 44),
               text("ALL 75 HUNTS WON. THE RESERVE IS YOURS, RANGER.", 26, GOLD), position=(0, 94), active=False),
            button("Next", (0.5, 0.5), "NEXT", "Next", size=(240, 80), icon_sprite="next", position=(0, 160),
                   focus_first=True),
            button("Restart", (0.5, 0.5), "RESTART", "Restart", size=(220, 70), style="secondary", icon_sprite="restart",
                   position=(-250, 160), font=26),
            button("Menu", (0.5, 0.5), "MENU", "Menu", size=(220, 70), style="secondary", icon_sprite="home",
                   position=(250, 160), font=26, cancel=True),
        ]),
        with_banner(scrim("FailPanel", dialog((760, 440), "LEVEL FAILED", ALERT, sprite_icon="failed", icon_color=ALERT) + [
            ui("Reason", (0.5, 0.5), (680, 110), text("", 32, CREAM), position=(0, -20)),
            button("Restart", (0.5, 0.5), "RESTART", "Restart", size=(250, 80), icon_sprite="restart",
                   position=(-140, 120), focus_first=True),
            button("Menu", (0.5, 0.5), "MENU", "Menu", size=(250, 80), style="secondary", icon_sprite="home",
                   position=(140, 120), cancel=True),
        ])),
        scrim("PausePanel", dialog((700, 500), "PAUSED", sprite_icon="pause") + [
            button("Resume", (0.5, 0.5), "RESUME", "Resume", size=(300, 84), icon_sprite="play", position=(0, -50),
                   focus_first=True, cancel=True),
            button("Restart", (0.5, 0.5), "RESTART", "Restart", size=(240, 76), style="secondary", icon_sprite="restart",
                   position=(-140, 60), font=26),
            button("Menu", (0.5, 0.5), "MENU", "Menu", size=(240, 76), style="secondary", icon_sprite="home",
                   position=(140, 60), font=26),
            plate_button("Settings", (0.5, 0.5), "SETTINGS",
                         [CLICK, {"target": "Canvas/PausePanel/Settings", "method": "Show", "component": "ObjectSwitch"}],
                         size=(520, 70), style="secondary", icon_sprite="gear", position=(0, 160), font=26,
                         extra=[{"type": "ObjectSwitch", "target": "Canvas/Settings"}]),
            *sound_switch((290, -190)),
        ]),
        scrim("RatePanel", dialog((720, 400), "ENJOYING THE HUNT?", sprite_icon="star") + [
            ui("Text", (0.5, 0.5), (620, 60), text("A review helps other hunters find the game.", 24, MUTED),
               position=(0, -20)),
            button("Review", (0.5, 0.5), "REVIEW", "Review", size=(250, 80), icon_sprite="star", position=(-140, 100)),
            button("Later", (0.5, 0.5), "LATER", "Later", size=(250, 80), style="secondary", position=(140, 100),
                   cancel=True),
        ]),
        # over the pause panel, which stays up beneath them
        *settings_screens("Canvas", CLICK),
    ]}


def scene():
    levels = {"name": "Levels", "children": [level_root(i) for i in range(LEVEL_ROOTS)]}
    environments = {"name": "Environments", "children": [environment(e) for e in ENVIRONMENTS]}
    manager = {"name": "GameManager", "components": [{
        "type": "GameManager",
        "Levels": [f"Levels/{level_name(i)}" for i in range(LEVEL_ROOTS)],
        "Player": "Car/Driver",
        "FPSpLayer": "MyPlayer",
        "CompletePanal": "Canvas/CompletePanel",
        "FailPanal": "Canvas/FailPanel",
        "PausePanal": "Canvas/PausePanel",
        "InstructionPanal": "Canvas/InstructionPanel",
        "RatePanal": "Canvas/RatePanel",
        "RccCarPanal": "Canvas/RccCarPanel",
        "FPSPanal": "Canvas/FPSPanel",
        "RccCam": "RccCam",
        "Instruction": [L.instruction(i) for i in range(LEVEL_ROOTS)],
        "InstructionText": "Canvas/InstructionPanel/Text",
        "Enviroments": [f"Environments/{e['name']}" for e in ENVIRONMENTS],
        "Jeep": "Jeep",
        "m_timerLabel": "Canvas/Timer",
        "Mode2_S": "Music/Jeep",
        "All_Level": "Music/Levels",
        "Car": "Car",
        "ZoomingSlider": "Canvas/RccCarPanel/CarBar/Health",
        "FailReasons": FAIL_REASONS,
        "FailReasonText": "Canvas/FailPanel/Reason",
        "KillsText": "Canvas/CompletePanel/Kills/Value",
        "BestShotText": "Canvas/CompletePanel/BestShot/Value",
        "TimeLeftText": "Canvas/CompletePanel/TimeLeft/Value",
        "ScoreText": "Canvas/CompletePanel/Score/Value",
        "StarImages": [f"Canvas/CompletePanel/Stars/Star{k}" for k in range(3)],
        "StarOn": "star_on",
        "StarOff": "star_off",
        "CompleteTitle": "Canvas/CompletePanel/Title",
        "CampaignLine": "Canvas/CompletePanel/Campaign",
        "NextText": "Canvas/CompletePanel/Next/Label",
        "CampaignTitle": "CAMPAIGN COMPLETE",
        "CampaignNext": "FINISH",
    }]}
    objects = [
        manager,            # first: its set-up gives the level number the others read
        animal_manager(),
        levels,
        environments,
        # the hunting grounds are wide and the animals big: cells of 0.8 m build the mesh in a
        # quarter of the time of the default 0.4 m, and a 0.5 m radius still rounds to one cell
        {"name": "NavMesh", "components": [{"type": "NavMeshSettings", "cellSize": 0.8, "tileSize": 48}]},
        {"name": "FPSStartingPoint", "tag": "FPSStartingPoint", "position": [PLAYER_START[0], 0, PLAYER_START[1]]},
        player(),
        # the bullet camera: off until a long kill shot through the scope, then above the player's
        {"name": "BulletCam", "position": [0, 3, -45], "components": [
            {"type": "Camera", "fieldOfView": 50, "depth": 3, "enabled": False},
            {"type": "FollowCamera", "distance": 3, "height": 0.6, "smoothing": 20, "clearOfTrees": True},
            {"type": "MyFollowBullet", "KillCamDistance": 120, "SlowMotion": 0.2, "HoldTime": 1.6}]},
        car(),
        {"name": "RccCam", "active": False, "position": [0, 4, -110], "components": [
            {"type": "Camera", "fieldOfView": 65, "depth": 2},
            {"type": "FollowCamera", "target": "Car", "distance": 8, "height": 3.5, "smoothing": 5}]},
        *jeep(),
        *music(),
        # the buttons' click, and the level's silence (shown by the pause panel's sound switch;
        # outside the panel, so closing the panel keeps it)
        {"name": "ButtonSound", "components": [{"type": "AudioSource"}, {"type": "AudioSound", "Loin": "click"}]},
        {"name": "SoundOff", "active": False, "components": [{"type": "SoundController"}]},
        {"name": "ScoreOverlay", "components": [{"type": "ScoreManager", "skin": "score"}]},
        {"name": "FrameRate", "components": [{"type": "FPSDisplay"}]},
        canvas(),
    ]
    return {"objects": objects}
