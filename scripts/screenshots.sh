#!/usr/bin/env bash
# Writes headless screenshots of the game's screens into BUILD/screenshots/
# and, with --docs, small copies of them into docs/ for the README. Run it
# with --docs whenever the look of these screens changes.
#   scripts/screenshots.sh [--docs] [BUILD]   (BUILD defaults to build-release)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

docs=0
if [ "${1:-}" = "--docs" ]; then
  docs=1
  shift
fi
build="${1:-$root/build-release}"
game="$build/app/marchfield"
shrink="$build/tools/pngshrink/pngshrink"
for program in "$game" "$shrink"; do
  if [ ! -x "$program" ]; then
    echo "screenshots: $program is not built (cmake --build --preset release)" >&2
    exit 1
  fi
done

# One row per picture: the name and the frame at which the screen stands
# still (60 frames a second from the start of a run).
shots=(
  "logo 100"
  "loading 158"
  "battle 300"
  # The battle HUD at the player's first turn and the victory screen come
  # here as rows of their own once those screens are drawn.
)

out="$build/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for row in "${shots[@]}"; do
  read -r name frames <<<"$row"
  rm -rf "${data:?}"/*
  env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null \
    "$game" --headless --frames "$frames" --screenshot "$out/$name.png" --data-dir "$data"
  if [ "$docs" = 1 ]; then
    mkdir -p "$root/docs"
    "$shrink" "$out/$name.png" "$root/docs/$name.png" 3
  fi
done
echo "screenshots in $out"
