#!/usr/bin/env python3
"""Writes the game's content files under content/: the gym scene, the part scenes of the four
worlds, the equipment, customer, car and effect prefabs, the screen and the English texts.

The gym is art, but its layout is not free: the routes of the customers (door -> path points ->
slot, slot -> path points -> exits) are fixed tables of the game, so the floor plans below are
drawn around them. The script checks every route against the walls and the other slots before
it writes anything. Run from anywhere:

    python3 tools/make_content.py          # rewrite content/
    python3 tools/make_content.py --check  # exit 1 if content/ is out of date

Python 3 standard library only; the output is deterministic.
"""

import argparse
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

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


# ---- The shared street layout (local to the path point root, y up, z into the gym) ----
#
# The gym's front wall lies on z = 0 with the door around x = -6 and the exit around x = +6.
# The waiting line runs from the door along -x on the forecourt, bends at the corner and runs
# along -z toward the street; the street runs along x in front of the forecourt.

FRONT_Z = 0.0
DOOR_X, EXIT_X = -6.0, 6.0
OPENING_HALF = 1.3                     # half width of the door and exit openings
CROSS_Z = 2.0                          # the aisle along the inside of the front wall
WALL_T = 0.3                           # wall thickness

ENTER_GYM = (DOOR_X, 0.0, -1.5)        # head of the waiting line, just outside the door
WAIT_CORNER = (-24.0, 0.0, -1.5)       # the bend of the waiting line
NEW_BORN = (-24.0, 0.0, -13.0)         # where new customers appear
EXIT_GYM = (EXIT_X, 0.0, 0.9)          # inside the exit opening
EXIT_GYM1 = (EXIT_X, 0.0, -2.5)        # outside it
EXIT_GYM2 = (EXIT_X, 0.0, -27.0)       # on the near pavement
EXIT_GYM3 = (60.0, 0.0, -27.0)         # far off-screen along the pavement

PAVEMENT_NEAR = (-28.0, -26.0)         # z range of the near pavement
ROAD = (-36.0, -28.0)
PAVEMENT_FAR = (-38.0, -36.0)
LANE_A_Z, LANE_B_Z = -30.0, -34.0
CAR_POINTS = [(-70.0, 0.0, LANE_A_Z), (70.0, 0.0, LANE_A_Z),   # lane A, heading +x
              (70.0, 0.0, LANE_B_Z), (-70.0, 0.0, LANE_B_Z)]   # lane B, heading -x

CUSTOMER_BODY = 1.7                    # spacing of the waiting line
LINE_CAPACITY = 24                     # the longest line the upgrades allow

# ---- The four parts (building stages) ----
#
# Aisles run along z at x = -6, 0, 6 (the door's aisle first); columns of equipment stand
# between them at x = -9 (part 3 only), -3, 3, 9. Rows are 3.2 apart from z = 5; the aisle on
# z = 2 joins the aisles along the front. Every column is reached from the aisle on one side and
# left through the aisle on the other, which is what the route tables encode.

ROW0, ROW_STEP = 5.0, 3.2
AISLE_X = {1: -6.0, 2: 0.0, 3: 6.0}
COLUMN_X = {"L": -9.0, "A": -3.0, "B": 3.0, "C": 9.0}
SLOT_RADIUS = 1.2                      # footprint of a piece of equipment, for the route check


def row(k):
    return ROW0 + ROW_STEP * k


def build_parts():
    parts = []
    # Part 0: two columns of three.
    p = {}
    p.update({0: (-6, CROSS_Z), 1: (-3, CROSS_Z), 2: (0, CROSS_Z), 3: (6, CROSS_Z)})
    p.update({4: (-6, row(0)), 5: (-6, row(1)), 6: (-6, row(2))})
    p.update({7: (0, row(0)), 8: (0, row(1)), 9: (0, row(2))})
    p.update({10: (6, row(0)), 11: (6, row(1))})
    s = {0: (-3, row(0)), 1: (-3, row(1)), 2: (-3, row(2)),
         3: (3, row(0)), 4: (3, row(1)), 5: (3, row(2))}
    parts.append({"points": p, "slots": s, "xmin": -8.5, "xmax": 8.5, "rows": 3})

    # Part 1: three columns of four; the front slot of the first column is reached straight
    # from the door.
    p = {0: (-6, CROSS_Z), 1: (-3, CROSS_Z), 6: (0, CROSS_Z), 11: (6, CROSS_Z)}
    p.update({2: (-6, row(1)), 3: (-6, row(2)), 4: (-6, row(3))})
    p.update({5: (0, row(0)), 7: (0, row(1)), 8: (0, row(2)), 9: (0, row(3))})
    p.update({10: (6, row(0)), 12: (6, row(1)), 13: (6, row(2)), 14: (6, row(3))})
    s = {}
    for column, x, slots in (("A", -3, (3, 2, 1, 0)), ("B", 3, (7, 6, 5, 4)), ("C", 9, (11, 10, 9, 8))):
        for k, slot in enumerate(slots):
            s[slot] = (x, row(k))
    parts.append({"points": p, "slots": s, "xmin": -8.5, "xmax": 11.5, "rows": 4})

    # Part 2: three columns of six.
    p = {21: (-6, CROSS_Z), 4: (-3, CROSS_Z), 11: (0, CROSS_Z), 18: (6, CROSS_Z)}
    for k, n in enumerate((0, 1, 2, 3, 5, 6)):
        p[n] = (-6, row(k))
    for k, n in enumerate((7, 8, 9, 10, 12, 13)):
        p[n] = (0, row(k))
    for k, n in enumerate((14, 15, 16, 17, 19, 20)):
        p[n] = (6, row(k))
    s = {}
    for k in range(6):
        s[k] = (-3, row(k))
        s[6 + k] = (3, row(k))
        s[12 + k] = (9, row(k))
    parts.append({"points": p, "slots": s, "xmin": -8.5, "xmax": 11.5, "rows": 6})

    # Part 3: four columns, eight rows; the building widens to the left.
    p = {1: (-6, CROSS_Z), 2: (-5.2, CROSS_Z), 3: (0, CROSS_Z), 4: (6, CROSS_Z)}
    for n, k in ((10, 0), (9, 2), (8, 3), (7, 4), (6, 5), (5, 6)):
        p[n] = (-6, row(k))
    for k, n in enumerate((18, 17, 16, 15, 14, 13, 12, 11)):
        p[n] = (0, row(k))
    p[0] = (6, 4.0)
    for k, n in enumerate((25, 24, 23, 22, 21, 20, 19), start=1):
        p[n] = (6, row(k))
    s = {1: (-9, row(5)), 2: (-9, row(4)), 3: (-9, row(3))}
    for slot, k in ((10, 0), (9, 1), (8, 2), (7, 3), (6, 4), (5, 5), (4, 6)):
        s[slot] = (-3, row(k))
    for k, slot in enumerate((18, 17, 16, 15, 14, 13, 12, 11)):
        s[slot] = (3, row(k))
    s[0] = (9, 3.6)
    for k, slot in enumerate((23, 22, 21, 20, 19), start=1):
        s[slot] = (9, row(k))
    parts.append({"points": p, "slots": s, "xmin": -11.5, "xmax": 11.5, "rows": 8})

    for part in parts:
        part["zmax"] = row(part["rows"] - 1) + 4.0
    return parts


PARTS = build_parts()
POINT_COUNTS = [12, 15, 22, 26]
SLOT_COUNTS = [6, 12, 18, 24]

# The game's tables (ConstDefine): which kind stands in each slot and the routes.
EQUIPMENT_LAYOUT = [
    [1, 1, 3, 2, 2, 3],
    [1, 1, 1, 1, 3, 3, 3, 3, 2, 2, 2, 2],
    [1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2],
    [2, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2],
]


def parse_routes(text):
    return [[int(x) for x in entry.split(":")[1].split()] if entry.split(":")[1].strip() != "-" else []
            for entry in text.split(";")]


PATH_TO_EQUIPMENT = [
    parse_routes("0: 0 4; 1: 0 5; 2: 0 6; 3: 0 1 2 7; 4: 0 1 2 8; 5: 0 1 2 9"),
    parse_routes("0: 0 4; 1: 0 3; 2: 0 2; 3: -; 4: 0 1 6 9; 5: 0 1 6 8; 6: 0 1 6 7; 7: 0 1 6 5; "
                 "8: 0 1 11 14; 9: 0 1 11 13; 10: 0 1 11 12; 11: 0 1 11 10"),
    parse_routes("0: 21 0; 1: 21 1; 2: 21 2; 3: 21 3; 4: 21 5; 5: 21 6; 6: 21 4 11 7; 7: 21 4 11 8; "
                 "8: 21 4 11 9; 9: 21 4 11 10; 10: 21 4 11 12; 11: 21 4 11 13; 12: 21 4 18 14; "
                 "13: 21 4 18 15; 14: 21 4 18 16; 15: 21 4 18 17; 16: 21 4 18 19; 17: 21 4 18 20"),
    parse_routes("0: 1 2 3 4 0; 1: 1 6; 2: 1 7; 3: 1 8; 4: 1 5; 5: 1 6; 6: 1 7; 7: 1 8; 8: 1 9; 9: 1; "
                 "10: 1 10; 11: 1 2 3 11; 12: 1 2 3 12; 13: 1 2 3 13; 14: 1 2 3 14; 15: 1 2 3 15; "
                 "16: 1 2 3 16; 17: 1 2 3 17; 18: 1 2 3 18; 19: 1 2 3 4 21; 20: 1 2 3 4 22; "
                 "21: 1 2 3 4 23; 22: 1 2 3 4 24; 23: 1 2 3 4 25"),
]
PATH_TO_EXIT = [
    parse_routes("0: 7 2 3; 1: 8 2 3; 2: 9 2 3; 3: 10 3; 4: 11 3; 5: 9 2 3"),
    parse_routes("0: 9 6 11; 1: 8 6 11; 2: 7 6 11; 3: 5 6 11; 4: 14 11; 5: 13 11; 6: 12 11; 7: 10 11; "
                 "8: 14 11; 9: 13 11; 10: 12 11; 11: 10 11"),
    parse_routes("0: 7 11; 1: 8 11; 2: 9 11; 3: 10 11; 4: 12 11; 5: 13 11; 6: 14 18; 7: 15 18; "
                 "8: 16 18; 9: 17 18; 10: 19 18; 11: 20 18; 12: 14 18; 13: 15 18; 14: 16 18; "
                 "15: 17 18; 16: 19 18; 17: 20 18"),
    parse_routes("0: 1 4; 1: 6 2 3 4; 2: 7 2 3 4; 3: 8 2 3 4; 4: 12 3 4; 5: 13 3 4; 6: 14 3 4; "
                 "7: 15 3 4; 8: 16 3 4; 9: 15 3 4; 10: 18 3 4; 11: 19 4; 12: 20 4; 13: 21 4; "
                 "14: 22 4; 15: 23 4; 16: 24 4; 17: 25 4; 18: 0 4; 19: 21 4; 20: 22 4; 21: 23 4; "
                 "22: 24 4; 23: 25 4"),
]


def wall_boxes(part):
    """The walls of a part as (name, xmin, xmax, zmin, zmax) boxes; the front wall has the door
    and exit openings, the others are whole."""
    xmin, xmax, zmax = part["xmin"], part["xmax"], part["zmax"]
    h = WALL_T / 2
    door = (DOOR_X - OPENING_HALF, DOOR_X + OPENING_HALF)
    exit_ = (EXIT_X - OPENING_HALF, EXIT_X + OPENING_HALF)
    return [
        ("FrontLeft", xmin - h, door[0], -h, h),
        ("FrontMiddle", door[1], exit_[0], -h, h),
        ("FrontRight", exit_[1], xmax + h, -h, h),
        ("Left", xmin - h, xmin + h, -h, zmax + h),
        ("Right", xmax - h, xmax + h, -h, zmax + h),
        ("Back", xmin - h, xmax + h, zmax - h, zmax + h),
    ]


# ---- Route check (the C++ content test repeats it on the loaded files) ----

def seg_intersects_box(a, b, box2d, margin=0.0):
    """Liang-Barsky clip of segment a-b (x, z) against an axis-aligned box."""
    x0, x1, z0, z1 = box2d[0] - margin, box2d[1] + margin, box2d[2] - margin, box2d[3] + margin
    t0, t1 = 0.0, 1.0
    dx, dz = b[0] - a[0], b[1] - a[1]
    for p, q in ((-dx, a[0] - x0), (dx, x1 - a[0]), (-dz, a[1] - z0), (dz, z1 - a[1])):
        if abs(p) < 1e-12:
            if q < 0:
                return False
            continue
        t = q / p
        if p < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
        if t0 > t1:
            return False
    return True


def seg_point_distance(a, b, c):
    dx, dz = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((c[0] - a[0]) * dx + (c[1] - a[1]) * dz) / length2))
    px, pz = a[0] + t * dx, a[1] + t * dz
    return math.hypot(c[0] - px, c[1] - pz)


def xz(p):
    return (p[0], p[2]) if len(p) == 3 else p


