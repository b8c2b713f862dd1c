"""Customers, cars and effects: the prefabs the game instantiates often."""

from .nodes import *  # noqa: F401,F403
from .screen_kit import *  # noqa: F401,F403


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


def figure(name, look, components=None, position=(0, 0, 0), active=None, drawn_only_parts=False):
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
    if drawn_only_parts:
        for part in children:
            part["drawnOnly"] = True
    return node(name, position=position, active=active, scale=look.get("scale"), components=components,
                children=children)


def emit_customers():
    # Hundreds of customers come and go an hour; with nobody watching, their bodies are not built.
    for kind, look in CUSTOMERS.items():
        emit(f"Prefabs/Customer/Customer{kind}.json",
             figure(f"Customer{kind}", look, components=[customer_animator(), {"type": "CustomerController"}],
                    drawn_only_parts=True))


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


def car(n, look):
    length, height, color = look["length"], look["height"], look["color"]
    width = 1.9 if length < 5 else 2.3
    body_h = min(0.75, height * 0.45)
    wheel_r = 0.34 if length < 5 else 0.45
    children = [box("Body", (0, wheel_r + body_h / 2, 0), (width, body_h, length), color)]
    cabin_h = height - wheel_r - body_h
    if look["cabin"] > 0:
        cabin_len = length * look["cabin"]
        cabin_z = -length * 0.08 if look["cabin"] < 0.8 else 0
        if look.get("cargo"):
            children.append(box("Cab", (0, wheel_r + body_h + cabin_h / 2, length / 2 - 0.8), (width, cabin_h, 1.6), color))
            children.append(box("Cargo", (0, wheel_r + body_h + cabin_h / 2 + 0.1, -0.9), (width + 0.05, cabin_h + 0.2, length - 1.9),
                                look["cargo"]))
        else:
            children.append(box("Cabin", (0, wheel_r + body_h + cabin_h / 2, cabin_z), (width - 0.1, cabin_h, cabin_len),
                                shade(color, 0.95)))
            children.append(box("Windows", (0, wheel_r + body_h + cabin_h * 0.55, cabin_z), (width - 0.05, cabin_h * 0.5, cabin_len - 0.2),
                                rgb(0.55, 0.80, 0.95)))
    else:
        children.append(box("Seats", (0, wheel_r + body_h + 0.15, -0.3), (width - 0.3, 0.3, 1.2), rgb(0.95, 0.92, 0.85)))
        children.append(box("Windscreen", (0, wheel_r + body_h + 0.25, 0.6), (width - 0.2, 0.4, 0.05), rgb(0.55, 0.80, 0.95, 0.8)))
    if look.get("taxi"):
        children.append(box("TaxiSign", (0, height + 0.12, cabin_z if look["cabin"] else 0), (0.6, 0.22, 0.3), rgb(0.15, 0.15, 0.15)))
    if look.get("police"):
        children.append(box("StripeL", (-width / 2 - 0.01, wheel_r + body_h / 2, 0), (0.02, 0.2, length * 0.8), rgb(0.15, 0.30, 0.85)))
        children.append(box("StripeR", (width / 2 + 0.01, wheel_r + body_h / 2, 0), (0.02, 0.2, length * 0.8), rgb(0.15, 0.30, 0.85)))
        children.append(box("LightRed", (-0.25, height + 0.1, -length * 0.08), (0.4, 0.18, 0.3), rgb(0.95, 0.15, 0.15)))
        children.append(box("LightBlue", (0.25, height + 0.1, -length * 0.08), (0.4, 0.18, 0.3), rgb(0.15, 0.35, 0.95)))
    if look.get("icecream"):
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
    for n, look in CARS.items():
        emit(f"Prefabs/car/car{n}.json", car(n, look))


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
        {"type": "Image", "sprite": "icon_gold", "color": rgb(1.0, 0.82, 0.2), "raycastTarget": False},
        {"type": "CoinFallingOnUI"}]))
