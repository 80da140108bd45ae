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

# One row per picture: the name, the frame at which the screen stands still
# (60 frames a second from the start of a run) and any options of the run.
# A first run shows the agreement over the main menu.
shots=(
  "logo 100"
  "loading 158 --battle battle1"
  "agreement 300"
  "battle 300 --battle battle1"
)

out="$build/screenshots"
mkdir -p "$out"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
for row in "${shots[@]}"; do
  read -r name frames options <<<"$row"
  rm -rf "${data:?}"/*
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null \
    "$game" --headless --frames "$frames" --screenshot "$out/$name.png" --data-dir "$data" ${options:-}
  if [ "$docs" = 1 ]; then
    mkdir -p "$root/docs"
    "$shrink" "$out/$name.png" "$root/docs/$name.png" 3
  fi
done
# The HUD at the player's first turn of the demo battle, the victory screen,
# the main menu, its options and the daily gift come from the app's suite, which writes them
# beside these.
suite="$build/tests/mf_app_tests"
if [ ! -x "$suite" ]; then
  echo "screenshots: $suite is not built (cmake --build --preset release)" >&2
  exit 1
fi
# The cases also fail while docs/ lacks their copies; the pictures are written
# all the same, and only a missing one stops the script.
rm -f "$out/battle_hud.png" "$out/victory.png" "$out/menu.png" "$out/options.png" "$out/dailygift.png"
env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null \
  "$suite" --gtest_filter='BattleFromLogo.*:StartupFlowTest.*MainMenu*' >/dev/null 2>&1 || true
for name in battle_hud victory menu options dailygift; do
  if [ ! -f "$out/$name.png" ]; then
    echo "screenshots: the suite wrote no $name.png (run $suite --gtest_filter='BattleFromLogo.*:StartupFlowTest.*')" >&2
    exit 1
  fi
  if [ "$docs" = 1 ]; then
    "$shrink" "$out/$name.png" "$root/docs/$name.png" 3
  fi
done
# The campaign's chapters and a chapter's stages come from the campaign suite.
campaign="$build/tests/mf_campaign_tests"
if [ -x "$campaign" ]; then
  env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null \
    "$campaign" --gtest_filter='CampaignPicturesTest.*' >/dev/null 2>&1 || true
  for name in campaign_chapters campaign_stages; do
    if [ -f "$out/$name.png" ] && [ "$docs" = 1 ]; then
      "$shrink" "$out/$name.png" "$root/docs/$name.png" 3
    fi
  done
fi
echo "screenshots in $out"
