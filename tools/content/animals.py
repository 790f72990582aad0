"""The animals: their models (meshes of primitive parts, and the glTF models where the art has
one) and their templates.

Every animal template is laid out the same way: the top object carries the damage holder, the
behaviour, the navigation agent, the state machine, the patrol component, its voice and its
footfalls; child 0 ("Hitboxes") holds the body colliders with their hit receivers and body-part
codes (0 body, 1 head, 2 arm, 3 leg, 4 ass); child 1 ("Body") carries the renderer of the living
animal.

The damage table: a shot into the vitals (the heart and lungs, behind the shoulder) or the head
kills at once, two shots into the body (the torso behind the vitals, the rump) kill, a leg shot
wounds. Each part's DamageMult is worked out from the animal's hit points and the rifle's damage
the way the game applies it (a float product, truncated), so the table holds for every animal.
"""
import math
import struct

import rigs
from assets import model_field

RIFLE_DAMAGE = 50  # what one bullet of the player's rifle does before a part's multiplier (gameplay.py)
SHOTS_TO_KILL = {"vital": 1, "body": 2}
LEG_MULT = 0.25    # a leg shot wounds: about a quarter of a body shot


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def shot_damage(mult):
    """The damage of one bullet on a part with this multiplier, as Hit_Body works it out."""
    return math.trunc(f32(f32(mult) * f32(RIFLE_DAMAGE)))


def multiplier(hp, shots):
    """The smallest multiple of 0.25 with which `shots` bullets kill an animal of `hp` and one
    fewer does not."""
    m = 0.25
    while shot_damage(m) * shots < hp:
        m += 0.25
    assert shots == 1 or shot_damage(m) * (shots - 1) < hp, (hp, shots, m)
    return m


def damage_table(hp):
    table = {part: multiplier(hp, n) for part, n in SHOTS_TO_KILL.items()}
    table["leg"] = LEG_MULT
    assert shot_damage(LEG_MULT) < hp, hp  # a leg shot never kills an unhurt animal
    return table


# species: size scale, colours, speeds, hit points, score value; its voice when hit, how its feet
# sound when it runs and how far both carry
SPECIES = {
    "Deer":     dict(scale=1.0, coat=[0.55, 0.38, 0.22], belly=[0.85, 0.75, 0.6], antlers=True, hp=100, score=10,
                     run=7.0, flee=22, alert=0.6, call="call_deer", feet="light"),
    "Stag":     dict(scale=1.1, coat=[0.45, 0.3, 0.18], belly=[0.8, 0.7, 0.55], antlers=True, hp=100, score=10,
                     run=5.0, flee=22, alert=0.6, call="call_deer", feet="light"),
    "Bear":     dict(scale=1.3, coat=[0.25, 0.17, 0.1], belly=[0.3, 0.2, 0.12], bulky=True, hp=140, score=25,
                     run=6.0, flee=18, alert=1.0, call="call_bear", feet="heavy"),
    "Lion":     dict(scale=1.15, coat=[0.78, 0.6, 0.32], belly=[0.85, 0.72, 0.45], mane=[0.5, 0.3, 0.12], hp=130,
                     score=30, run=9.0, flee=20, alert=0.8, call="call_lion", feet="soft"),
    "Wolf":     dict(scale=0.8, coat=[0.45, 0.45, 0.45], belly=[0.7, 0.7, 0.7], hp=80, score=15, run=9.0, flee=25,
                     alert=0.5, call="call_wolf", feet="soft"),
    "Elephant": dict(scale=2.3, coat=[0.45, 0.45, 0.48], belly=[0.5, 0.5, 0.52], trunk=True, bulky=True, hp=150,
                     score=40, run=4.5, flee=15, alert=1.5, call="call_elephant", feet="heavy"),
    "Zebra":    dict(scale=1.0, coat=[0.92, 0.92, 0.9], belly=[0.1, 0.1, 0.1], hp=100, score=0, run=7.5, flee=22,
                     alert=0.6, call="call_zebra", feet="light"),
    "Rabbit":   dict(scale=0.3, coat=[0.7, 0.65, 0.55], belly=[0.9, 0.9, 0.85], hp=20, score=0, run=6.0, flee=12,
                     alert=0.3, call="call_rabbit", feet=None),
}