def routes_of(part_index):
    part = PARTS[part_index]
    pts, slots = part["points"], part["slots"]
    for slot in range(SLOT_COUNTS[part_index]):
        inward = [xz(ENTER_GYM)] + [pts[n] for n in PATH_TO_EQUIPMENT[part_index][slot]] + [slots[slot]]
        outward = ([slots[slot]] + [pts[n] for n in PATH_TO_EXIT[part_index][slot]] +
                   [xz(EXIT_GYM), xz(EXIT_GYM1), xz(EXIT_GYM2), xz(EXIT_GYM3)])
        yield slot, "in", inward
        yield slot, "out", outward


def check_routes(obstacles_of_part):
    problems = []
    for pi, part in enumerate(PARTS):
        assert sorted(part["points"]) == list(range(POINT_COUNTS[pi])), pi
        assert sorted(part["slots"]) == list(range(SLOT_COUNTS[pi])), pi
        boxes = [w[1:] for w in wall_boxes(part)] + obstacles_of_part(pi)
        for slot, direction, route in routes_of(pi):
            for a, b in zip(route, route[1:]):
                for bx in boxes:
                    if seg_intersects_box(a, b, bx):
                        problems.append(f"part {pi} slot {slot} {direction}: {a}->{b} crosses {bx}")
                for other, c in part["slots"].items():
                    if other != slot and seg_point_distance(a, b, c) < SLOT_RADIUS:
                        problems.append(f"part {pi} slot {slot} {direction}: {a}->{b} passes slot {other}")
    # The waiting line: door -> -x -> bend -> -z with room for the longest line.
    assert WAIT_CORNER[2] == ENTER_GYM[2] and WAIT_CORNER[0] < ENTER_GYM[0]
    assert NEW_BORN[0] == WAIT_CORNER[0] and NEW_BORN[2] < WAIT_CORNER[2]
    line_room = (ENTER_GYM[0] - WAIT_CORNER[0]) + (WAIT_CORNER[2] - PAVEMENT_NEAR[1])
    if line_room < CUSTOMER_BODY * LINE_CAPACITY:
        problems.append(f"waiting line has room for {line_room}, needs {CUSTOMER_BODY * LINE_CAPACITY}")
    return problems


# ---- Worlds: colours and decoration ----

WORLDS = {
    1: {"name": "City", "floor": rgb(0.80, 0.62, 0.42), "floor2": rgb(0.74, 0.56, 0.37),
        "wall": rgb(0.96, 0.92, 0.84), "trim": rgb(0.95, 0.52, 0.18), "mat": rgb(0.30, 0.32, 0.38),
        "sign": rgb(0.95, 0.45, 0.15), "plant": rgb(0.30, 0.66, 0.30)},
    2: {"name": "Beach", "floor": rgb(0.93, 0.86, 0.68), "floor2": rgb(0.88, 0.80, 0.60),
        "wall": rgb(0.66, 0.86, 0.96), "trim": rgb(0.10, 0.62, 0.70), "mat": rgb(0.20, 0.45, 0.60),
        "sign": rgb(0.10, 0.62, 0.80), "plant": rgb(0.20, 0.70, 0.45)},
    3: {"name": "Forest", "floor": rgb(0.56, 0.66, 0.50), "floor2": rgb(0.50, 0.60, 0.45),
        "wall": rgb(0.84, 0.93, 0.78), "trim": rgb(0.50, 0.34, 0.20), "mat": rgb(0.28, 0.40, 0.26),
        "sign": rgb(0.35, 0.60, 0.25), "plant": rgb(0.18, 0.55, 0.22)},
    4: {"name": "Royal", "floor": rgb(0.36, 0.26, 0.46), "floor2": rgb(0.30, 0.21, 0.40),
        "wall": rgb(0.82, 0.74, 0.93), "trim": rgb(0.95, 0.78, 0.22), "mat": rgb(0.55, 0.12, 0.20),
        "sign": rgb(0.90, 0.72, 0.15), "plant": rgb(0.25, 0.60, 0.35)},
}

WHITE = rgb(1, 1, 1)
BLACK = rgb(0.08, 0.08, 0.1)
STEEL = rgb(0.72, 0.74, 0.78)
DARK = rgb(0.22, 0.23, 0.27)
GOLD = rgb(1.0, 0.80, 0.20)

LOW_WALL = 0.8    # the walls that face the camera (front, left) stay low so the gym shows
HIGH_WALL = 3.0

# ---- Props of the part scenes ("Prefabs/Scene/Props/...") ----


def emit_props():
    emit("Prefabs/Scene/Props/EnergyDrinkStand.json", node("EnergyDrinkStand", components=[], children=[
        box("Fridge", (0, 0.95, 0), (1.0, 1.9, 0.7), rgb(0.90, 0.20, 0.25)),
        box("Glass", (0, 1.05, -0.36), (0.8, 1.4, 0.04), rgb(0.70, 0.90, 1.0, 0.8)),
        box("Cans", (0, 1.05, -0.30), (0.7, 0.9, 0.1), rgb(0.20, 0.90, 0.40)),
        box("Logo", (0, 1.82, -0.37), (0.7, 0.16, 0.02), rgb(1.0, 0.9, 0.2)),
    ]))
    emit("Prefabs/Scene/Props/AirConditionerUnit.json", node("AirConditionerUnit", children=[
        box("Casing", (0, 0, 0), (1.6, 0.55, 0.35), rgb(0.95, 0.96, 0.98)),
        box("Vent", (0, -0.2, -0.18), (1.4, 0.08, 0.02), rgb(0.55, 0.60, 0.68)),
        box("Light", (0.6, 0.12, -0.18), (0.08, 0.08, 0.02), rgb(0.2, 0.9, 0.3)),
    ]))
    # Shown until the first air condition is bought: the unit still under its cover.
    emit("Prefabs/Scene/Props/AirConditionerCover.json", node("AirConditionerCover", children=[
        box("Cover", (0, 0, -0.02), (1.75, 0.7, 0.45), rgb(0.55, 0.55, 0.58)),
        box("Tape", (0, 0, -0.26), (1.8, 0.12, 0.02), rgb(0.95, 0.80, 0.10)),
    ]))
    emit("Prefabs/Scene/Props/BathRoomBooth.json", node("BathRoomBooth", children=[
        box("BackWall", (0, 1.3, 1.0), (2.4, 2.6, 0.1), rgb(0.85, 0.93, 0.98)),
        box("SideWall", (-1.15, 1.3, 0), (0.1, 2.6, 2.1), rgb(0.85, 0.93, 0.98)),
        box("Partition", (0, 1.1, 0), (0.08, 2.2, 2.0), rgb(0.75, 0.86, 0.95)),
        box("DoorA", (-0.6, 1.1, -1.0), (1.0, 2.2, 0.08), rgb(0.35, 0.60, 0.90)),
        box("DoorB", (0.6, 1.1, -1.0), (1.0, 2.2, 0.08), rgb(0.90, 0.45, 0.60)),
        box("SignA", (-0.6, 2.35, -1.05), (0.3, 0.3, 0.02), WHITE),
        box("SignB", (0.6, 2.35, -1.05), (0.3, 0.3, 0.02), WHITE),
    ]))
    # Shown until the first bathroom is bought: a barrier in front of the booth.
    emit("Prefabs/Scene/Props/BathRoomBarrier.json", node("BathRoomBarrier", children=[
        box("PostL", (-1.1, 0.5, 0), (0.12, 1.0, 0.12), DARK),
        box("PostR", (1.1, 0.5, 0), (0.12, 1.0, 0.12), DARK),
        box("BarTop", (0, 0.85, 0), (2.3, 0.18, 0.06), rgb(0.95, 0.80, 0.10)),
        box("BarLow", (0, 0.45, 0), (2.3, 0.18, 0.06), rgb(0.90, 0.25, 0.20)),
        box("Board", (0, 1.25, 0), (0.9, 0.5, 0.04), WHITE),
    ]))
    emit("Prefabs/Scene/Props/Plant.json", node("Plant", components=[
        visual("model", (0.9, 1.2, 0.9), rgb(0.30, 0.66, 0.30), model="plant")]))
    emit("Prefabs/Scene/Props/WaterCooler.json", node("WaterCooler", children=[
        box("Stand", (0, 0.5, 0), (0.45, 1.0, 0.45), WHITE),
        shape_node("Bottle", "cylinder", (0.36, 0.5, 0.36), rgb(0.45, 0.75, 1.0, 0.85), position=(0, 1.25, 0)),
    ]))
    emit("Prefabs/Scene/Props/Bench.json", node("Bench", components=[
        visual("model", (1.6, 1.0, 1.0), rgb(0.55, 0.36, 0.22), model="bench")]))
    emit("Prefabs/Scene/Props/Tree.json", node("Tree", components=[
        visual("model", (2.4, 3.6, 2.4), rgb(0.28, 0.62, 0.28), model="tree")]))
    emit("Prefabs/Scene/Props/Lamp.json", node("Lamp", components=[
        visual("model", (1.0, 3.4, 1.0), DARK, model="lamp")]))


# ---- Equipment ("Prefabs/Equipment/<kind>_<level>") ----
#
# A barbell's origin sits at bar height (0.72 above the floor), as the game places higher-level
# barbells there; treadmills and mats stand on their origin. Customers train facing -z at a
# barbell, +x on a treadmill and lie along x on a mat; every piece spans about 2.2 along x.

BARBELL_HEIGHT = 0.72


def plates(name, x, colors, radius, offset_y):
    nodes = []
    for i, color in enumerate(colors):
        side = 1 if x > 0 else -1
        nodes.append(shape_node(f"{name}{i}", "cylinder", (radius * 2 - i * 0.12, 0.08, radius * 2 - i * 0.12),
                                color, position=(x + side * i * 0.09, offset_y, -0.35),
                                rotation=(0, 0, 90)))
    return nodes


def barbell(level):
    y = -BARBELL_HEIGHT
    bar_color = {1: STEEL, 2: rgb(0.85, 0.87, 0.92), 3: GOLD}[level]
    plate_colors = {1: [DARK], 2: [rgb(0.85, 0.15, 0.15), DARK], 3: [rgb(0.15, 0.35, 0.90), rgb(0.85, 0.15, 0.15), GOLD]}[level]
    platform = {1: rgb(0.30, 0.30, 0.34), 2: rgb(0.25, 0.35, 0.55), 3: rgb(0.45, 0.20, 0.55)}[level]
    children = [
        box("Platform", (0, y + 0.04, 0), (2.2, 0.08, 1.4), platform),
        box("RackL", (-0.95, y + 0.7, 0.55), (0.1, 1.4, 0.1), DARK),
        box("RackR", (0.95, y + 0.7, 0.55), (0.1, 1.4, 0.1), DARK),
        box("RackTop", (0, y + 1.4, 0.55), (2.0, 0.08, 0.1), DARK),
        shape_node("Bar", "cylinder", (0.06, 2.0, 0.06), bar_color, position=(0, y + 1.05, -0.35),
                   rotation=(0, 0, 90)),
    ]
    children += plates("PlateL", -0.8, plate_colors, 0.26 + 0.03 * level, y + 1.05)
    children += plates("PlateR", 0.8, plate_colors, 0.26 + 0.03 * level, y + 1.05)
    if level >= 2:
        children.append(box("Bench", (0, y + 0.25, 0.2), (0.5, 0.5, 0.9), rgb(0.20, 0.20, 0.24)))
    if level >= 3:
        children.append(box("Mirror", (0, y + 1.4, 0.7), (1.8, 1.2, 0.04), rgb(0.80, 0.92, 1.0, 0.9)))
        children.append(box("MirrorFrame", (0, y + 2.05, 0.7), (1.9, 0.08, 0.06), GOLD))
    return node(f"barbell_{level}", children=children)


def running_machine(level):
    deck = {1: DARK, 2: rgb(0.20, 0.30, 0.50), 3: rgb(0.15, 0.15, 0.18)}[level]
    belt = {1: rgb(0.12, 0.12, 0.14), 2: rgb(0.10, 0.12, 0.18), 3: rgb(0.10, 0.10, 0.10)}[level]
    accent = {1: STEEL, 2: rgb(0.20, 0.75, 0.95), 3: GOLD}[level]
    screen = {1: rgb(0.30, 0.40, 0.45), 2: rgb(0.25, 0.85, 1.0), 3: rgb(1.0, 0.55, 0.90)}[level]
    children = [
        box("Deck", (0, 0.11, 0), (2.2, 0.22, 0.9), deck),
        box("Belt", (-0.1, 0.235, 0), (1.8, 0.03, 0.7), belt),
        box("PostL", (0.95, 0.75, -0.38), (0.08, 1.1, 0.08), accent),
        box("PostR", (0.95, 0.75, 0.38), (0.08, 1.1, 0.08), accent),
        box("Console", (1.0, 1.32, 0), (0.22, 0.3, 0.85), DARK),
        box("Screen", (0.88, 1.35, 0), (0.02, 0.18, 0.5), screen),
    ]
    if level >= 2:
        children.append(box("HandleL", (0.55, 1.05, -0.4), (0.8, 0.05, 0.05), accent))
        children.append(box("HandleR", (0.55, 1.05, 0.4), (0.8, 0.05, 0.05), accent))
    if level >= 3:
        children.append(box("Stripe", (0, 0.18, -0.46), (2.2, 0.05, 0.02), GOLD))
        children.append(box("Fan", (1.0, 1.58, 0), (0.2, 0.2, 0.3), rgb(0.9, 0.9, 0.95)))
    return node(f"runningmachine_{level}", children=children)


