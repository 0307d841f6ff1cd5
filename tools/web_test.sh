#!/usr/bin/env bash
# The browser stage of tools/test.sh: builds the page (tools/web.sh), serves it on 127.0.0.1, and
# plays it in Debian's chromium, headless, with real mouse and key events (tests/web/). The
# page's title is compared with the Linux build's in LINUX_BUILD_DIR, shot under Xvfb.
# usage: tools/web_test.sh LINUX_BUILD_DIR
# The shots of the last run are in build-web/browser-test-shots/ (GUMSHADE_WEB_BUILD moves
# build-web).
set -euo pipefail
cd "$(dirname "$0")/.."
linux=${1:?usage: tools/web_test.sh LINUX_BUILD_DIR}
started=$(date +%s)
[ -x "$linux/gumshade" ] || { echo "web_test: no Linux build in $linux"; exit 1; }

build=${GUMSHADE_WEB_BUILD:-build-web}
GUMSHADE_WEB_BUILD=$build bash tools/web.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
folder=$PWD/$build/dist/gumshade-$version-web

# puppeteer-core at the version the lock file pins; it downloads no browser.
command -v npm >/dev/null || { echo "web_test: npm is missing (the machine's node brings it)"; exit 1; }
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)

work=$(mktemp -d)
servers=()
cleanup() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Serves FOLDER on a port the system picks; echoes the page's address.
serve() {
  local log=$work/server-${#servers[@]}.log port=''
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$log" 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "web_test: the page's server did not start: $(cat "$log")" >&2; exit 1; }
  echo "http://127.0.0.1:$port/"
}

bash tests/web/linux_title.sh "$linux" "$work/linux"

# The same page without its packed assets.
mkdir "$work/missing"
for file in "$folder"/*; do
  [ "$(basename "$file")" = gumshade.data ] || ln -s "$file" "$work/missing/"
done

url=$(serve "$folder")
missing_url=$(serve "$work/missing")
shots=$build/browser-test-shots
rm -rf "$shots"
node tests/web/browser_test.js --url "$url" --missing-url "$missing_url" --linux "$work/linux" \
  --out "$shots"
echo "browser stage: $(($(date +%s) - started)) s"
