"""The main screen: the HUD, the upgrade panel, every panel of the game, the sprite names."""

import math
from .nodes import *  # noqa: F401,F403
from .screen_kit import *  # noqa: F401,F403
from .ads_content import native_ad_block


# The main screen ("UI/GymScreen"): a portrait canvas. Later siblings draw on top, in one order:
# the screen (the HUD, the floating badge, the effect layer), the tutorial's hint, the panels, then
# the save warning, the world-change mask and the front effect layer; the ads draw above all of it
# on a canvas of their own. Panels start hidden. The HUD and the native ads lie in safe areas that
# keep them clear of a banner along the bottom. Every object the game looks up has a unique name
# (GymScreen builds on FindDeep).

# ---- HUD ----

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
    # Room for the widest balances ("888.8M"): the level bar gives the currencies some of its width.
    gold = ui("GoldPanel", rect(anchor=(0, 1), pivot=(0, 1), pos=(24, -40), size=(340, 96)), image=img("panel_currency", C["hud"]),
              children=[icon("GoldIcon", "icon_gold", rect(anchor=(0, 0.5), pos=(48, 0), size=(84, 84)), C["gold"]),
                        label("GoldText", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(96, 0), size=(230, 90)), text="0", size=42,
                              bold=True)])
    gem = ui("GemPanel", rect(anchor=(1, 1), pivot=(1, 1), pos=(-24, -40), size=(340, 96)), image=img("panel_currency", C["hud"]),
             children=[icon("GemIcon", "icon_gem", rect(anchor=(0, 0.5), pos=(48, 0), size=(80, 80)), C["gem"]),
                       label("GemText", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(90, 0), size=(170, 90)), text="0", size=42,
                             bold=True),
                       button("GemPlusButton", rect(anchor=(1, 0.5), pos=(-44, 0), size=(72, 72)), "button_plus", C["green"],
                              children=[label("GemPlusButtonLabel", rect(stretch=True), text="+", size=56, bold=True)])])
    level = button("LevelUpButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -34), size=(340, 110)), "panel_level", C["hud"],
                   children=[
                       icon("LevelStarIcon", "icon_star", rect(anchor=(0, 0.5), pos=(52, 0), size=(96, 96)), C["gold"]),
                       ui("LevelUpProcessBar", rect(anchor=(0.5, 0.5), pos=(40, 0), size=(228, 58)),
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
    # Far enough in that its ring, pulsing to 1.2 times its size, stays on the screen.
    entrance = button("ADDoubleBonusButton", rect(anchor=(1, 1), pos=(-115, -830), size=(150, 150)), "icon_double_speed",
                      C["white"], active=False, children=[
                          ui("ADDoubleProcessImage", rect(size=(180, 180)),
                             image=img("ring_double_speed", rgb(1.0, 0.85, 0.25), fillMethod="Radial360", fillOrigin=2,
                                       fillAmount=0.0, raycastTarget=False)),
                          # In the entrance's corner, so it stays on the screen as the entrance pulses.
                          ui("ADDoubleBonusMultiBadge", rect(anchor=(1, 1), pivot=(1, 1), size=(80, 60)),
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
        label(name + "LevelText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 80), size=(240, 44)), term="Lv", size=30),
        ui(name + "CostPanel", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 14), size=(214, 62)),
           image=img("panel_cost", rgb(0, 0, 0, 0.3), raycastTarget=False), children=[
               # The coin beside a price; the lock beside the level that opens the upgrade.
               icon(name + "CostIcon", "icon_gold", rect(anchor=(0, 0.5), pos=(34, 0), size=(48, 48)), C["gold"]),
               icon(name + "LockIcon", "lock", rect(anchor=(0, 0.5), pos=(34, 0), size=(44, 44)), C["white"], active=False),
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
    badge = button("ADFloatingButton", rect(anchor=(0, 0), pos=(-200, 1200), size=(200, 200)), "icon_floating_coin", C["gold"],
                   active=False, children=[
                       icon("ADFloatingADIcon", "icon_ad", rect(anchor=(1, 1), pos=(-20, -20), size=(60, 60)), C["white"]),
                       label("ADFloatingBonusText", rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, 10), size=(260, 56)), text="0",
                             size=40, bold=True)])
    badge["components"].append({"type": "RandomMoveOnUI"})  # drifts, bounces and flies off by itself
    return badge


# ---- Panels ----

def shop_panel():
    tabs = []
    for i, (name, term) in enumerate((("Manager", "ManagerTab"), ("Customer", "CustomerTab"), ("Club", "ClubTab"))):
        tabs.append(button(name + "TabButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(-310 + i * 310, -150), size=(290, 100)),
                           "tab_unselect", rgb(0.15, 0.22, 0.36), children=[
                               label(name + "TabText", rect(stretch=True), term=term, size=40, bold=True, color=C["white"])]))
    area = dict(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -270), size=(920, 1010))

    manager = ui("ManagerTabContent", rect(**area), children=[
        icon("ManagerPortrait", "manager", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(320, 320)), C["white"]),
        label("ManagerTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -350), size=(860, 70)), term="ManagerTitle", size=52,
              bold=True, color=C["ink"]),
        label("ManagerDescriptionText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -430), size=(860, 160)), text="",
              size=40, color=C["ink"]),
        button("ManagerButton", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -640), size=(420, 150)), "button_green", C["green"],
               children=[
                   label("ManagerUnlockOrUpgradeText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -12), size=(400, 60)),
                         text="", size=40, bold=True),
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
            label(f"CustomerNameText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(170, -10), size=(262, 44)), text="",
                  size=32, bold=True, color=C["ink"], align="left"),
            # Two lines: a member of a world not yet open says which world opens it.
            label(f"CustomerPropertyText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(170, -54), size=(262, 74)),
                  text="", size=28, color=C["ink"], align="left"),
            ui(f"CustomerLevelBG{i}", rect(anchor=(0, 0), pos=(90, 36), size=(120, 48)), image=img("badge_level", C["blue"]),
               active=False, children=[label(f"CustomerLevelText{i}", rect(stretch=True), text="", size=30, bold=True)]),
            button(f"CustomerButton{i}", rect(anchor=(1, 0), pivot=(1, 0), pos=(-14, 12), size=(230, 92)), "button_need_unlock",
                   C["orange"], children=[
                       label(f"CustomerUpgradeOrUnlockText{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -4), size=(220, 42)),
                             text="", size=30, bold=True),
                       icon(f"CustomerGemIcon{i}", "icon_gem", rect(anchor=(0.5, 0), pos=(-46, 25), size=(38, 38)), C["gem"]),
                       label(f"CustomerGemMultiText{i}", rect(anchor=(0.5, 0), pos=(20, 25), size=(120, 44)), text="0", size=32,
                             bold=True)]),
            ui(f"CustomerLockNote{i}", rect(anchor=(1, 0), pivot=(1, 0), pos=(-14, 12), size=(230, 92)),
               image=img("panel_lock", rgb(0.3, 0.3, 0.35, 0.85), raycastTarget=False), active=False, children=[
                   icon(f"CustomerLockIcon{i}", "lock", rect(anchor=(0, 0.5), pos=(40, 0), size=(52, 52)), C["white"]),
                   label(f"CustomerLockLabel{i}", rect(anchor=(0.5, 0.5), pos=(30, 0), size=(160, 80)), term="Locked", size=30)]),
        ]))
    customer = ui("CustomerTabContent", rect(**area), active=False, children=entries)

    # The club card: the player's progress per world and what all worlds share. The game writes
    # every line but the titles.
    rows = []
    for i in range(4):
        rows.append(ui(f"ClubWorldRow{i}", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -110 - i * 170), size=(880, 160)),
                       image=img("panel_day", C["cell"], raycastTarget=False), children=[
            icon(f"ClubWorldIcon{i}", f"world_{i + 1}", rect(anchor=(0, 0.5), pos=(90, 0), size=(140, 140)), C["white"]),
            label(f"ClubWorldTitle{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(180, -6), size=(680, 52)), term=f"World{i + 1}Title",
                  size=40, bold=True, color=C["ink"], align="left"),
            label(f"ClubWorldStatsText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(180, -58), size=(680, 48)), text="", size=34,
                  color=C["ink"], align="left"),
            label(f"ClubWorldPlayText{i}", rect(anchor=(0, 1), pivot=(0, 1), pos=(180, -106), size=(680, 48)), text="", size=32,
                  color=C["soft"], align="left"),
        ]))
    shared = [
        label("ClubGemText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 150), size=(860, 56)), text="", size=38, bold=True,
              color=C["ink"]),
        label("ClubManagerText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 90), size=(860, 56)), text="", size=38,
              color=C["ink"]),
        label("ClubMembersText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(860, 56)), text="", size=38,
              color=C["ink"]),
    ]
    club = ui("ClubTabContent", rect(**area), active=False, children=[
        label("ClubTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(860, 80)), term="ClubTitle", size=52,
              bold=True, color=C["ink"]),
    ] + rows + shared)
    return panel("ShopPanel", (980, 1340), "ShopTitle", tabs + [manager, customer, club, close_button("CloseFitnessPanelButton")])


