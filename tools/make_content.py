#!/usr/bin/env python3
"""Writes the game's content files under content/: the gym scene, the part scenes of the four
worlds, the equipment, customer, car and effect prefabs, the main screen, the roller-coaster
scene, the ad screen, the native ads' made-up products and the English texts. The pieces live
in tools/content_gen/.

The gym is art, but its layout is not free: the routes of the customers (door -> path points ->
slot, slot -> path points -> exits) are fixed tables of the game, so the floor plans
(content_gen/layout.py) are drawn around them. The script checks every route against the walls,
the furniture and the other slots before it writes anything. Run from anywhere:

    python3 tools/make_content.py          # rewrite content/
    python3 tools/make_content.py --check  # exit 1 if content/ is out of date

Python 3 standard library only; the output is deterministic.
"""

import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from content_gen.ads_content import NATIVE_PRODUCTS, ad_screen  # noqa: E402
from content_gen.coaster import emit_coaster  # noqa: E402
from content_gen.figures import emit_cars, emit_customers, emit_effects  # noqa: E402
from content_gen.gym_parts import PARTS, emit_equipment, emit_part_scenes, emit_props, prop_footprints  # noqa: E402
from content_gen.gym_scene import check_street, gym_scene  # noqa: E402
from content_gen.gym_screen import gym_screen  # noqa: E402
from content_gen.layout import check_routes  # noqa: E402
from content_gen.nodes import OUTPUTS, emit  # noqa: E402
from content_gen.texts import TEXTS, terms_in  # noqa: E402

GENERATED_FOLDERS = ("Prefabs", "Scenes", "UI", "localization", "Ads")


def is_translation(rel):
    """The other languages' texts are translated by hand from the English one this script writes."""
    return rel.startswith("localization/") and rel != "localization/en.json"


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
    emit("UI/AdScreen.json", ad_screen())
    emit("Ads/NativeAds.json", NATIVE_PRODUCTS)
    emit_coaster()
    terms = set()
    for rel, text in OUTPUTS.items():
        terms_in(json.loads(text), terms)
    missing = sorted(t for t in terms if t not in TEXTS)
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
            if rel not in OUTPUTS and not is_translation(rel):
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
