"""The roller-coaster scene and its screen."""

import math
from .nodes import *  # noqa: F401,F403
from .screen_kit import *  # noqa: F401,F403
from .figures import *  # noqa: F401,F403
from .gym_screen import *  # noqa: F401,F403


# ---- The roller-coaster scene ("Scenes/Coaster", "UI/CoasterScreen") ----
#
# A ride of seats turning about "RotateCenterTransform" (seats at radius 5), a station in front
# of it at z = -5, the queue from (1, 0.5, -6.5) along -z and the way out along x = -1. Riders are
# placed by their centre (0.5 above the ground); seats are flattened to a tenth in y, which the
# game's (1, 10, 1) scale of a seated rider undoes.

RIDER_LOOK = {"skin": SKIN[0]}


def emit_coaster():
    emit("Prefabs/EmptySeat.json", node("EmptySeat", scale=(1, 0.1, 1), children=[
        box("Cart", (0, -1.75, 0), (1.3, 3.5, 1.1), rgb(0.95, 0.25, 0.25)),
        box("Back", (0, 1.0, 0.5), (1.3, 6.0, 0.12), rgb(0.95, 0.80, 0.20)),
        box("Bar", (0, 2.0, -0.45), (1.2, 0.6, 0.08), STEEL),
    ]))
    # The rider's Customer component colours its body at random when it starts.
    emit("Prefabs/Customer.json", node("Customer", components=[
        visual("capsule", (0.5, 0.8, 0.5), rgb(0.5, 0.5, 0.5), offset=(0, -0.1, 0), part="body"),
        {"type": "Customer"}], children=[
        shape_node("Head", "sphere", (0.34, 0.34, 0.34), RIDER_LOOK["skin"], position=(0, 0.45, 0), part="head",
                   children=[box("EyeL", (-0.07, 0.03, 0.165), (0.05, 0.05, 0.02), BLACK),
                             box("EyeR", (0.07, 0.03, 0.165), (0.05, 0.05, 0.02), BLACK)])]))

    track = []
    for i in range(36):
        a = math.radians(i * 10)
        x, z = 5 * math.sin(a), -5 * math.cos(a)
        track.append(box(f"Rail{i}", (x, 0.2, z), (0.9, 0.12, 0.3), rgb(0.55, 0.30, 0.85), rotation=(0, -i * 10, 0)))  # along the ring
        if i % 6 == 3:
            track.append(box(f"Pillar{i}", (x, -0.3, z), (0.2, 1.0, 0.2), DARK))
    scene = node("Coaster", children=[
        node("MainCamera", position=(12, 14, -24), rotation=(32, -30, 0), components=[
            {"type": "Camera", "fieldOfView": 45.0, "nearClipPlane": 0.5, "farClipPlane": 300.0}]),
        box("Ground", (0, -0.05, 0), (120, 0.1, 120), rgb(0.45, 0.72, 0.38)),
        box("Plaza", (0, -0.01, -9), (18, 0.02, 22), rgb(0.86, 0.84, 0.80)),
        shape_node("Hub", "cylinder", (2.0, 1.6, 2.0), rgb(0.95, 0.80, 0.20), position=(0, 0.8, 0)),
        node("Track", position=(0, 0.6, 0), children=track),
        node("RotateCenterTransform", position=(0, 0.8, 0)),
        node("Station", children=[
            box("Platform", (0, 0.2, -5.9), (4.0, 0.4, 1.6), rgb(0.70, 0.50, 0.35)),
            box("Roof", (0, 3.0, -5.6), (4.4, 0.2, 2.6), rgb(0.95, 0.35, 0.25)),
            box("PostL", (-2.0, 1.6, -6.6), (0.2, 2.8, 0.2), DARK),
            box("PostR", (2.0, 1.6, -6.6), (0.2, 2.8, 0.2), DARK),
        ]),
        node("Queue", children=[
            box("RailL", (0.4, 0.5, -11.5), (0.08, 0.9, 10.0), STEEL),
            box("RailR", (1.6, 0.5, -11.5), (0.08, 0.9, 10.0), STEEL),
        ]),
        box("ExitPath", (-1, 0.0, -11), (1.4, 0.02, 12), rgb(0.78, 0.74, 0.70)),
        node("Tree1", position=(-8, 0, -8), prefab="Prefabs/Scene/Props/Tree"),
        node("Tree2", position=(8, 0, -12), prefab="Prefabs/Scene/Props/Tree"),
        node("Tree3", position=(-9, 0, 6), prefab="Prefabs/Scene/Props/Tree"),
        node("UICanvas", prefab="UI/CoasterScreen"),
    ])
    emit("Scenes/Coaster.json", scene)

    SCREEN_NAMES.clear()
    status = [label(name, rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(x, -150), size=(300, 70)), text="0/5", size=44,
                    bold=True)
              for name, x in (("StationStatusText", -200), ("QueueStatusText", 200))]
    captions = [label(name + "Caption", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(x, -110), size=(300, 50)), term=term,
                      size=32)
                for name, x, term in (("Station", -200, "CoasterStation"), ("Queue", 200, "CoasterQueue"))]
    top = ui("CoasterTopBar", rect(anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 240)),
             image=img("panel_top", C["hud"], raycastTarget=False), children=[
        icon("CoasterGoldIcon", "icon_gold", rect(anchor=(0, 1), pivot=(0, 1), pos=(30, -30), size=(70, 70)), C["gold"]),
        label("GoldText", rect(anchor=(0, 1), pivot=(0, 1), pos=(110, -30), size=(300, 70)), text="0", size=48, bold=True,
              align="left"),
        ui("LevelUpProcessBackground", rect(anchor=(1, 1), pivot=(1, 1), pos=(-150, -40), size=(300, 50)),
           image=img("progress_bg", rgb(0.05, 0.08, 0.15, 0.9), raycastTarget=False), children=[
               ui("LevelUpProcessImage", rect(stretch=True, inset=5),
                  image=img("progress_fill", rgb(0.35, 0.85, 0.35), fillMethod="Horizontal", fillAmount=0.0,
                            raycastTarget=False))]),
        button("BackToGymButton", rect(anchor=(1, 1), pivot=(1, 1), pos=(-20, -20), size=(110, 110)), "button_close", C["red"],
               children=[label("BackToGymLabel", rect(stretch=True), text="X", size=56, bold=True)]),
    ] + status + captions)
    buttons = []
    for i, (name, level_name, term) in enumerate((
            ("TicketButton", "TicketLevelText", "CoasterTicket"), ("SpeedButton", "SpeedLevelText", "CoasterSpeed"),
            ("CarsButton", "CarsLevelText", "CoasterCars"), ("AddStationCapacityButton", "StationLevelText", "CoasterStation"),
            ("AddQueueCapacityButton", "QueueLevelText", "CoasterQueue"),
            ("AddNewComeSpeedButton", "NewCustomerFrequencyLevelText", "CoasterNewComers"),
            ("LevelUpButton", "TotalLevelText", "CoasterLevelUp"))):
        col, r = i % 4, i // 4
        buttons.append(button(name, rect(anchor=(0.125 + 0.25 * col, 1), pivot=(0.5, 1), pos=(0, -30 - r * 250), size=(240, 230)),
                              "button_upgrade", UPGRADES[i][2], children=[
            label(name + "Title", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -16), size=(230, 50)), term=term, size=34, bold=True),
            label(level_name, rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(230, 60)), text="LV 1", size=44, bold=True)]))
    bottom = ui("CoasterUpgradePanel", rect(anchor=(0, 0), anchor_max=(1, 0), pivot=(0.5, 0), size=(0, 560)),
                image=img("panel_bottom", rgb(0.12, 0.18, 0.32, 0.92)), children=buttons)
    emit("UI/CoasterScreen.json", node("CoasterScreen", components=[
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}, rect(stretch=True)],
        children=[top, bottom]))