def level_up_panel():
    return panel("LevelUpPanel", (900, 1060), "LevelUpTitle", [
        glow("LevelUpGlow", 560, y=110),
        icon("LevelUpRewardIcon", "chest_gold", rect(pos=(0, 110), size=(260, 260)), C["white"]),
        label("LevelUpGoldText", rect(pos=(0, -80), size=(800, 90)), text="+0", size=80, bold=True, color=rgb(0.76, 0.45, 0.0)),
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
    ], extra=[native_ad_block("LevelUp")])


def setting_panel():
    def switch(name, term, y, sprite):
        return ui(name + "Row", rect(pos=(0, y), size=(760, 150)), children=[
            label(name + "Caption", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(400, 100)), term=term, size=48,
                  bold=True, color=C["ink"], align="left"),
            button(name, rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(220, 110)), sprite, C["white"])])
    # The language button names the language shown, in that language; a press shows the next.
    language = ui("LanguageButtonRow", rect(pos=(0, -160), size=(760, 150)), children=[
        label("LanguageButtonCaption", rect(anchor=(0, 0.5), pivot=(0, 0.5), pos=(20, 0), size=(340, 100)), term="Language",
              size=48, bold=True, color=C["ink"], align="left"),
        caption_button("LanguageButton", rect(anchor=(1, 0.5), pivot=(1, 0.5), pos=(-20, 0), size=(380, 110)), "button_green",
                       C["blue"], "LanguageName", size=40)])
    return panel("SettingPanel", (860, 880), "SettingsTitle", [
        switch("SoundOnOffButton", "Sound", 160, "switch_on"),
        switch("ShakeOnOffButton", "Shake", 0, "switch_on"),
        language,
        label("VersionText", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 30), size=(700, 50)), term="VersionLabel", size=30,
              color=C["soft"]),
        close_button("CloseSettingPanelButton"),
    ])


