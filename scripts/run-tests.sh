#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: Release and the sanitizer
# builds, short fuzz runs and a short benchmark pass. Each stage builds only
# what it runs; the time of each stage is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="${MF_JOBS:-$(nproc)}"
fuzz_seconds="${MF_FUZZ_SECONDS:-30}"
# Sound goes to OpenAL Soft's null output, so the audio path runs without a device.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
# Mesa's software renderer draws on two threads per test process: ctest runs
# many processes side by side.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

stage_names=()
stage_times=()
stage_name=""
stage_start=0
end_stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_times+=($((SECONDS - stage_start)))
  fi
  stage_name=""
}
step() {
  end_stage
  stage_name="$*"
  stage_start=$SECONDS
  echo
  echo "== $*"
}
report_times() {
  local status=$?
  end_stage
  echo
  echo "== Stage times"
  local i
  for i in "${!stage_names[@]}"; do
    printf '%6ds  %s\n' "${stage_times[$i]}" "${stage_names[$i]}"
  done
  printf '%6ds  total\n' "$SECONDS"
  exit "$status"
}
trap report_times EXIT

step "Packages"
scripts/deps.sh

step "Release build and tests"
cmake --preset release -DMF_WERROR=$werror
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

step "Whole battles played by the AI"
harness=build-release/tests/support/mf_battle_harness
demos=(battle/battle1.btlx battle/battle2.btlx battle/battle3.btlx battle/battle4.btlx battle/battle5.btlx battle/battle6.btlx)
# The runs are independent processes of one core each: they run side by
# side, and their reports are printed in order once all have ended.
ai_logs=build-release/ai-runs
rm -rf "$ai_logs"
mkdir -p "$ai_logs"
ai_pids=()
ai_run() {
  bash -o pipefail -c "$1" "${@:2}" >"$ai_logs/${#ai_pids[@]}.log" 2>&1 &
  ai_pids+=($!)
}
ai_run '"$0" "$@"' "$harness" "${demos[@]}"
ai_run '"$0" "$@"' "$harness" --generate 200 --factions 8
# The soak: every demo battle from 700 seeds and generated battles of several
# sizes; a battle that has not ended within its frames (a turn that never
# hands on) fails the run.
for demo in "${demos[@]}"; do
  ai_run '"$0" --brief --runs 700 --max-frames 20000 "$1" | grep -v " (seed "' "$harness" "$demo"
done
for size in 20 60 200; do
  for seed in 1 2 3 4 5; do
    ai_run '"$0" --brief --generate "$1" --factions 8 --seed "$2" --runs 10 --max-frames 60000 | grep -v " (seed "' \
      "$harness" "$size" "$seed"
  done
done
ai_failed=0
for i in "${!ai_pids[@]}"; do
  wait "${ai_pids[$i]}" || ai_failed=1
  cat "$ai_logs/$i.log"
done
if [ "$ai_failed" -ne 0 ]; then
  echo "a battle run of the AI failed"
  exit 1
fi

step "AddressSanitizer + UBSan build and tests"
cmake --preset asan -DMF_WERROR=$werror
cmake --build --preset asan -j "$jobs" --target mf_tests
# LeakSanitizer's tracer can crash by itself at exit while it reads the
# thread-local blocks of Mesa's driver ("LeakSanitizer has encountered a fatal
# error"): no leak check ran for such a test, so it runs again with the
# address and behaviour checks only. Any other failure stands.
if ! ASAN_OPTIONS=detect_leaks=1 ctest --preset asan -j "$jobs" --output-junit "$root/build-asan/ctest.xml"; then
  retry="$(python3 scripts/lsan-tracer-retry.py build-asan/ctest.xml)" || exit 1
  echo "-- leak check could not run for: $retry"
  ASAN_OPTIONS=detect_leaks=0 ctest --preset asan -j "$jobs" -R "^($retry)\$"
fi

step "ThreadSanitizer build (threaded tests)"
cmake --preset tsan -DMF_WERROR=$werror
cmake --build --preset tsan -j "$jobs" --target mf_threads_tests
# Races inside the system's sound and GL libraries are theirs; ours still fail.
TSAN_OPTIONS="suppressions=$root/tests/tsan.supp ${TSAN_OPTIONS:-}" ctest --preset tsan -j "$jobs" --no-tests=error

