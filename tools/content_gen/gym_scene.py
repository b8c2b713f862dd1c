"""The gym scene: camera, path point markers, the street and its furniture."""

import math
from .nodes import *  # noqa: F401,F403
from .layout import *  # noqa: F401,F403
from .gym_parts import *  # noqa: F401,F403
from .figures import *  # noqa: F401,F403


# ---- The gym scene ("Scenes/Gym") ----

CAMERA_YAW, CAMERA_PITCH = 40.0, 38.0
SCREEN_ASPECT = 540.0 / 960.0
SCENE_BAND = (0.34, 0.87)   # viewport heights between the bottom upgrade panel and the top bar
# The share of the screen's width between the inner edges of the side buttons (centres 95 and
# 140 wide on the 1080-unit canvas) that the gym fills, leaving them a little air.
GYM_WIDTH_SHARE = (1080.0 - 2 * (95 + 70)) / 1080.0 - 0.02


def camera_basis():
    t, f = math.radians(CAMERA_YAW), math.radians(CAMERA_PITCH)
    forward = (math.cos(f) * math.sin(t), -math.sin(f), math.cos(f) * math.cos(t))
    right = (math.cos(t), 0.0, -math.sin(t))
    up = (math.sin(f) * math.sin(t), math.cos(f), math.sin(f) * math.cos(t))
    return forward, right, up


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def frame_camera(part_index):
    """The orthographic camera of one building stage: the gym (walls, the door's step in front)
    spans the width between the side buttons, centred in the band of the screen that the upgrade
    panel and the top bar leave free. The waiting line and the street run on past the edges."""
    forward, right, up = camera_basis()
    part = PARTS[part_index]
    points = []
    for x in (part["xmin"], part["xmax"]):
        for z in (-1.0, part["zmax"]):
            for y in (0.0, HIGH_WALL):
                points.append((x, y, z))
    rs = [dot(p, right) for p in points]
    us = [dot(p, up) for p in points]
    band = SCENE_BAND[1] - SCENE_BAND[0]
    size = max((max(us) - min(us)) / (2 * band), (max(rs) - min(rs)) / (2 * SCREEN_ASPECT * GYM_WIDTH_SHARE))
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
    for x in (-44, -26, -16, -6, 14, 22, 30, 38):
        spots.append(("Tree", (x, PAVEMENT_NEAR[1] + 1.2)))
    for x in (-38, -21, -1, 10, 26):
        spots.append(("Lamp", (x, PAVEMENT_NEAR[1] + 0.5)))
    spots += [("Bench", (-16.0, -7.0)), ("Bench", (-2.0, -8.0)), ("Bench", (14.0, -7.0)),
              ("Tree", (-24.0, -8.0)), ("Tree", (-9.0, -9.0)), ("Tree", (17.0, -10.0)),
              ("Tree", (18.0, 4.0)), ("Tree", (18.0, 14.0)), ("Tree", (-16.0, 12.0)), ("Tree", (-18.0, 24.0))]
    return spots


def street():
    # The ground, the forecourt and the pavements look different in every world: they come with
    # the part scenes (world_street.py). The road is the same everywhere.
    road_len = 240
    children = [
        box("Road", (0, -0.02, sum(ROAD) / 2), (road_len, 0.04, ROAD[1] - ROAD[0]), rgb(0.30, 0.31, 0.34)),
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
    frames = [frame_camera(i) for i in range(len(PARTS))]
    position, size = frames[0]
    camera = node("MainCamera", position=position, rotation=(CAMERA_PITCH, CAMERA_YAW, 0), components=[
        {"type": "Camera", "orthographic": True, "orthographicSize": rnd(size), "nearClipPlane": 1.0,
         "farClipPlane": 400.0},
        # The camera follows the gym as it grows: one frame per building stage.
        {"type": "GymCameraFraming", "frames": [{"position": vec(*p), "orthographicSize": rnd(s)} for p, s in frames]},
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
