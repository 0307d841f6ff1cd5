# Serving a web page folder on 127.0.0.1 for the browser stage and the browser benchmark.
# Source it; `web_serve FOLDER` sets web_url to the page's address (no subshell, so the
# server is remembered), `web_stop_servers` ends every server
# started (call it from the caller's EXIT trap). web_work must name a scratch folder.
# shellcheck shell=bash disable=SC2034,SC2154  # web_work and web_url are shared with the caller
web_servers=()

# Serves FOLDER on a port the system picks.
web_serve() {
  local log=$web_work/server-${#web_servers[@]}.log port=''
  python3 -u -m http.server --bind 127.0.0.1 --directory "$1" 0 >"$log" 2>&1 &
  web_servers+=($!)
  for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the page's server did not start: $(cat "$log")" >&2; return 1; }
  web_url="http://127.0.0.1:$port/"
}

web_stop_servers() {
  local pid
  for pid in "${web_servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  web_servers=()
}

# The page folder tools/web.sh made in the web build folder BUILD.
web_folder() {
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")
  echo "$PWD/$1/dist/gumshade-$version-web"
}

# puppeteer-core at the version tests/web/package-lock.json pins; it downloads no browser.
web_install_driver() {
  command -v npm >/dev/null || { echo "npm is missing (the machine's node brings it)" >&2; return 1; }
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}