def yoga_mat(level):
    mat = {1: rgb(0.35, 0.70, 0.85), 2: rgb(0.55, 0.35, 0.85), 3: rgb(0.95, 0.40, 0.55)}[level]
    children = [
        box("Mat", (0, 0.015, 0), (2.0, 0.03, 0.8), mat),
        box("Stripe", (0, 0.032, 0), (2.0, 0.005, 0.1), shade(mat, 1.25)),
    ]
    if level >= 2:
        children.append(shape_node("Ball", "sphere", (0.55, 0.55, 0.55), rgb(0.95, 0.75, 0.20), position=(-0.7, 0.28, 0.6)))
        children.append(box("Block", (0.75, 0.1, 0.55), (0.3, 0.2, 0.2), rgb(0.40, 0.80, 0.55)))
    if level >= 3:
        children.append(box("Trim", (0, 0.02, 0.42), (2.05, 0.04, 0.04), GOLD))
        children.append(box("Trim2", (0, 0.02, -0.42), (2.05, 0.04, 0.04), GOLD))
        children.append(node("Plant", position=(1.2, 0, 0.55), scale=0.6, prefab="Prefabs/Scene/Props/Plant"))
    return node(f"yogamat_{level}", children=children)


EQUIPMENT_PREFIX = {1: "barbell", 2: "runningmachine", 3: "yogamat"}


def emit_equipment():
    for level in (1, 2, 3):
        emit(f"Prefabs/Equipment/barbell_{level}.json", barbell(level))
        emit(f"Prefabs/Equipment/runningmachine_{level}.json", running_machine(level))
        emit(f"Prefabs/Equipment/yogamat_{level}.json", yoga_mat(level))


# ---- Part scenes ("Prefabs/Scene/world<W>_part<P>") ----

def part_decor_positions(part):
    """Places for decoration that no route passes: the back strip behind the last row and the
    strip along the left wall (parts 0-2; part 3 has a column there)."""
    xmin, xmax, zmax = part["xmin"], part["xmax"], part["zmax"]
    back_z = zmax - 0.9
    spots = [("PlantBackLeft", (xmin + 0.8, back_z)), ("WaterCooler", (xmin + 2.2, back_z)),
             ("BenchBack", ((xmin + xmax) / 2 - 2.5, back_z))]
    if xmin > -10:
        spots += [("PlantLeft1", (xmin + 0.7, row(1) + 1.6))]
        if part["rows"] >= 4:
            spots += [("PlantLeft2", (xmin + 0.7, row(3) + 1.6))]
    return spots


def prop_footprints(part, world):
    """Obstacles that stand on the floor (for the route check): (xmin, xmax, zmin, zmax)."""
    xmin, xmax, zmax = part["xmin"], part["xmax"], part["zmax"]
    out = []
    if world == 3:
        out.append((xmax - 1.6, xmax - 0.2, 0.5, 1.9))              # the corner tree
    if world == 4:
        out.append((xmin + 0.3, xmin + 0.9, 0.3, 0.9))              # the statues
        out.append((xmax - 0.9, xmax - 0.3, 0.3, 0.9))
    ex, ez = ENERGY_DRINK_POS
    out.append((ex - 0.5, ex + 0.5, ez - 0.35, ez + 0.35))
    bx, bz = xmax - 1.4, zmax - 1.25
    out.append((bx - 1.25, bx + 1.25, bz - 1.1, bz + 1.1))          # booth
    out.append((bx - 1.2, bx + 1.2, bz - 1.5, bz - 1.3))            # barrier in front of it
    for name, (x, z) in part_decor_positions(part):
        r = 0.8 if name.startswith("Bench") else 0.45
        out.append((x - r, x + r, z - 0.4, z + 0.4))
    return out


ENERGY_DRINK_POS = (-3.8, 0.55)


def part_scene(world, part_index):
    w = WORLDS[world]
    part = PARTS[part_index]
    xmin, xmax, zmax = part["xmin"], part["xmax"], part["zmax"]
    cx, cz = (xmin + xmax) / 2, zmax / 2

    floor = node("Floor", children=[
        box("Boards", (cx, -0.03, cz), (xmax - xmin, 0.06, zmax), w["floor"]),
        box("Runner", (-6.0, 0.005, (CROSS_Z + row(part["rows"] - 1)) / 2),
            (1.4, 0.01, row(part["rows"] - 1) - CROSS_Z + 1.0), w["floor2"]),
        box("FrontRunner", (cx, 0.005, CROSS_Z), (xmax - xmin - 1.0, 0.01, 1.4), w["floor2"]),
    ])

    walls = []
    for name, x0, x1, z0, z1 in wall_boxes(part):
        high = name in ("Right", "Back")
        height = HIGH_WALL if high else LOW_WALL
        walls.append(box(name, ((x0 + x1) / 2, height / 2, (z0 + z1) / 2), (x1 - x0, height, z1 - z0), w["wall"]))
    # Trim along the top of the walls and door posts, for shape.
    walls_visual = [
        box("BackTrim", (cx, HIGH_WALL + 0.05, zmax), (xmax - xmin + WALL_T, 0.1, WALL_T + 0.1), w["trim"]),
        box("RightTrim", (xmax, HIGH_WALL + 0.05, zmax / 2), (WALL_T + 0.1, 0.1, zmax + WALL_T), w["trim"]),
        box("DoorPostL", (DOOR_X - OPENING_HALF - 0.1, 1.3, 0), (0.2, 2.6, 0.4), w["trim"]),
        box("DoorPostR", (DOOR_X + OPENING_HALF + 0.1, 1.3, 0), (0.2, 2.6, 0.4), w["trim"]),
        box("ExitPostL", (EXIT_X - OPENING_HALF - 0.1, 1.3, 0), (0.2, 2.6, 0.4), w["trim"]),
        box("ExitPostR", (EXIT_X + OPENING_HALF + 0.1, 1.3, 0), (0.2, 2.6, 0.4), w["trim"]),
        box("DoorLintel", (DOOR_X, 2.65, 0), (2 * OPENING_HALF + 0.4, 0.2, 0.4), w["trim"]),
        box("ExitLintel", (EXIT_X, 2.65, 0), (2 * OPENING_HALF + 0.4, 0.2, 0.4), w["trim"]),
    ]

    equipment = []
    for slot in range(SLOT_COUNTS[part_index]):
        kind = EQUIPMENT_LAYOUT[part_index][slot]
        x, z = part["slots"][slot]
        y = BARBELL_HEIGHT if kind == 1 else 0.0
        # Slots not bought yet stay hidden; the game shows the bought ones.
        equipment.append(node(str(slot), position=(x, y, z), active=False,
                              prefab=f"Prefabs/Equipment/{EQUIPMENT_PREFIX[kind]}_1"))

    booth_x, booth_z = xmax - 1.4, zmax - 1.25
    ac_x = cx + 1.5
    others = [
        node("AirConditioner", position=(ac_x, 2.3, zmax - 0.35), prefab="Prefabs/Scene/Props/AirConditionerCover"),
        node("BathRoom", position=(booth_x, 0, booth_z - 1.4), prefab="Prefabs/Scene/Props/BathRoomBarrier"),
        node("EnergyDrink", position=(ENERGY_DRINK_POS[0], 0, ENERGY_DRINK_POS[1]), active=False,
             prefab="Prefabs/Scene/Props/EnergyDrinkStand"),
    ]

    decor = [
        node("AirConditionerUnit", position=(ac_x, 2.3, zmax - 0.4), prefab="Prefabs/Scene/Props/AirConditionerUnit"),
        node("BathRoomBooth", position=(booth_x, 0, booth_z), prefab="Prefabs/Scene/Props/BathRoomBooth"),
        box("MirrorBack", (cx - 3.0, 1.6, zmax - 0.17), (5.0, 1.6, 0.04), rgb(0.80, 0.92, 1.0, 0.9)),
        box("PosterRight", (xmax - 0.17, 1.8, zmax * 0.45), (0.04, 1.2, 0.9), w["sign"]),
        box("Signboard", (DOOR_X, 3.2, -0.3), (4.0, 0.8, 0.2), w["sign"]),
        box("SignboardText", (DOOR_X, 3.2, -0.41), (3.2, 0.4, 0.02), WHITE),
    ]
    for name, (x, z) in part_decor_positions(part):
        if name.startswith("Plant"):
            decor.append(node(name, position=(x, 0, z), prefab="Prefabs/Scene/Props/Plant"))
        elif name.startswith("Bench"):
            decor.append(node(name, position=(x, 0, z), prefab="Prefabs/Scene/Props/Bench"))
        else:
            decor.append(node(name, position=(x, 0, z), prefab="Prefabs/Scene/Props/WaterCooler"))
    if world == 2:
        for i, color in enumerate((rgb(0.95, 0.45, 0.20), rgb(0.20, 0.75, 0.85), rgb(0.95, 0.85, 0.25))):
            decor.append(box(f"Surfboard{i}", (xmax - 0.2, 1.5, 2.5 + i * 1.0), (0.06, 2.2, 0.5), color))
    elif world == 3:
        decor.append(node("TreeCorner", position=(xmax - 0.9, 0, 1.2), scale=0.55, prefab="Prefabs/Scene/Props/Tree"))
    elif world == 4:
        for i, x in enumerate((xmin + 0.6, xmax - 0.6)):
            decor.append(node(f"Statue{i}", position=(x, 0, 0.6), children=[
                box("Pedestal", (0, 0.4, 0), (0.6, 0.8, 0.6), WHITE),
                shape_node("Figure", "capsule", (0.35, 0.9, 0.35), GOLD, position=(0, 1.25, 0))]))
        decor.append(box("Carpet", (DOOR_X, 0.012, 1.0), (1.6, 0.01, 2.0), rgb(0.75, 0.10, 0.15)))

    return node(f"world{world}_part{part_index}", children=[
        floor,
        node("Walls", children=walls),
        node("WallTrim", children=walls_visual),
        node("EquipmentList", children=equipment),
        node("Others", children=others),
        node("Decor", children=decor),
    ])


def emit_part_scenes():
    for world in WORLDS:
        for part_index in range(4):
            emit(f"Prefabs/Scene/world{world}_part{part_index}.json", part_scene(world, part_index))


# ---- Customers ("Prefabs/Customer/Customer<type>") ----
#
# A figure of Visual parts facing +z, feet on the origin, about 1.65 tall. The arms and legs
# hang from objects at the shoulders and hips so the renderer can swing them; the head's
# children (hair, hats, glasses) move with the head.

def customer_animator():
    parameters = {
        "TrainIndex": "int", "IdleIndex": "int", "WalkIndex": "int", "CompleteIndex": "int",
        "IsWalkWhenWaiting": "bool",
        "SpeedRate": {"type": "float", "default": 1}, "WalkSpeedRate": {"type": "float", "default": 1},
        "StartRunToEquipment": "trigger", "StartTrain": "trigger", "CompleteTrain": "trigger",
        "StartWalkOut": "trigger",
    }
    states = [{"name": "Idle", "length": 2.0}, {"name": "Walk", "length": 0.8, "speedParameter": "WalkSpeedRate"},
              {"name": "Run", "length": 0.5, "speedParameter": "SpeedRate"}]
    states += [{"name": f"Train{i}", "length": 1.2, "speedParameter": "SpeedRate"} for i in range(1, 7)]
    states += [{"name": "Complete", "length": 0.8, "loop": False, "speedParameter": "SpeedRate"},
               {"name": "WalkOut", "length": 0.8, "speedParameter": "WalkSpeedRate"}]
    transitions = [
        {"from": "*", "to": "Run", "trigger": "StartRunToEquipment"},
    ]
    transitions += [{"from": "*", "to": f"Train{i}", "trigger": "StartTrain", "parameter": "TrainIndex", "equals": i}
                    for i in range(1, 7)]
    transitions += [
        {"from": "*", "to": "Complete", "trigger": "CompleteTrain"},
        {"from": "*", "to": "WalkOut", "trigger": "StartWalkOut"},
        {"from": "Idle", "to": "Walk", "parameter": "IsWalkWhenWaiting", "equals": True},
        {"from": "Walk", "to": "Idle", "parameter": "IsWalkWhenWaiting", "equals": False},
    ]
    return {"type": "Animator", "parameters": parameters, "states": states, "defaultState": "Idle",
            "transitions": transitions}


SKIN = [rgb(0.98, 0.82, 0.68), rgb(0.85, 0.64, 0.48), rgb(0.62, 0.42, 0.30), rgb(0.96, 0.76, 0.60)]

