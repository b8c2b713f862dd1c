#!/usr/bin/env python3
"""Writes src/data/upgrade_table_rows.h: the rows of the nine upgrade tables.

The balance designers fixed a set of rows by hand (the "anchor" rows below); every other row
is generated from them by the rules documented beside each table. Anchor rows always come out
exactly as written here. Run from anywhere:

    python3 tools/generate_tables.py          # rewrite the header
    python3 tools/generate_tables.py --check  # exit 1 if the header is out of date

Python 3 standard library only. The output is deterministic: the same script writes the same
bytes on every machine.
"""

import argparse
import math
import pathlib
import sys
from decimal import ROUND_HALF_UP, Decimal

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "src" / "data" / "upgrade_table_rows.h"

# ---- Anchor rows ----

# Ticket, speed and equipment share the level (1 to 72). Level 72 is the maximum: price 0.
TICKET_UPGRADE = {
    1: 50, 2: 250, 3: 680, 4: 1440, 5: 2680, 6: 4540, 7: 7220, 8: 10960, 9: 16070, 10: 23160,
    20: 523600, 30: 7479040, 40: 87296750, 50: 908506900, 60: 8778864000, 70: 80533410000,
    71: 100284920000,
}
TICKET_FEE = {
    1: 50, 2: 105, 3: 166, 4: 234, 5: 310, 6: 395, 7: 490, 8: 596, 9: 715, 10: 858,
    20: 5314, 30: 32903, 40: 203726, 50: 1261417, 60: 7810360, 70: 48359692, 71: 58031628,
    72: 69637950,
}
SPEED_UPGRADE = {
    1: 20, 2: 100, 3: 270, 4: 580, 5: 1070, 6: 1810, 7: 2890, 8: 4380, 9: 6430, 10: 9270,
    20: 209440, 30: 2991610, 40: 34918700, 50: 363402750, 60: 3511545300, 70: 32213367000,
    71: 40113970000,
}
SPEED_TIME = {
    1: "19.808", 2: "19.619", 3: "19.431", 4: "19.244", 5: "19.060", 6: "18.877", 7: "18.697",
    8: "18.517", 9: "18.340", 10: "18.164", 20: "16.497", 30: "14.983", 40: "13.608",
    50: "12.359", 60: "11.225", 70: "10.194", 71: "10.097", 72: "10.000",
}
EQUIPMENT_UPGRADE = {
    1: 30, 2: 150, 3: 410, 4: 870, 5: 1610, 6: 2720, 7: 4330, 8: 6580, 9: 9640, 10: 13900,
    20: 314160, 30: 4487420, 40: 52378050, 50: 545104100, 60: 5267318000, 70: 48320050000,
    71: 60170957000,
}
FACILITY_MAX_LEVEL = 72

# The five short tables are fixed in full; the effect columns follow exact formulas (below).
NEW_COME_UPGRADE = [1000, 2400, 4360, 7110, 10950, 16330, 23860, 34400, 49160, 69820, 98740,
                    139240, 195930, 275300, 386420, 541990, 759790, 1064700, 1491580, 0]  # 1..20
NEW_COME_GAP = ["3.000", "2.698", "2.427", "2.182", "1.963", "1.765", "1.588", "1.428", "1.284",
                "1.155", "1.039", "0.934", "0.840", "0.756", "0.680", "0.611", "0.550", "0.495",
                "0.445", "0.400"]  # 1..20, checked against the formula
WAIT_LINE_UPGRADE = [1500, 3600, 6540, 10660, 16420, 24490, 35780, 51600, 73730, 104720, 148110,
                     208860, 293900, 412950, 579630, 812990, 1139680, 1597050, 2237370, 0]  # 1..20
ENERGY_DRINK_UPGRADE = [2000, 4800, 8720, 14210, 21900, 32650, 47710, 68790, 98310, 139630,
                        197480, 278470, 391860, 550600, 772840, 1083980, 1519570, 2129400,
                        2983160, 4178420, 0]  # 0..20
AIR_CONDITION_UPGRADE = [5000, 12000, 21800, 35520, 54730, 81620, 119270, 171980, 245770,
                         349070, 493700, 696180, 979650, 1376510, 1932110, 2709950, 3798920,
                         5323490, 7457880, 10446040, 0]  # 0..20
BATH_ROOM_UPGRADE = [10000, 24000, 43600, 71040, 109460, 163240, 238540, 343950, 491530, 698140,
                     987400, 1392350, 1959290, 2753010, 3864210, 5419890, 7597840, 10646980,
                     14915760, 20892070, 0]  # 0..20