def quadruped_parts(s):
    k = s["scale"]
    bulky = 1.35 if s.get("bulky") else 1.0
    coat, belly = s["coat"], s["belly"]
    leg_h = 0.8 * k
    body_y = leg_h + 0.3 * k * bulky
    parts = [
        dict(shape="Box", offset=[0, body_y, 0], size=[0.55 * k * bulky, 0.6 * k * bulky, 1.5 * k], color=coat),
        dict(shape="Box", offset=[0, body_y - 0.25 * k * bulky, 0], size=[0.45 * k * bulky, 0.15 * k, 1.2 * k],
             color=belly),
        dict(shape="Box", offset=[0, body_y + 0.35 * k, 0.8 * k], size=[0.25 * k, 0.5 * k, 0.3 * k], color=coat,
             rotation=[-25, 0, 0], group="head"),
        dict(shape="Box", offset=[0, body_y + 0.6 * k, 1.0 * k], size=[0.28 * k, 0.28 * k, 0.45 * k], color=coat,
             group="head"),
        dict(shape="Box", offset=[0, body_y + 0.1 * k, -0.8 * k], size=[0.08 * k, 0.08 * k, 0.4 * k], color=coat,
             rotation=[30, 0, 0], group="tail"),
    ]
    for side, x in (("left", -0.2), ("right", 0.2)):
        for end, z in (("front", 0.55), ("back", -0.55)):
            parts.append(dict(shape="Box", offset=[x * k * bulky, leg_h / 2, z * k], size=[0.14 * k * bulky, leg_h, 0.14 * k * bulky],
                              color=coat, group=f"leg_{end}_{side}"))
    if s.get("antlers"):
        for x in (-0.12, 0.12):
            parts.append(dict(shape="Box", offset=[x * k, body_y + 0.95 * k, 0.95 * k], size=[0.04 * k, 0.4 * k, 0.04 * k],
                              color=[0.8, 0.75, 0.6], rotation=[0, 0, 25 if x > 0 else -25], group="head"))
    if s.get("mane"):
        parts.append(dict(shape="Sphere", offset=[0, body_y + 0.45 * k, 0.85 * k], size=[0.6 * k, 0.6 * k, 0.45 * k],
                          color=s["mane"], group="head"))
    if s.get("trunk"):
        parts.append(dict(shape="Cylinder", offset=[0, body_y + 0.1 * k, 1.3 * k], size=[0.12 * k, 0.6 * k, 0.12 * k],
                          color=coat, rotation=[20, 0, 0], group="head"))
    return parts, body_y


def bird_parts():
    brown, white = [0.35, 0.25, 0.15], [0.95, 0.95, 0.9]
    return [
        dict(shape="Capsule", offset=[0, 0, 0], size=[0.3, 0.3, 0.8], color=brown, rotation=[90, 0, 0]),
        dict(shape="Sphere", offset=[0, 0.1, 0.45], size=[0.22, 0.22, 0.22], color=white, group="head"),
        dict(shape="Box", offset=[-0.6, 0.05, 0], size=[1.0, 0.04, 0.35], color=brown, group="wing_left"),
        dict(shape="Box", offset=[0.6, 0.05, 0], size=[1.0, 0.04, 0.35], color=brown, group="wing_right"),
        dict(shape="Box", offset=[0, 0, -0.5], size=[0.25, 0.03, 0.25], color=white, group="tail"),
    ], 0.0


