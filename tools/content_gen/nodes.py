"""The JSON shapes every content file is made of: nodes, Visual components, colours."""

import json


OUTPUTS = {}  # relative path -> text


def emit(path, document):
    assert path not in OUTPUTS, path
    OUTPUTS[path] = json.dumps(document, indent=1, ensure_ascii=False) + "\n"


def rnd(v):
    """Numbers as the files show them: short and exact enough."""
    if isinstance(v, float):
        r = round(v, 4)
        return int(r) if r == int(r) else r
    return v


def vec(*values):
    return [rnd(float(v)) for v in values]


def rgb(r, g, b, a=1.0):
    return vec(r, g, b, a) if a != 1.0 else vec(r, g, b)


def shade(color, factor):
    return [min(1.0, max(0.0, c * factor)) for c in color[:3]] + list(color[3:])


# Colours every kind of content uses.
WHITE = rgb(1, 1, 1)
BLACK = rgb(0.08, 0.08, 0.1)
STEEL = rgb(0.72, 0.74, 0.78)
DARK = rgb(0.22, 0.23, 0.27)
GOLD = rgb(1.0, 0.80, 0.20)


# ---- Scene nodes ----

def node(name, position=None, rotation=None, scale=None, active=None, components=None,
         children=None, prefab=None):
    n = {}
    if name is not None:
        n["name"] = name
    if prefab is not None:
        n["prefab"] = prefab
    if position is not None and any(abs(p) > 1e-9 for p in position):
        n["position"] = vec(*position)
    if rotation is not None and any(abs(r) > 1e-9 for r in rotation):
        n["rotation"] = vec(*rotation)
    if scale is not None:
        n["scale"] = rnd(float(scale)) if isinstance(scale, (int, float)) else vec(*scale)
    if active is not None:
        n["active"] = active
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def visual(shape, size, color, offset=None, part=None, model=None):
    c = {"type": "Visual", "shape": shape}
    if model:
        c["model"] = model
    c["size"] = vec(*size) if not isinstance(size, (int, float)) else rnd(float(size))
    if offset is not None and any(abs(o) > 1e-9 for o in offset):
        c["offset"] = vec(*offset)
    c["color"] = [rnd(float(x)) for x in color]
    if part:
        c["part"] = part
    return c


def shape_node(name, shape, size, color, position=(0, 0, 0), rotation=None, part=None,
               offset=None, model=None, children=None, active=None):
    return node(name, position=position, rotation=rotation, active=active,
                components=[visual(shape, size, color, offset=offset, part=part, model=model)],
                children=children)


def box(name, center, size, color, **kw):
    return shape_node(name, "box", size, color, position=center, **kw)