# Total level, keys 1 to 121.
TOTAL_UPGRADE_TICKET = {
    1: 5, 2: 10, 3: 15, 4: 20, 5: 25, 6: 30, 7: 37, 8: 44, 9: 51, 10: 58, 11: 65, 12: 75,
    13: 85, 14: 95, 15: 110, 16: 125, 17: 140, 18: 150, 19: 160, 20: 170, 30: 310, 40: 550,
    50: 900, 60: 1350, 70: 1940, 71: 1970, 72: 2050, 80: 2690, 90: 3600, 99: 4620, 100: 4800,
    101: 4820, 102: 4840, 103: 4850, 104: 4860, 105: 4880,
    106: 4800, 107: 4800, 108: 4800, 109: 4800,
    **{110 + i: 4900 + 100 * i for i in range(10)},  # 110..119: 4900 .. 5800
    120: 8800, 121: 88800,
}
TOTAL_BONUS = {
    1: 220, 2: 660, 3: 1530, 4: 3050, 5: 5440, 6: 9040, 7: 14220, 8: 21440, 9: 31230,
    10: 44250, 11: 61220, 12: 83030, 13: 110680, 14: 145280, 15: 188170, 16: 240790,
    17: 304810, 18: 382070, 19: 474650, 20: 584830, 30: 3361330, 40: 12877510, 50: 38598940,
    60: 98094940, 70: 221414800, 71: 243086600, 72: 303858200, 80: 1811135900,
    90: 16867516000, 99: 125672790000, 100: 157090990000,
}
TOTAL_LEVEL_MAX = 121
TOTAL_BONUS_STEADY_FROM = 71    # from here the bonus grows by exactly 1.25 per level
TOTAL_BONUS_LAST_GROWTH = 100   # keys above this repeat its bonus and file lv 100


# ---- Rounding ----

def round_half_up(x):
    return int(math.floor(x + 0.5))


def round_price(x):
    """Nearest ten below ten million, seven significant digits above (what a float holds)."""
    digits = int(math.floor(math.log10(x))) + 1
    step = max(10, 10 ** (digits - 7))
    return round_half_up(x / step) * step


def round_to_ten(x):
    return round_half_up(x / 10) * 10


def three_decimals(x):
    return str(Decimal(repr(x)).quantize(Decimal("0.001"), rounding=ROUND_HALF_UP))


# ---- Interpolation between anchor rows ----

def interpolate_geometric(anchors, first, last):
    """Constant factor inside each gap between anchors: v(L) = v(a) * (v(b)/v(a))^((L-a)/(b-a))."""
    keys = sorted(anchors)
    values = {}
    for a, b in zip(keys, keys[1:]):
        for level in range(a, b):
            t = (level - a) / (b - a)
            values[level] = anchors[a] * (anchors[b] / anchors[a]) ** t
    values[keys[-1]] = anchors[keys[-1]]
    assert keys[0] == first and keys[-1] == last
    return values


def interpolate_falling_factor(anchors, first, last):
    """Values through every anchor whose level-to-level factor falls steadily.

    The factor g(L) = v(L+1)/v(L) is set by its logarithm. Inside the gap [a, b] between two
    anchors the logarithm falls linearly about the gap's mean, which keeps the product over the
    gap equal to v(b)/v(a), so both anchors are met exactly. The slope of a gap is the smaller
    of the slopes between its mean and the means of its neighbours; that keeps every factor of
    a gap above every factor of the next gap, so the factor falls across gap borders too. A
    neighbour whose mean factor is higher (a rise the anchors demand) sets no slope.
    """
    keys = sorted(anchors)
    assert keys[0] == first and keys[-1] == last
    gaps = list(zip(keys, keys[1:]))
    mean = [(math.log(anchors[b]) - math.log(anchors[a])) / (b - a) for a, b in gaps]
    center = [(a + b) / 2 for a, b in gaps]
    between = [(mean[i] - mean[i + 1]) / (center[i + 1] - center[i]) for i in range(len(gaps) - 1)]
    values = {}
    for i, (a, b) in enumerate(gaps):
        neighbour_slopes = []
        if i > 0:
            neighbour_slopes.append(between[i - 1])
        if i < len(between):
            neighbour_slopes.append(between[i])
        falling = [s for s in neighbour_slopes if s > 0]
        slope = min(falling) if falling else 0.0
        value = anchors[a]
        for level in range(a, b):
            values[level] = value
            value *= math.exp(mean[i] + slope * (center[i] - (level + 0.5)))
    values[last] = anchors[last]
    for key, anchor in anchors.items():
        values[key] = anchor
    return values


