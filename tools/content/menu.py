"""The main menu scene ("MainMenu"): the title screen, the quit confirmation, the mode selection
with the three environments, the showcase of the five animals with its camera points, the five
level panels with their three environment groups, and the 75 level buttons in ladder order.

Mode k (1 to 15) holds levels 5(k-1)+1 to 5k; its buttons sit in the level panel of animal
(k-1) // 3 (deer, bear, lion, wolf, elephant), in the group of environment (k-1) % 3.
"""
import math

import gameplay as G
from assets import has_model, model_field, models

ANIMALS = ["Deer", "Bear", "Lion", "Wolf", "Elephant"]
PANEL_FIELDS = ["level_Deer_P", "level_Bear_P", "level_Lion_P", "level_Wolf_P", "level_Ele_P"]
BACK_NAMES = ["DBack", "BBack", "LionBack", "WBack", "EleBack"]
GROUP_FIELDS = ["Deer_Enviromnts", "Bear_Enviromnts", "Lion_Enviromnts", "Wolf_Enviromnts", "Elephant_Enviromnts"]
ENVIRONMENTS = ["Forest", "Savanna", "Snow"]
CALLS = ["call_deer", "call_bear", "call_lion", "call_wolf", "call_elephant"]


from uikit import CREAM, GOLD, INK, MUTED, button, chip, dialog, fill, icon, image, label, scrim, settings_screens, text, ui


def menu_button(name, anchor, label_text, arg, size=(260, 76), style="primary", method="MainMenuFunc", font=30,
                icon_sprite=None, position=(0, 0), pivot=(0.5, 0.5), interactable=True, focus_first=False, cancel=False):
    binding = {"target": "MenuManager", "method": method}
    if arg is not None:
        binding["arg"] = arg
    return button(name, anchor, label_text, binding, size=size, style=style, font=font, icon_sprite=icon_sprite,
                  position=position, pivot=pivot, interactable=interactable, focus_first=focus_first, cancel=cancel)


# the menu's click for the settings screens' buttons: the dispatcher clicks for every name, and
# this one is not in its table
SETTINGS_CLICK = {"target": "MenuManager", "method": "MainMenuFunc", "arg": "Settings"}


def back_button(arg):
    # top left, kept clear of the banner that sits in the top-left corner
    return menu_button("Back", (0, 0), "BACK", arg, size=(170, 64), style="secondary", icon_sprite="back",
                       position=(28, 96), pivot=(0, 0), font=26, cancel=True)


def ad_free_panel():
    # it takes the title's place: over the menu's own backdrop, not the bare showcase behind it
    panel = fill("AdFree", image("backdrop", coverAspect=True), active=False, children=[fill("Shade", image("scrim", target=False))] +
                 dialog((700, 360), "AD-FREE HUNTING", sprite_icon="shield") + [
        ui("Text", (0.5, 0.5), (620, 100), text("Ads keep the hunt free to play.\nThere is no ad-free version yet.", 26,
                                                 MUTED), position=(0, -10)),
        button("OK", (0.5, 0.5), "OK", [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "AdFreeOK"},
                                        {"target": "Canvas/AdFree", "method": "Show"},
                                        {"target": "Canvas/MainCanvas/NoAds", "method": "Hide"}],
               size=(220, 76), position=(0, 110), cancel=True),
    ])
    panel["components"] += [{"type": "RemoveMainAds"}, {"type": "ObjectSwitch", "target": "Canvas/MainCanvas"}]
    return panel


def heading(title, sub=None, y=92):
    # below the band of the top corners' banners, between the BACK button and the right edge
    kids = [ui("Title", (0.5, 0), (860, 80), text(title, 56, GOLD), position=(0, y))]
    if sub:
        kids.append(ui("Subtitle", (0.5, 0), (860, 40), text(sub, 24, MUTED), position=(0, y + 52)))
    return kids


