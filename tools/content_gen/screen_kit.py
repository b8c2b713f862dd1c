"""Building blocks of screens: rect transforms, images, labels, buttons, panels."""

from .nodes import *  # noqa: F401,F403


# ---- Rect transforms and controls ----
#
# Canvas units of a 1080 x 1920 reference screen. Names must be unique within a screen (the
# game looks its controls up by name); ui() asserts it.

def rect(anchor=(0.5, 0.5), pivot=None, pos=(0, 0), size=(100, 100), anchor_max=None, stretch=False, inset=0):
    c = {"type": "RectTransform"}
    if stretch:
        c["anchors"] = "stretch"
        if inset:
            c["sizeDelta"] = vec(-2 * inset, -2 * inset)
        return c
    c["anchorMin"] = vec(*anchor)
    c["anchorMax"] = vec(*(anchor_max or anchor))
    c["pivot"] = vec(*(pivot or (0.5, 0.5)))
    if pos != (0, 0):
        c["anchoredPosition"] = vec(*pos)
    c["sizeDelta"] = vec(*size)
    return c


C = {
    "dim": rgb(0, 0, 0, 0.62), "window": rgb(1.0, 0.97, 0.90), "title": rgb(1.0, 0.62, 0.15),
    "green": rgb(0.30, 0.80, 0.35), "orange": rgb(1.0, 0.60, 0.15), "blue": rgb(0.25, 0.60, 0.95),
    "red": rgb(0.95, 0.30, 0.30), "purple": rgb(0.65, 0.40, 0.95), "grey": rgb(0.70, 0.70, 0.72),
    "hud": rgb(0.12, 0.18, 0.34, 0.82), "ink": rgb(0.33, 0.22, 0.12), "white": rgb(1, 1, 1),
    "gold": rgb(1.0, 0.82, 0.20), "gem": rgb(0.30, 0.75, 1.0), "panel": rgb(0.98, 0.90, 0.75),
    "cell": rgb(1.0, 0.93, 0.80), "soft": rgb(0.48, 0.39, 0.30),
}

SCREEN_NAMES = set()


def ui(name, rt, image=None, text=None, button=False, slider=None, children=None, active=None,
       rotation=None, scale=None):
    assert name not in SCREEN_NAMES, f"duplicate screen name {name}"
    SCREEN_NAMES.add(name)
    components = [rt]
    if image is not None:
        img = {"type": "Image"}
        img.update(image)
        components.append(img)
    if text is not None:
        t = {"type": "Text"}
        t.update(text)
        components.append(t)
    if button:
        components.append({"type": "Button"})
    if slider is not None:
        sl = {"type": "Slider"}
        sl.update(slider)
        components.append(sl)
    return node(name, rotation=rotation, scale=scale, active=active, components=components, children=children)


def img(sprite, color=None, **kw):
    d = {"sprite": sprite}
    if color is not None:
        d["color"] = color
    d.update(kw)
    return d


def label(name, rt, term=None, text=None, size=40, color=None, bold=False, align=None, active=None):
    t = {}
    if term:
        t["term"] = term
    if text is not None:
        t["text"] = text
    t["fontSize"] = size
    t["color"] = color or C["white"]
    if bold:
        t["bold"] = True
    if align:
        t["alignment"] = align
    return ui(name, rt, text=t, active=active)


def icon(name, sprite, rt, color=None, active=None, raycast=False):
    return ui(name, rt, image=img(sprite, color, raycastTarget=raycast), active=active)


def button(name, rt, sprite, color, children=None, active=None, material=None):
    image = img(sprite, color)
    if material:
        image["material"] = material
    return ui(name, rt, image=image, button=True, children=children, active=active)


def caption_button(name, rt, sprite, color, term, size=44, children=None, active=None):
    kids = [label(name + "Label", rect(stretch=True), term=term, size=size, bold=True)] + (children or [])
    return button(name, rt, sprite, color, children=kids, active=active)


def close_button(name):
    return button(name, rect(anchor=(1, 1), pos=(-CLOSE_BUTTON_MARGIN, -CLOSE_BUTTON_MARGIN), pivot=(1, 1),
                             size=(CLOSE_BUTTON_SIZE, CLOSE_BUTTON_SIZE)), "button_close", C["red"],
                  children=[label(name + "Label", rect(stretch=True), text="X", size=56, bold=True)])


CLOSE_BUTTON_SIZE = 110
CLOSE_BUTTON_MARGIN = 20


def title_rect():
    c = rect(stretch=True)
    c["sizeDelta"] = vec(-2 * (CLOSE_BUTTON_SIZE + CLOSE_BUTTON_MARGIN + 10), 0)
    return c


def panel(name, size, title_term, children, window_color=None, extra=None):
    """A hidden full-screen panel: a dimmed backdrop that takes every press, a window, a title;
    `extra` nodes sit on the backdrop beside the window (a native ad below it)."""
    window = ui(name + "Window", rect(size=size), image=img("panel_window", window_color or C["window"]),
                children=[ui(name + "TitleBar", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, 0), size=(size[0], 130)),
                             image=img("panel_title", C["title"]),
                             # Clear of the close button in the window's top-right corner, and as
                             # far in on the left so that it stays centred.
                             children=[label(name + "Title", title_rect(), term=title_term, size=60, bold=True)])]
                + children)
    return ui(name, rect(stretch=True), image=img("", C["dim"]), active=False, children=[window] + (extra or []))


def glow(name, size=600, color=None, y=0):
    return icon(name, "glow", rect(pos=(0, y), size=(size, size)), color or rgb(1.0, 0.92, 0.45, 0.55))


def ad_wait_label(name, y):
    return label(name, rect(pos=(0, y), size=(700, 60)), term="AD is not available", size=34, color=C["soft"],
                 active=False)
