#!/usr/bin/env bash
# Sets up the machine, builds the release and the sanitizer configurations and runs every test
# in both, then installs the release build into a scratch prefix and plays the installed game
# from another directory, then runs each fuzzer for a short fixed time (two minutes in all).
# This is the project's one test command (the README's, and CI's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
summary=()
failed=0
for preset in release asan; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  # ctest announces each test as it starts and again with its result; keep the results only.
  log="build/$preset/ctest.log"
  status=0
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log" | grep -Ev '^ +Start +[0-9]+: ' || status=$?
  summary+=("$preset: $(grep -E 'tests passed' "$log" || echo "ctest did not finish (exit $status)")")
  while IFS= read -r line; do summary+=("  failed:$line"); done < <(sed -n '/tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ')
  [ "$status" -eq 0 ] || failed=1
done

echo "== install: into a scratch prefix, then the installed gym from another directory"
prefix=$(mktemp -d)
elsewhere=$(mktemp -d)
trap 'rm -rf "$prefix" "$elsewhere"' EXIT
cmake --install build/release --prefix "$prefix" >/dev/null
for file in bin/gym bin/gym-server share/gym/Scenes/Gym.json share/applications/gym.desktop \
            share/icons/hicolor/128x128/apps/gym.png; do
  [ -e "$prefix/$file" ] || { echo "install: $file is missing"; failed=1; }
done
if (cd "$elsewhere" && "$prefix/bin/gym" --headless --seconds 5 --data-dir "$elsewhere/data" --report json) \
     | grep -q '"gameSeconds":5'; then
  summary+=("install: the installed gym ran headless from $elsewhere")
else
  summary+=("install: the installed gym did not run"); failed=1
fi

echo "== fuzz: each harness for 20 s, as many at once as there are cores"
if bash scripts/fuzz.sh 20; then
  summary+=("fuzz: every harness ran its short budget clean")
else
  summary+=("fuzz: a harness failed (see above)"); failed=1
fi

echo "== summary"
printf '  %s\n' "${summary[@]}"
exit "$failed"