CUSTOMERS = {
    1: {"shirt": rgb(0.25, 0.50, 0.90), "pants": rgb(0.20, 0.22, 0.30), "skin": SKIN[0], "hair": rgb(0.35, 0.22, 0.12)},
    2: {"shirt": rgb(0.95, 0.45, 0.65), "pants": rgb(0.12, 0.12, 0.16), "skin": SKIN[3], "hair": rgb(0.15, 0.10, 0.08),
        "ponytail": True},
    3: {"shirt": rgb(0.30, 0.70, 0.40), "pants": rgb(0.45, 0.45, 0.50), "skin": SKIN[1], "hair": rgb(0.70, 0.70, 0.72),
        "cap": rgb(0.90, 0.30, 0.20)},
    4: {"shirt": rgb(0.96, 0.96, 0.98), "pants": rgb(0.12, 0.12, 0.15), "skin": SKIN[0], "hair": rgb(0.20, 0.14, 0.10),
        "tie": rgb(0.85, 0.15, 0.20), "scale": (1.0, 1.06, 1.0)},
    5: {"shirt": rgb(1.00, 0.80, 0.15), "pants": rgb(0.25, 0.40, 0.70), "skin": SKIN[2], "hair": rgb(0.10, 0.08, 0.06),
        "backpack": rgb(0.30, 0.60, 0.90), "scale": (0.92, 0.92, 0.92)},
    6: {"shirt": rgb(1.00, 0.55, 0.15), "pants": rgb(0.15, 0.65, 0.75), "skin": SKIN[1], "hair": rgb(0.95, 0.85, 0.45),
        "glasses": True, "bare_legs": True},
    7: {"shirt": rgb(0.90, 0.15, 0.15), "pants": rgb(0.95, 0.95, 0.95), "skin": SKIN[2], "hair": rgb(0.10, 0.08, 0.06),
        "headband": rgb(0.98, 0.98, 0.98)},
    8: {"shirt": rgb(0.60, 0.25, 0.80), "pants": rgb(0.60, 0.25, 0.80), "skin": SKIN[0], "hair": rgb(0.85, 0.55, 0.25),
        "sunhat": rgb(0.95, 0.90, 0.70), "dress": True},
    9: {"shirt": rgb(0.20, 0.20, 0.22), "pants": rgb(0.35, 0.30, 0.60), "skin": SKIN[1], "hair": rgb(0.10, 0.08, 0.06),
        "bare_arms": True, "scale": (1.18, 1.08, 1.18)},
    10: {"shirt": rgb(0.80, 0.10, 0.15), "pants": rgb(0.95, 0.90, 0.80), "skin": SKIN[3], "hair": rgb(0.55, 0.35, 0.15),
         "crown": GOLD, "cape": rgb(0.80, 0.10, 0.15)},
    11: {"shirt": rgb(0.10, 0.10, 0.12), "pants": rgb(0.10, 0.10, 0.12), "skin": SKIN[0], "hair": rgb(0.10, 0.08, 0.06),
         "headband": rgb(0.90, 0.10, 0.15), "belt": WHITE},
}


def figure(name, look, components=None, position=(0, 0, 0), active=None):
    skin = look["skin"]
    arm = skin if look.get("bare_arms") else look["shirt"]
    leg = skin if look.get("bare_legs") else look["pants"]
    head_children = [
        box("EyeL", (-0.07, 0.03, 0.165), (0.05, 0.05, 0.02), BLACK),
        box("EyeR", (0.07, 0.03, 0.165), (0.05, 0.05, 0.02), BLACK),
    ]
    if not look.get("cap") and not look.get("crown") and not look.get("sunhat"):
        head_children.append(shape_node("Hair", "sphere", (0.36, 0.2, 0.36), look["hair"], position=(0, 0.09, -0.02)))
    if look.get("ponytail"):
        head_children.append(box("Ponytail", (0, -0.02, -0.2), (0.12, 0.28, 0.1), look["hair"]))
    if look.get("cap"):
        head_children.append(shape_node("Cap", "cylinder", (0.37, 0.12, 0.37), look["cap"], position=(0, 0.12, 0)))
        head_children.append(box("CapPeak", (0, 0.08, 0.2), (0.3, 0.03, 0.18), look["cap"]))
    if look.get("headband"):
        head_children.append(shape_node("Headband", "cylinder", (0.36, 0.06, 0.36), look["headband"], position=(0, 0.08, 0)))
        head_children.append(shape_node("Hair", "sphere", (0.34, 0.16, 0.34), look["hair"], position=(0, 0.12, -0.02)))
    if look.get("glasses"):
        head_children.append(box("Glasses", (0, 0.04, 0.175), (0.26, 0.07, 0.02), BLACK))
    if look.get("sunhat"):
        head_children.append(shape_node("Brim", "cylinder", (0.6, 0.03, 0.6), look["sunhat"], position=(0, 0.1, 0)))
        head_children.append(shape_node("Crown", "cylinder", (0.32, 0.16, 0.32), look["sunhat"], position=(0, 0.18, 0)))
    if look.get("crown"):
        head_children.append(shape_node("Crown", "cylinder", (0.3, 0.16, 0.3), look["crown"], position=(0, 0.2, 0)))
        head_children.append(shape_node("Jewel", "sphere", (0.06, 0.06, 0.06), rgb(0.9, 0.1, 0.2), position=(0, 0.2, 0.15)))

    body_children = []
    if look.get("tie"):
        body_children.append(box("Tie", (0, 0.05, 0.16), (0.08, 0.4, 0.02), look["tie"]))
    if look.get("backpack"):
        body_children.append(box("Backpack", (0, 0.02, -0.24), (0.4, 0.45, 0.18), look["backpack"]))
    if look.get("belt"):
        body_children.append(box("Belt", (0, -0.22, 0), (0.52, 0.06, 0.32), look["belt"]))
    if look.get("cape"):
        body_children.append(box("Cape", (0, -0.1, -0.19), (0.55, 0.85, 0.04), look["cape"]))
    if look.get("dress"):
        body_children.append(shape_node("Skirt", "cylinder", (0.62, 0.4, 0.5), look["shirt"], position=(0, -0.42, 0)))

    children = [
        shape_node("LegL", "capsule", (0.17, 0.8, 0.17), leg, position=(-0.12, 0.78, 0), offset=(0, -0.38, 0), part="leg_l"),
        shape_node("LegR", "capsule", (0.17, 0.8, 0.17), leg, position=(0.12, 0.78, 0), offset=(0, -0.38, 0), part="leg_r"),
        shape_node("Body", "capsule", (0.5, 0.66, 0.3), look["shirt"], position=(0, 1.05, 0), part="body",
                   children=body_children or None),
        shape_node("Head", "sphere", (0.34, 0.34, 0.34), skin, position=(0, 1.5, 0), part="head", children=head_children),
        shape_node("ArmL", "capsule", (0.14, 0.6, 0.14), arm, position=(-0.33, 1.3, 0), offset=(0, -0.26, 0), part="arm_l"),
        shape_node("ArmR", "capsule", (0.14, 0.6, 0.14), arm, position=(0.33, 1.3, 0), offset=(0, -0.26, 0), part="arm_r"),
    ]
    return node(name, position=position, active=active, scale=look.get("scale"), components=components,
                children=children)


def emit_customers():
    for kind, look in CUSTOMERS.items():
        emit(f"Prefabs/Customer/Customer{kind}.json", figure(f"Customer{kind}", look, components=[customer_animator()]))


# ---- Cars ("Prefabs/car/car<n>") ----
#
# Boxes facing +z (the game turns them 90 or 270 degrees about y onto the lanes), wheels on the
# "wheel" role so the renderer can roll them.

CARS = {
    1: {"color": rgb(0.90, 0.20, 0.20), "length": 3.6, "height": 1.3, "cabin": 0.55},
    2: {"color": rgb(0.20, 0.45, 0.90), "length": 4.2, "height": 1.3, "cabin": 0.5},
    3: {"color": rgb(1.00, 0.82, 0.10), "length": 4.2, "height": 1.3, "cabin": 0.5, "taxi": True},
    4: {"color": rgb(0.95, 0.95, 0.95), "length": 4.8, "height": 2.1, "cabin": 0.85},
    5: {"color": rgb(0.25, 0.60, 0.35), "length": 4.4, "height": 1.7, "cabin": 0.6},
    6: {"color": rgb(0.97, 0.97, 0.99), "length": 4.4, "height": 1.35, "cabin": 0.5, "police": True},
    7: {"color": rgb(0.95, 0.55, 0.10), "length": 6.2, "height": 2.4, "cabin": 0.3, "cargo": rgb(0.85, 0.85, 0.80)},
    8: {"color": rgb(0.95, 0.45, 0.75), "length": 4.0, "height": 1.1, "cabin": 0.0},
    9: {"color": rgb(0.10, 0.10, 0.12), "length": 6.4, "height": 1.35, "cabin": 0.6},
    10: {"color": rgb(0.60, 0.85, 0.98), "length": 5.0, "height": 2.3, "cabin": 0.7, "icecream": True},
    11: {"color": rgb(1.00, 0.75, 0.05), "length": 8.5, "height": 2.8, "cabin": 0.9},
}


def car(n, spec):
    length, height, color = spec["length"], spec["height"], spec["color"]
    width = 1.9 if length < 5 else 2.3
    body_h = min(0.75, height * 0.45)
    wheel_r = 0.34 if length < 5 else 0.45
    children = [box("Body", (0, wheel_r + body_h / 2, 0), (width, body_h, length), color)]
    cabin_h = height - wheel_r - body_h
    if spec["cabin"] > 0:
        cabin_len = length * spec["cabin"]
        cabin_z = -length * 0.08 if spec["cabin"] < 0.8 else 0
        if spec.get("cargo"):
            children.append(box("Cab", (0, wheel_r + body_h + cabin_h / 2, length / 2 - 0.8), (width, cabin_h, 1.6), color))
            children.append(box("Cargo", (0, wheel_r + body_h + cabin_h / 2 + 0.1, -0.9), (width + 0.05, cabin_h + 0.2, length - 1.9),
                                spec["cargo"]))
        else:
            children.append(box("Cabin", (0, wheel_r + body_h + cabin_h / 2, cabin_z), (width - 0.1, cabin_h, cabin_len),
                                shade(color, 0.95)))
            children.append(box("Windows", (0, wheel_r + body_h + cabin_h * 0.55, cabin_z), (width - 0.05, cabin_h * 0.5, cabin_len - 0.2),
                                rgb(0.55, 0.80, 0.95)))
    else:
        children.append(box("Seats", (0, wheel_r + body_h + 0.15, -0.3), (width - 0.3, 0.3, 1.2), rgb(0.95, 0.92, 0.85)))
        children.append(box("Windscreen", (0, wheel_r + body_h + 0.25, 0.6), (width - 0.2, 0.4, 0.05), rgb(0.55, 0.80, 0.95, 0.8)))
    if spec.get("taxi"):
        children.append(box("TaxiSign", (0, height + 0.12, cabin_z if spec["cabin"] else 0), (0.6, 0.22, 0.3), rgb(0.15, 0.15, 0.15)))
    if spec.get("police"):
        children.append(box("StripeL", (-width / 2 - 0.01, wheel_r + body_h / 2, 0), (0.02, 0.2, length * 0.8), rgb(0.15, 0.30, 0.85)))
        children.append(box("StripeR", (width / 2 + 0.01, wheel_r + body_h / 2, 0), (0.02, 0.2, length * 0.8), rgb(0.15, 0.30, 0.85)))
        children.append(box("LightRed", (-0.25, height + 0.1, -length * 0.08), (0.4, 0.18, 0.3), rgb(0.95, 0.15, 0.15)))
        children.append(box("LightBlue", (0.25, height + 0.1, -length * 0.08), (0.4, 0.18, 0.3), rgb(0.15, 0.35, 0.95)))
    if spec.get("icecream"):
        children.append(shape_node("Cone", "cylinder", (0.4, 0.7, 0.4), rgb(0.90, 0.70, 0.40), position=(0, height + 0.35, 0)))
        children.append(shape_node("Scoop", "sphere", (0.55, 0.5, 0.55), rgb(1.0, 0.55, 0.75), position=(0, height + 0.8, 0)))
    if n == 11:
        for i in range(5):
            children.append(box(f"Window{i}", (width / 2 + 0.01, height - 0.7, length / 2 - 1.6 - i * 1.4), (0.02, 0.7, 1.0),
                                rgb(0.55, 0.80, 0.95)))
    children.append(box("HeadLights", (0, wheel_r + body_h * 0.6, length / 2 + 0.01), (width * 0.8, 0.15, 0.02), rgb(1.0, 0.95, 0.6)))
    children.append(box("TailLights", (0, wheel_r + body_h * 0.6, -length / 2 - 0.01), (width * 0.8, 0.15, 0.02), rgb(0.9, 0.1, 0.1)))
    axle = length / 2 - max(0.7, length * 0.18)
    for name, x, z in (("WheelFL", -width / 2, axle), ("WheelFR", width / 2, axle),
                       ("WheelBL", -width / 2, -axle), ("WheelBR", width / 2, -axle)):
        children.append(shape_node(name, "cylinder", (wheel_r * 2, 0.3, wheel_r * 2), BLACK, position=(x, wheel_r, z),
                                   rotation=(0, 0, 90), part="wheel"))
    return node(f"car{n}", children=children)


