#!/usr/bin/env python3
"""Seed corpora of the fuzz targets, made from the real content, the scenario scripts and a
progress file written by the game itself: seeds.py BUILD_DIR (the fuzz build, holding `hunt`)."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
SCENARIOS = ROOT / "tests" / "scenarios"


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    corpus = build / "corpus"

    # content: "FILE LEVEL" then the file; the gameplay scene under a few levels of each kind
    out = fresh(corpus / "content")
    for path in sorted(CONTENT.rglob("*.json")):
        name = path.relative_to(CONTENT).as_posix()
        levels = [1, 5, 6, 8, 14, 60] if name == "scenes/GamePlay.json" else [1]
        for level in levels:
            seed = f"{name} {level}\n".encode() + path.read_bytes()
            (out / f"{name.replace('/', '_')}-{level}").write_bytes(seed)
    for path in sorted((ROOT / "tests" / "content").rglob("*.json")):
        name = path.relative_to(ROOT / "tests" / "content").as_posix()
        (out / f"engine-{name.replace('/', '_')}").write_bytes(f"{name} 1\n".encode() + path.read_bytes())

    out = fresh(corpus / "settings")
    shutil.copy(CONTENT / "settings.json", out / "settings.json")
    shutil.copy(ROOT / "tests" / "content" / "settings.json", out / "engine-settings.json")

    out = fresh(corpus / "driver")
    for path in sorted(SCENARIOS.rglob("*.scn")):
        shutil.copy(path, out / path.name)

    # the store: progress files the game wrote while running scenarios
    out = fresh(corpus / "store")
    (out / "empty").write_bytes(b"")
    with tempfile.TemporaryDirectory() as tmp:
        for script in ["menu-completed-level-opens-next.scn", "first-visit.scn", "menu-next-continues.scn"]:
            db = pathlib.Path(tmp) / f"{script}.db"
            subprocess.run([str(build / "hunt"), "run", "-q", "--content", str(CONTENT), "--store", str(db),
                            str(SCENARIOS / script)], check=False, stdout=subprocess.DEVNULL)
            if db.exists():
                shutil.copy(db, out / f"{script}.db")
    for folder in sorted(corpus.iterdir()):
        print(f"{folder.name}: {len(list(folder.iterdir()))} seeds")


if __name__ == "__main__":
    main()
