#!/usr/bin/env python3
"""Writes content/scenes/GamePlay.json, the gameplay scene, from the level table below.

The scene is generated because it holds one content root per level (76 of them, index 0 to 75,
so every stored level number finds its root) and the per-level lists that go with them. Run it
after changing the table; the JSON it writes is committed.
"""
import json
import os

LEVELS = 76  # index 0 to 75: the jeep rule reaches Levelno 75


def instruction(i):
    n = i + 1
    if n > 75:
        return "Free ride: drive the jeep and look around."
    mode = (n - 1) // 5 + 1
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


def scene():
    levels = {"name": "Levels", "children": [{"name": f"Level{i + 1:02d}", "active": False} for i in range(LEVELS)]}
    environments = {"name": "Environments", "children": [
        {"name": "Forest", "active": False},
        {"name": "Savanna", "active": False},
        {"name": "Snow", "active": False},
    ]}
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
        "Levels": [f"Levels/Level{i + 1:02d}" for i in range(LEVELS)],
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
        "Instruction": [instruction(i) for i in range(LEVELS)],
        "InstructionText": "Canvas/InstructionPanel/Text",
        "Enviroments": ["Environments/Forest", "Environments/Savanna", "Environments/Snow"],
        "Jeep": "Jeep",
        "m_timerLabel": "Canvas/Timer",
        "Mode2_S": "Music/Jeep",
        "All_Level": "Music/Levels",
    }]}
    objects = [
        manager,
        levels,
        environments,
        {"name": "FPSStartingPoint", "tag": "FPSStartingPoint", "position": [0, 0, -20]},
        {"name": "MyPlayer", "tag": "Player", "position": [0, 0, 0], "components": [{"type": "Rifle"}],
         "children": [{"name": "Eyes", "position": [0, 1.7, 0]}]},
        {"name": "Player", "active": False},
        {"name": "Jeep", "active": False, "position": [0, 0, -20], "children": [{"name": "Seat", "position": [0, 1.2, 0]}]},
        {"name": "RccCam", "active": False},
        {"name": "Music", "children": [
            {"name": "Levels", "components": [{"type": "AudioSource", "clip": "music_levels", "loop": True}]},
            {"name": "Jeep", "components": [{"type": "AudioSource", "clip": "music_jeep", "loop": True}]},
        ]},
        canvas,
    ]
    return {"objects": objects}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "content", "scenes", "GamePlay.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", os.path.normpath(out))


if __name__ == "__main__":
    main()