def meshes():
    out = {}
    for name, s in SPECIES.items():
        parts, _ = quadruped_parts(s)
        out[name.lower()] = {"parts": parts}
        out[name.lower() + "_dead"] = {"parts": [dict(p, rotation=[0, 0, 90]) for p in parts]}
    out["person"] = {"parts": [
        dict(shape="Capsule", offset=[0, 1.05, 0], size=[0.45, 0.8, 0.3], color=[0.3, 0.35, 0.25]),
        dict(shape="Sphere", offset=[0, 1.65, 0], size=[0.26, 0.28, 0.26], color=[0.85, 0.7, 0.55], group="head"),
        dict(shape="Box", offset=[-0.12, 0.4, 0], size=[0.14, 0.8, 0.16], color=[0.2, 0.2, 0.25], group="leg_front_left"),
        dict(shape="Box", offset=[0.12, 0.4, 0], size=[0.14, 0.8, 0.16], color=[0.2, 0.2, 0.25], group="leg_front_right"),
        dict(shape="Box", offset=[-0.3, 1.05, 0], size=[0.1, 0.6, 0.12], color=[0.3, 0.35, 0.25], group="leg_back_left"),
        dict(shape="Box", offset=[0.3, 1.05, 0], size=[0.1, 0.6, 0.12], color=[0.3, 0.35, 0.25], group="leg_back_right"),
    ]}
    boar = dict(SPECIES["Wolf"], coat=[0.3, 0.22, 0.16], belly=[0.35, 0.27, 0.2], scale=0.7)
    out["boar"] = {"parts": quadruped_parts(boar)[0]}
    out["boar_dead"] = {"parts": [dict(p, rotation=[0, 0, 90]) for p in out["boar"]["parts"]]}
    parts, _ = bird_parts()
    out["eagle"] = {"parts": parts}
    out["eagle_dead"] = {"parts": [dict(p, rotation=[0, 0, 90]) for p in parts]}
    return out


def receiver(part, mult):
    return {"type": "Hit_Body", "bodyPart": part, "DamageMult": mult, "impactSound": "impact_flesh"}


def hitboxes(s, body_y, model=None):
    """The body colliders: fitted to the model's body and moved by its rig when it has one;
    else boxes placed by hand, where the torso reaches from the rump to just behind the
    shoulder and in front of it the vitals (heart and lungs) fill the chest, so a shot behind
    the shoulder or into the chest finds them first."""
    k = s["scale"]
    bulky = 1.35 if s.get("bulky") else 1.0
    dmg = damage_table(s["hp"])
    if model and rigs.rig(model) and model_field(model):
        return rigged_hitboxes(model, dmg)
    animal = {"layer": 8}
    vitals_r = 0.33 * k * bulky
    return {"name": "Hitboxes", "children": [
        {"name": "Torso", "position": [0, body_y, -0.2 * k], "components": [
            {"type": "CapsuleCollider", "direction": 2, "radius": 0.35 * k * bulky, "height": 1.1 * k, **animal},
            receiver(0, dmg["body"])]},
        {"name": "Vitals", "position": [0, body_y - 0.05 * k, 0.75 * k - vitals_r], "components": [
            {"type": "SphereCollider", "radius": vitals_r, **animal},
            receiver(0, dmg["vital"])]},
        {"name": "Head", "position": [0, body_y + 0.6 * k, 1.0 * k], "components": [
            {"type": "SphereCollider", "radius": 0.22 * k, **animal},
            receiver(1, dmg["vital"])]},
        {"name": "Legs", "position": [0, 0.45 * k, 0], "components": [
            {"type": "BoxCollider", "size": [0.5 * k * bulky, 0.8 * k, 1.3 * k], **animal},
            receiver(3, dmg["leg"])]},
        {"name": "Rump", "position": [0, body_y, -0.7 * k], "components": [
            {"type": "SphereCollider", "radius": 0.3 * k * bulky, **animal},
            receiver(4, dmg["body"])]},
    ]}


