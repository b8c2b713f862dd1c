"""Where things are: the street, the waiting line, the exits, the four parts' floor plans, the
game's layout and route tables, and the route check that holds them together."""

import math
from .nodes import *  # noqa: F401,F403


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
WAIT_CORNER = (-34.0, 0.0, -1.5)       # the bend of the waiting line
NEW_BORN = (-34.0, 0.0, -9.0)          # where new customers appear
EXIT_GYM = (EXIT_X, 0.0, 0.9)          # inside the exit opening
EXIT_GYM1 = (EXIT_X, 0.0, -2.5)        # outside it
EXIT_GYM2 = (EXIT_X, 0.0, -17.0)       # on the near pavement
EXIT_GYM3 = (60.0, 0.0, -17.0)         # far off-screen along the pavement

PAVEMENT_NEAR = (-18.0, -16.0)         # z range of the near pavement
ROAD = (-26.0, -18.0)
PAVEMENT_FAR = (-28.0, -26.0)
LANE_A_Z, LANE_B_Z = -20.0, -24.0
CAR_POINTS = [(-95.0, 0.0, LANE_A_Z), (95.0, 0.0, LANE_A_Z),   # lane A, heading +x
              (95.0, 0.0, LANE_B_Z), (-95.0, 0.0, LANE_B_Z)]   # lane B, heading -x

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
