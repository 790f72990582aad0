"""The content's assets besides the animal models: sprites (drawn as tinted rectangles), sound
clips (synthesised by the desktop front end from their `synth` line), overlay skins, and the
models (binary glTF files under content/models/, listed from the manifest `make art` writes).
"""
import json
import os

MODELS_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "models"))

SPRITES = {
    "panel_dark": [0.08, 0.1, 0.08, 0.92],
    "panel_light": [0.9, 0.88, 0.8, 0.95],
    "button": [0.25, 0.45, 0.2, 1],
    "button_red": [0.6, 0.15, 0.1, 1],
    "sound_on": [0.2, 0.75, 0.25, 1],
    "sound_off": [0.7, 0.2, 0.2, 1],
    "lock": [0.3, 0.3, 0.3, 1],
    "badge": [0.9, 0.8, 0.3, 1],
    "env_forest": [0.2, 0.4, 0.15, 1],
    "env_savanna": [0.75, 0.62, 0.3, 1],
    "env_snow": [0.85, 0.9, 0.95, 1],
    "crosshair": [1, 1, 1, 0.6],
    "health": [0.8, 0.15, 0.1, 1],
}

CLIPS = {
    "click": (0.08, "click"),
    "music_levels": (48, "music 110 minor"),
    "music_jeep": (40, "music 147 major"),
    "music_car": (36, "music 131 major"),
    "music_jungle": (44, "music 98 minor"),
    "music_cutscene": (20, "music 82 minor"),
    "call_deer": (1.2, "call 520"),
    "call_bear": (1.5, "call 120"),
    "call_lion": (1.8, "call 90"),
    "call_wolf": (2.0, "call 400 howl"),
    "call_elephant": (1.6, "call 180 trumpet"),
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
        _models[name] = entry
    return _models


def has_model(name):
    return name in models()


def model_field(name, **extra):
    """The renderer fields that draw `name` when the model is there (else none: the primitive)."""
    return {"model": name, **extra} if has_model(name) else {}


def assets(meshes):
    return {
        "sprites": {name: {"color": color} for name, color in SPRITES.items()},
        "clips": {name: {"length": length, "synth": synth} for name, (length, synth) in CLIPS.items()},
        "skins": SKINS,
        "meshes": meshes,
        "models": models(),
    }
