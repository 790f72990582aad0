"""The main menu scene ("MainMenu"): the title screen, the quit confirmation, the mode selection
with the three environments, the showcase of the five animals with its camera points, the five
level panels with their three environment groups, and the 75 level buttons in ladder order.

Mode k (1 to 15) holds levels 5(k-1)+1 to 5k; its buttons sit in the level panel of animal
(k-1) // 3 (deer, bear, lion, wolf, elephant), in the group of environment (k-1) % 3.
"""

ANIMALS = ["Deer", "Bear", "Lion", "Wolf", "Elephant"]
PANEL_FIELDS = ["level_Deer_P", "level_Bear_P", "level_Lion_P", "level_Wolf_P", "level_Ele_P"]
BACK_NAMES = ["DBack", "BBack", "LionBack", "WBack", "EleBack"]
GROUP_FIELDS = ["Deer_Enviromnts", "Bear_Enviromnts", "Lion_Enviromnts", "Wolf_Enviromnts", "Elephant_Enviromnts"]
ENVIRONMENTS = ["Forest", "Savanna", "Snow"]
CALLS = ["call_deer", "call_bear", "call_lion", "call_wolf", "call_elephant"]


def ui(name, anchor, size, *components, children=None, active=True):
    obj = {"name": name, "components": [{"type": "UIRect", "anchor": list(anchor), "size": list(size)}, *components]}
    if not active:
        obj["active"] = False
    if children:
        obj["children"] = children
    return obj


def label(text, size, font=30, color=(1, 1, 1, 1)):
    return ui("Label", (0.5, 0.5), size, {"type": "Text", "text": text, "fontSize": font, "color": list(color)})


def menu_button(name, anchor, text, arg, size=(260, 76), sprite="button", method="MainMenuFunc", interactable=True):
    binding = {"target": "MenuManager", "method": method}
    if arg is not None:
        binding["arg"] = arg
    button = {"type": "Button", "onClick": [binding]}
    if not interactable:
        button["interactable"] = False
    return ui(name, anchor, size, {"type": "Image", "sprite": sprite}, button, children=[label(text, size)])


def level_panel(a):
    groups = []
    for e, env in enumerate(ENVIRONMENTS):
        k = a * 3 + e + 1  # the mode
        buttons = []
        for j in range(5):
            n = 5 * (k - 1) + j + 1
            buttons.append(ui(f"Level {n}", (0.14 + 0.18 * j, 0.55), (150, 150),
                              {"type": "Image", "sprite": "button"},
                              {"type": "Button", "onClick": [{"target": "MenuManager", "method": "Level", "arg": n}]},
                              children=[label(str(n), (150, 150), font=48),
                                        ui(str(n), (0.85, 0.15), (36, 36), {"type": "Image", "sprite": "badge"},
                                           {"type": "LevelUnlock", "Locked": "lock"})]))
        groups.append(ui(env, (0.5, 0.55), (1100, 360), children=[
            ui("Title", (0.5, 0.1), (600, 50), {"type": "Text", "text": f"{env.upper()}  -  MODE {k}", "fontSize": 30})
        ] + buttons, active=(e == 0)))
    return ui(ANIMALS[a] + "Levels", (0.5, 0.5), (1280, 720), {"type": "Image", "sprite": "panel_dark"}, children=[
        ui("Title", (0.5, 0.1), (900, 80), {"type": "Text", "text": f"{ANIMALS[a].upper()} HUNT", "fontSize": 56,
                                           "color": [0.95, 0.85, 0.4, 1]}),
        menu_button("Back", (0.08, 0.08), "BACK", BACK_NAMES[a], size=(160, 64)),
    ] + groups, active=False)


def showcase():
    entries, points = [], []
    for i, name in enumerate(ANIMALS):
        comps = [
            {"type": "VehicleProperty", "Name": name.upper(), "Price": 0},
            {"type": "AudioSource", "clip": CALLS[i], "playOnAwake": True, "enabled": i == 0},
            {"type": "Renderer", "shape": "Mesh", "mesh": name.lower()},
        ]
        if i == 3:
            comps.append({"type": "StateMachine", "parameters": ["Run", "Walk", "Die", "Attack"]})
        entries.append({"name": name, "position": [i * 8, 0, 0], "rotation": [0, 150, 0], "components": comps})
        points.append({"name": f"Point{i}", "position": [i * 8, 2.2, -7]})
    return entries, points


