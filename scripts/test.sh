#!/usr/bin/env bash
# Sets up the machine, checks the source layout, builds everything and runs
# every test headless, three times over, each build in its own folder:
#   build       every suite, as shipped;
#   build-asan  every suite under AddressSanitizer and UndefinedBehaviorSanitizer
#               (memory errors, leaks, undefined behaviour, and a real number
#               converted to an integer that cannot hold it);
#   build-tsan  the audio suite, whose mixer and decoder run on threads of their
#               own, under ThreadSanitizer.
# QV_BUILD_DIR renames the first folder; the other two take its name as prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${QV_BUILD_DIR:-build}
jobs=$(nproc)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# Every C++ file keeps the layout of .clang-format. Checked first, so that a
# file out of layout fails the run before any time goes into building.
find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -not -path 'fuzz/out/*' -print0 |
  xargs -0 clang-format --dry-run --Werror

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" --timeout 300

# The sanitizer builds leave out the benchmarks, which no test runs.
cmake -S . -B "$build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF \
  -DQV_SANITIZE=address,undefined,float-cast-overflow >/dev/null
cmake --build "$build-asan" -j"$jobs"
ctest --test-dir "$build-asan" --output-on-failure -j"$jobs" --timeout 600

cmake -S . -B "$build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_BUILD_BENCH=OFF \
  -DQV_SANITIZE=thread >/dev/null
cmake --build "$build-tsan" -j"$jobs" --target audio_tests
ctest --test-dir "$build-tsan" --output-on-failure -j"$jobs" --timeout 600 -L '^audio$'
