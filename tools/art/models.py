"""Every model `make art` builds: name -> builder (run inside Blender, returns the manifest info)."""
import animals
import plants

MODELS = {}
for table in (animals.MODELS, plants.MODELS):
    for name, (kind, fn) in table.items():
        def run(fn=fn, kind=kind):
            info = fn()
            info["kind"] = kind
            return info
        MODELS[name] = run
