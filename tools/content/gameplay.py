"""The gameplay scene ("GamePlay"): the gameplay controller and its panels, 76 level roots, the
three environments, the player with the rifle, the jeep, the music, and the animal roster with the
hunting levels of levels.py."""
import math

import levels as L

LEVEL_ROOTS = 76  # index 0 to 75: the jeep rule reaches Levelno 75


def level_name(i):
    return f"Level{i + 1:02d}"


def instruction(i):
    n = i + 1
    if n > 75:
        return "Free ride: drive the jeep and look around."
    spec = L.LEVELS.get(i)
    mode = (n - 1) // 5 + 1
    if spec:
        kills = spec["kills"]
        return f"Level {n} (mode {mode}): shoot {kills} marked animal{'s' if kills != 1 else ''} before the minute is up."
    return f"Level {n} (mode {mode}): hunt the marked animals before the minute is up."


def ui(name, anchor, size, *components, children=None, active=True):
    obj = {"name": name, "components": [{"type": "UIRect", "anchor": anchor, "size": size}, *components]}
    if not active:
        obj["active"] = False
    if children:
        obj["children"] = children
    return obj


def button(name, anchor, label, arg, size=(220, 70), sprite="button"):
    return ui(name, list(anchor), list(size),
              {"type": "Image", "sprite": sprite},
              {"type": "Button", "onClick": [{"target": "GameManager", "method": "GameManagerUIFunc", "arg": arg}]},
              children=[ui("Label", [0.5, 0.5], list(size), {"type": "Text", "text": label, "fontSize": 30})])


def panel(name, title, buttons, active=False):
    return ui(name, [0.5, 0.5], [760, 460], {"type": "Image", "sprite": "panel_light"},
              children=[ui("Title", [0.5, 0.2], [700, 90], {"type": "Text", "text": title, "fontSize": 52})] + buttons,
              active=active)


ENVIRONMENTS = [
    # name, terrain seed, roughness, ground colour, tree colour, water colour, trees, sun
    dict(name="Forest", seed=11, roughness=0.55, ground=[0.28, 0.42, 0.18], tree=[0.12, 0.3, 0.1], trees=40),
    dict(name="Savanna", seed=23, roughness=0.35, ground=[0.72, 0.62, 0.36], tree=[0.35, 0.42, 0.15], trees=14),
    dict(name="Snow", seed=37, roughness=0.65, ground=[0.92, 0.94, 0.97], tree=[0.15, 0.28, 0.2], trees=28),
]


def environment(env):
    trees = []
    for i in range(env["trees"]):
        # trees on a ring around the hunting ground, away from where the animals run
        a = (i * 137.508 + env["seed"] * 11) % 360
        r = 95 + (i * 37 % 30)
        x, z = round(r * math.cos(math.radians(a)), 1), round(r * math.sin(math.radians(a)), 1)
        trees.append({"name": f"Tree{i:02d}", "position": [x, 0, z], "components": [
            {"type": "BoxCollider", "size": [1.2, 8, 1.2], "center": [0, 4, 0], "navArea": "Not Walkable"},
            {"type": "Renderer", "shape": "Cone", "size": [3.2, 7, 3.2], "offset": [0, 4.5, 0], "color": env["tree"]}]})
    return {"name": env["name"], "active": False, "children": [
        {"name": "Ground", "position": [0, 0, 0], "components": [
            {"type": "TerrainCollider", "size": [300, 18, 300], "resolution": 129, "seed": env["seed"],
             "roughness": env["roughness"], "flatRadius": 110, "navArea": "Walkable"},
            {"type": "Renderer", "shape": "Terrain", "color": env["ground"]}]},
        {"name": "Pond", "position": [-70, 0.05, -60], "tag": "Water", "components": [
            {"type": "BoxCollider", "size": [24, 0.5, 16], "isTrigger": True, "layer": 4},
            {"type": "Renderer", "shape": "Water", "size": [24, 0.1, 16], "color": [0.2, 0.4, 0.6, 0.8]}]},
        {"name": "Trees", "children": trees},
    ]}


def level_root(i):
    root = {"name": level_name(i), "active": False, "children": []}
    spec = L.LEVELS.get(i)
    spawns = []
    if spec:
        spawns = [{"name": f"Spawn{k}", "position": [x, 0, z], "rotation": [0, yaw, 0]}
                  for k, (x, z, yaw) in enumerate(spec["spawns"])]
    root["children"].append({"name": "Spawns", "children": spawns})
    if spec and "goal" in spec:
        x, z = spec["goal"]
        if spec.get("goal_by_tag"):
            root["children"].append({"name": "EscapePoint", "tag": "MoveTowards", "position": [x, 0, z]})
        else:
            root["children"].append({"name": "MoveTowards", "position": [x, 0, z]})
    if spec and "circuit" in spec:
        root["children"].append({"name": "Circuit", "tag": "WayPoint", "children": [
            {"name": f"Point{k}", "position": [x, 0, z]} for k, (x, z) in enumerate(spec["circuit"])]})
    return root


def animal_manager():
    kills = [L.LEVELS.get(i, {}).get("kills", 1) for i in range(LEVEL_ROOTS)]
    first = [float(L.LEVELS.get(i, {}).get("checks", (20, 25))[0]) for i in range(LEVEL_ROOTS)]
    second = [float(L.LEVELS.get(i, {}).get("checks", (20, 25))[1]) for i in range(LEVEL_ROOTS)]
    comp = {
        "type": "AnimalManager",
        "KillCounts": kills,
        "FirstCheck": first,
        "SecondCheck": second,
        "SpwanPoint": [f"Levels/{level_name(i)}/Spawns" for i in range(LEVEL_ROOTS)],
    }
    for number, names in L.LISTS.items():
        comp[f"Level{number}Enemys"] = [{"template": n} for n in names]
    for field, tmpl in (("EnemyLion", "Lion"), ("EnemyEagle", "Eagle"), ("EnemyRabbit", "Rabbit"),
                        ("EnemyDeer", "Deer"), ("EnemyWolf", "Wolf"), ("EnemyZebra", "Zebra")):
        comp[field] = {"template": tmpl}
    return {"name": "AnimalManager", "components": [comp]}


