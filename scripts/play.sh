#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it: in a window when a display is there,
# otherwise headless for 120 s of game time with a report. Extra arguments go to gym.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target gym
if [ $# -gt 0 ]; then
  exec build/release/src/app/gym "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && build/release/src/app/gym --has-window 2>/dev/null; then
  exec build/release/src/app/gym
else
  echo "No display: running headless (120 s of game time). For a window, run with a display."
  exec build/release/src/app/gym --headless --data-dir "${XDG_DATA_HOME:-$HOME/.local/share}/gym" --seconds 120 --report json
fi
