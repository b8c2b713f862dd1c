"""The street of each world: the ground, the forecourt, the pavements and what stands behind the
gym, so a player sees at once which gym is on screen. The road itself, its markings, the cars
and the street furniture are shared (the gym scene); these pieces come with every part scene."""

from .nodes import *  # noqa: F401,F403
from .layout import *  # noqa: F401,F403


STREETS = {
    1: {"ground": rgb(0.56, 0.58, 0.56), "lot": rgb(0.66, 0.66, 0.64), "forecourt": rgb(0.86, 0.84, 0.80),
        "path": rgb(0.78, 0.74, 0.70), "pavement": rgb(0.75, 0.75, 0.78)},
    2: {"ground": rgb(0.95, 0.87, 0.62), "lot": rgb(0.90, 0.80, 0.56), "forecourt": rgb(0.80, 0.62, 0.42),
        "path": rgb(0.70, 0.52, 0.34), "pavement": rgb(0.97, 0.94, 0.84)},
    3: {"ground": rgb(0.26, 0.48, 0.22), "lot": rgb(0.40, 0.52, 0.30), "forecourt": rgb(0.68, 0.62, 0.50),
        "path": rgb(0.58, 0.50, 0.38), "pavement": rgb(0.58, 0.60, 0.55)},
    4: {"ground": rgb(0.20, 0.46, 0.30), "lot": rgb(0.84, 0.80, 0.90), "forecourt": rgb(0.80, 0.62, 0.68),
        "path": rgb(0.95, 0.78, 0.25), "pavement": rgb(0.93, 0.91, 0.96)},
}

BEHIND_Z = PARTS[3]["zmax"] + 6.0   # the first row behind the largest gym


def behind_the_gym(world):
    """What the player sees behind the gym: city blocks, the sea, a forest, a palace garden."""
    out = []
    if world == 1:
        colors = [rgb(0.62, 0.66, 0.74), rgb(0.80, 0.70, 0.60), rgb(0.55, 0.58, 0.62), rgb(0.85, 0.82, 0.72)]
        for i, x in enumerate(range(-60, 41, 12)):
            h = 6.0 + (i * 7 % 5) * 2.0
            out.append(box(f"Block{i}", (x, h / 2, BEHIND_Z + 5.0), (10.0, h, 8.0), colors[i % len(colors)]))
            out.append(box(f"BlockWindows{i}", (x, h * 0.55, BEHIND_Z + 0.95), (8.0, h * 0.7, 0.1), rgb(0.55, 0.75, 0.90)))
    elif world == 2:
        out.append(box("Sea", (0, -0.02, BEHIND_Z + 60.0), (240, 0.02, 116.0), rgb(0.18, 0.62, 0.85)))
        for i, x in enumerate(range(-60, 41, 14)):
            out.append(box(f"Wave{i}", (x, 0.0, BEHIND_Z + 4.0 + (i % 2) * 3.0), (8.0, 0.02, 0.5), rgb(0.90, 0.97, 1.0)))
            out.append(node(f"Umbrella{i}", position=(x + 5.0, 0, BEHIND_Z - 2.5), children=[
                shape_node("Pole", "cylinder", (0.12, 2.4, 0.12), WHITE, position=(0, 1.2, 0)),
                shape_node("Canopy", "cylinder", (2.6, 0.3, 2.6), [rgb(0.95, 0.35, 0.30), rgb(0.20, 0.70, 0.85)][i % 2],
                           position=(0, 2.4, 0))]))
    elif world == 3:
        for i, x in enumerate(range(-60, 41, 5)):
            out.append(node(f"ForestTree{i}", position=(x + (i % 3), 0, BEHIND_Z + (i % 3) * 3.0),
                            scale=1.4, prefab="Prefabs/Scene/Props/Tree"))
    else:
        out.append(box("Hedge", (-10, 0.7, BEHIND_Z), (100, 1.4, 1.2), rgb(0.12, 0.40, 0.20)))
        for i, x in enumerate(range(-60, 41, 8)):
            out.append(box(f"FencePost{i}", (x, 0.9, BEHIND_Z - 0.9), (0.35, 1.8, 0.35), rgb(0.95, 0.78, 0.22)))
        out.append(box("Palace", (-10, 5.0, BEHIND_Z + 14.0), (40.0, 10.0, 10.0), rgb(0.93, 0.90, 0.96)))
        out.append(box("PalaceRoof", (-10, 10.4, BEHIND_Z + 14.0), (42.0, 0.8, 11.0), rgb(0.95, 0.78, 0.22)))
    return out


def world_street(world):
    s = STREETS[world]
    part3 = PARTS[3]
    road_len = 240
    children = [
        box("Ground", (0, -0.08, 0), (240, 0.1, 240), s["ground"]),
        # Where the gym grows to: the smaller parts stand on the front of this lot.
        box("BuildingLot", ((part3["xmin"] + part3["xmax"]) / 2, -0.03, part3["zmax"] / 2),
            (part3["xmax"] - part3["xmin"] + 1.0, 0.02, part3["zmax"] + 0.5), s["lot"]),
        box("Forecourt", (-12, -0.02, (PAVEMENT_NEAR[1]) / 2 - 0.5), (60, 0.04, -PAVEMENT_NEAR[1] + 1), s["forecourt"]),
        box("LinePath", ((ENTER_GYM[0] + WAIT_CORNER[0]) / 2 - 0.5, 0.0, ENTER_GYM[2]), (ENTER_GYM[0] - WAIT_CORNER[0] + 2, 0.02, 1.6),
            s["path"]),
        box("LinePathBend", (WAIT_CORNER[0], 0.0, (WAIT_CORNER[2] + PAVEMENT_NEAR[1]) / 2), (1.6, 0.02, WAIT_CORNER[2] - PAVEMENT_NEAR[1]),
            s["path"]),
        box("PavementNear", (0, 0.05, sum(PAVEMENT_NEAR) / 2), (road_len, 0.14, PAVEMENT_NEAR[1] - PAVEMENT_NEAR[0]), s["pavement"]),
        box("PavementFar", (0, 0.05, sum(PAVEMENT_FAR) / 2), (road_len, 0.14, PAVEMENT_FAR[1] - PAVEMENT_FAR[0]), s["pavement"]),
    ]
    return node("Street", children=children + behind_the_gym(world))
