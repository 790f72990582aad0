#!/usr/bin/env python3
"""Builds the game's models with Blender and writes content/models/manifest.json.

    python3 tools/art/build.py            every model
    python3 tools/art/build.py deer rock  only these (the manifest keeps the others' entries)
    python3 tools/art/build.py --list     the model names

Each model is built by its own Blender process (`blender -b --factory-startup`), a few at a time.
Builds are reproducible: fixed seeds, no clock or path in the files.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "content", "models")
sys.path.insert(0, HERE)

import glb  # noqa: E402

# the named nodes the game drives, per kind of model
DRIVEN = {"wheel_fl", "wheel_fr", "wheel_rl", "wheel_rr", "body", "seat", "bolt", "muzzle"}


def model_names():
    lines = open(os.path.join(HERE, "names.txt")).read().splitlines()
    return [n.strip() for n in lines if n.strip() and not n.strip().startswith("#")]


def blender_env():
    """Blender embeds the system's Python and finds its library by the first python3 on PATH: a
    Python of another install (a virtual environment, a version manager) ahead of /usr/bin would
    hand it a library without numpy, which its glTF exporter needs."""
    env = dict(os.environ)
    ours = os.path.join(sys.prefix, "bin")
    keep = [d for d in env.get("PATH", "").split(os.pathsep)
            if d and os.path.abspath(d) != os.path.abspath(ours) and ".pyenv" not in d]
    env["PATH"] = os.pathsep.join(keep)
    return env


def build_one(blender, name, tmp):
    # one thread: Blender sums vertex normals in parallel, and the order changes their last bit
    cmd = [blender, "-b", "--factory-startup", "-noaudio", "--threads", "1", "-P", os.path.join(HERE, "build_model.py"), "--", name, tmp]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=blender_env())
    ok = r.returncode == 0 and os.path.exists(os.path.join(tmp, name + ".glb"))
    return name, ok, r.stdout


def manifest_entry(name, tmp):
    info = json.load(open(os.path.join(tmp, name + ".json")))
    path = os.path.join(OUT, name + ".glb")
    s = glb.stats(path)
    clips = {}
    for clip, dur in sorted(s["clips"].items()):
        speed = info.get("clips", {}).get(clip, {}).get("speed", 0.0)
        clips[clip] = {"duration": dur, "speed": round(speed, 4)}
    nodes = sorted(n for n in s["node_names"] if n in DRIVEN)
    return {"file": name + ".glb", "kind": info["kind"], "triangles": s["triangles"], "joints": s["joints"],
            "bytes": s["bytes"], "bounds": s["bounds"], "clips": clips, "nodes": nodes}


def print_table(manifest):
    print("| model | kind | triangles | joints | clips | size |")
    print("| --- | --- | ---: | ---: | --- | ---: |")
    for name, m in manifest.items():
        clips = ", ".join(f"{c} {v['duration']:.2f} s" + (f" @ {v['speed']:g} m/s" if v["speed"] else "")
                          for c, v in m["clips"].items()) or "-"
        print(f"| {name} | {m['kind']} | {m['triangles']:,} | {m['joints']} | {clips} | {m['bytes'] / 1024:.0f} KiB |")
    total = sum(m["bytes"] for m in manifest.values())
    tris = sum(m["triangles"] for m in manifest.values())
    print(f"| **all {len(manifest)}** | | {tris:,} | | | **{total / 1048576:.2f} MiB** |")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("models", nargs="*")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--table", action="store_true", help="print the README's model table from the manifest")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--blender", default=os.environ.get("BLENDER", "blender"))
    a = ap.parse_args()
    names = model_names()
    if a.list:
        print("\n".join(names))
        return 0
    if a.table:
        print_table(json.load(open(os.path.join(OUT, "manifest.json"))))
        return 0
    want = a.models or names
    unknown = [n for n in want if n not in names]
    if unknown:
        print(f"unknown model(s): {', '.join(unknown)}; `{sys.argv[0]} --list` names them", file=sys.stderr)
        return 2
    blender = shutil.which(a.blender)
    if not blender:
        print("make art needs Blender 3.4 (apt-get install blender python3-numpy)", file=sys.stderr)
        return 2
    os.makedirs(OUT, exist_ok=True)
    man_path = os.path.join(OUT, "manifest.json")
    manifest = json.load(open(man_path)) if os.path.exists(man_path) else {}
    failed = []
    with tempfile.TemporaryDirectory() as tmp:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            for name, ok, log in pool.map(lambda n: build_one(blender, n, tmp), want):
                if not ok:
                    failed.append(name)
                    print(f"== {name}: FAILED\n{log[-3000:]}", file=sys.stderr)
                    continue
                shutil.copyfile(os.path.join(tmp, name + ".glb"), os.path.join(OUT, name + ".glb"))
                manifest[name] = manifest_entry(name, tmp)
                m = manifest[name]
                print(f"{name:16s} {m['triangles']:6d} tris {m['joints']:3d} joints {m['bytes'] / 1024:7.1f} KiB "
                      f"{' '.join(m['clips'])}")
    manifest = {n: manifest[n] for n in names if n in manifest}
    with open(man_path, "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    total = sum(m["bytes"] for m in manifest.values())
    print(f"{len(manifest)} models, {total / 1048576:.2f} MiB")
    if failed:
        print(f"failed: {', '.join(failed)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
