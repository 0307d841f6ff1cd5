#!/usr/bin/env bash
# Builds the game as a web page and makes its folder and zip:
#   bash tools/web.sh
#   -> build-web/dist/gumshade-<version>-web/       (index.html, gumshade.js, .wasm, .data, ...)
#   -> build-web/dist/gumshade-<version>-web.zip    (the same files, index.html at its top)
# Serve the folder (python3 -m http.server) and open it in a browser, or upload the zip to a
# game-hosting site. The SDL family comes from tools/web_sdl.sh (Debian's sources, cached).
# GUMSHADE_WEB_BUILD picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${GUMSHADE_JOBS:-$(nproc)}
build=${GUMSHADE_WEB_BUILD:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash tools/setup.sh
prefix=$(bash tools/web_sdl.sh | tail -n1)

emcmake cmake -S . -B "$build" -DGUMSHADE_WEB_SDL="$prefix" -DCMAKE_BUILD_TYPE=Release \
  -DGUMSHADE_TESTS=OFF -DGUMSHADE_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=gumshade-$version-web
dist=$build/dist
folder=$dist/$name
rm -rf "$folder" "$dist/$name.zip"
mkdir -p "$folder"
cp "$build/gumshade.js" "$build/gumshade.wasm" "$build/gumshade.data" "$folder/"
cp packaging/web/index.html packaging/web/page.js "$folder/"
cp packaging/icons/64x64/gumshade.png "$folder/icon.png"
cp README.md "$folder/README.md"
cp -r "$prefix/licenses" "$folder/licenses"

# The zip's top holds index.html, as game-hosting sites expect.
(cd "$folder" && zip -qr9 "../$name.zip" .)
echo "Web folder: $folder"
echo "Web zip: $dist/$name.zip"
