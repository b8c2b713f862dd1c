#!/usr/bin/env bash
# Builds the libFuzzer harnesses (the fuzz preset: clang, ASan, UBSan) and runs each for a fixed
# time over its seeds in fuzz/corpus/<harness>/, as many at once as there are cores (FUZZ_JOBS
# to say otherwise; FUZZ_BUILD_JOBS for the build). New inputs go to build/fuzz/work/<harness>/
# (kept between runs, never into the repository); a crash leaves its input in
# build/fuzz/artifacts/<harness>/ and fails the run. See docs/fuzzing.md.
#   scripts/fuzz.sh [seconds-per-harness=20] [harness...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(reply_chain settings_loader translation_loader content_loader server_request
                                        save_import store_file server_http server_config command_line native_ads
                                        time_reply)
jobs=${FUZZ_JOBS:-$(nproc)}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The harnesses' scratch files (the store_file harness's saves above all, which wait for the
# disk a dozen times an input) go to memory when the machine has a tmpfs for it.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

run() {
  local name=$1 work=build/fuzz/work/$1 artifacts=build/fuzz/artifacts/$1/ status=0
  mkdir -p "$work" "$artifacts"
  build/fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$name" >"build/fuzz/$name.log" 2>&1 || status=$?
  echo "$status" >"build/fuzz/$name.status"
}

running=0
for name in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  rm -f "build/fuzz/$name.status"
  run "$name" &
  running=$((running + 1))
done
wait

failed=0
for name in "${harnesses[@]}"; do
  log=build/fuzz/$name.log
  status=$(cat "build/fuzz/$name.status" 2>/dev/null || echo "?")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  if [ "$status" = 0 ]; then
    echo "fuzz $name: ${seconds} s, $runs runs, corpus $corpus, no crash"
  else
    echo "fuzz $name: FAILED (exit $status) after $runs runs; input in build/fuzz/artifacts/$name/, log $log"
    grep -m 5 -E 'ERROR|runtime error|SUMMARY|deadly signal|^server_http:' "$log" || true
    failed=1
  fi
done
exit $failed
