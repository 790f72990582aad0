#!/usr/bin/env python3
"""Writes the generated parts of the game's content: the animals' rigs (from their models), the
animal templates and models, and the
gameplay scene. The scene is generated because it holds one content root per level (76 of them,
index 0 to 75, so every stored level number finds its root) and the per-level lists that go with
them. Run it after changing a table; the JSON it writes is committed.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animals  # noqa: E402
import assets  # noqa: E402
import rigs  # noqa: E402
import gameplay  # noqa: E402
import leveldoc  # noqa: E402
import menu  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    rigs.write_all()  # before the asset list, which names the rigs there are
    templates = animals.templates()
    for name, t in templates.items():
        write(f"templates/{name}.json", t)

    write("assets.json", assets.assets(animals.meshes()))

    write("scenes/GamePlay.json", gameplay.scene())
    write("scenes/MainMenu.json", menu.scene())

    with open(os.path.join(ROOT, "index.json")) as f:
        index = json.load(f)
    index["templates"] = sorted(templates)
    write("index.json", index)
    with open(os.path.join(ROOT, "..", "docs", "levels.md"), "w") as f:
        f.write(leveldoc.markdown())
    print("wrote", len(templates), "templates, the models and the menu and gameplay scenes under", ROOT, "and docs/levels.md")


if __name__ == "__main__":
    main()