step "Fuzz targets (${fuzz_seconds}s each, side by side)"
cmake --preset fuzz -DMF_WERROR=$werror
cmake --build --preset fuzz -j "$jobs" --target mf_fuzz
# One target per core, within memory: each may use up to its RSS limit.
rss_mb=2048
avail_mb=$(($(awk '/MemAvailable/ {print $2}' /proc/meminfo) / 1024))
parallel=$((avail_mb / (rss_mb + 512)))
[ "$parallel" -gt "$jobs" ] && parallel=$jobs
[ "$parallel" -lt 1 ] && parallel=1
export MF_FUZZ_SECONDS_EACH="$fuzz_seconds" MF_FUZZ_RSS_MB="$rss_mb" MF_ROOT="$root"
# Undefined behaviour halts a target (the fuzz build does not recover from it).
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
# A planted signed overflow must halt the build's targets.
printf '\377\377\377\177' >build-fuzz/canary.input
if build-fuzz/tests/fuzz/canary_overflow build-fuzz/canary.input >build-fuzz/canary.log 2>&1; then
  echo "the fuzz build does not halt on undefined behaviour"
  exit 1
fi
grep -q "signed integer overflow" build-fuzz/canary.log || { cat build-fuzz/canary.log; exit 1; }
fuzz_one() {
  local f="$1" name seeds corpus
  name="$(basename "$f")"
  corpus="$MF_ROOT/build-fuzz/corpus/$name"
  seeds="$MF_ROOT/tests/fuzz/seeds/${name#fuzz_}"
  mkdir -p "$corpus"
  local args=("$corpus") options="$MF_ROOT/tests/fuzz/options/${name#fuzz_}" extra=()
  if [ -d "$seeds" ]; then args+=("$seeds"); fi
  # A target's own libFuzzer flags, one a line.
  if [ -f "$options" ]; then mapfile -t extra < <(grep -v '^\s*#' "$options" | sed '/^\s*$/d'); fi
  args=("${extra[@]}" "${args[@]}")
  # A unit that runs for a minute counts as a hang and fails the target.
  if "$f" -max_total_time="$MF_FUZZ_SECONDS_EACH" -rss_limit_mb="$MF_FUZZ_RSS_MB" -timeout=60 -print_final_stats=0 \
      "${args[@]}" >"$MF_ROOT/build-fuzz/$name.log" 2>&1; then
    echo "-- $name passed"
  else
    echo "-- $name FAILED"
    touch "$MF_ROOT/build-fuzz/$name.failed"
  fi
}
export -f fuzz_one
rm -f build-fuzz/*.failed
ls build-fuzz/tests/fuzz/fuzz_* | while read -r f; do if [ -x "$f" ]; then echo "$f"; fi; done |
  xargs -P "$parallel" -I{} bash -c 'fuzz_one "$1"' _ {}
failed=0
for marker in build-fuzz/*.failed; do
  [ -e "$marker" ] || continue
  name="$(basename "$marker" .failed)"
  echo
  echo "---- $name (last lines of build-fuzz/$name.log)"
  tail -50 "build-fuzz/$name.log"
  failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz stage failed"
  exit 1
fi

step "Benchmarks (short, side by side)"
export MF_ROOT="$root"
# Each benchmark once, to show it still runs through: no figure of this pass
# is a measurement. A benchmark that ends with an error fails the stage.
bench_one() {
  local b="$1" name log
  name="$(basename "$b")"
  log="$MF_ROOT/build-release/bench/$name.log"
  if MF_BENCH_SMOKE=1 "$b" --benchmark_min_time=0.000001 --benchmark_repetitions=1 >"$log" 2>&1 &&
      ! grep -q "ERROR OCCURRED" "$log"; then
    echo "-- $name passed"
  else
    echo "-- $name FAILED"
    touch "$MF_ROOT/build-release/bench/$name.failed"
  fi
}
export -f bench_one
rm -f build-release/bench/*.failed
# An if, not a bare test: a last name that is no program must not end the loop with a failure.
ls build-release/bench/bench_* | while read -r b; do if [ -x "$b" ] && [ "${b%.*}" = "$b" ]; then echo "$b"; fi; done |
  xargs -P "$jobs" -I{} bash -c 'bench_one "$1"' _ {}
failed=0
for marker in build-release/bench/*.failed; do
  [ -e "$marker" ] || continue
  name="$(basename "$marker" .failed)"
  echo
  echo "---- $name (last lines of build-release/bench/$name.log)"
  tail -30 "build-release/bench/$name.log"
  failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "benchmark stage failed"
  exit 1
fi

echo
echo "All test stages passed."
