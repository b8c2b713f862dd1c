#!/usr/bin/env bash
# How alike the window's picture stays when round shapes two or three pixels across are drawn
# coarse: a full gym (equipment level 30, a full line at the top arrival rate, first-time hints
# done) is filled for 30 s and then shot every 5 s for 30 s, at 540 x 960 and at 1080 x 1920, once
# as drawn and once with every shape round (GYM_FULL_SHAPES=1); prints the SSIM of each pair
# (tools/ssim.py) and exits 1 when one is below the threshold.
#
#     tools/shape_detail_ssim.sh [GYM] [THRESHOLD]    # GYM: build/release/src/app/gym, THRESHOLD: 0.99
#
# Needs xvfb-run and Debian's python3-numpy and python3-pil (scripts/install-deps.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
gym="${1:-$here/../build/release/src/app/gym}"
threshold="${2:-0.99}"
python=/usr/bin/python3
[ -x "$python" ] || python=python3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The full gym's save: a new game's, exported, changed and imported.
"$gym" --headless --data-dir "$work/new" --seconds 1 --set log.level=warn > /dev/null
"$gym" --export-save "$work/save.json" --data-dir "$work/new" > /dev/null
"$python" - "$work/save.json" <<'PY'
import json, sys
path = sys.argv[1]
save = json.load(open(path))
values = save["values"]
values.update({"EquipmentLevel1": {"int": 30}, "WaitLineCapacityLevel1": {"int": 20},
               "NewComeFrequencyLevel1": {"int": 20}})
for key in values:
    if key.startswith("FTUE_"):
        values[key] = {"int": 1}
json.dump(save, open(path, "w"))
PY
"$gym" --import-save "$work/save.json" --data-dir "$work/full" > /dev/null

shot() {  # shot SIZE SECONDS OUT [ENV...]
  local dir="$work/run-$RANDOM$RANDOM"
  cp -r "$work/full" "$dir"
  env "${@:4}" xvfb-run -a -s "-screen 0 2048x2048x24" env LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    "$gym" --screenshot "$3" --size "$1" --seconds "$2" --data-dir "$dir" --set log.level=warn > /dev/null
  rm -rf "$dir"
}

lowest=1
for size in 540x960 1080x1920; do
  for seconds in 35 40 45 50 55 60; do
    shot "$size" "$seconds" "$work/coarse.png" GYM_FULL_SHAPES=0
    shot "$size" "$seconds" "$work/round.png" GYM_FULL_SHAPES=1
    value="$("$python" "$here/ssim.py" "$work/coarse.png" "$work/round.png")"
    echo "$size at ${seconds} s: SSIM $value"
    lowest="$("$python" -c "print(min($lowest, $value))")"
  done
done
echo "lowest SSIM $lowest (threshold $threshold)"
"$python" -c "import sys; sys.exit(0 if $lowest >= $threshold else 1)"