def interpolate_linear(anchors, first, last):
    keys = sorted(anchors)
    assert keys[0] == first and keys[-1] == last
    values = {}
    for a, b in zip(keys, keys[1:]):
        for level in range(a, b):
            values[level] = anchors[a] + (anchors[b] - anchors[a]) * (level - a) / (b - a)
    values[last] = anchors[last]
    return values


# ---- The tables ----

def ticket_speed_equipment():
    """Rows 1..72 of the ticket, speed and equipment tables.

    - Ticket upgrade: falling-factor interpolation between the anchors (5.0 from level 1 to 2,
      about 1.245 from 70 to 71), prices rounded by round_price.
    - Ticket fee: geometric interpolation between the anchors, to whole gold. From level 8 on
      the anchors grow by 1.2 per level, so every generated row is 1.2 times the one before it
      give or take the rounding.
    - Speed upgrade: 0.4 times the unrounded ticket upgrade of the level; equipment upgrade 0.6
      times it; both rounded by round_price (nearest ten in the small values). The anchors were
      made the same way, which is why a few of them differ from 0.4 or 0.6 times the rounded
      ticket price by a few gold.
    - Speed time: 20 * 0.5^(L/72) seconds to three decimals (the anchors follow it exactly).
    - Equipment count: the level.
    """
    last_priced = FACILITY_MAX_LEVEL - 1
    ticket_raw = interpolate_falling_factor(TICKET_UPGRADE, 1, last_priced)
    fee_raw = interpolate_geometric(TICKET_FEE, 1, FACILITY_MAX_LEVEL)
    ticket, speed, equipment = [], [], []
    for level in range(1, FACILITY_MAX_LEVEL + 1):
        if level == FACILITY_MAX_LEVEL:
            ticket_upgrade = speed_upgrade = equipment_upgrade = 0
        else:
            ticket_upgrade = TICKET_UPGRADE[level] if level in TICKET_UPGRADE else round_price(ticket_raw[level])
            speed_upgrade = (SPEED_UPGRADE[level] if level in SPEED_UPGRADE
                             else round_price(0.4 * ticket_raw[level]))
            equipment_upgrade = (EQUIPMENT_UPGRADE[level] if level in EQUIPMENT_UPGRADE
                                 else round_price(0.6 * ticket_raw[level]))
        fee = TICKET_FEE[level] if level in TICKET_FEE else round_half_up(fee_raw[level])
        time = three_decimals(20 * 0.5 ** (level / 72))
        assert SPEED_TIME.get(level, time) == time, (level, time)
        ticket.append((level, level, ticket_upgrade, fee))
        speed.append((level, level, speed_upgrade, time))
        equipment.append((level, level, equipment_upgrade, level))
    return ticket, speed, equipment


def short_tables():
    """The five short tables. Prices as fixed; effect columns by their exact formulas:
    gap 3 * (0.4/3)^((L-1)/19) to three decimals, waiting places L + 4, energy drink fee 20 * L,
    air condition speed rate 0.005 * L, bathroom fee rate 0.05 * L."""
    new_come, wait_line = [], []
    for level in range(1, 21):
        gap = three_decimals(3 * (0.4 / 3) ** ((level - 1) / 19))
        assert gap == NEW_COME_GAP[level - 1], (level, gap)
        new_come.append((level, level, NEW_COME_UPGRADE[level - 1], gap))
        wait_line.append((level, level, WAIT_LINE_UPGRADE[level - 1], level + 4))
    energy, air, bath = [], [], []
    for level in range(0, 21):
        energy.append((level, level, ENERGY_DRINK_UPGRADE[level], 20 * level))
        air.append((level, level, AIR_CONDITION_UPGRADE[level], decimal_text(Decimal("0.005") * level)))
        bath.append((level, level, BATH_ROOM_UPGRADE[level], decimal_text(Decimal("0.05") * level)))
    return new_come, wait_line, energy, air, bath


