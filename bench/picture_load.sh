#!/usr/bin/env bash
# Peak memory and time of a whole run of a game that loads one picture and
# draws it for two frames, headless (Mesa llvmpipe through SDL's offscreen
# driver): an 8192x8192 1-bit palettised PNG (256 MiB as 32-bit pixels, a
# few KB on disk) and a 1024x1024 RGBA atlas, each against the same game
# loading no picture. Reported per picture: the median over RUNS runs of the
# peak RSS ("Maximum resident set size" of /usr/bin/time), its rise over the
# run without a picture, and the elapsed time of the run.
#
# Usage: bench/picture_load.sh [RUNS]   (default 3)
#        QV_BINARY selects the host (default build/quorvantix).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
binary=${QV_BINARY:-$root/build/quorvantix}
runs=${1:-3}
[ -x "$binary" ] || { echo "picture_load.sh: no host binary at $binary" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "picture_load.sh: /usr/bin/time is missing" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/bench/games/big_picture" "$work/game"
mkdir -p "$work/game/data/Textures"
python3 - "$work/game/data/Textures" <<'PY'
import struct, sys, zlib

def png(path, width, height, depth, colour, rows, palette=b""):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    body = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)))
        if palette:
            out.write(chunk(b"PLTE", palette))
        out.write(chunk(b"IDAT", zlib.compress(body, 9)))
        out.write(chunk(b"IEND", b""))

folder = sys.argv[1]
# Black and white squares of 64 pixels.
even = (b"\0" * 8 + b"\xff" * 8) * 64
odd = (b"\xff" * 8 + b"\0" * 8) * 64
png(folder + "/huge.png", 8192, 8192, 1, 3,
    [even if (y // 64) % 2 == 0 else odd for y in range(8192)], b"\0\0\0\xff\xff\xff")
# Every pixel different, alpha varying.
png(folder + "/atlas.png", 1024, 1024, 8, 6,
    [bytes(v & 0xFF for x in range(1024) for v in (x, y, x ^ y, x + y)) for y in range(1024)])
PY

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs the game RUNS times with the edit list "$1"; prints "peak_kb seconds".
measure() {
  local kb=() seconds=()
  for ((i = 0; i < runs; i++)); do
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$work/xdg" HOME="$work" \
      /usr/bin/time -f "%M %e" -o "$work/time.txt" \
      "$binary" --game-dir "$work/game" --frames 2 -e "$1" -w >/dev/null 2>&1
    read -r k s <"$work/time.txt"
    kb+=("$k")
    seconds+=("$s")
  done
  echo "$(printf '%s\n' "${kb[@]}" | median) $(printf '%s\n' "${seconds[@]}" | median)"
}

read -r base_kb base_s < <(measure none)
printf '%-8s peak %7.1f MiB                  %6.2f s\n' none "$(echo "$base_kb / 1024" | bc -l)" "$base_s"
for picture in huge atlas; do
  read -r kb s < <(measure "$picture")
  printf '%-8s peak %7.1f MiB (rise %7.1f MiB) %6.2f s\n' "$picture" \
    "$(echo "$kb / 1024" | bc -l)" "$(echo "($kb - $base_kb) / 1024" | bc -l)" "$s"
done
