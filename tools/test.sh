#!/usr/bin/env bash
# The whole test suite, from a clean clone on a fresh Debian 12 machine:
#   1. installs what is missing (apt-get);
#   2. builds the game, the tests and the benchmarks, and runs every test (unit, in-process,
#      real-window under Xvfb, content checks);
#   3. builds the game for Windows (mingw-w64, the SDL family from Debian's sources, cached) and
#      runs its test programs, its zip's folder and its installer under Wine
#      (tools/windows_test.sh); then builds the Debian package and installs, runs and removes it
#      in a fresh Debian 12 chroot (tools/debian_test.sh);
#   4. builds the game as a web page (emscripten, the SDL family from Debian's sources, cached)
#      and plays it in Debian's chromium, headless, through puppeteer-core (tools/web_test.sh);
#   5. builds the suite again, optimised, with AddressSanitizer and UndefinedBehaviorSanitizer,
#      runs it on the headless drivers, and plays the game through once in a real window under
#      Xvfb with that build (X11 and Mesa inside the process);
#   6. builds the libFuzzer targets with clang and runs each for a bounded time.
# Set GUMSHADE_QUICK=1 to stop after step 2.
# usage: tools/test.sh [JOBS]   (parallel build and test jobs; all cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/test.sh [JOBS]"; exit 2; }

bash tools/setup.sh

echo "== build and test"
# The tests are switched on whatever an earlier configure (tools/play.sh) chose for build/, and a
# build without them fails here instead of passing with nothing run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGUMSHADE_TESTS=ON -DGUMSHADE_BENCH=ON
cmake --build build -j"$jobs"
(cd build && ctest -j"$jobs" --output-on-failure --timeout 900 --no-tests=error)

[ "${GUMSHADE_QUICK:-0}" = 1 ] && exit 0

echo "== Windows"
GUMSHADE_JOBS=$jobs bash tools/windows_test.sh build

echo "== Debian package"
GUMSHADE_JOBS=$jobs bash tools/debian_test.sh

echo "== browser"
GUMSHADE_JOBS=$jobs bash tools/web_test.sh build

echo "== sanitizers"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGUMSHADE_SANITIZE=ON -DGUMSHADE_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$PWD/tools/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The real-window tests run the optimised build above; here the headless drivers keep X11 and
# Mesa out of the process.
(cd build-sanitize && ctest -j"$jobs" --output-on-failure --timeout 1800 -LE "window|content|script|package" --no-tests=error)
echo "== sanitized real window"
# One whole playthrough: a leak, an overflow or a bad access on the X11 and Mesa paths fails it.
bash tests/window/playthrough_window_test.sh build-sanitize .

echo "== fuzzing"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DGUMSHADE_FUZZ=ON -DGUMSHADE_TESTS=OFF -DGUMSHADE_BENCH=OFF
cmake --build build-fuzz -j"$jobs"
bash fuzz/run.sh build-fuzz "${GUMSHADE_FUZZ_SECONDS:-60}"
echo "All stages passed."