def offline_panel():
    return panel("OffLineRewardPanel", (900, 1060), "OfflineRewardTitle", [
        # Written by the game with the time the offer covers.
        label("OffLineRewardDescription", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -160), size=(800, 110)),
              text="", size=40, color=C["ink"]),
        glow("OffLineRewardGlow", 520, y=110),
        icon("OffLineRewardIcon", "coins_pile", rect(pos=(0, 110), size=(240, 240)), C["white"]),
        label("OffLineRewardText", rect(pos=(0, -80), size=(800, 90)), text="+0", size=80, bold=True, color=rgb(0.76, 0.45, 0.0)),
        button("OffLineMulti3Button", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 200), size=(460, 140)), "button_green", C["green"],
               children=[icon("OffLineADIcon", "icon_ad", rect(anchor=(0, 0.5), pos=(70, 0), size=(80, 80)), C["white"]),
                         # "x3" and the tripled amount, written by the game.
                         label("OffLineMulti3Label", rect(pos=(40, 0), size=(320, 110)), text="x3", size=48, bold=True)]),
        ad_wait_label("OffLineADNotAvailableText", -160),
        caption_button("OffLineCollectButton", rect(anchor=(0.5, 0), pivot=(0.5, 0), pos=(0, 50), size=(360, 120)), "button_orange",
                       C["orange"], "Collect"),
        close_button("OffLineRewardCloseButton"),
    ], extra=[native_ad_block("OffLine")])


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
            label(f"WorldDescriptionText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 30), size=(560, 100)), text="",
                  size=36, color=C["ink"], align="left"),
            label(f"WorldLevelText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 80), size=(260, 60)), text="", size=38,
                  color=C["ink"], align="left", active=False),
            icon(f"WorldGoldImageGo{i}", "icon_gold", rect(anchor=(0, 0), pivot=(0, 0), pos=(250, 24), size=(54, 54)), C["gold"],
                 active=False),
            label(f"WorldGoldText{i}", rect(anchor=(0, 0), pivot=(0, 0), pos=(316, 20), size=(300, 60)), text="0", size=38,
                  color=C["ink"], align="left", active=False),
            # The lock and, below it inside the row, the level that opens the world.
            ui(f"WorldLock{i}", rect(anchor=(1, 0.5), pos=(-110, 26), size=(124, 124)), image=img("lock", rgb(0.35, 0.35, 0.40),
                                                                                               raycastTarget=False),
               active=False, children=[label(f"WorldLockText{i}", rect(anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, -2), size=(200, 52)),
                                             text="", size=36, bold=True, color=C["ink"])]),
        ]))
    return panel("WorldSelectionPanel", (940, 1200), "WorldSelectionTitle", entries + [close_button("CloseWorldSelectionPanelButton")])