def emit_cars():
    for n, spec in CARS.items():
        emit(f"Prefabs/car/car{n}.json", car(n, spec))


# ---- Effects ("Prefabs/Effect/...") ----

def particles(**fields):
    c = {"type": "ParticleSystem"}
    for key, value in fields.items():
        c[key] = [rnd(float(x)) for x in value] if isinstance(value, (list, tuple)) else (
            rnd(float(value)) if isinstance(value, float) else value)
    return c


def emit_effects():
    emit("Prefabs/Effect/WorkHardEffect.json", node("WorkHardEffect", components=[
        particles(maxParticles=40, startSize=0.22, startColor=rgb(1.0, 0.45, 0.10), startLifetime=0.8,
                  startSpeed=1.6, spreadAngle=20.0, emissionRate=14.0, loop=True, duration=1.0)],
        children=[shape_node("Flame", "sphere", (0.34, 0.5, 0.34), rgb(1.0, 0.55, 0.10, 0.85), position=(0, 0.55, 0), part="spin"),
                  shape_node("Core", "sphere", (0.18, 0.28, 0.18), rgb(1.0, 0.90, 0.30), position=(0, 0.5, 0))]))
    emit("Prefabs/Effect/Money_FX.json", node("Money_FX", components=[
        particles(maxParticles=60, startSize=0.35, startColor=GOLD, startLifetime=1.2, startSpeed=3.5,
                  spreadAngle=40.0, gravity=7.0, emissionRate=0.0, burstCount=10, duration=0.5, fadeOut=True)]))
    emit("Prefabs/Effect/Money_double.json", node("Money_double", components=[
        particles(maxParticles=80, startSize=0.7, startColor=GOLD, startLifetime=2.5, startSpeed=6.0,
                  spreadAngle=60.0, gravity=9.0, emissionRate=0.0, burstCount=30, duration=1.0)]))
    emit("Prefabs/Effect/AddGoldUIEffect.json", node("AddGoldUIEffect", components=[
        rect(anchor=(0, 0), size=(440, 110)),
        {"type": "Text", "text": "+0", "fontSize": 64, "color": rgb(1.0, 0.86, 0.25), "bold": True}]))
    emit("Prefabs/Effect/CoinOnUI.json", node("CoinOnUI", components=[
        rect(anchor=(0, 0), size=(90, 90)),
        {"type": "Image", "sprite": "icon_gold", "color": rgb(1.0, 0.82, 0.2), "raycastTarget": False}]))


# ---- The gym scene ("Scenes/Gym") ----

CAMERA_YAW, CAMERA_PITCH = 45.0, 40.0
SCREEN_ASPECT = 540.0 / 960.0
SCENE_BAND = (0.34, 0.87)   # viewport heights between the bottom upgrade panel and the top bar


def camera_basis():
    t, f = math.radians(CAMERA_YAW), math.radians(CAMERA_PITCH)
    forward = (math.cos(f) * math.sin(t), -math.sin(f), math.cos(f) * math.cos(t))
    right = (math.cos(t), 0.0, -math.sin(t))
    up = (math.sin(f) * math.sin(t), math.cos(f), math.sin(f) * math.cos(t))
    return forward, right, up


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def frame_camera():
    """An orthographic camera that shows the largest gym (part 3) and the head of the waiting
    line inside the band of the screen that the upgrade panel and the top bar leave free."""
    forward, right, up = camera_basis()
    part = PARTS[3]
    points = []
    for x in (part["xmin"], part["xmax"]):
        for z in (-1.0, part["zmax"]):
            for y in (0.0, HIGH_WALL):
                points.append((x, y, z))
    points += [(-16.0, 0.0, -2.5), (DOOR_X, 0.0, -6.0)]
    rs = [dot(p, right) for p in points]
    us = [dot(p, up) for p in points]
    band = SCENE_BAND[1] - SCENE_BAND[0]
    size = max((max(us) - min(us)) / (2 * band), (max(rs) - min(rs)) / (2 * SCREEN_ASPECT)) * 1.03
    r_mid = (max(rs) + min(rs)) / 2
    u_mid = (max(us) + min(us)) / 2
    band_mid = (SCENE_BAND[0] + SCENE_BAND[1]) / 2
    u_cam = u_mid - (band_mid - 0.5) * 2 * size
    distance = 120.0
    position = tuple(r_mid * right[i] + u_cam * up[i] - distance * forward[i] for i in range(3))
    return position, size


def marker(name, p, children=None):
    return node(name, position=p, children=children)


def path_point_root():
    children = [
        marker("WaitingLine", (0, 0, 0), children=[marker("NewBorn", NEW_BORN), marker("WaitLineCorner1", WAIT_CORNER)]),
        marker("EnterGym", ENTER_GYM),
        marker("ExitGym", EXIT_GYM), marker("ExitGym1", EXIT_GYM1), marker("ExitGym2", EXIT_GYM2), marker("ExitGym3", EXIT_GYM3),
    ]
    for i, p in enumerate(CAR_POINTS, start=1):
        children.append(marker(f"CarPoint{i}", p))
    for pi, part in enumerate(PARTS):
        pts = [marker(str(n), (part["points"][n][0], 0, part["points"][n][1])) for n in range(POINT_COUNTS[pi])]
        slots = [marker(f"e{s}", (part["slots"][s][0], 0, part["slots"][s][1])) for s in range(SLOT_COUNTS[pi])]
        children.append(node(f"part{pi}", children=pts + slots))
    return node("PathPointRoot", children=children)


def street_decor_spots():
    """Trees, lamps and benches of the forecourt and the pavements, kept off the waiting line
    (x = -24 leg and z = -1.5 leg) and the way out (x = 6)."""
    spots = []
    for x in (-40, -32, -16, -8, 14, 22, 30, 38):
        spots.append(("Tree", (x, PAVEMENT_NEAR[1] + 1.2)))
    for x in (-36, -20, -4, 10, 26):
        spots.append(("Lamp", (x, PAVEMENT_NEAR[1] + 0.5)))
    spots += [("Bench", (-14.0, -8.0)), ("Bench", (-4.0, -14.0)), ("Bench", (14.0, -8.0)),
              ("Tree", (-14.0, -12.0)), ("Tree", (0.0, -20.0)), ("Tree", (16.0, -16.0)),
              ("Tree", (18.0, 4.0)), ("Tree", (18.0, 14.0)), ("Tree", (-16.0, 12.0)), ("Tree", (-18.0, 24.0))]
    return spots


def street():
    ground = box("Ground", (0, -0.08, 0), (240, 0.1, 240), rgb(0.45, 0.72, 0.38))
    road_len = 240
    children = [
        ground,
        box("Forecourt", (-6, -0.02, (PAVEMENT_NEAR[1]) / 2 - 0.5), (44, 0.04, -PAVEMENT_NEAR[1] + 1), rgb(0.86, 0.84, 0.80)),
        box("LinePath", (-15, 0.0, ENTER_GYM[2]), (20, 0.02, 1.6), rgb(0.78, 0.74, 0.70)),
        box("LinePathBend", (WAIT_CORNER[0], 0.0, (WAIT_CORNER[2] + PAVEMENT_NEAR[1]) / 2), (1.6, 0.02, WAIT_CORNER[2] - PAVEMENT_NEAR[1]),
            rgb(0.78, 0.74, 0.70)),
        box("PavementNear", (0, 0.05, sum(PAVEMENT_NEAR) / 2), (road_len, 0.14, PAVEMENT_NEAR[1] - PAVEMENT_NEAR[0]), rgb(0.75, 0.75, 0.78)),
        box("Road", (0, -0.02, sum(ROAD) / 2), (road_len, 0.04, ROAD[1] - ROAD[0]), rgb(0.30, 0.31, 0.34)),
        box("PavementFar", (0, 0.05, sum(PAVEMENT_FAR) / 2), (road_len, 0.14, PAVEMENT_FAR[1] - PAVEMENT_FAR[0]), rgb(0.75, 0.75, 0.78)),
    ]
    for i in range(24):
        x = -115 + i * 10
        children.append(box(f"LaneMark{i}", (x, 0.005, (LANE_A_Z + LANE_B_Z) / 2), (4, 0.01, 0.25), rgb(0.97, 0.97, 0.97)))
    # A crossing where the customers' way out meets the pavement.
    for i in range(6):
        children.append(box(f"Crossing{i}", (EXIT_X - 2.5 + i, 0.006, sum(ROAD) / 2), (0.5, 0.01, 7.0), rgb(0.97, 0.97, 0.97)))
    counts = {}
    for kind, (x, z) in street_decor_spots():
        counts[kind] = counts.get(kind, 0) + 1
        on_pavement = PAVEMENT_NEAR[0] <= z <= PAVEMENT_NEAR[1]
        children.append(node(f"{kind}{counts[kind]}", position=(x, 0.12 if on_pavement else 0, z),
                             prefab=f"Prefabs/Scene/Props/{kind}"))
    return node("Street", children=children)


MANAGER_LOOK = {"shirt": rgb(0.20, 0.22, 0.35), "pants": rgb(0.15, 0.16, 0.25), "skin": SKIN[1],
                "hair": rgb(0.12, 0.08, 0.05), "tie": rgb(0.95, 0.75, 0.15)}


def gym_scene():
    position, size = frame_camera()
    camera = node("MainCamera", position=position, rotation=(CAMERA_PITCH, CAMERA_YAW, 0), components=[
        {"type": "Camera", "orthographic": True, "orthographicSize": rnd(size), "nearClipPlane": 1.0,
         "farClipPlane": 400.0},
        {"type": "ColorFlash", "enabled": False, "color": rgb(1.0, 0.55, 0.10, 0.22), "frequency": 2.0},
        {"type": "ColorFlash", "enabled": False, "color": rgb(0.35, 0.75, 1.0, 0.15), "frequency": 3.0},
    ])
    click = node("ClickEffectObject", position=(0, 10, 0), components=[
        particles(maxParticles=30, startSize=0.5, startColor=rgb(1.0, 0.95, 0.55), startLifetime=0.45,
                  startSpeed=4.0, spreadAngle=180.0, emissionRate=0.0, burstCount=12, duration=0.2,
                  playOnAwake=False)],
        children=[shape_node("Ring", "cylinder", (1.2, 0.04, 1.2), rgb(1.0, 1.0, 0.8, 0.5))])
    manager = figure("ManagerFigure", MANAGER_LOOK, position=(-3.2, 0, -1.6), active=False)
    manager["rotation"] = vec(0, 200, 0)
    manager["children"].append(box("Clipboard", (0.2, 1.1, 0.25), (0.3, 0.4, 0.03), rgb(0.85, 0.65, 0.35)))
    return node("Gym", children=[
        camera,
        path_point_root(),
        node("CustomerRoot"),
        node("SceneRoot"),
        node("CarContainer"),
        street(),
        click,
        manager,
        node("UICanvas", prefab="UI/GymScreen"),
    ])


def street_obstacles():
    out = []
    for kind, (x, z) in street_decor_spots():
        r = {"Tree": 1.0, "Lamp": 0.3, "Bench": 0.9}[kind]
        out.append((x - r, x + r, z - r, z + r))
    return out


def check_street():
    problems = []
    line = [xz(ENTER_GYM), xz(WAIT_CORNER), (WAIT_CORNER[0], PAVEMENT_NEAR[1] + 0.5)]
    way_out = [xz(EXIT_GYM1), xz(EXIT_GYM2), xz(EXIT_GYM3)]
    for route, what in ((line, "waiting line"), (way_out, "way out")):
        for a, b in zip(route, route[1:]):
            for bx in street_obstacles():
                if seg_intersects_box(a, b, bx, margin=0.6):
                    problems.append(f"{what} {a}->{b} runs into decoration at {bx}")
    return problems


# ---- The screen ("UI/GymScreen") ----
#
# A 1080 x 1920 portrait canvas. Later siblings draw on top: the HUD, the screen effect layer,
# the panels, the tutorial mask, the world-change mask, the front effect layer. Panels start
# hidden. Every object the game looks up has a unique name (GymScreen builds on FindDeep).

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
    "cell": rgb(1.0, 0.93, 0.80), "soft": rgb(0.55, 0.45, 0.35),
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
    return button(name, rect(anchor=(1, 1), pos=(-20, -20), pivot=(1, 1), size=(110, 110)), "button_close", C["red"],
                  children=[label(name + "Label", rect(stretch=True), text="X", size=56, bold=True)])