def player():
    return {"name": "MyPlayer", "tag": "Player", "position": [0, 0, -40], "components": [
        {"type": "WeaponHolder", "currentGun": {"path": "MyPlayer/Eyes", "component": "Rifle"},
         "onShoot": [{"target": "BulletCam", "method": "OnBulletFire"}]}],
        "children": [
            {"name": "Eyes", "position": [0, 1.7, 0], "components": [
                {"type": "Camera", "fieldOfView": 60, "depth": 0},
                {"type": "Rifle", "muzzle": "MyPlayer/Eyes"}]},
            {"name": "Gun", "position": [0.25, 1.45, 0.4], "components": [
                {"type": "Renderer", "shape": "Box", "size": [0.08, 0.1, 1.1], "color": [0.15, 0.12, 0.1]}]},
        ]}


def scene():
    levels = {"name": "Levels", "children": [level_root(i) for i in range(LEVEL_ROOTS)]}
    environments = {"name": "Environments", "children": [environment(e) for e in ENVIRONMENTS]}
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("Timer", [0.5, 0.05], [240, 60], {"type": "Text", "text": "01:00", "fontSize": 40, "color": [1, 1, 1, 1]}),
        button("PauseButton", (0.95, 0.08), "II", "Pause", size=(80, 80)),
        ui("FPSPanel", [0.5, 0.5], [1280, 720]),
        ui("RccCarPanel", [0.5, 0.5], [1280, 720], active=False),
        ui("InstructionPanel", [0.5, 0.5], [800, 420], {"type": "Image", "sprite": "panel_light"}, children=[
            ui("Text", [0.5, 0.35], [720, 220], {"type": "Text", "text": "", "fontSize": 32}),
            button("OK", (0.5, 0.8), "OK", "OK"),
        ]),
        panel("CompletePanel", "LEVEL COMPLETE", [
            button("Next", (0.5, 0.5), "NEXT", "Next"),
            button("Restart", (0.25, 0.8), "RESTART", "Restart"),
            button("Menu", (0.75, 0.8), "MENU", "Menu"),
        ]),
        panel("FailPanel", "LEVEL FAILED", [
            button("Restart", (0.3, 0.7), "RESTART", "Restart"),
            button("Menu", (0.7, 0.7), "MENU", "Menu"),
        ]),
        panel("PausePanel", "PAUSED", [
            button("Resume", (0.5, 0.45), "RESUME", "Resume"),
            button("Restart", (0.3, 0.75), "RESTART", "Restart"),
            button("Menu", (0.7, 0.75), "MENU", "Menu"),
        ]),
        panel("RatePanel", "ENJOYING THE HUNT?", [
            button("Review", (0.3, 0.7), "REVIEW", "Review"),
            button("Later", (0.7, 0.7), "LATER", "Later"),
        ]),
    ]}
    manager = {"name": "GameManager", "components": [{
        "type": "GameManager",
        "Levels": [f"Levels/{level_name(i)}" for i in range(LEVEL_ROOTS)],
        "Player": "Player",
        "FPSpLayer": "MyPlayer",
        "CompletePanal": "Canvas/CompletePanel",
        "FailPanal": "Canvas/FailPanel",
        "PausePanal": "Canvas/PausePanel",
        "InstructionPanal": "Canvas/InstructionPanel",
        "RatePanal": "Canvas/RatePanel",
        "RccCarPanal": "Canvas/RccCarPanel",
        "FPSPanal": "Canvas/FPSPanel",
        "RccCam": "RccCam",
        "Instruction": [instruction(i) for i in range(LEVEL_ROOTS)],
        "InstructionText": "Canvas/InstructionPanel/Text",
        "Enviroments": [f"Environments/{e['name']}" for e in ENVIRONMENTS],
        "Jeep": "Jeep",
        "m_timerLabel": "Canvas/Timer",
        "Mode2_S": "Music/Jeep",
        "All_Level": "Music/Levels",
    }]}
    objects = [
        manager,            # first: its set-up gives the level number the others read
        animal_manager(),
        levels,
        environments,
        {"name": "FPSStartingPoint", "tag": "FPSStartingPoint", "position": [0, 0, -40]},
        player(),
        {"name": "BulletCam", "position": [0, 3, -45], "components": [
            {"type": "Camera", "fieldOfView": 50, "depth": -1, "enabled": False},
            {"type": "FollowCamera", "distance": 3, "height": 0.6, "smoothing": 12},
            {"type": "MyFollowBullet"}]},
        {"name": "Player", "active": False},
        {"name": "Jeep", "active": False, "position": [0, 0, -40], "children": [
            {"name": "Seat", "position": [0, 1.2, 0]},
            {"name": "Chassis", "components": [
                {"type": "Renderer", "shape": "Box", "size": [2.0, 1.0, 4.0], "offset": [0, 0.8, 0],
                 "color": [0.25, 0.35, 0.2]}]}]},
        {"name": "RccCam", "active": False},
        {"name": "Music", "children": [
            {"name": "Levels", "components": [{"type": "AudioSource", "clip": "music_levels", "loop": True}]},
            {"name": "Jeep", "components": [{"type": "AudioSource", "clip": "music_jeep", "loop": True}]},
        ]},
        canvas,
    ]
    return {"objects": objects}
