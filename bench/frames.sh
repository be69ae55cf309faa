#!/usr/bin/env bash
# Whole frames of a scene of N pictures of 32x32 from one atlas (every 4th
# rotated, every 8th tinted), drawn from a Lua A_Update on the OpenGL device
# at 1280x1024, headless (Mesa llvmpipe through SDL's offscreen driver).
#
# Frames per second are taken from the difference of two runs, --frames
# SHORT and --frames LONG, so start-up and shutdown cancel out.
#
# Usage: bench/frames.sh [PICTURES...]   (default: 1000 10000)
#        QV_BINARY selects the host (default build/quorvantix).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
binary=${QV_BINARY:-$root/build/quorvantix}
[ -x "$binary" ] || { echo "frames.sh: no host binary at $binary" >&2; exit 2; }
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/bench/games/pictures" "$work/game"
mkdir -p "$work/game/data/Textures"
cp "$root/games/default/data/Textures/atlas.png" "$work/game/data/Textures/"

run() {  # pictures frames -> seconds
  local start end
  start=$(date +%s.%N)
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg" HOME="$work" \
    "$binary" --game-dir "$work/game" --fixed-tick 16 --frames "$2" -e "$1" -w >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

for n in "${counts[@]}"; do
  short=10
  long=$(( n >= 10000 ? 100 : 400 ))
  t1=$(run "$n" "$short")
  t2=$(run "$n" "$long")
  printf '%6d pictures: %6.1f frames/s (%.1f ms a frame)\n' "$n" \
    "$(echo "($long - $short) / ($t2 - $t1)" | bc -l)" \
    "$(echo "1000 * ($t2 - $t1) / ($long - $short)" | bc -l)"
done
