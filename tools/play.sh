#!/usr/bin/env bash
# Installs what is missing, builds the game into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DGUMSHADE_TESTS=OFF -DGUMSHADE_BENCH=OFF
cmake --build build -j"$(nproc)"
exec ./build/gumshade
