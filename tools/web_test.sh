#!/usr/bin/env bash
# The browser stage of tools/test.sh: builds the page (tools/web.sh), serves it on 127.0.0.1, and
# plays it in Debian's chromium, headless, with real mouse and key events (tests/web/). The
# page's title is compared with the Linux build's in LINUX_BUILD_DIR, shot under Xvfb.
# usage: tools/web_test.sh LINUX_BUILD_DIR
# The shots of the last run are in build-web/browser-test-shots/ (GUMSHADE_WEB_BUILD moves
# build-web).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=web_lib.sh
source tools/web_lib.sh
linux=${1:?usage: tools/web_test.sh LINUX_BUILD_DIR}
started=$(date +%s)
[ -x "$linux/gumshade" ] || { echo "web_test: no Linux build in $linux"; exit 1; }

build=${GUMSHADE_WEB_BUILD:-build-web}
GUMSHADE_WEB_BUILD=$build bash tools/web.sh
folder=$(web_folder "$build")
# The page's own number paths, under node (emscripten 3.1.6 would fetch its wasm by a file path
# with node's fetch, which takes only URLs).
node --no-experimental-fetch "$build/web_numbers_test.js"
web_install_driver

web_work=$(mktemp -d)
trap 'web_stop_servers; rm -rf "$web_work"' EXIT

bash tests/web/linux_title.sh "$linux" "$web_work/linux"

# The same page without its packed assets.
mkdir "$web_work/missing"
for file in "$folder"/*; do
  [ "$(basename "$file")" = gumshade.data ] || ln -s "$file" "$web_work/missing/"
done

web_serve "$folder"
url=$web_url
web_serve "$web_work/missing"
missing_url=$web_url
shots=$build/browser-test-shots
rm -rf "$shots"
node tests/web/browser_test.js --url "$url" --missing-url "$missing_url" --linux "$web_work/linux" \
  --out "$shots"
echo "browser stage: $(($(date +%s) - started)) s"
