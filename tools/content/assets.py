"""The content's assets besides the animal models: sprites (drawn as tinted rectangles), sound
clips (synthesised by the desktop front end from their `synth` line) and overlay skins."""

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
    "call_zebra": (0.9, "call 620"),
    "call_rabbit": (0.5, "call 950"),
    "call_eagle": (1.0, "call 1400"),
    "call_boar": (0.8, "call 160"),
    # the shooting: the rifle's report with its bolt worked after it, and bullets striking
    "rifle_shot": (1.8, "gunshot bolt"),
    "impact_earth": (0.45, "impact earth"),
    "impact_flesh": (0.35, "impact flesh"),
    # animals on the run (loops of whole strides)
    "footfalls_light": (2.0, "footfalls 2.5 light"),
    "footfalls_heavy": (2.0, "footfalls 1.5 heavy"),
    "footfalls_soft": (2.0, "footfalls 3 soft"),
}

SKINS = {
    "score": {"fontSize": 30, "color": [0, 0, 0, 1], "alignment": "MiddleLeft"},
}


def assets(meshes):
    return {
        "sprites": {name: {"color": color} for name, color in SPRITES.items()},
        "clips": {name: {"length": length, "synth": synth} for name, (length, synth) in CLIPS.items()},
        "skins": SKINS,
        "meshes": meshes,
    }
