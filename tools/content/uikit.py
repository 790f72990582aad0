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
           position=(0, 0), pivot=(0.5, 0.5), interactable=True, extra=(), children=()):
    """A plate with its lettering (and an icon before it): the plate takes the click. `binding` is
    one binding or a list of them, run in order."""
    b = {"type": "Button", "onClick": list(binding) if isinstance(binding, list) else [binding]}
    if not interactable:
        b["interactable"] = False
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
