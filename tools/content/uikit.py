"""The UI's building blocks, shared by the menu and the gameplay scene: rectangles that pin or
stretch, the palette, texts, plates and buttons. One look for every screen: dark olive panels
edged in a fine line, gold titles, cream lettering, amber for the action that moves the player
on, olive for the others, red for leaving; icons beside the words."""

# the palette (sRGB, 0..1)
GOLD = [0.98, 0.80, 0.32, 1]
CREAM = [0.96, 0.93, 0.85, 1]
MUTED = [0.78, 0.76, 0.68, 1]   # secondary lettering on dark plates
INK = [0.13, 0.08, 0.03, 1]     # lettering on amber
ALERT = [1.0, 0.47, 0.38, 1]    # the failure's title

PLATES = {"primary": "button", "secondary": "button_dark", "danger": "button_red"}
LETTERING = {"primary": INK, "secondary": CREAM, "danger": CREAM}


def rect(anchor=(0.5, 0.5), size=(100, 100), position=(0, 0), pivot=(0.5, 0.5), anchor_max=None):
    r = {"type": "UIRect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "size": list(size)}
    if tuple(position) != (0, 0):
        r["position"] = list(position)
    if tuple(pivot) != (0.5, 0.5):
        r["pivot"] = list(pivot)
    return r


def ui(name, anchor, size, *components, children=None, active=True, position=(0, 0), pivot=(0.5, 0.5),
       anchor_max=None):
    obj = {"name": name, "components": [rect(anchor, size, position, pivot, anchor_max), *components]}
    if not active:
        obj["active"] = False
    if children:
        obj["children"] = children
    return obj


def fill(name, *components, children=None, active=True, inset=0):
    """A rectangle that fills its parent (less `inset` on every side)."""
    return ui(name, (0, 0), (-2 * inset, -2 * inset), *components, children=children, active=active,
              anchor_max=(1, 1))


def text(value, size=30, color=CREAM, align=None, target=False):
    t = {"type": "Text", "text": value, "fontSize": size, "color": list(color)}
    if align:
        t["alignment"] = align
    if not target:
        t["raycastTarget"] = False
    return t


def image(sprite, color=None, kind=None, target=True, aspect=False, **extra):
    i = {"type": "Image", "sprite": sprite}
    if color:
        i["color"] = list(color)
    if kind:
        i["imageType"] = kind
    if not target:
        i["raycastTarget"] = False
    if aspect:
        i["preserveAspect"] = True
    i.update(extra)
    return i


def label(value, size, font=30, color=CREAM, name="Label", position=(0, 0), align=None):
    return ui(name, (0.5, 0.5), size, text(value, font, color, align), position=position)


def icon(sprite, size, position=(0, 0), color=None, name="Icon", anchor=(0.5, 0.5)):
    return ui(name, anchor, size, image(sprite, color, target=False, aspect=True), position=position)


def button(name, anchor, label_text, binding, size=(260, 76), style="primary", font=30, icon_sprite=None,
           position=(0, 0), pivot=(0.5, 0.5), interactable=True, extra=(), children=(), focus_first=False,
           cancel=False):
    """A plate with its lettering (and an icon before it): the plate takes the click. `binding` is
    one binding or a list of them, run in order. `focus_first`: the keyboard's and the pad's focus
    lands here when the screen comes up. `cancel`: the screen's way back, pressed by Escape and
    the pad's back button."""
    b = {"type": "Button", "onClick": list(binding) if isinstance(binding, list) else [binding]}
    if not interactable:
        b["interactable"] = False
    if focus_first:
        b["focusFirst"] = True
    if cancel:
        b["cancel"] = True
    kids = []
    w, h = size
    if icon_sprite and label_text:
        isz = min(h * 0.5, 44)
        kids.append(icon(icon_sprite, (isz, isz), position=(-w / 2 + isz * 0.5 + 22, 0), color=LETTERING[style]))
        kids.append(label(label_text, (w - isz - 40, h), font, LETTERING[style], position=(isz / 2 + 8, 0)))
    elif icon_sprite:
        isz = min(w, h) * 0.5
        kids.append(icon(icon_sprite, (isz, isz), color=LETTERING[style]))
    elif label_text:
        kids.append(label(label_text, size, font, LETTERING[style]))
    return ui(name, anchor, size, image(PLATES[style], kind="Sliced"), b, *extra, children=kids + list(children),
              position=position, pivot=pivot)


def scrim(name, children, active=False):
    """A modal screen: the view dimmed behind it takes every click that misses its dialog."""
    return fill(name, image("scrim"), children=children, active=active)


def dialog(size, title, title_color=GOLD, title_y=None, sprite_icon=None, icon_color=GOLD):
    """The dialog's plate with its title, as the first children of a modal screen."""
    w, h = size
    kids = [ui("Box", (0.5, 0.5), size, image("panel", kind="Sliced"))]
    ty = title_y if title_y is not None else -h / 2 + 62
    if sprite_icon:
        kids.append(icon(sprite_icon, (72, 72), position=(0, -h / 2 - 4), color=icon_color, name="Emblem"))
        ty += 14
    kids.append(ui("Title", (0.5, 0.5), (w - 60, 70), text(title, 46, title_color), position=(0, ty)))
    return kids


def chip(name, anchor, size, *components, children=None, position=(0, 0), pivot=(0.5, 0.5), active=True):
    """A dark rounded plate for lettering over the 3-D view."""
    return ui(name, anchor, size, image("chip", kind="Sliced", target=False), *components, children=children,
              position=position, pivot=pivot, active=active)


# ------------------------------------------------------------------ the settings screens

# The player's settings, as the desktop defines them (platform/desktop/DesktopSettings.cpp): its key,
# what the row says, and whether it is a number with a bar.
SETTINGS_COLUMNS = [
    ("VIEW AND SOUND", [("look.speed", "LOOK SPEED", True), ("look.scopeSpeed", "SCOPE LOOK SPEED", True),
                        ("look.invert", "INVERT LOOK", False), ("audio.music", "MUSIC", True),
                        ("audio.effects", "EFFECTS", True)]),
    ("PICTURE", [("display.fullscreen", "DISPLAY", False), ("display.quality", "QUALITY", False),
                 ("display.resolution", "RESOLUTION", False), ("display.frameRate", "FRAME RATE", False),
                 ("display.frameRateOverlay", "FRAME RATE SHOWN", False)]),
]

# Every action of the controls screen: its binding's name and what the row says.
CONTROLS = [("look", "LOOK AROUND"), ("fire", "FIRE"), ("scope", "SCOPE IN AND OUT"), ("steady", "HOLD BREATH"),
            ("forward", "DRIVE FORWARD"),
            ("back", "DRIVE BACK"), ("left", "STEER LEFT"), ("right", "STEER RIGHT"), ("brake", "BRAKE"),
            ("pause", "PAUSE AND BACK"), ("fullscreen", "FULLSCREEN"), ("inspector", "INSPECTOR")]


def arrow_button(name, x, icon_sprite, method, path, click=None):
    """A row's small arrow: an icon that steps the row's setting."""
    on_click = ([click] if click else []) + [{"target": path, "method": method, "component": "SettingRow"}]
    return ui(name, (0.5, 0.5), (44, 44), image(icon_sprite, CREAM, aspect=True), {"type": "Button", "onClick": on_click},
              position=(x, 0))


def setting_row(path, key, title, bar, y, first=False, click=None):
    """A setting's row: its name on the left, the value between its arrows on the right; a press on
    the row steps the value round, the arrows step it down and up."""
    w = 540
    on_click = ([click] if click else []) + [{"target": path, "method": "Cycle", "component": "SettingRow"}]
    row = {"type": "Button", "onClick": on_click}
    if first:
        row["focusFirst"] = True
    kids = [
        ui("Label", (0.5, 0.5), (250, 56), text(title, 21, CREAM, align="MiddleLeft"), position=(-w / 2 + 22 + 125, 0)),
        arrow_button("Less", 36, "back", "Previous", path, click),
        ui("Value", (0.5, 0.5), (150, 40), text("-", 22, CREAM), position=(125, -4 if bar else 0)),
        arrow_button("More", 214, "next", "Next", path, click),
    ]
    fields = {"type": "SettingRow", "key": key, "valueText": f"{path}/Value"}
    if bar:
        kids.append(ui("Bar", (0.5, 0.5), (120, 6), {"type": "Slider", "minValue": 0, "maxValue": 1}, position=(125, 18)))
        fields["bar"] = f"{path}/Bar"
    name = path.rsplit("/", 1)[1]
    return ui(name, (0.5, 0.5), (w, 56), image("button_dark", kind="Sliced"), row, fields, children=kids,
              position=(0, y))


def settings_screens(canvas, click=None):
    """The settings and the controls, each a modal screen of the canvas at `canvas` ("Canvas"),
    drawn over whatever opened it. `click` is the scene's click-sound binding, run first by every
    button here."""
    clicks = [click] if click else []
    sp, cp = f"{canvas}/Settings", f"{canvas}/Controls"
    columns = []
    for c, (heading, rows) in enumerate(SETTINGS_COLUMNS):
        x = -285 if c == 0 else 285
        kids = [ui("Heading", (0.5, 0.5), (540, 36), text(heading, 22, GOLD), position=(0, -178))]
        for r, (key, title, bar) in enumerate(rows):
            kids.append(setting_row(f"{sp}/{heading.title().replace(' ', '')}/Row{r}", key, title, bar, -128 + r * 64,
                                    first=(c == 0 and r == 0), click=click))
        columns.append(ui(heading.title().replace(" ", ""), (0.5, 0.5), (540, 420), children=kids, position=(x, 0)))
    settings = scrim("Settings", dialog((1200, 580), "SETTINGS", sprite_icon="gear") + columns + [
        button("Controls", (0.5, 0.5), "CONTROLS", clicks + [{"target": f"{sp}/Controls", "method": "Show",
                                                               "component": "ObjectSwitch"}],
               size=(260, 72), style="secondary", icon_sprite="keyboard", position=(-290, 222), font=26,
               extra=[{"type": "ObjectSwitch", "target": cp}]),
        button("Defaults", (0.5, 0.5), "DEFAULTS", clicks + [{"target": sp, "method": "ResetSettings"}],
               size=(260, 72), style="secondary", icon_sprite="restart", position=(0, 222), font=26),
        button("Back", (0.5, 0.5), "DONE", clicks + [{"target": sp, "method": "Close"}], size=(260, 72),
               icon_sprite="back", position=(290, 222), font=26, cancel=True),
    ])
    settings["components"].append({"type": "SettingsScreen"})
    # the controls: a row an action, its key (gold: the one to change), what else does it, the pad
    head = [ui(name, (0.5, 0.5), (w, 30), text(t, 18, MUTED, align=a), position=(x, -188))
            for name, t, x, w, a in (("Action", "ACTION", -290, 380, "MiddleLeft"), ("Key", "KEY", -10, 180, None),
                                     ("Also", "ALSO", 190, 220, None), ("Pad", "PAD", 400, 200, None))]
    rows = []
    for i, (action, title) in enumerate(CONTROLS):
        path = f"{cp}/Row{i}"
        on_click = clicks + [{"target": path, "method": "Rebind"}]
        b = {"type": "Button", "onClick": on_click}
        if action == "fire":
            b["focusFirst"] = True
        rows.append(ui(f"Row{i}", (0.5, 0.5), (1080, 28), image("button_dark", kind="Sliced"), b,
                       {"type": "KeyBindingRow", "action": action, "keyText": f"{path}/Key", "otherText": f"{path}/Also",
                        "padText": f"{path}/Pad"},
                       position=(0, -160 + i * 32), children=[
                           ui("Label", (0.5, 0.5), (380, 28), text(title, 18, CREAM, align="MiddleLeft"), position=(-290, 0)),
                           ui("Key", (0.5, 0.5), (180, 28), text("-", 18, GOLD), position=(-10, 0)),
                           ui("Also", (0.5, 0.5), (220, 28), text("", 16, CREAM), position=(190, 0)),
                           ui("Pad", (0.5, 0.5), (200, 28), text("", 16, CREAM), position=(400, 0))]))
    # below the band of the top corners' banners
    controls = scrim("Controls", dialog((1200, 620), "CONTROLS", sprite_icon="gamepad") + head + rows + [
        ui("Hint", (0.5, 0.5), (1080, 30),
           text("Press a row, then the key it should take.  Escape keeps the old one.  Menus: arrows or D-pad, Enter or A.",
                17, MUTED), position=(0, 226)),
        button("Defaults", (0.5, 0.5), "DEFAULTS", clicks + [{"target": cp, "method": "ResetControls"}],
               size=(260, 62), style="secondary", icon_sprite="restart", position=(-150, 272), font=24),
        button("Back", (0.5, 0.5), "DONE", clicks + [{"target": cp, "method": "Close"}], size=(260, 62),
               icon_sprite="back", position=(150, 272), font=24, cancel=True),
    ])
    controls["components"].append({"type": "SettingsScreen"})
    return [settings, controls]
