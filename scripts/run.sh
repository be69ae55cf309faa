#!/usr/bin/env bash
# Sets up the machine, builds the host and runs a game (the bundled one by default).
# Usage: scripts/run.sh [GAME_DIR] [game arguments...]
# A first argument that starts with neither "-" nor "[" is the game folder;
# the host refuses one that does not exist, so a misspelt folder never
# starts the bundled game instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
build=${QV_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvantix
game=()
if [ $# -gt 0 ] && [[ $1 != -* && $1 != \[* ]]; then
  game=(--game-dir "$1")
  shift
fi
exec "$build/quorvantix" "${game[@]}" "$@"