def reward_confirm_panel():
    pictures = [icon(f"RewardDouble{n}Picture", f"reward_double_{n.lower()}", rect(pos=(0, 110), size=(260, 260)), C["white"])
                for n in ("Gold", "Exp", "Speed")]
    for p in pictures[:2]:
        p["active"] = False
    return panel("RewardConfirmPanel", (900, 1060), "DoubleBonusTitle", [
        # The title and the description are written by the game for the offered type.
        label("RewardPanelTitleText", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -150), size=(800, 80)), text="", size=56,
              bold=True, color=C["ink"]),
        glow("RewardPanelGlow", 520, y=110),
    ] + pictures + [
        label("RewardDescriptionText", rect(pos=(0, -90), size=(800, 130)), text="", size=40, color=C["ink"]),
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
    return panel("RatingPanel", (940, 820), "RatingTitle", stars + [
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
    # The dimming only shows the way: presses go through it to the screen below, so a player who
    # ignores the hint is never stuck (five presses anywhere also hide it).
    panels = [ui(n, rect(anchor=(0, 0), size=(0, 0)), image=img("", rgb(0, 0, 0, 0.65), raycastTarget=False))
              for n in ("UpMaskPanel", "DownMaskPanel", "LeftMaskPanel", "RightMaskPanel")]
    finger = ui("ClickFingerRectTransform", rect(anchor=(0, 0), size=(140, 140)), image=img("finger", C["white"], raycastTarget=False))
    return ui("FTUEMaskPanel", rect(stretch=True), active=False, children=panels + [finger])


def change_world_mask():
    return ui("ChangeWorldMaskImage", rect(stretch=True), image=img("", rgb(0, 0, 0, 1)), active=False, children=[
        ui("ChangeWorldIconImage", rect(size=(300, 300)), image=img("icon_world", C["white"], raycastTarget=False), active=False)])


def save_warning():
    # Shown while progress cannot be saved, with the reason; presses go through it.
    return ui("SaveWarning", rect(anchor=(0.5, 1), pivot=(0.5, 1), pos=(0, -250), size=(1000, 90)),
              image=img("", rgb(0.55, 0.08, 0.08, 0.88), raycastTarget=False), active=False, children=[
                  label("SaveWarningText", rect(stretch=True, inset=8), text="", size=34, bold=True)])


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


def safe_area(name, children):
    """Stretched over its parent less the strip a banner takes along the bottom."""
    return node(name, components=[rect(stretch=True), {"type": "SafeArea"}], children=children)


def gym_screen():
    SCREEN_NAMES.clear()
    hud = [safe_area("HudSafeArea", [top_bar()] + side_buttons() + upgrade_panel()), floating_button()]
    layers = [ui("ScreenEffectPanelTransform", rect(stretch=True)), double_exp_effect()]
    hint = [ui("HintLayer", rect(stretch=True), children=[ftue_mask()])]
    panels = [ui("PanelLayer", rect(stretch=True), children=[
        shop_panel(), level_up_panel(), setting_panel(), offline_panel(), world_panel(), reward_confirm_panel(),
        gem_plus_panel(), check_in_panel(), turn_table_panel(), rating_panel()])]
    top = [save_warning(), change_world_mask(), ui("ScreenEffectFrontTransform", rect(stretch=True)), sprite_refs()]
    return node("GymScreen", components=[{"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                                         rect(stretch=True)],
                children=hud + layers + hint + panels + top)
