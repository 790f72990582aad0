"""Every model `make art` builds: name -> builder (run inside Blender, returns the manifest info)."""
import animals
import plants
import rifle
import people

MODELS = {}
for table in (animals.MODELS, people.MODELS, plants.MODELS, {"rifle": ("weapon", rifle.build)}):
    for name, (kind, fn) in table.items():
        def run(fn=fn, kind=kind):
            info = fn()
            info["kind"] = kind
            return info
        MODELS[name] = run