def total_level():
    """Keys 1..121 of the total level table.

    - upgrade_ticket: linear between the anchors up to key 100, rounded to ten (keys 1..20 and
      101..121 are all anchors); it rises at every key up to 100.
    - bonus: falling-factor interpolation from key 1 to 71 (3.0 from 1 to 2, about 1.08 near 70),
      then geometric between the anchors 71, 72, 80, 90, 99 and 100, whose factor is 1.25 to
      within 3e-8 in every gap; prices rounded by round_price. Keys above 100 repeat the bonus of
      key 100 and hold lv 100.

    The anchors ask for a factor of 1.0979 from key 70 to 71 while the keys 60..70 average 1.0848,
    so the factor cannot fall at every step there: it falls to about 1.08 at 69..70, rises once
    to 1.0979 at 70..71 as the anchors say, then holds 1.25.
    """
    growth_keys = range(1, TOTAL_LEVEL_MAX + 1)
    ticket_raw = interpolate_linear(
        {k: v for k, v in TOTAL_UPGRADE_TICKET.items() if k <= TOTAL_BONUS_LAST_GROWTH},
        1, TOTAL_BONUS_LAST_GROWTH)
    falling = interpolate_falling_factor(
        {k: v for k, v in TOTAL_BONUS.items() if k <= TOTAL_BONUS_STEADY_FROM},
        1, TOTAL_BONUS_STEADY_FROM)
    steady = interpolate_geometric(
        {k: v for k, v in TOTAL_BONUS.items() if k >= TOTAL_BONUS_STEADY_FROM},
        TOTAL_BONUS_STEADY_FROM, TOTAL_BONUS_LAST_GROWTH)
    rows = []
    for key in growth_keys:
        lv = min(key, TOTAL_BONUS_LAST_GROWTH)
        if key in TOTAL_UPGRADE_TICKET:
            upgrade_ticket = TOTAL_UPGRADE_TICKET[key]
        else:
            upgrade_ticket = round_to_ten(ticket_raw[key])
        growth_key = min(key, TOTAL_BONUS_LAST_GROWTH)
        if growth_key in TOTAL_BONUS:
            bonus = TOTAL_BONUS[growth_key]
        elif growth_key < TOTAL_BONUS_STEADY_FROM:
            bonus = round_price(falling[growth_key])
        else:
            bonus = round_price(steady[growth_key])
        rows.append((key, lv, upgrade_ticket, bonus))
    return rows


# ---- Output ----

def decimal_text(d):
    text = format(d.normalize(), "f")
    return text if "." in text else text + ".0"


def float_literal(value):
    if isinstance(value, str):
        return value + "f"
    return f"{value}.0f"


def table_block(name, row_type, rows, effect_is_float=True, upgrade_is_float=True):
    lines = [f"inline constexpr KeyedRow<{row_type}> {name}[] = {{"]
    for key, lv, upgrade, effect in rows:
        up = float_literal(upgrade) if upgrade_is_float else str(upgrade)
        eff = float_literal(effect) if effect_is_float else str(effect)
        lines.append(f"    {{{key}, {row_type}({lv}, {up}, {eff})}},")
    lines.append("};")
    return "\n".join(lines)


def render():
    ticket, speed, equipment = ticket_speed_equipment()
    new_come, wait_line, energy, air, bath = short_tables()
    total = total_level()
    blocks = [
        table_block("kTicketRows", "TicketClass", ticket),
        table_block("kSpeedRows", "SpeedClass", speed),
        table_block("kEquipmentRows", "EquipmentClass", equipment, effect_is_float=False),
        table_block("kNewComeFrequencyRows", "NewComeFrequencyClass", new_come),
        table_block("kWaitLineCapacityRows", "WaitLineCapacityClass", wait_line, effect_is_float=False),
        table_block("kTotalLevelRows", "TotalLevelClass", total, upgrade_is_float=False),
        table_block("kEnergyDrinkRows", "EnergyDrinkClass", energy),
        table_block("kAirConditionRows", "AirConditionClass", air),
        table_block("kBathRoomRows", "BathRoomClass", bath),
    ]
    header = (
        "// Generated by tools/generate_tables.py from the hand-set balance rows; edit the script\n"
        "// and run it again instead of editing this file. The script documents how each row that\n"
        "// was not set by hand is derived.\n"
        "#pragma once\n"
        "\n"
        "#include \"data/db_manager.h\"\n"
        "#include \"data/level_map.h\"\n"
        "\n"
        "namespace upgrade_table_rows {\n"
        "\n"
        "// {key, row(lv, upgrade, effect)} in the order the tables are filled.\n"
    )
    return header + "\n\n".join(blocks) + "\n\n}  // namespace upgrade_table_rows\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail if the header is out of date")
    args = parser.parse_args()
    text = render()
    if args.check:
        current = OUTPUT.read_text(encoding="utf-8") if OUTPUT.exists() else ""
        if current != text:
            print(f"{OUTPUT} is out of date; run tools/generate_tables.py", file=sys.stderr)
            return 1
        return 0
    OUTPUT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