def level_button(n, j, base):
    """Level n of a mode, j-th of five: amber while open, olive with its stars once won, grey
    with a lock while closed."""
    stars = [ui(f"Star{s}", (0.5, 0.5), (34, 34), image("star_off", target=False), position=((s - 1) * 36, 0))
             for s in range(3)]
    base = f"{base}/Level {n}"
    return ui(f"Level {n}", (0.14 + 0.18 * j, 0.58), (150, 150),
              image("button", kind="Sliced"),
              {"type": "Button", "onClick": [{"target": "MenuManager", "method": "Level", "arg": n}]},
              {"type": "LevelStars", "Level": n, "Row": f"{base}/Stars", "Stars": [f"{base}/Stars/Star{s}" for s in range(3)],
               "StarOn": "star_on", "StarOff": "star_off", "Plate": base, "Label": f"{base}/Label",
               "OpenColor": [1, 1, 1, 1], "CompletedColor": [0.31, 0.55, 1.0, 1],  # amber times this: olive
               "OpenTextColor": INK, "CompletedTextColor": CREAM},
              children=[ui("Label", (0.5, 0.5), (150, 90), text(str(n), 56, INK), position=(0, -10)),
                        ui("Stars", (0.5, 1), (120, 36), position=(0, -30), children=stars, active=False),
                        # the lock below the number, clear of its figures
                        ui(str(n), (0.5, 0.5), (52, 52), image("lock", [0.16, 0.16, 0.15, 1], aspect=True),
                           {"type": "LevelUnlock", "Locked": "lock"}, position=(0, 45))])


def level_panel(a):
    groups = []
    for e, env in enumerate(ENVIRONMENTS):
        k = a * 3 + e + 1  # the mode
        buttons = [level_button(5 * (k - 1) + j + 1, j, f"Canvas/{ANIMALS[a]}Levels/{env}") for j in range(5)]
        groups.append(ui(env, (0.5, 0.5), (1100, 380), children=[
            ui("Plate", (0.5, 0.5), (1100, 380), image("panel", kind="Sliced")),
            ui("Title", (0.5, 0), (700, 50), text(f"{env.upper()}  \u00b7  LEVELS {5 * k - 4} TO {5 * k}", 30, GOLD), position=(0, 50)),
        ] + buttons, active=(e == 0)))
    return fill(ANIMALS[a] + "Levels", image("backdrop", coverAspect=True), children=[
        fill("Shade", image("scrim", target=False)),
        *heading(f"{ANIMALS[a].upper()} HUNT", "Win a level to open the next one. Finish fast for three stars."),
        back_button(BACK_NAMES[a]),
    ] + groups, active=False)


def ground_card(env, x, arg):
    # a picture of the ground, its name on the dark band along its foot
    return ui(env, (0.5, 0.5), (320, 236), image(f"env_{env.lower()}"),
              {"type": "Button", "onClick": [*stage_bindings(env),
                                             {"target": "MenuManager", "method": "EnvirmentS", "arg": arg}]},
              position=(x, 0), children=[ui("Label", (0.5, 1), (320, 64), text(env.upper(), 34, CREAM),
                                            position=(0, -38))])


# Each animal's height and length (metres, from its model) and the showcase's camera: its field of
# view and how far it looks down. The animals stand 14 m apart so no neighbour shows beside one.
SIZES = {"Deer": (1.65, 1.84), "Bear": (1.17, 2.14), "Lion": (1.44, 2.77), "Wolf": (0.98, 1.74), "Elephant": (3.12, 4.48)}
SPACING = 14
FIELD_OF_VIEW = 45
PITCH = 8


def camera_point(i, name):
    """Where the camera stands for the i-th animal: far enough back that the animal fills about
    half the view (its height half the view's, its three-quarter length at most half its
    width), the look passing a little below its middle so it sits just above the screen's."""
    h, length = SIZES[name]
    half = math.tan(math.radians(FIELD_OF_VIEW / 2))
    d = max(h / (0.5 * 2 * half), 0.8 * length / (0.5 * 2 * half * 16 / 9)) * 1.1
    # the animal stands turned to 150 degrees, its middle a little ahead of its origin
    y = 0.42 * h + d * math.tan(math.radians(PITCH))
    return [round(i * SPACING + side_shift(name, d, y), 2), round(y, 2), round(-d, 2)]


YAW = 150  # how the showcase's animals stand: three-quarters toward the camera, head to its right


def side_shift(name, d, y):
    """How far to the side the camera stands so the animal's outline (its model's box, turned as
    it stands and seen in perspective: the near head looms larger) is centred across the view."""
    bounds = models().get(name.lower(), {}).get("bounds")
    if not bounds:
        return 0.0
    (x0, y0, z0), (x1, y1, z1) = bounds
    c, s_ = math.cos(math.radians(YAW)), math.sin(math.radians(YAW))
    cp, sp = math.cos(math.radians(PITCH)), math.sin(math.radians(PITCH))
    corners = [(bx * c + bz * s_, by, -bx * s_ + bz * c) for bx in (x0, x1) for by in (y0, y1) for bz in (z0, z1)]
    shift = 0.0
    for _ in range(4):
        across = []
        for wx, wy, wz in corners:
            rx, ry, rz = wx - shift, wy - y, wz + d
            across.append(rx / (rz * cp - ry * sp))
        shift += 0.5 * (min(across) + max(across)) * d
    return shift


