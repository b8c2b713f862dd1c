"""The part scenes of the four worlds, their props and the equipment models."""

from .nodes import *  # noqa: F401,F403
from .layout import *  # noqa: F401,F403
from .world_street import world_street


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
        world_street(world),
    ])


def emit_part_scenes():
    for world in WORLDS:
        for part_index in range(4):
            emit(f"Prefabs/Scene/world{world}_part{part_index}.json", part_scene(world, part_index))
