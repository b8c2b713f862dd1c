#!/usr/bin/env bash
# Sets up the machine, builds the release and the sanitizer configurations and runs every test
# in both, then each fuzzer for a short fixed time (two minutes in all). This is the project's
# one test command (the README's, and CI's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz: each harness for 24 s"
bash scripts/fuzz.sh 24