def lane(i, name):
    """The ground cover kept off the line from the i-th camera to its animal, as wide as the view
    there, so no tuft stands in front of the camera or beside the buttons."""
    _, y, z = camera_point(i, name)
    d = -z
    wide = 2 * d * math.tan(math.radians(FIELD_OF_VIEW / 2)) * 16 / 9
    return {"name": f"Lane{i}", "position": [i * SPACING, 0, round(-d / 2, 2)], "components": [
        {"type": "CoverClearing", "width": round(wide, 2), "length": round(d + 1.5, 2)}]}


def showcase():
    entries, points = [], []
    for i, name in enumerate(ANIMALS):
        comps = [
            {"type": "VehicleProperty", "Name": name.upper(), "Price": 0},
            {"type": "AudioSource", "clip": CALLS[i], "playOnAwake": True, "enabled": i == 0},
            {"type": "Renderer", "shape": "Mesh", "mesh": name.lower(), **model_field(name.lower())},
        ]
        if i == 3:
            comps.append({"type": "StateMachine", "parameters": ["Run", "Walk", "Die", "Attack"]})
        entries.append({"name": name, "position": [i * SPACING, 0, 0], "rotation": [0, YAW, 0], "components": comps})
        points.append({"name": f"Point{i}", "position": camera_point(i, name)})
    return entries, points


# The stage the animals stand on, one per ground, shown by the ground chosen on the way to the
# showcase: its terrain and cover, its sky, and a backdrop of its trees and stones behind and
# beside the row of animals (never between an animal and its camera).
STAGE_CENTRE = (2 * SPACING, 0, 6)


def backdrop(env):
    cover = G.COVERS[env]
    trees = [t for t in cover["trees"] if has_model(t)]
    dressing = cover["dressing"]
    things = []
    for k in range(26):
        # two uneven rows of trees 14 to 40 m behind the animals, across the whole row and past it
        x = -22 + k * 4.3 + ((k * 37) % 11 - 5) * 0.5
        z = 14 + ((k * 53) % 17) + (12 if k % 2 else 0)
        if env == "Savanna" and k % 3:
            continue  # the savanna's acacias stand alone
        if trees:
            things.append({"name": f"Tree{k:02d}", "position": [round(x, 1), 0, z], "rotation": [0, (k * 71) % 360, 0],
                           "components": [{"type": "Renderer", "shape": "Cone", "size": [3, 7, 3], "offset": [0, 3.5, 0],
                                           "color": list(G.own_colours(trees[k % len(trees)], (0.15, 0.3, 0.12))),
                                           **model_field(trees[k % len(trees)])}]})
    for k in range(12):
        # stones and the ground's landmarks between the animals and behind them
        x = -6 + k * 6.2
        z = 5 + (k * 29) % 9
        model = dressing.get("landmark") if k % 3 == 0 else dressing.get("stone")
        if model and has_model(model):
            s = 0.8 + ((k * 17) % 5) * 0.15
            things.append({"name": f"Stone{k:02d}", "position": [round(x, 1), 0, z], "rotation": [0, (k * 97) % 360, 0],
                           "scale": [s, s, s], "components": [
                               {"type": "Renderer", "shape": "Sphere", "size": [1, 1, 1], "color": list(G.own_colours(model, (0.5, 0.5, 0.5))),
                                **model_field(model)}]})
    return things


def stage(env, e):
    cover = G.ground_cover({"name": env})
    for key in ("tree", "treeAlt", "landmark", "landmarkDensity", "treeDensity"):
        cover.pop(key, None)
    # the grass thinned on the stage, so little stands before a small animal's legs
    cover["grassDensity"] = min(cover["grassDensity"], 0.06 if cover.get("grass") == "grass_tall" else 0.5)
    cover["bushClearRadius"] = 30
    cover["undergrowthDensity"] = 0.03 if env == "Forest" else 0
    # the ground before the animal is seen a few metres off at a slant: its detail a mip finer
    cover["detailSharpness"] = 1.0
    look = next(x for x in G.ENVIRONMENTS if x["name"] == env)
    return {"name": env, "active": e == 0, "components": [{"type": "Environment", **look["sky"]}], "children": [
        {"name": "Ground", "position": list(STAGE_CENTRE), "components": [
            # flat where the animals stand, rising into hills behind them
            {"type": "TerrainCollider", "size": [180, 6, 120], "resolution": 65, "seed": look["seed"],
             "roughness": look["roughness"], "flatRadius": 48},
            {"type": "Renderer", "shape": "Terrain", "color": look["ground"]},
            cover]},
        *backdrop(env)]}


