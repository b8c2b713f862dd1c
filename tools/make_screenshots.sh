#!/usr/bin/env bash
# Makes every screenshot the README shows (docs/*.png) again from the release build, each from
# the recipe the README gives beside it, so none of them goes stale. It builds nothing: run it
# after `cmake --build --preset release`. The saves some pictures need are made here too, by
# headless play and by an export, an edit and an import; every picture starts from a data
# directory of its own. Pictures are drawn under Xvfb with Mesa's software renderer, as the
# README's screenshot command does (xvfb-run and Mesa come with scripts/install-deps.sh).
#   tools/make_screenshots.sh [NAME...]   NAME: a picture's file name without .png; default all
# The click lists are $(...) split into words on purpose: the README quotes them in that form.
# shellcheck disable=SC2046,SC2086
set -euo pipefail
cd "$(dirname "$0")/.."
gym=build/release/src/app/gym
[ -x "$gym" ] || { echo "make_screenshots: build first (cmake --build --preset release)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "make_screenshots: xvfb-run is missing (scripts/install-deps.sh)" >&2; exit 2; }
command -v python3 >/dev/null || { echo "make_screenshots: python3 is missing (scripts/install-deps.sh)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log

fail() {
  echo "make_screenshots: $1 failed; its output:" >&2
  cat "$log" >&2
  exit 1
}

fresh() { mktemp -d "$work/data.XXXXXX"; }

# shoot NAME DATA-DIR ARGUMENTS...: the README's screenshot command, writing docs/NAME.png.
shoot() {
  local name=$1 data=$2
  shift 2
  : >"$log"
  xvfb-run -a -s "-screen 0 1024x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    "$gym" --screenshot "docs/$name.png" --data-dir "$data" "$@" >>"$log" 2>&1 || fail "docs/$name.png"
  echo "make_screenshots: docs/$name.png"
}

# play DATA-DIR ARGUMENTS...: a headless run that leaves its save in DATA-DIR.
play() {
  local data=$1
  shift
  : >"$log"
  "$gym" --headless --data-dir "$data" "$@" >>"$log" 2>&1 || fail "gym --headless $*"
}

# edit_save DATA-DIR KEY=VALUE...: exports the save, sets the values (a whole number is saved as
# an int, one with a point as a float) and imports it again, through the game's own checks.
edit_save() {
  local data=$1
  shift
  : >"$log"
  "$gym" --export-save "$work/save.json" --data-dir "$data" >>"$log" 2>&1 || fail "gym --export-save"
  python3 - "$work/save.json" "$@" <<'EOF' || fail "editing the save"
import json
import sys

path, changes = sys.argv[1], sys.argv[2:]
with open(path, encoding="utf-8") as f:
    save = json.load(f)
for change in changes:
    key, value = change.split("=", 1)
    save["values"][key] = {"float": float(value)} if "." in value else {"int": int(value)}
with open(path, "w", encoding="utf-8") as f:
    json.dump(save, f)
EOF
  "$gym" --import-save "$work/save.json" --data-dir "$data" >>"$log" 2>&1 || fail "gym --import-save"
}

# Five minutes of a player who keeps buying equipment, tickets and speed.
street_clicks() {
  for t in $(seq 20 20 280); do echo --click EquipmentButton@$t --click TicketButton@$((t+5)) --click SpeedButton@$((t+10)); done
}

# A save at total level 42 in the city (so the beach is open) with the beach played to level 12,
# its first tutorials done so no hint covers the panels.
level_42_save() {
  local data=$1
  play "$data" --seconds 1
  edit_save "$data" TotalLevel1=42 Gold1=123400.0 Gem=150 TotalLevel2=12 Gold2=35000.0 \
    FTUE_CompleteFirstTotalLevelUp=1 FTUE_CompleteUpgradeIn15Second=1
}

screenshot() {
  shoot screenshot "$(fresh)" --seconds 300 $(street_clicks)
}

offline_reward() {
  local data
  data=$(fresh)
  play "$data" --seconds 300 $(street_clicks)
  shoot offline_reward "$data" --seconds 2 --advance-clock 10800
}

coaster() {
  shoot coaster "$(fresh)" --scene coaster --seconds 56 $(for t in 1 2 3 4 5 6 7; do echo --click CarsButton@$t; done) \
    $(for t in 8 9 10; do echo --click TicketButton@$t --click SpeedButton@$((t+3)); done)
}

ads-screenshot() {
  shoot ads-screenshot "$(fresh)" --seconds 124 --click ADFloatingButton@118
}

check_in() {
  shoot check_in "$(fresh)" --seconds 2.2 --click SignInButton@1 --click CheckInClaimButton@1.5
}

wheel_spin() {
  shoot wheel_spin "$(fresh)" --seconds 2.6 --click TurnTableButton@1 --click TurnTableFreeButton@1.5
}

# The rewarded ad of a new game has loaded by 2 s (seed 1); the viewer watches it to its end
# (15 s, while the game stands still) and it closes, so the panel shows the recovery.
gem_plus() {
  shoot gem_plus "$(fresh)" --seconds 20 --ads watch --click GemPlusButton@1 --click GemPlusADButton@2.5
}

world_panel() {
  local data
  data=$(fresh)
  level_42_save "$data"
  shoot world_panel "$data" --seconds 2 --click OpenWorldSelectionPanelButton@1
}

shop_customers() {
  local data
  data=$(fresh)
  level_42_save "$data"
  shoot shop_customers "$data" --seconds 2 --click ShopButton@0.8 --click CustomerTabButton@1.2
}

all=(screenshot offline_reward coaster ads-screenshot check_in wheel_spin gem_plus world_panel shop_customers)
names=("$@")
[ ${#names[@]} -gt 0 ] || names=("${all[@]}")
for name in "${names[@]}"; do
  [[ " ${all[*]} " == *" $name "* ]] || { echo "make_screenshots: no picture $name (${all[*]})" >&2; exit 2; }
done
for name in "${names[@]}"; do "$name"; done
