#!/usr/bin/env bash
# Start-up cost of the bundled default game, run N times headless.
#
# What is measured, per run (the game is copied to a fresh folder with a
# fresh HOME and XDG_DATA_HOME each time, so every run is the game's first
# start; Mesa's shader cache, XDG_CACHE_HOME, is shared and warmed by one
# uncounted run first, as on a player's machine after the first start; that
# cold run is reported on its own):
#   first frame  from just before the process is started to the moment the
#                back buffer of frame 1 has been written as a PNG
#                (--screenshot 1:FILE, the file's modification time). This
#                covers loading Lua, the window and GL context, the scripts'
#                A_Init with all picture loading, frame 1 and its Present; it
#                also includes encoding the 800x600 PNG, so it is an upper
#                bound of the time to the first presented frame.
#   whole run    the same start to the process's exit with --frames 1 (adds
#                the orderly shutdown).
#   peak RSS     "Maximum resident set size" from /usr/bin/time -v.
#   from the game's log (times since the log engine started, early in main):
#   when A_Init began (its first logged call) and when start-up was done
#   ("m_bReady"); the loading screen's frames lie between the two.
# The medians and extremes are printed. Targets: first frame within 150 ms,
# peak RSS under 80 MB (Mesa llvmpipe).
#
# Usage: bench/startup.sh [RUNS] [BINARY]
#   RUNS    number of runs (default 10)
#   BINARY  the host (default: $QV_BINARY, else build/quorvantix)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs=${1:-10}
binary=${2:-${QV_BINARY:-$root/build/quorvantix}}

if [ ! -x "$binary" ]; then
  echo "startup.sh: no host binary at $binary (build the quorvantix target first)" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ]; then
  echo "startup.sh: /usr/bin/time is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset XDG_CONFIG_HOME XDG_DOCUMENTS_DIR MESA_SHADER_CACHE_DIR

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"

# One run in the folder; sets first_us, whole_us, rss_kb for it.
run_once() {
  local dir="$1" start end shot
  mkdir -p "$dir/home" "$dir/data"
  cp -r "$root/games/default" "$dir/game"
  start=$(date +%s%N)
  if ! HOME="$dir/home" XDG_DATA_HOME="$dir/data" /usr/bin/time -v -o "$dir/time.txt" \
      "$binary" --game-dir "$dir/game" --frames 1 --screenshot "1:$dir/first.png" -w \
      >"$dir/out.txt" 2>"$dir/err.txt"; then
    echo "startup.sh: the run in $dir failed:" >&2
    cat "$dir/err.txt" >&2
    exit 1
  fi
  end=$(date +%s%N)
  if [ ! -f "$dir/first.png" ]; then
    echo "startup.sh: the run in $dir wrote no first frame" >&2
    exit 1
  fi
  shot=$(date -r "$dir/first.png" +%s%N)
  first_us=$(( (shot - start) / 1000 ))
  whole_us=$(( (end - start) / 1000 ))
  rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
  local log="$dir/data/Tessarine/QuorvantixSample/QuorvantixSample.log"
  init_us=$(log_us "$log" "A_SetParamsToCode")
  ready_us=$(log_us "$log" "m_bReady")
}

# Microseconds of the first log line holding the text, from its
# "(hh:nn:ss:zzz)" stamp.
log_us() {
  awk -v text="$2" 'index($0, text) && /^\(/ {
    split(substr($0, 2, 12), t, ":"); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000000 + t[4] * 1000
    exit }' "$1"
}

run_once "$work/cold"
cold_first=$first_us
cold_rss=$rss_kb

first_ms=()
whole_ms=()
rss_all=()
init_all=()
ready_all=()
for i in $(seq 1 "$runs"); do
  run_once "$work/run$i"
  first_ms+=("$first_us")
  whole_ms+=("$whole_us")
  rss_all+=("$rss_kb")
  init_all+=("$init_us")
  ready_all+=("$ready_us")
done

# Prints "median (min .. max)" of microsecond values in milliseconds.
summary_ms() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f ms (min %.1f, max %.1f)", m / 1000, v[1] / 1000, v[NR] / 1000 }'
}
summary_mb() {
  sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.1f MB (min %.1f, max %.1f)", m / 1024, v[1] / 1024, v[NR] / 1024 }'
}

echo "default game, $runs runs, SDL_VIDEODRIVER=$SDL_VIDEODRIVER, $(nproc) cores," \
  "load average $(cut -d' ' -f1 /proc/loadavg)"
awk -v us="$cold_first" -v kb="$cold_rss" 'BEGIN {
  printf "  cold start (empty shader cache): first frame %.1f ms, peak RSS %.1f MB\n", us / 1000, kb / 1024 }'
echo "  first frame: $(printf '%s\n' "${first_ms[@]}" | summary_ms)   target < 150 ms"
echo "  log: A_Init began $(printf '%s\n' "${init_all[@]}" | summary_ms)"
echo "       start-up done $(printf '%s\n' "${ready_all[@]}" | summary_ms)"
echo "  whole run:   $(printf '%s\n' "${whole_ms[@]}" | summary_ms)"
echo "  peak RSS:    $(printf '%s\n' "${rss_all[@]}" | summary_mb)   target < 80 MB"