# what each kind of fitted part is: (body-part code, damage row)
PART_KINDS = {"head": (1, "vital"), "vital": (0, "vital"), "body": (0, "body"), "rump": (4, "body"),
              "leg": (3, "leg"), "wing": (2, "body")}


def collider(box):
    animal = {"layer": 8}
    if box["shape"] == "Box":
        return {"type": "BoxCollider", "size": box["size"], **animal}
    return {"type": "CapsuleCollider", "direction": box["direction"], "radius": box["radius"],
            "height": box["height"], **animal}


def rigged_hitboxes(model, dmg):
    """The body colliders of an animal with a rig: each on its bone, where the rig's fit put it
    (it stands there at rest; the rig moves it with the clips)."""
    rig = rigs.rig(model)
    if not rig:
        return None
    children = []
    for box in rig["hitboxes"]:
        code, row = PART_KINDS[box["part"]]
        children.append({"name": box["name"], "position": box["rest"], "components": [
            collider(box),
            {"type": "BoneFollower", "bone": box["bone"], "offset": box["offset"]},
            receiver(code, dmg[row])]})
    # the parts are one broadphase entry moving with the animal, not one each
    group = {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "groupColliders": True}
    return {"name": "Hitboxes", "components": [{"type": "RigColliders", "model": model}, group], "children": children}


def voice(s):
    """The animal's cry when hit and its footfalls on the run, heard from where it is: the
    bigger the animal, the farther."""
    k = s["scale"]
    source = {"type": "AudioSource", "spatialBlend": 1, "minDistance": round(10 + 6 * k, 1), "maxDistance": 450}
    out = [source]
    if s.get("feet"):
        out.append({"type": "MotionSound", "clip": "footfalls_" + s["feet"], "minSpeed": 2.5,
                    "fullSpeed": s["run"], "volume": 0.9})
    return out


def state_machine():
    return {"type": "StateMachine", "parameters": ["Run", "Walk", "Die", "Attack"]}


def quadruped_template(name, s, tag="Hunt", lion=False):
    parts, body_y = quadruped_parts(s)
    mesh = name.lower()
    return {
        "name": name, "tag": tag,
        "components": [
            {"type": "DamageManager", "hitPoints": s["hp"], "scoreValue": s["score"],
             "deadBodies": [{"template": name + "Carcass"}], "deadBodyLifetime": 20, "hitSound": s["call"]},
            {"type": "AnimalAI", "Loin": lion, "speed": s["run"] * (1.3 if lion else 1.0), "Distance": 4.5 if lion else 2,
             "multiplyBy": s["flee"], "alertTime": s["alert"], "fallingSpeed": 1},
            {"type": "NavAgent", "speed": s["run"], "acceleration": 14, "angularSpeed": 360,
             "radius": 0.5 * s["scale"], "height": 1.6 * s["scale"]},
            state_machine(),
            {"type": "AnimalPetrol", "speed": s["run"] * 0.9, "Distance": 2, "isLion": lion},
            *voice(s),
        ],
        "children": [
            hitboxes(s, body_y, mesh),
            {"name": "Body", "components": [{"type": "Renderer", "shape": "Mesh", "mesh": mesh, **model_field(mesh)}]},
        ],
    }


def carcass_template(name):
    # the model plays its "Die" from the moment of death and holds the last pose, in step with
    # the animal it replaces
    return {"name": name + "Carcass", "components": [
        {"type": "Renderer", "shape": "Mesh", "mesh": name.lower() + "_dead", **model_field(name.lower(), clip="Die")}]}


EAGLE_HP = 40


