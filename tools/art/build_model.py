"""Builds one model inside Blender and writes <out>/<name>.glb and <out>/<name>.json (kind, clip
durations and ground speeds, named nodes) for the manifest.

    blender -b --factory-startup -P tools/art/build_model.py -- NAME OUTDIR
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import artlib  # noqa: E402
import models  # noqa: E402


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if len(argv) != 2:
        print("usage: blender -b --factory-startup -P build_model.py -- NAME OUTDIR", file=sys.stderr)
        sys.exit(2)
    name, out = argv
    if name not in models.MODELS:
        print(f"unknown model {name!r}; known: {', '.join(sorted(models.MODELS))}", file=sys.stderr)
        sys.exit(2)
    random.seed(1)
    artlib.reset()
    info = models.MODELS[name]()
    path = os.path.join(out, name + ".glb")
    artlib.export(path)
    info.setdefault("clips", {})
    info.setdefault("nodes", [])
    with open(os.path.join(out, name + ".json"), "w") as f:
        json.dump(info, f, indent=1, sort_keys=True)


try:
    main()
except SystemExit:
    raise
except BaseException:
    import traceback
    traceback.print_exc()
    sys.exit(1)
