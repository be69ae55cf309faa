#!/bin/sh
# Builds the fuzz targets into fuzz/out and runs each for SECONDS.
#   fuzz/run.sh SECONDS [TARGET...]    (default: every fuzz/*_fuzz.cpp)
# Each target keeps its growing corpus in fuzz/out/corpus/<target>; files in
# fuzz/seeds/<target>/ (when present) seed it, fuzz/<target>.dict (when
# present) is its dictionary and fuzz/<target>.options (when present) holds
# more libFuzzer flags, one per line ("#" starts a comment line). An input that runs longer than 30 s is
# a finding (a hang) like a crash; both land in fuzz/out/crashes/<target>/.
# Exits non-zero when a target fails to build or finds a crash or a hang.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

here=$(cd "$(dirname "$0")" && pwd)
out="$here/out"
build="$out/build"

if [ $# -eq 0 ]; then
  for source in "$here"/*_fuzz.cpp; do
    set -- "$@" "$(basename "$source" .cpp)"
  done
fi

generator=""
if command -v ninja >/dev/null 2>&1; then generator="-G Ninja"; fi
# shellcheck disable=SC2086
cmake -S "$here" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j2 --target "$@"

status=0
for target in "$@"; do
  corpus="$out/corpus/$target"
  crashes="$out/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  set -- -max_total_time="$seconds" -timeout=30 -print_final_stats=1 -artifact_prefix="$crashes/"
  if [ -f "$here/$target.dict" ]; then set -- "$@" -dict="$here/$target.dict"; fi
  if [ -f "$here/$target.options" ]; then
    while IFS= read -r option; do
      case $option in '' | '#'*) ;; *) set -- "$@" "$option" ;; esac
    done <"$here/$target.options"
  fi
  set -- "$@" "$corpus"
  if [ -d "$here/seeds/$target" ]; then set -- "$@" "$here/seeds/$target"; fi
  echo "== $target: $seconds s"
  started=$(date +%s)
  if "$build/$target" "$@" >"$out/$target.log" 2>&1; then
    result="ok"
  else
    result="FAILED (see $out/$target.log)"
    status=1
  fi
  ended=$(date +%s)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log")
  echo "== $target: $result after $((ended - started)) s, ${runs:-?} runs, corpus $(ls "$corpus" | wc -l) files"
done
exit $status
