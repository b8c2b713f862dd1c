#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset: clang, ASan, UBSan) and runs each for a fixed
# time over its seeds in fuzz/corpus/<harness>/. New inputs go to build/fuzz/work/<harness>/
# (kept between runs, never into the repository); a crash leaves its input in
# build/fuzz/artifacts/<harness>/ and fails the run. See docs/fuzzing.md.
#   scripts/fuzz.sh [seconds-per-harness=24] [harness...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-24}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(reply_chain settings_loader translation_loader content_loader server_request)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for name in "${harnesses[@]}"; do
  work=build/fuzz/work/$name
  artifacts=build/fuzz/artifacts/$name/
  mkdir -p "$work" "$artifacts"
  log=build/fuzz/$name.log
  status=0
  build/fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ${seconds} s, $runs runs, corpus $corpus, no crash"
  else
    echo "fuzz $name: FAILED (exit $status) after $runs runs; input in $artifacts, log $log"
    grep -m 5 -E 'ERROR|runtime error|SUMMARY|deadly signal' "$log" || true
    failed=1
  fi
done
exit $failed