def panel(name, size, title_term, children, window_color=None):
    """A hidden full-screen panel: a dimmed backdrop that takes every press, a window, a title."""
    window = ui(name + "Window", rect(size=size), image=img("panel_window", window_color or C["window"]),
                children=[ui(name + "TitleBar", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, 0), size=(size[0], 130)),
                             image=img("panel_title", C["title"]),
                             children=[label(name + "Title", rect(stretch=True), term=title_term, size=60, bold=True)])]
                + children)
    return ui(name, rect(stretch=True), image=img("", C["dim"]), active=False, children=[window])


def glow(name, size=600, color=None, y=0):
    return icon(name, "glow", rect(pos=(0, y), size=(size, size)), color or rgb(1.0, 0.92, 0.45, 0.55))


def ad_wait_label(name, y):
    return label(name, rect(pos=(0, y), size=(700, 60)), term="AD is not available", size=34, color=C["soft"],
                 active=False)


# -- HUD --

UPGRADES = [  # name, icon, colour
    ("Ticket", "icon_ticket", rgb(1.0, 0.62, 0.20)),
    ("Speed", "icon_speed", rgb(0.30, 0.70, 1.0)),
    ("Equipment", "icon_equipment", rgb(0.45, 0.80, 0.35)),
    ("NewComeFrequency", "icon_newcome", rgb(0.95, 0.45, 0.55)),
    ("WaitLineCapacity", "icon_waitline", rgb(0.65, 0.50, 0.95)),
    ("EnergyDrink", "icon_energydrink", rgb(0.95, 0.35, 0.30)),
    ("AirCondition", "icon_aircondition", rgb(0.35, 0.80, 0.85)),
    ("BathRoom", "icon_bathroom", rgb(0.40, 0.60, 0.95)),
]
FREE_UPGRADES = ("Ticket", "Speed", "Equipment")
UPGRADE_PANEL_HEIGHT = 640


def top_bar():
    gold = ui("GoldPanel", rect(anchor=(0, 1), pivot=(0, 1), pos=(24, -40), size=(320, 96)), image=img("panel_currency", C["hud"]),
              children=[icon("GoldIcon", "icon_gold", rect(anchor=(0, 0.5), pos=(48, 0), size=(84, 84)), C["gold"]),
                        label("GoldText", rect(pos=(44, 0), size=(220, 90)), text="0", size=48, bold=True)])
    gem = ui("GemPanel", rect(anchor=(1, 1), pivot=(1, 1), pos=(-24, -40), size=(320, 96)), image=img("panel_currency", C["hud"]),
             children=[icon("GemIcon", "icon_gem", rect(anchor=(0, 0.5), pos=(48, 0), size=(80, 80)), C["gem"]),
                       label("GemText", rect(anchor=(0.5, 0.5), pos=(0, 0), size=(150, 90)), text="0", size=48, bold=True),
                       button("GemPlusButton", rect(anchor=(1, 0.5), pos=(-50, 0), size=(80, 80)), "button_plus", C["green"],
                              children=[label("GemPlusButtonLabel", rect(stretch=True), text="+", size=60, bold=True)])])
    level = button("LevelUpButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -34), size=(380, 110)), "panel_level", C["hud"],
                   children=[
                       icon("LevelStarIcon", "icon_star", rect(anchor=(0, 0.5), pos=(52, 0), size=(96, 96)), C["gold"]),
                       ui("LevelUpProcessBar", rect(anchor=(0.5, 0.5), pos=(44, 0), size=(260, 58)),
                          slider={"minValue": 0, "maxValue": 1, "value": 0, "fillRect": "LevelUpFillArea/LevelUpFill"},
                          children=[
                              icon("LevelUpBarBackground", "progress_bg", rect(stretch=True), rgb(0.05, 0.08, 0.15, 0.9), raycast=True),
                              ui("LevelUpFillArea", rect(stretch=True, inset=5), children=[
                                  icon("LevelUpFill", "progress_fill", rect(stretch=True), rgb(0.35, 0.85, 0.35))]),
                              label("LevelUpText", rect(stretch=True), term="Lv", size=38, bold=True)])])
    return node("TopBar", components=[rect(anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 230))],
                children=[gold, level, gem])


def side_button(name, sprite, color, term, y, side, children=None, active=None):
    anchor = (0, 1) if side == "left" else (1, 1)
    x = 95 if side == "left" else -95
    kids = [icon(name + "Icon", sprite, rect(size=(96, 96), pos=(0, 8)), C["white"]),
            label(name + "Label", rect(anchor=(0.5, 0), pos=(0, 4), pivot=(0.5, 0), size=(170, 44)), term=term, size=30, bold=True)]
    return button(name, rect(anchor=anchor, pos=(x, y), size=(140, 140)), "button_round", color,
                  children=kids + (children or []), active=active)


def red_point(name):
    return icon(name, "red_point", rect(anchor=(1, 1), pos=(-14, -14), size=(40, 40)), C["red"], active=False)


def side_buttons():
    left = node("LeftButtons", components=[rect(stretch=True)], children=[
        side_button("ShopButton", "icon_shop", C["orange"], "Shop", -330, "left"),
        side_button("OpenFitnessPanelButton", "icon_fitness", C["green"], "Club", -490, "left"),
        side_button("OpenWorldSelectionPanelButton", "icon_world", C["blue"], "Worlds", -650, "left"),
        side_button("TestButton", "icon_settings", C["grey"], "Test", -810, "left", active=False),
        icon("FitnessPanelPointer", "finger", rect(anchor=(0, 1), pos=(220, -490), size=(120, 120)), C["white"], active=False),
    ])
    entrance = button("ADDoubleBonusButton", rect(anchor=(1, 1), pos=(-100, -830), size=(150, 150)), "icon_double_speed",
                      C["white"], active=False, children=[
                          ui("ADDoubleProcessImage", rect(size=(180, 180)),
                             image=img("ring_double_speed", rgb(1.0, 0.85, 0.25), fillMethod="Radial360", fillOrigin=2,
                                       fillAmount=0.0, raycastTarget=False)),
                          ui("ADDoubleBonusMultiBadge", rect(anchor=(1, 1), pos=(-10, -10), size=(80, 60)),
                             image=img("badge_x2", C["red"], raycastTarget=False),
                             children=[label("ADDoubleBonusMultiLabel", rect(stretch=True), text="x2", size=36, bold=True)]),
                          label("DoubleBonusCountingDownText", rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, -4), size=(200, 50)),
                                text="1:30", size=38, bold=True, active=False),
                      ])
    right = node("RightButtons", components=[rect(stretch=True)], children=[
        side_button("OpenSettingPanelButton", "icon_settings", C["grey"], "Settings", -330, "right"),
        side_button("SignInButton", "icon_signin", C["purple"], "CheckIn", -490, "right", children=[red_point("SignInRedPoint")]),
        side_button("TurnTableButton", "icon_turntable", C["orange"], "Wheel", -650, "right",
                    children=[red_point("TurnTableRedPoint")]),
        entrance,
    ])
    return [left, right]


def upgrade_button(name, sprite, color, col, row_index):
    material = "upgrade_button_shine" if name in FREE_UPGRADES else None
    x_anchor = 0.125 + 0.25 * col
    kids = [
        label(name + "TitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -10), size=(240, 46)), term=name + "Title",
              size=32, bold=True),
        icon(name + "Icon", sprite, rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -58), size=(96, 96)), C["white"]),
        label(name + "LevelText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 80), size=(240, 44)), term="Lv", size=32),
        ui(name + "CostPanel", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(214, 62)),
           image=img("panel_cost", rgb(0, 0, 0, 0.3), raycastTarget=False), children=[
               icon(name + "CostIcon", "icon_gold", rect(anchor=(0, 0.5), pos=(34, 0), size=(48, 48)), C["gold"]),
               label(name + "GoldCostText", rect(anchor=(0.5, 0.5), pos=(20, 0), size=(160, 60)), text="0", size=36, bold=True)]),
    ]
    return button(name + "Button", rect(anchor=(x_anchor, 1), pivot=(0.5, 1), pos=(0, -34 - row_index * 300), size=(246, 282)),
                  "button_upgrade", color, children=kids, material=material)


def upgrade_panel():
    buttons = [upgrade_button(n, s, c, i % 4, i // 4) for i, (n, s, c) in enumerate(UPGRADES)]
    panel_node = ui("UpgradePanel", rect(anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, UPGRADE_PANEL_HEIGHT)),
                    image=img("panel_bottom", rgb(0.12, 0.18, 0.32, 0.92)), children=buttons)
    free = []
    for i, name in enumerate(FREE_UPGRADES):
        free.append(button("Free" + name + "Button",
                           rect(anchor=(0.125 + 0.25 * i, 0), pivot=(0.5, 0), pos=(0, UPGRADE_PANEL_HEIGHT + 12), size=(230, 96)),
                           "button_free", C["green"], material="upgrade_button_shine", active=False, children=[
                               icon("Free" + name + "ADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(46, 0), size=(60, 60)), C["white"]),
                               label("Free" + name + "Label", rect(anchor=(0.5, 0.5), pos=(30, 0), size=(150, 80)), term="FreeUpgrade",
                                     size=34, bold=True)]))
    return [panel_node, node("FreeUpgradeBar", components=[rect(stretch=True)], children=free)]


def floating_button():
    return button("ADFloatingButton", rect(anchor=(0, 0), pos=(-200, 1200), size=(200, 200)), "icon_floating_coin", C["gold"],
                  active=False, children=[
                      icon("ADFloatingADIcon", "icon_ad", rect(anchor=(1, 1), pos=(-20, -20), size=(60, 60)), C["white"]),
                      label("ADFloatingBonusText", rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, 10), size=(260, 56)), text="0",
                            size=40, bold=True)])


# -- Panels --

def shop_panel():
    tabs = []
    for i, (name, term) in enumerate((("Manager", "ManagerTab"), ("Customer", "CustomerTab"), ("Club", "ClubTab"))):
        tabs.append(button(name + "TabButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-310 + i * 310, -150), size=(290, 100)),
                           "tab_unselect", C["white"], children=[
                               label(name + "TabText", rect(stretch=True), term=term, size=40, bold=True, color=C["white"])]))
    area = dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -270), size=(920, 1010))

    manager = ui("ManagerTabContent", rect(**area), children=[
        icon("ManagerPortrait", "manager", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(320, 320)), C["white"]),
        label("ManagerTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -350), size=(860, 70)), term="ManagerTitle", size=52,
              bold=True, color=C["ink"]),
        label("ManagerDescriptionText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -430), size=(860, 160)), term="ManagerDescription",
              size=40, color=C["ink"]),
        button("ManagerButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -640), size=(420, 150)), "button_green", C["green"],
               children=[
                   label("ManagerUnlockOrUpgradeText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -12), size=(400, 60)),
                         term="UnlockForManager", size=40, bold=True),
                   icon("ManagerGemIcon", "icon_gem", rect(anchor=(0.5, 0), pos=(-50, 40), size=(56, 56)), C["gem"]),
                   label("ManagerMultiText", rect(anchor=(0.5, 0), pos=(30, 40), size=(140, 60)), text="100", size=40, bold=True)]),
        ui("ManagerTopLevelObject", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -640), size=(420, 150)),
           image=img("badge_max", C["gold"]), active=False,
           children=[label("ManagerTopLevelLabel", rect(stretch=True), term="TopLevel", size=48, bold=True)]),
    ])

    entries = []
    for i in range(8):
        col, r = i % 2, i // 2
        entries.append(ui(f"CustomerEntry{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-228 + col * 456, -10 - r * 250),
                                                   size=(440, 236)), children=[
            icon(f"CustomerFrameImage{i}", "frame_need_unlock", rect(stretch=True), C["white"], raycast=True),
            icon(f"CustomerImage{i}", f"customer_{i + 4}", rect(anchor=(0, 0.5), pos=(90, 10), size=(150, 150)), C["white"]),
            label(f"CustomerNameText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(176, -14), size=(250, 50)), term=f"Customer{i + 4}Name",
                  size=34, bold=True, color=C["ink"], align="left"),
            label(f"CustomerPropertyText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(176, -64), size=(250, 50)),
                  term="CustomerPropertyExtraGold", size=28, color=C["ink"], align="left"),
            ui(f"CustomerLevelBG{i}", rect(anchor=(0, 0), pos=(90, 36), size=(120, 48)), image=img("badge_level", C["blue"]),
               active=False, children=[label(f"CustomerLevelText{i}", rect(stretch=True), text="", size=30, bold=True)]),
            button(f"CustomerButton{i}", rect(anchor=(1, 0), pivot=(1, 0), pos=(-14, 14), size=(230, 110)), "button_need_unlock",
                   C["orange"], children=[
                       label(f"CustomerUpgradeOrUnlockText{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -6), size=(220, 46)),
                             term="Unlock", size=32, bold=True),
                       icon(f"CustomerGemIcon{i}", "icon_gem", rect(anchor=(0.5, 0), pos=(-40, 30), size=(44, 44)), C["gem"]),
                       label(f"CustomerGemMultiText{i}", rect(anchor=(0.5, 0), pos=(24, 30), size=(120, 50)), text="0", size=34,
                             bold=True)]),
            ui(f"CustomerLockNote{i}", rect(anchor=(1, 0), pivot=(1, 0), pos=(-14, 14), size=(230, 110)),
               image=img("panel_lock", rgb(0.3, 0.3, 0.35, 0.85), raycastTarget=False), active=False, children=[
                   icon(f"CustomerLockIcon{i}", "lock", rect(anchor=(0, 0.5), pos=(40, 0), size=(56, 56)), C["white"]),
                   label(f"CustomerLockLabel{i}", rect(anchor=(0.5, 0.5), pos=(30, 0), size=(160, 90)), term="Locked", size=30)]),
        ]))
    customer = ui("CustomerTabContent", rect(**area), active=False, children=entries)

    club = ui("ClubTabContent", rect(**area), active=False, children=[
        icon("ClubPicture", "club", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -40), size=(600, 420)), C["white"]),
        label("ClubTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -500), size=(860, 80)), term="ClubTitle", size=52,
              bold=True, color=C["ink"]),
        label("ClubDescriptionText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -600), size=(860, 300)), term="ClubDescription",
              size=40, color=C["ink"]),
    ])
    return panel("ShopPanel", (980, 1340), "ShopTitle", tabs + [manager, customer, club, close_button("CloseFitnessPanelButton")])


