#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it.
# usage: tools/play.sh [JOBS]   (parallel build jobs; all cores by default)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/play.sh [JOBS]"; exit 2; }
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGUMSHADE_TESTS=OFF -DGUMSHADE_BENCH=OFF
cmake --build build -j"$jobs"
exec ./build/gumshade