def scene():
    entries, points = showcase()
    level_panels = [level_panel(a) for a in range(5)]
    canvas = {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        ui("MainCanvas", (0.5, 0.5), (1280, 720), {"type": "Image", "sprite": "panel_dark"}, children=[
            ui("Title", (0.5, 0.2), (900, 120), {"type": "Text", "text": "SNIPER HUNT", "fontSize": 72,
                                                "color": [0.95, 0.85, 0.4, 1]}),
            menu_button("Play", (0.5, 0.5), "PLAY", "Play", size=(320, 90)),
            ui("Sound", (0.1, 0.85), (90, 90), {"type": "Image", "sprite": "sound_on"},
               {"type": "Button", "onClick": [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "Sound"}]}),
            menu_button("Rate", (0.32, 0.85), "RATE", "Rate", size=(200, 70)),
            menu_button("PP", (0.55, 0.85), "PRIVACY", "PP", size=(200, 70)),
            menu_button("Quit", (0.85, 0.85), "QUIT", "Quit", size=(200, 70), sprite="button_red"),
            # below the top-right banner
            ui("NoAds", (0.9, 0.16), (160, 56), {"type": "Image", "sprite": "button"},
               {"type": "ObjectSwitch", "target": "Canvas/AdFree"},
               # the dispatcher clicks for every name (this one is not in its table); then the
               # panel takes the title screen's place
               {"type": "Button", "onClick": [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "NoAds"},
                                              {"target": "Canvas/MainCanvas/NoAds", "method": "Show"},
                                              {"target": "Canvas/AdFree", "method": "Hide"}]},
               children=[label("NO ADS", (160, 56), font=24)]),
            ui("Message", (0.5, 0.7), (600, 60), {"type": "Text", "text": "More animals coming soon!", "fontSize": 30},
               active=False),
        ]),
        # the ad removal switch's panel: it changes no advertising state (RemoveMainAds)
        ui("AdFree", (0.5, 0.5), (700, 340), {"type": "Image", "sprite": "panel_light"}, {"type": "RemoveMainAds"},
           {"type": "ObjectSwitch", "target": "Canvas/MainCanvas"}, children=[
            ui("Title", (0.5, 0.2), (640, 70), {"type": "Text", "text": "AD-FREE HUNTING", "fontSize": 44}),
            ui("Text", (0.5, 0.48), (640, 100), {"type": "Text", "fontSize": 26,
                                                 "text": "Ads keep the hunt free to play.\nThere is no ad-free version yet."}),
            ui("OK", (0.5, 0.8), (200, 70), {"type": "Image", "sprite": "button"},
               {"type": "Button", "onClick": [{"target": "MenuManager", "method": "MainMenuFunc", "arg": "AdFreeOK"},
                                              {"target": "Canvas/AdFree", "method": "Show"},
                                              {"target": "Canvas/MainCanvas/NoAds", "method": "Hide"}]},
               children=[label("OK", (200, 70))]),
        ], active=False),
        ui("Quite", (0.5, 0.5), (640, 320), {"type": "Image", "sprite": "panel_light"}, children=[
            ui("Question", (0.5, 0.3), (600, 80), {"type": "Text", "text": "Leave the hunt?", "fontSize": 44}),
            menu_button("Yes", (0.3, 0.75), "YES", "Yes", size=(200, 70), sprite="button_red"),
            menu_button("No", (0.7, 0.75), "NO", "No", size=(200, 70)),
        ], active=False),
        ui("ModeSelection", (0.5, 0.5), (1280, 720), {"type": "Image", "sprite": "panel_dark"}, children=[
            ui("Title", (0.5, 0.12), (900, 90), {"type": "Text", "text": "CHOOSE YOUR GROUND", "fontSize": 56,
                                                "color": [0.95, 0.85, 0.4, 1]}),
            menu_button("Forest", (0.2, 0.5), "FOREST", 0, size=(300, 220), sprite="env_forest", method="EnvirmentS"),
            menu_button("Savanna", (0.5, 0.5), "SAVANNA", 1, size=(300, 220), sprite="env_savanna", method="EnvirmentS"),
            menu_button("Snow", (0.8, 0.5), "SNOW", 2, size=(300, 220), sprite="env_snow", method="EnvirmentS"),
            menu_button("FreeMode", (0.5, 0.85), "FREE MODE", "ModeSelect", size=(300, 70), interactable=False),
            ui("FreeModeLock", (0.5, 0.85), (300, 70), {"type": "Image", "sprite": "lock"},
               children=[label("OPENS AFTER LEVEL 10", (300, 70), font=22)]),
            menu_button("Back", (0.08, 0.08), "BACK", "MBack", size=(160, 64)),
        ], active=False),
        ui("AnimalSelection", (0.5, 0.5), (1280, 720), children=[
            ui("Name", (0.5, 0.12), (700, 90), {"type": "Text", "text": "DEER", "fontSize": 60,
                                               "color": [0.95, 0.85, 0.4, 1]}),
            menu_button("Previous", (0.1, 0.5), "<", -1, size=(110, 110), method="levelsInventroy_explore"),
            menu_button("Next", (0.9, 0.5), ">", 1, size=(110, 110), method="levelsInventroy_explore"),
            menu_button("Select", (0.5, 0.88), "HUNT", None, size=(320, 90), method="SelectFun"),
            menu_button("Back", (0.08, 0.08), "BACK", "ABack", size=(160, 64)),
        ], active=False),
        *level_panels,
        ui("Loading", (0.5, 0.5), (1280, 720), {"type": "Image", "sprite": "panel_dark"}, children=[
            ui("Text", (0.5, 0.5), (700, 90), {"type": "Text", "text": "LOADING...", "fontSize": 56})], active=False),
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
        {"name": "ShowcaseCamera", "position": [0, 2.2, -7], "rotation": [8, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 45, "depth": 1}]},
        {"name": "Ground", "position": [16, 0, 0], "components": [
            {"type": "Renderer", "shape": "Plane", "size": [80, 1, 40], "color": [0.3, 0.4, 0.22]},
            # the showcase's light: a soft afternoon sun over the camera's shoulder, a light haze
            {"type": "Environment", "sunDirection": [0.3, -0.7, 0.6], "sunColor": [1.0, 0.95, 0.86, 1],
             "ambientColor": [0.42, 0.44, 0.46, 1], "fogColor": [0.72, 0.8, 0.86, 1], "fogDensity": 0.008,
             "skyTop": [0.3, 0.5, 0.8, 1], "skyHorizon": [0.76, 0.84, 0.9, 1]}]},
        canvas,
    ]
    return {"objects": objects}