def level_up_panel():
    return panel("LevelUpPanel", (900, 1060), "LevelUpTitle", [
        glow("LevelUpGlow", 560, y=110),
        icon("LevelUpRewardIcon", "chest_gold", rect(pos=(0, 110), size=(260, 260)), C["white"]),
        label("LevelUpGoldText", rect(pos=(0, -80), size=(800, 90)), text="+0", size=80, bold=True, color=rgb(0.95, 0.60, 0.05)),
        button("LevelUpADButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(460, 140)), "button_green", C["green"],
               children=[
                   ui("LevelUpIncludeADObject", rect(stretch=True), children=[
                       icon("LevelUpADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(70, 0), size=(80, 80)), C["white"]),
                       label("LevelUpMulti3Label", rect(pos=(40, 0), size=(300, 110)), term="Multi3", size=52, bold=True)]),
                   ui("LevelUpExcludeADObject", rect(stretch=True), active=False, children=[
                       label("LevelUpFreeMulti3Label", rect(stretch=True), term="FreeMulti3", size=48, bold=True)])]),
        ad_wait_label("LevelUpADNotAvailableText", -160),
        caption_button("LevelUpCollectButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 50), size=(360, 120)), "button_orange",
                       C["orange"], "Collect"),
        close_button("CloseLevelUpPanelButton"),
    ])


def setting_panel():
    def switch(name, term, y, sprite):
        return ui(name + "Row", rect(pos=(0, y), size=(760, 150)), children=[
            label(name + "Caption", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(400, 100)), term=term, size=48,
                  bold=True, color=C["ink"], align="left"),
            button(name, rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(220, 110)), sprite, C["white"])])
    return panel("SettingPanel", (860, 760), "SettingsTitle", [
        switch("SoundOnOffButton", "Sound", 90, "switch_on"),
        switch("ShakeOnOffButton", "Shake", -90, "switch_on"),
        label("VersionText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(700, 50)), term="VersionLabel", size=30,
              color=C["soft"]),
        close_button("CloseSettingPanelButton"),
    ])


def offline_panel():
    return panel("OffLineRewardPanel", (900, 1060), "OfflineRewardTitle", [
        label("OffLineRewardDescription", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -160), size=(800, 110)),
              term="OfflineRewardDescription", size=40, color=C["ink"]),
        glow("OffLineRewardGlow", 520, y=110),
        icon("OffLineRewardIcon", "coins_pile", rect(pos=(0, 110), size=(240, 240)), C["white"]),
        label("OffLineRewardText", rect(pos=(0, -80), size=(800, 90)), text="+0", size=80, bold=True, color=rgb(0.95, 0.60, 0.05)),
        button("OffLineMulti3Button", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(460, 140)), "button_green", C["green"],
               children=[icon("OffLineADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(70, 0), size=(80, 80)), C["white"]),
                         label("OffLineMulti3Label", rect(pos=(40, 0), size=(300, 110)), term="Multi3", size=52, bold=True)]),
        ad_wait_label("OffLineADNotAvailableText", -160),
        caption_button("OffLineCollectButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 50), size=(360, 120)), "button_orange",
                       C["orange"], "Collect"),
        close_button("OffLineRewardCloseButton"),
    ])


def world_panel():
    entries = []
    for i in range(4):
        entries.append(button(f"ChooseWorldButton{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -160 - i * 250), size=(860, 230)),
                              "world_bg_other", C["white"], children=[
            ui(f"WorldClickGo{i}", rect(stretch=True, inset=-8), image=img("world_highlight", C["gold"], raycastTarget=False),
               active=False),
            icon(f"WorldIcon{i}", f"world_{i + 1}", rect(anchor=(0, 0.5), pos=(120, 0), size=(190, 190)), C["white"]),
            label(f"WorldNameText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(250, -20), size=(560, 64)), term=f"World{i + 1}Title",
                  size=48, bold=True, color=C["ink"], align="left"),
            label(f"WorldDescriptionText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 30), size=(560, 100)), term="CurrentWorld",
                  size=36, color=C["ink"], align="left"),
            label(f"WorldLevelText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 80), size=(260, 60)), term="Lv", size=38,
                  color=C["ink"], align="left", active=False),
            icon(f"WorldGoldImageGo{i}", "icon_gold", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 24), size=(54, 54)), C["gold"],
                 active=False),
            label(f"WorldGoldText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(316, 20), size=(300, 60)), text="0", size=38,
                  color=C["ink"], align="left", active=False),
            ui(f"WorldLock{i}", rect(anchor=(1, 0.5), pos=(-110, 0), size=(170, 170)), image=img("lock", rgb(0.35, 0.35, 0.40),
                                                                                               raycastTarget=False),
               active=False, children=[label(f"WorldLockText{i}", rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, 0), size=(200, 50)),
                                             term="Lv", size=34, bold=True, color=C["ink"])]),
        ]))
    return panel("WorldSelectionPanel", (940, 1200), "WorldSelectionTitle", entries + [close_button("CloseWorldSelectionPanelButton")])


def reward_confirm_panel():
    pictures = [icon(f"RewardDouble{n}Picture", f"reward_double_{n.lower()}", rect(pos=(0, 110), size=(260, 260)), C["white"])
                for n in ("Gold", "Exp", "Speed")]
    for p in pictures[:2]:
        p["active"] = False
    return panel("RewardConfirmPanel", (900, 1060), "DoubleBonusTitle", [
        label("RewardPanelTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(800, 80)), term="DoubleSpeed", size=56,
              bold=True, color=C["ink"]),
        glow("RewardPanelGlow", 520, y=110),
    ] + pictures + [
        label("RewardDescriptionText", rect(pos=(0, -90), size=(800, 130)), term="DoubleSpeedDescription", size=40, color=C["ink"]),
        button("RewardPanelWatchADButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(460, 140)), "button_green",
               C["green"], children=[
                   ui("RewardWatchADObject", rect(stretch=True), active=False, children=[
                       icon("RewardWatchADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(70, 0), size=(80, 80)), C["white"]),
                       label("RewardWatchADLabel", rect(pos=(40, 0), size=(300, 110)), term="Watch", size=52, bold=True)]),
                   ui("RewardWatchFreeObject", rect(stretch=True), children=[
                       label("RewardWatchFreeLabel", rect(stretch=True), term="FreeTry", size=52, bold=True)])]),
        caption_button("RewardPanelCancelButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 50), size=(360, 110)), "button_grey",
                       C["grey"], "NoThanks", size=40),
        close_button("CloseRewardConfirmPanelButton"),
    ])


def gem_plus_panel():
    return panel("GemPlusPanel", (860, 1000), "GemPlusTitle", [
        glow("GemPlusGlow", 460, rgb(0.55, 0.85, 1.0, 0.55), y=150),
        icon("GemPlusRewardIcon", "gems_pile", rect(pos=(0, 150), size=(240, 240)), C["white"]),
        label("GemPlusDescription", rect(pos=(0, -30), size=(760, 110)), term="GemPlusDescription", size=40, color=C["ink"]),
        label("GemPlusFreeCountText", rect(pos=(-180, -130), size=(300, 60)), text="(1/1)", size=44, bold=True, color=C["ink"]),
        label("GemPlusRevoerTimeText", rect(pos=(180, -130), size=(300, 60)), text="00:00:00", size=44, bold=True, color=C["ink"]),
        button("GemPlusADButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 90), size=(460, 140)), "button_green", C["green"],
               children=[icon("GemPlusADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(70, 0), size=(80, 80)), C["white"]),
                         label("GemPlusADLabel", rect(pos=(40, 0), size=(300, 110)), term="Watch", size=52, bold=True)]),
        ad_wait_label("GemPlusADNotAvailableText", -230),
        close_button("GemPlusCloseButton"),
    ])


def rating_panel():
    stars = [icon(f"RatingStar{i}", "icon_star", rect(pos=(-240 + i * 120, 90), size=(110, 110)), C["gold"]) for i in range(5)]
    return panel("RatingPanel", (860, 820), "RatingTitle", stars + [
        label("RatingQuestion", rect(pos=(0, -40), size=(760, 120)), term="RatingQuestion", size=42, color=C["ink"]),
        caption_button("RatingPanelYesButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(190, 60), size=(320, 120)), "button_green",
                       C["green"], "RateYes"),
        caption_button("RatingPanelNoButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(-190, 60), size=(320, 120)), "button_grey",
                       C["grey"], "RateNo"),
        close_button("RatingPanelCloseButton"),
    ])


def check_in_panel():
    days = []
    for i in range(7):
        x, y = (-300 + (i % 4) * 200, -20 - (i // 4) * 270) if i < 4 else (-200 + (i - 4) * 200, -290)
        size = (180, 250)
        days.append(ui(f"CheckInDay{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(x, y), size=size),
                       image=img("panel_day", C["cell"], raycastTarget=False), children=[
            label(f"CheckInDayLabel{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -8), size=(170, 46)), term=f"Day{i + 1}",
                  size=32, bold=True, color=C["ink"]),
            icon(f"CheckInGemIcon{i}", "icon_gem", rect(pos=(0, 10), size=(100, 100)), C["gem"]),
            label(f"CheckInRewardText{i}", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 10), size=(170, 50)),
                  text=f"x{(i + 1) * 10}", size=36, bold=True, color=C["ink"]),
            icon(f"CheckInGetted{i}", "checkmark", rect(size=(150, 150)), C["green"], active=False),
        ]))
    content = ui("CheckInContent", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(860, 560)), children=days)
    return panel("CheckInPanel", (900, 1060), "CheckInTitle", [
        content,
        caption_button("CheckInClaimButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(-200, 100), size=(340, 130)), "button_orange",
                       C["orange"], "Claim"),
        button("CheckInADButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(200, 100), size=(340, 130)), "button_green", C["green"],
               children=[icon("CheckInADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(56, 0), size=(70, 70)), C["white"]),
                         label("CheckInADLabel", rect(pos=(36, 0), size=(240, 110)), term="ClaimDouble", size=44, bold=True)]),
        ad_wait_label("CheckInADNotAvailableText", -470),
        ui("CheckInTomorrow", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 100), size=(700, 130)),
           image=img("panel_note", rgb(0.9, 0.85, 0.75), raycastTarget=False), active=False,
           children=[label("CheckInTomorrowLabel", rect(stretch=True), term="ComeBackTomorrow", size=44, bold=True, color=C["ink"])]),
        close_button("CheckInCloseButton"),
    ])


# The wheel: sector k covers the clockwise angles [L_k, U_k] from the top (the game's table), so
# the face turned by an angle in that range brings the sector under the pointer.
WHEEL_SECTORS = [(-385, -331), (-331, -273), (-273, -213), (-213, -145), (-145, -85), (-85, -25)]
WHEEL_COLORS = [rgb(0.95, 0.35, 0.35), rgb(1.0, 0.80, 0.25), rgb(0.35, 0.75, 0.95), rgb(0.65, 0.45, 0.95),
                rgb(1.0, 0.60, 0.20), rgb(0.40, 0.85, 0.45)]


