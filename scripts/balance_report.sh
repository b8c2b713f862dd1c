#!/usr/bin/env bash
# Regenerates the standard balance run behind docs/balance.md: every policy, 3 seeds, 100 hours,
# fast mode, on all cores. Writes docs/balance/report.txt (the terminal table), figures.csv,
# walls.csv, ad_value.csv and the four plots; the larger CSV files stay in a temporary folder.
# Run from the source tree after `cmake --build --preset release`.
set -euo pipefail
cd "$(dirname "$0")/.."
sim=build/release/src/app/gym-sim
[ -x "$sim" ] || { echo "balance_report: build first (cmake --build --preset release)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$sim" --policy all --seeds 3 --hours 100 --mode fast --out "$out" > "$out/report.txt"
mkdir -p docs/balance
cp "$out"/report.txt "$out"/figures.csv "$out"/walls.csv "$out"/ad_value.csv docs/balance/
cp "$out"/*.png docs/balance/ 2>/dev/null || echo "balance_report: no plots (python3-matplotlib missing)" >&2
echo "balance_report: docs/balance/ rewritten"