def eagle_template(tag="Hunt"):
    animal = {"layer": 8}
    dmg = damage_table(EAGLE_HP)
    return {
        "name": "Eagle", "tag": tag,
        "components": [
            {"type": "DamageManager", "hitPoints": EAGLE_HP, "scoreValue": 20,
             "deadBodies": [], "deadBodyLifetime": 10, "hitSound": "call_eagle"},
            {"type": "AnimalAI", "Bird": True, "speed": 16, "Distance": 2, "multiplyBy": 0, "alertTime": 0.3,
             "fallingSpeed": 1.5},
            {"type": "NavAgent", "speed": 4, "acceleration": 8, "angularSpeed": 180, "baseOffset": 9,
             "radius": 0.4, "height": 0.6},
            state_machine(),
            {"type": "AnimalPetrol", "speed": 10, "Distance": 2},
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 14, "maxDistance": 450},
        ],
        "children": [
            # a bird's body is all vitals; a wing takes two shots
            rigged_hitboxes("eagle", dmg) if rigs.rig("eagle") and model_field("eagle") else
            {"name": "Hitboxes", "children": [
                {"name": "Torso", "components": [
                    {"type": "CapsuleCollider", "direction": 2, "radius": 0.3, "height": 1.0, **animal},
                    receiver(0, dmg["vital"])]},
                {"name": "Wings", "components": [
                    {"type": "BoxCollider", "size": [2.2, 0.15, 0.4], **animal},
                    receiver(2, dmg["body"])]},
            ]},
            {"name": "Body", "components": [{"type": "Renderer", "shape": "Mesh", "mesh": "eagle", **model_field("eagle")}]},
        ],
    }


def enemy_template():
    """The wandering boar of the spawn areas: a character controller, clips to blend, and hit
    points, so a shot scores but fails nothing; a killed one falls where it was hit."""
    s = dict(SPECIES["Wolf"], coat=[0.3, 0.22, 0.16], belly=[0.35, 0.27, 0.2], scale=0.7, hp=60, score=5)
    parts, body_y = quadruped_parts(s)
    return {
        "name": "Boar", "tag": "Enemy",
        "components": [
            # the controller's capsule stands on its object's origin: the boar's feet. It wraps
            # the whole body, so it keeps out of rays ("Ignore Raycast"): a bullet goes through
            # it to the hitboxes, where it stopped with a puff of dirt and the boar unhurt
            {"type": "CharacterController", "radius": 0.4, "height": 1.0, "layer": 2},
            {"type": "ClipPlayer", "clips": ["Idle", "Run"], "defaultClip": "Idle", "clipLength": 1.0},
            {"type": "Enemy", "Speed": 3, "PatolDistance": 60, "AiDelayMin": 1, "AiDelayMax": 6},
            {"type": "DamageManager", "hitPoints": s["hp"], "scoreValue": s["score"],
             "deadBodies": [{"template": "BoarCarcass"}], "deadBodyLifetime": 10, "hitSound": "call_boar"},
            {"type": "AudioSource", "spatialBlend": 1, "minDistance": 12, "maxDistance": 400},
        ],
        "children": [
            hitboxes(s, body_y, "boar"),
            {"name": "Body", "components": [{"type": "Renderer", "shape": "Mesh", "mesh": "boar", **model_field("boar")}]},
        ],
    }


def templates():
    out = {}
    for name, s in SPECIES.items():
        if name in ("Zebra", "Rabbit", "Stag"):
            continue
        out[name] = quadruped_template(name, s, tag="Hunt", lion=(name == "Lion"))
        out[name + "Carcass"] = carcass_template(name)
    # animals not to be shot on the levels that place them
    out["Stag"] = quadruped_template("Stag", SPECIES["Stag"], tag="Stag")
    out["StagCarcass"] = carcass_template("Stag")
    for name in ("Zebra", "Rabbit", "Lion"):
        t = quadruped_template(name, SPECIES[name], tag="Untagged", lion=(name == "Lion"))
        t["name"] = name + "Bystander"
        out[name + "Bystander"] = t
        out.setdefault(name + "Carcass", carcass_template(name))
    out["Eagle"] = eagle_template()
    bird = eagle_template(tag="Untagged")
    bird["name"] = "EagleBystander"
    out["EagleBystander"] = bird
    out["Boar"] = enemy_template()
    out["BoarCarcass"] = carcass_template("Boar")
    return out
