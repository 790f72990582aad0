"""Every model `make art` builds: name -> builder (run inside Blender in a fresh scene, returns
what the manifest needs beyond the file itself: kind, clip ground speeds, named nodes)."""
import animals
import bird
import people
import plants
import props
import rifle
import vehicles

TABLES = [animals.MODELS, {"eagle": ("animal", bird.build)}, people.MODELS, vehicles.MODELS,
          {"rifle": ("weapon", rifle.build)}, plants.MODELS, props.MODELS]

MODELS = {}
for table in TABLES:
    for name, (kind, fn) in table.items():
        def run(fn=fn, kind=kind):
            info = fn() or {}
            info["kind"] = kind
            return info
        MODELS[name] = run