def stage_switches():
    """What the ground cards call: each shows its stage, and the others are hidden."""
    return {"name": "StageSwitch", "children": [
        {"name": env, "components": [{"type": "ObjectSwitch", "target": f"Stages/{env}"}]} for env in ENVIRONMENTS]}


def stage_bindings(env):
    return [{"target": f"StageSwitch/{other}", "method": "Show" if other == env else "Hide", "component": "ObjectSwitch"}
            for other in ENVIRONMENTS]


def scene():
    entries, points = showcase()
    level_panels = [level_panel(a) for a in range(5)]
    bottom = lambda x: (x, 1)  # a point on the bottom edge: the row of small buttons stays there
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        fill("MainCanvas", image("backdrop", coverAspect=True), children=[
            ui("Title", (0.5, 0), (1000, 110), text("SNIPER HUNT", 92, GOLD), position=(0, 150)),
            ui("Subtitle", (0.5, 0), (1000, 40), text("FIVE ANIMALS  \u00b7  THREE GROUNDS  \u00b7  75 HUNTS", 24, CREAM),
               position=(0, 222)),
            menu_button("Play", (0.5, 0.5), "PLAY", "Play", size=(340, 100), font=44, icon_sprite="play",
                        focus_first=True),
            # below the top-left banner, as NO ADS is below the top-right one
            button("Settings", (0, 0), "SETTINGS", [SETTINGS_CLICK, {"target": "Canvas/MainCanvas/Settings", "method": "Show",
                                                                     "component": "ObjectSwitch"}],
                   size=(210, 60), style="secondary", font=24, icon_sprite="gear", position=(125, 96),
                   extra=[{"type": "ObjectSwitch", "target": "Canvas/Settings"}]),
            ui("SoundPlate", bottom(0.5), (88, 88), image("button_dark", kind="Sliced"), position=(-330, -84)),
            ui("Sound", bottom(0.5), (88, 88), image("sound_on", [0.96, 0.93, 0.85, 1]),
               {"type": "Button", "onClick": [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "Sound"}]},
               position=(-330, -84)),
            menu_button("Rate", bottom(0.5), "RATE", "Rate", size=(210, 76), style="secondary", icon_sprite="star",
                        position=(-150, -84), font=28),
            menu_button("PP", bottom(0.5), "PRIVACY", "PP", size=(230, 76), style="secondary", icon_sprite="shield",
                        position=(85, -84), font=28),
            menu_button("Quit", bottom(0.5), "QUIT", "Quit", size=(190, 76), style="danger", icon_sprite="power",
                        position=(315, -84), font=28),
            # below the top-right banner; the dispatcher clicks for every name (this one is not in
            # its table), then the ad-free panel takes the title screen's place
            button("NoAds", (1, 0), "NO ADS", [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "NoAds"},
                                              {"target": "Canvas/MainCanvas/NoAds", "method": "Show"},
                                              {"target": "Canvas/AdFree", "method": "Hide"}],
                   size=(180, 60), style="secondary", font=24, position=(-120, 96),
                   extra=[{"type": "ObjectSwitch", "target": "Canvas/AdFree"}]),
            chip("Message", (0.5, 0.5), (620, 64), text("More animals coming soon!", 28, CREAM), position=(0, 110),
                 active=False),
        ]),
        # the ad removal switch's panel: it changes no advertising state (RemoveMainAds)
        ad_free_panel(),
        scrim("Quite", dialog((640, 340), "LEAVE THE HUNT?", sprite_icon="power") + [
            ui("Question", (0.5, 0.5), (560, 60), text("Your progress is saved.", 26, MUTED), position=(0, -20)),
            menu_button("Yes", (0.5, 0.5), "YES", "Yes", size=(220, 76), style="danger", position=(-130, 90)),
            menu_button("No", (0.5, 0.5), "NO", "No", size=(220, 76), style="primary", position=(130, 90),
                        focus_first=True, cancel=True),
        ]),
        fill("ModeSelection", image("backdrop", coverAspect=True), children=[
            fill("Shade", image("scrim", target=False)),
            *heading("CHOOSE YOUR GROUND", "Each ground has its own animals, light and weather."),
            ground_card("Forest", -360, 0), ground_card("Savanna", 0, 1), ground_card("Snow", 360, 2),
            menu_button("FreeMode", (0.5, 1), "FREE MODE", "ModeSelect", size=(320, 76), style="secondary",
                        icon_sprite="target", position=(0, -90), interactable=False),
            # the lock over the closed button: an opaque plate, so the button's own lettering
            # does not show through it
            ui("FreeModeLock", (0.5, 1), (320, 76), image("button_dark", [0.62, 0.62, 0.6, 1], kind="Sliced", target=False),
               position=(0, -90), children=[
                icon("lock", (34, 34), position=(-124, 0), color=CREAM),
                # what the plate keeps closed, and until when
                label("FREE MODE", (260, 34), 24, CREAM, name="What", position=(22, -13)),
                label("OPENS AFTER LEVEL 10", (260, 26), 17, CREAM, position=(22, 15))]),
            back_button("MBack"),
        ], active=False),
        fill("AnimalSelection", children=[
            ui("NamePlate", (0.5, 0), (560, 96), image("chip", kind="Sliced", target=False), position=(0, 92)),
            ui("Name", (0.5, 0), (520, 90), text("DEER", 60, GOLD), position=(0, 92)),
            menu_button("Previous", (0, 0.5), None, -1, size=(104, 104), style="secondary", icon_sprite="back",
                        method="levelsInventroy_explore", position=(110, 0)),
            menu_button("Next", (1, 0.5), None, 1, size=(104, 104), style="secondary", icon_sprite="next",
                        method="levelsInventroy_explore", position=(-110, 0)),
            menu_button("Select", (0.5, 1), "HUNT", None, size=(340, 96), method="SelectFun", font=40,
                        icon_sprite="target", position=(0, -96)),
            back_button("ABack"),
        ], active=False),
        *level_panels,
        fill("Loading", image("backdrop", coverAspect=True), children=[
            fill("Shade", image("scrim", target=False)),
            ui("Text", (0.5, 0.5), (700, 90), text("LOADING...", 56, GOLD))], active=False),
        *settings_screens("Canvas", SETTINGS_CLICK),
    ]}
    groups = {}
    for a in range(5):
        groups[GROUP_FIELDS[a]] = [f"Canvas/{ANIMALS[a]}Levels/{env}" for env in ENVIRONMENTS]
    levelbtns = []
    for i in range(75):
        k = i // 5 + 1
        a, e = (k - 1) // 3, (k - 1) % 3
        levelbtns.append(f"Canvas/{ANIMALS[a]}Levels/{ENVIRONMENTS[e]}/Level {i + 1}")
    manager = {"name": "MenuManager", "components": [
        {"type": "MainMenuManager",
         "LevelPanel": "Canvas/DeerLevels",
         "MainCanvas": "Canvas/MainCanvas",
         "Quite": "Canvas/Quite",
         "loading": "Canvas/Loading",
         "Mode_Selection_Panel": "Canvas/ModeSelection",
         **{PANEL_FIELDS[a]: f"Canvas/{ANIMALS[a]}Levels" for a in range(5)},
         "AnimalSelection_Panel": "Canvas/AnimalSelection",
         "MSon": "sound_on",
         "Msoff": "sound_off",
         "Sound_btn": "Canvas/MainCanvas/Sound",
         "Click": "MenuManager",
         "Anima": "Showcase",
         "modeeeeee": "Canvas/ModeSelection/FreeMode",
         "Text_file": "Canvas/MainCanvas/Message",
         "M_Select_btn": "Canvas/ModeSelection/FreeModeLock",
         "Vehicles": [f"Showcase/{n}" for n in ANIMALS],
         "Points": [f"ShowcasePoints/Point{i}" for i in range(5)],
         "Cam": "ShowcaseCamera",
         "Name_text": "Canvas/AnimalSelection/Name",
         **groups,
         "Levelbtns": levelbtns},
        {"type": "AudioSource", "clip": "click"}]}
    objects = [
        manager,
        {"name": "Showcase", "active": False, "children": entries},
        {"name": "ShowcasePoints", "children": points},
        # the stage's cover kept off each camera's line to its animal
        {"name": "ShowcaseLanes", "children": [lane(i, name) for i, name in enumerate(ANIMALS)]},
        {"name": "ShowcaseCamera", "position": camera_point(0, ANIMALS[0]), "rotation": [PITCH, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": FIELD_OF_VIEW, "depth": 1}]},
        {"name": "Stages", "children": [stage(env, e) for e, env in enumerate(ENVIRONMENTS)]},
        stage_switches(),
        canvas,
    ]
    return {"objects": objects}
