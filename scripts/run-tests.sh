#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite: Release and the sanitizer
# builds, short fuzz runs and a short benchmark pass.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs="$(nproc)"
fuzz_seconds="${MF_FUZZ_SECONDS:-30}"
# Sound goes to OpenAL Soft's null output, so the audio path runs without a device.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

step() { echo; echo "== $*"; }

step "Release build"
cmake --preset release -DMF_WERROR=$werror
cmake --build --preset release -j "$jobs"
ctest --preset release

step "AddressSanitizer + UBSan build"
cmake --preset asan -DMF_WERROR=$werror
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --preset asan

step "ThreadSanitizer build (threaded tests)"
cmake --preset tsan -DMF_WERROR=$werror
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan --no-tests=ignore

step "Fuzz targets (${fuzz_seconds}s each)"
cmake --preset fuzz -DMF_WERROR=$werror
cmake --build --preset fuzz -j "$jobs"
for f in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${name#fuzz_}"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "-- $name"
  "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=0 "${args[@]}" 2>build-fuzz/$name.log \
    || { tail -50 build-fuzz/$name.log; echo "fuzz target $name failed"; exit 1; }
done

step "Benchmarks (short)"
for b in build-release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "-- $(basename "$b")"
  "$b" --benchmark_min_time=0.05
done

echo
echo "All test stages passed."
