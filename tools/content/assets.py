"""The content's assets besides the animal models: sprites (pictures of content/sprites/, tinted), sound
clips (synthesised by the desktop front end from their `synth` line), overlay skins, and the
models (binary glTF files under content/models/, listed from the manifest `make art` writes).
"""
import json
import os

MODELS_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "models"))

# name: (tint, image under content/sprites/ or None, sliced border in image pixels or None).
# Images drawn by tools/content/icons.py at two pixels a layout unit; the plates are greyscale,
# tinted here, so one picture makes every colour of button.
PLATE = [32, 30, 32, 36]
SPRITES = {
    "button": ([0.97, 0.68, 0.2, 1], "button.png", PLATE),          # the action that moves on
    "button_dark": ([0.3, 0.37, 0.23, 1], "button.png", PLATE),     # every other button
    "button_red": ([0.68, 0.17, 0.12, 1], "button.png", PLATE),     # leaving
    "panel": ([0.13, 0.15, 0.12, 1], "panel.png", [40, 40, 40, 40]),
    "chip": ([0.04, 0.05, 0.04, 0.78], "chip.png", [24, 24, 24, 24]),
    "scrim": ([0.02, 0.03, 0.02, 0.66], None, None),
    "backdrop": ([1, 1, 1, 1], "backdrop.png", None),
    "bar": ([0.86, 0.22, 0.14, 1], "bar.png", None),
    "bar_track": ([0, 0, 0, 0.6], "bar.png", None),
    "health": ([1, 1, 1, 1], "bar.png", None),  # coloured by the car's health as it falls
    "env_forest": ([1, 1, 1, 1], "env_forest.png", None),
    "env_savanna": ([1, 1, 1, 1], "env_savanna.png", None),
    "env_snow": ([1, 1, 1, 1], "env_snow.png", None),
    "crosshair": ([1, 1, 1, 0.9], "crosshair.png", None),
    "star_on": ([1.0, 0.8, 0.22, 1], "star.png", None),
    "star_off": ([1, 1, 1, 0.3], "star_empty.png", None),
    "badge": ([0.98, 0.8, 0.32, 1], "badge.png", None),
}
ICONS = ["lock", "sound_on", "sound_off", "pause", "play", "arrow", "back", "next", "restart", "home", "close",
         "shield", "power", "trophy", "failed", "flag", "person", "timer", "target", "star", "gear", "keyboard", "gamepad"]
for _icon in ICONS:
    SPRITES.setdefault(_icon, ([1, 1, 1, 1], _icon + ".png", None))


def sprite(tint, image, border):
    s = {"color": tint}
    if image:
        s["image"] = image
        s["pixelsPerUnit"] = 2
    if border:
        s["border"] = border
    return s


CLIPS = {
    "click": (0.08, "click"),
    "music_levels": (48, "music 110 minor"),
    "music_jeep": (40, "music 147 major"),
    "music_car": (36, "music 131 major"),
    "music_jungle": (44, "music 98 minor"),
    "music_cutscene": (20, "music 82 minor"),
    "call_deer": (1.0, "call 520 bleat"),
    "call_bear": (1.6, "call 110 roar"),
    "call_lion": (1.8, "call 85 roar"),
    "call_wolf": (2.0, "call 400 howl"),
    "call_elephant": (1.6, "call 180 trumpet"),
    "call_zebra": (0.9, "call 620 bleat"),
    "call_rabbit": (0.5, "call 950"),
    "call_eagle": (1.0, "call 1400 cry"),
    "call_boar": (0.9, "call 150 grunt"),
    # the shooting: the rifle's report with its bolt worked after it, and bullets striking
    "rifle_shot": (1.8, "gunshot bolt"),
    "impact_earth": (0.45, "impact earth"),
    "impact_flesh": (0.35, "impact flesh"),
    # each ground's air, looped quietly under the hunt; the vehicles' engines (their pitch
    # follows the speed)
    "ambience_forest": (12, "ambience forest"),
    "ambience_savanna": (12, "ambience savanna"),
    "ambience_snow": (12, "ambience snow"),
    "engine_car": (2.0, "engine 28"),
    "engine_jeep": (2.0, "engine 20"),
    # animals on the run (loops of whole strides)
    "footfalls_light": (2.0, "footfalls 2.5 light"),
    "footfalls_heavy": (2.0, "footfalls 1.5 heavy"),
    "footfalls_soft": (2.0, "footfalls 3 soft"),
}

SKINS = {
    "score": {"fontSize": 30, "color": [0, 0, 0, 1], "alignment": "MiddleLeft"},
}


_models = None


def models():
    """The models of content/models/manifest.json whose files are there, by name: what the
    renderer needs of each (file, kind, clips with their durations and gait speeds, bounds,
    nodes, sizes). Without a manifest there are none, and every object keeps its primitive."""
    global _models
    if _models is not None:
        return _models
    _models = {}
    path = os.path.join(MODELS_DIR, "manifest.json")
    if not os.path.exists(path):
        return _models
    with open(path) as f:
        manifest = json.load(f)
    entries = manifest.get("models", manifest)
    for name in sorted(entries):
        e = entries[name]
        if not isinstance(e, dict):
            continue
        file = e.get("file", name + ".glb")
        if not os.path.exists(os.path.join(MODELS_DIR, file)):
            continue
        entry = {"file": file}
        for key in ("kind", "clips", "bounds", "nodes", "triangles", "joints", "bytes"):
            if key in e:
                entry[key] = e[key]
        if os.path.exists(os.path.join(MODELS_DIR, "..", "rigs", name + ".json")):
            entry["rig"] = name + ".json"
        _models[name] = entry
    return _models


def has_model(name):
    return name in models()


def model_field(name, **extra):
    """The renderer fields that draw `name` when the model is there (else none: the primitive)."""
    return {"model": name, **extra} if has_model(name) else {}


def assets(meshes):
    return {
        "sprites": {name: sprite(*entry) for name, entry in SPRITES.items()},
        "clips": {name: {"length": length, "synth": synth} for name, (length, synth) in CLIPS.items()},
        "skins": SKINS,
        "meshes": meshes,
        "models": models(),
    }
