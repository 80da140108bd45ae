#!/usr/bin/env bash
# Sets up, builds and runs the game. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/deps.sh
cmake --preset default
cmake --build --preset default --target marchfield
exec build/app/marchfield "$@"
