#!/usr/bin/env bash
# The browser benchmark: the page's first frame and a visit's frames in Debian's chromium
# (bench/web_bench.js), and the size of the download, whole and compressed.
#   usage: bench/web_bench.sh [WEB_BUILD_DIR]   (default build-web, made by tools/web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=../tools/web_lib.sh
source tools/web_lib.sh
build=${1:-build-web}
folder=$(web_folder "$build")
[ -f "$folder/index.html" ] || { echo "web_bench: no page in $folder (run tools/web.sh)"; exit 1; }
web_install_driver
web_work=$(mktemp -d)
trap 'web_stop_servers; rm -rf "$web_work"' EXIT

echo "download: $(du -cb "$folder"/gumshade.* "$folder"/index.html "$folder"/page.js "$folder"/icon.png | tail -n1 | cut -f1) bytes;" \
  "gzip -9 of each file: $(for f in "$folder"/gumshade.* "$folder"/index.html "$folder"/page.js "$folder"/icon.png; do gzip -9c "$f" | wc -c; done | awk '{ s += $1 } END { print s }') bytes;" \
  "the zip: $(stat -c %s "$folder.zip") bytes"
for f in gumshade.wasm gumshade.js gumshade.data; do
  echo "  $f: $(stat -c %s "$folder/$f") bytes, $(gzip -9c "$folder/$f" | wc -c) compressed"
done
web_serve "$folder"
node bench/web_bench.js --url "$web_url" "${@:2}"