def turn_table_panel():
    face = []
    for k, (lo, hi) in enumerate(WHEEL_SECTORS):
        start = lo % 360
        width = hi - lo
        face.append(ui(f"TurnTableSector{k}", rect(stretch=True), rotation=(0, 0, -start),
                       image=img("wheel_sector", WHEEL_COLORS[k], fillMethod="Radial360", fillOrigin=2,
                                 fillAmount=rnd(width / 360.0), raycastTarget=False)))
    for k, (lo, hi) in enumerate(WHEEL_SECTORS):
        start, width = lo % 360, hi - lo
        face.append(ui(f"TurnTableBound{k}", rect(stretch=True, inset=-12), rotation=(0, 0, -start), active=False,
                       image=img("wheel_bound", rgb(1.0, 1.0, 0.7), fillMethod="Radial360", fillOrigin=2,
                                 fillAmount=rnd(width / 360.0), raycastTarget=False)))
    for k, (lo, hi) in enumerate(WHEEL_SECTORS):
        mid = ((lo + hi) / 2) % 360
        r = 230
        x, y = r * math.sin(math.radians(mid)), r * math.cos(math.radians(mid))
        face.append(label(f"TurnTableRewardText{k}", rect(pos=(x, y), size=(200, 70)), text="0", size=40, bold=True))
        face[-1]["rotation"] = vec(0, 0, -mid)
        face.append(icon(f"TurnTableRewardIcon{k}", "icon_gold" if k in (1, 4) else "icon_gem",
                         rect(pos=(r * 0.62 * math.sin(math.radians(mid)), r * 0.62 * math.cos(math.radians(mid))), size=(70, 70)),
                         C["gold"] if k in (1, 4) else C["gem"]))
    wheel = ui("TurnTableFrame", rect(pos=(0, 90), size=(720, 720)), image=img("wheel_frame", rgb(0.55, 0.30, 0.15), raycastTarget=False),
               children=[ui("TurnTableFace", rect(stretch=True, inset=24), image=img("wheel_face", C["white"], raycastTarget=False),
                            children=face),
                         button("TurnTableStarButton", rect(size=(150, 150)), "wheel_hub", C["gold"],
                                children=[icon("TurnTableStarIcon", "icon_star", rect(size=(90, 90)), C["white"])]),
                         icon("TurnTablePointer", "wheel_pointer", rect(anchor=(0.5, 1), pos=(0, 10), size=(90, 120)), C["red"])])
    return panel("TurnTablePanel", (920, 1260), "TurnTableTitle", [
        wheel,
        caption_button("TurnTableFreeButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(-200, 80), size=(340, 130)), "button_orange",
                       C["orange"], "FreeSpin"),
        button("TurnTableADButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(200, 80), size=(340, 130)), "button_green", C["green"],
               children=[icon("TurnTableADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(56, 0), size=(70, 70)), C["white"]),
                         label("TurnTableADLabel", rect(pos=(36, 0), size=(240, 110)), term="Spin", size=48, bold=True)]),
        ad_wait_label("TurnTableADNotAvailableText", -370),
        close_button("TurnTableBackButton"),
    ])


def ftue_mask():
    panels = [ui(n, rect(anchor=(0, 0), size=(0, 0)), image=img("", rgb(0, 0, 0, 0.65)))
              for n in ("UpMaskPanel", "DownMaskPanel", "LeftMaskPanel", "RightMaskPanel")]
    finger = ui("ClickFingerRectTransform", rect(anchor=(0, 0), size=(140, 140)), image=img("finger", C["white"], raycastTarget=False))
    return ui("FTUEMaskPanel", rect(stretch=True), active=False, children=panels + [finger])


def change_world_mask():
    return ui("ChangeWorldMaskImage", rect(stretch=True), image=img("", rgb(0, 0, 0, 1)), active=False, children=[
        ui("ChangeWorldIconImage", rect(size=(300, 300)), image=img("icon_world", C["white"], raycastTarget=False), active=False)])


def double_exp_effect():
    return ui("DoubleExpEffectObject", rect(stretch=True), active=False, children=[
        icon("DoubleExpFrame", "frame_glow", rect(stretch=True), rgb(0.70, 0.45, 1.0, 0.35)),
        label("DoubleExpBanner", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(600, 80)), term="DoubleExpRunning",
              size=48, bold=True, color=rgb(0.85, 0.70, 1.0))])


# Sprite names the game switches between, kept as content: each is an Image whose sprite is
# the name; GymScreen reads them. They are never drawn.
SPRITE_REFS = [
    ("TabSelectSprite", "tab_select"), ("TabUnselectSprite", "tab_unselect"),
    ("CustomerOwnFrameSprite", "frame_own"), ("CustomerNeedUnlockFrameSprite", "frame_need_unlock"),
    ("CustomerLockFrameSprite", "frame_lock"),
    ("CustomerButtonSpriteOwn", "button_own"), ("CustomerButtonSpriteOwnDisable", "button_own_disable"),
    ("CustomerButtonSpriteNeedUnlock", "button_need_unlock"),
    ("CustomerButtonSpriteNeedUnlockDisable", "button_need_unlock_disable"),
    ("CustomerButtonSpriteLock", "button_lock"), ("CustomerLockSprite", "customer_lock"),
    ("SoundActiveSprite", "switch_on"), ("SoundInactiveSprite", "switch_off"),
    ("ShakeActiveSprite", "switch_on"), ("ShakeInactiveSprite", "switch_off"),
    ("CurrentWorldBG", "world_bg_current"), ("OtherWorldBG", "world_bg_other"),
    ("ADDoubleGoldIconImage", "icon_double_gold"), ("ADDoubleExpIconImage", "icon_double_exp"),
    ("ADDoubleSpeedIconImage", "icon_double_speed"),
    ("ADDoubleGoldRingImage", "ring_double_gold"), ("ADDoubleExpRingImage", "ring_double_exp"),
    ("ADDoubleSpeedRingImage", "ring_double_speed"),
] + [(f"CustomerSprite{i}", f"customer_{i + 4}") for i in range(8)]


def sprite_refs():
    return ui("SpriteRefs", rect(size=(0, 0)), active=False,
              children=[ui(name, rect(size=(0, 0)), image=img(sprite, raycastTarget=False)) for name, sprite in SPRITE_REFS])


def gym_screen():
    SCREEN_NAMES.clear()
    hud = [top_bar()] + side_buttons() + upgrade_panel() + [floating_button()]
    layers = [ui("ScreenEffectPanelTransform", rect(stretch=True)), double_exp_effect()]
    panels = [shop_panel(), level_up_panel(), setting_panel(), offline_panel(), world_panel(), reward_confirm_panel(),
              gem_plus_panel(), check_in_panel(), turn_table_panel(), rating_panel()]
    top = [ftue_mask(), change_world_mask(), ui("ScreenEffectFrontTransform", rect(stretch=True)), sprite_refs()]
    return node("GymScreen", components=[{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                                         rect(stretch=True)],
                children=hud + layers + panels + top)


# ---- English texts ("localization/en.json") ----

WORLD_TITLES = {1: "City Gym", 2: "Beach Gym", 3: "Forest Gym", 4: "Royal Gym"}
CUSTOMER_NAMES = {4: "Business Bob", 5: "Student Sue", 6: "Surfer Sam", 7: "Sprinter Kim", 8: "Lady Rose",
                  9: "Big Tony", 10: "King Leo", 11: "Master Jin"}

TEXTS = {
    # Terms of the game's rules.
    "AD is not available": "AD is not available...",
    "Lv": "Lv.",
    "MaxLevel": "Max level",
    "Max": "Max",
    "LevelUp": "Level up!",
    "NewComeIncreased": "Visitors +",
    "CurrentWaiting": "Line: ",
    "ExtraPrice": "Extra +",
    "ExtraSpeedRate": "Speed +",
    "ExtraPriceRate": "Income +",
    "CurrentWorld": "You are here",
    "UnlockByWorld1": "Reach the level in City Gym",
    "UnlockByWorld2": "Reach the level in Beach Gym",
    "UnlockByWorld3": "Reach the level in Forest Gym",
    "ManagerDescription": "Offline earnings count for {0} h {1} min",
    "UnlockForManager": "Hire",
    "UpgradeForManager": "Upgrade",
    "CustomerPropertyExtraGold": "Gold +{0}%",
    "CustomerPropertyExtraExp": "Exp +{0}%",
    "Unlock": "Unlock",
    "Upgrade": "Upgrade",
    "QuestionMark": "???",
    "DoubleGold": "Double Gold",
    "DoubleGoldDescription": "Every training pays double gold for 90 seconds.",
    "DoubleExp": "Double Exp",
    "DoubleExpDescription": "Every training gives double experience for 90 seconds.",
    "DoubleSpeed": "Double Speed",
    "DoubleSpeedDescription": "Your gym works twice as fast for 90 seconds.",
    # Labels of the screen.
    "Shop": "Shop", "Club": "Club", "Worlds": "Worlds", "Test": "Test", "Settings": "Settings",
    "CheckIn": "Daily", "Wheel": "Wheel",
    "TicketTitle": "Ticket", "SpeedTitle": "Speed", "EquipmentTitle": "Equipment",
    "NewComeFrequencyTitle": "Visitors", "WaitLineCapacityTitle": "Line", "EnergyDrinkTitle": "Drinks",
    "AirConditionTitle": "Air Con", "BathRoomTitle": "Bathroom",
    "FreeUpgrade": "Free",
    "ShopTitle": "Shop", "ManagerTab": "Manager", "CustomerTab": "Members", "ClubTab": "Club",
    "ManagerTitle": "Gym Manager", "TopLevel": "Top level", "Locked": "Locked",
    "ClubTitle": "Fitness Club",
    "ClubDescription": "Members with a card bring more gold or learn faster. Find them in the Members tab.",
    "LevelUpTitle": "Level Up", "Multi3": "x3", "FreeMulti3": "Free x3", "Collect": "Collect",
    "SettingsTitle": "Settings", "Sound": "Sound", "Shake": "Vibration", "VersionLabel": "Gym 1.0",
    "OfflineRewardTitle": "Welcome back", "OfflineRewardDescription": "Your gym earned while you were away",
    "WorldSelectionTitle": "Worlds",
    "DoubleBonusTitle": "Bonus", "Watch": "Watch", "FreeTry": "Free", "NoThanks": "No, thanks",
    "GemPlusTitle": "Free Gems", "GemPlusDescription": "Watch an ad for up to 100 gems",
    "RatingTitle": "Enjoying the gym?", "RatingQuestion": "Would you rate us in the store?",
    "RateYes": "Rate", "RateNo": "Later",
    "CheckInTitle": "Daily Gift", "Claim": "Claim", "ClaimDouble": "x2", "ComeBackTomorrow": "Come back tomorrow!",
    "TurnTableTitle": "Lucky Wheel", "FreeSpin": "Free", "Spin": "Spin",
    "DoubleExpRunning": "Double Exp!",
}
for _i in range(1, 8):
    TEXTS[f"Day{_i}"] = f"Day {_i}"
for _w, _title in WORLD_TITLES.items():
    TEXTS[f"World{_w}Title"] = _title
    # Followed directly by "Unlock" where a member needs this world: "Open Beach Gym to Unlock".
    TEXTS[f"World{_w}Name"] = f"Open {_title} to "
for _t, _name in CUSTOMER_NAMES.items():
    TEXTS[f"Customer{_t}Name"] = _name


def terms_in(document, found):
    if isinstance(document, dict):
        if document.get("type") == "Text" and document.get("term"):
            found.add(document["term"])
        for value in document.values():
            terms_in(value, found)
    elif isinstance(document, list):
        for value in document:
            terms_in(value, found)
    return found


# ---- Main ----

GENERATED_FOLDERS = ("Prefabs", "Scenes", "UI", "localization")


def build():
    OUTPUTS.clear()
    emit_props()
    emit_equipment()
    emit_part_scenes()
    emit_customers()
    emit_cars()
    emit_effects()
    emit("Scenes/Gym.json", gym_scene())
    screen = gym_screen()
    emit("UI/GymScreen.json", screen)
    missing = sorted(t for t in terms_in(screen, set()) if t not in TEXTS)
    assert not missing, f"terms without a text: {missing}"
    OUTPUTS["localization/en.json"] = json.dumps(TEXTS, indent=1, ensure_ascii=False, sort_keys=True) + "\n"

    problems = check_routes(lambda pi: [b for b in prop_footprints(PARTS[pi], 1)])
    for world in (2, 3, 4):
        problems += [p for p in check_routes(lambda pi, w=world: prop_footprints(PARTS[pi], w)) if p not in problems]
    problems += check_street()
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="exit 1 if content/ differs from what this script writes")
    args = parser.parse_args()
    problems = build()
    if problems:
        for p in problems:
            print("layout:", p, file=sys.stderr)
        return 1
    stale = []
    for folder in GENERATED_FOLDERS:
        for path in sorted((CONTENT / folder).rglob("*.json")) if (CONTENT / folder).exists() else []:
            rel = path.relative_to(CONTENT).as_posix()
            if rel not in OUTPUTS:
                stale.append(path)
    if args.check:
        differs = [rel for rel, text in OUTPUTS.items()
                   if not (CONTENT / rel).exists() or (CONTENT / rel).read_text(encoding="utf-8") != text]
        for rel in differs:
            print("out of date:", rel, file=sys.stderr)
        for path in stale:
            print("not generated:", path.relative_to(CONTENT).as_posix(), file=sys.stderr)
        return 1 if differs or stale else 0
    for rel, text in OUTPUTS.items():
        target = CONTENT / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_text(encoding="utf-8") != text:
            target.write_text(text, encoding="utf-8")
    for path in stale:
        path.unlink()
    (CONTENT / "sounds").mkdir(parents=True, exist_ok=True)
    print(f"wrote {len(OUTPUTS)} files under {CONTENT}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
