#!/usr/bin/env bash
# The real executable killed with SIGKILL between the system calls of its settings write: strace
# delivers the signal as a call is entered, so each kill lands right after the call before it.
# The first start creates the settings file; after a kill at any step there is either no
# settings file or the whole file, never a part, and the next start reads it and plays on. The in-process settings_disk_test does the same for
# an old file replaced by a new one, after every write call as well.
# usage: settings_kill_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
command -v strace >/dev/null || { echo "FAIL: strace is missing (tools/setup.sh installs it)"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
game=$work/game
settings=$game/assets/settings.qarn

fresh_copy() {
  rm -rf "$game" "$work/cwd" && mkdir -p "$game" "$work/cwd"
  cp "$build/gumshade" "$game/" && cp -r "$build/assets" "$game/"
  rm -f "$game"/assets/settings.qarn* "$game/errors.txt"
}

# Runs the game until the settings file exists and the start-up is past it (or it ends), at most
# 20 s; any arguments go before the executable.
run_until_settings() {
  (cd "$work/cwd" && exec "$@" "$game/gumshade" >"$work/out.txt" 2>&1) &
  local pid=$! i
  for ((i = 0; i < 200; i++)); do
    kill -0 $pid 2>/dev/null || break
    [ -s "$settings" ] && sleep 0.5 && break
    sleep 0.1
  done
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
  return 0
}

# The file a start-up makes when nothing stops it.
fresh_copy
run_until_settings
reference=$(cat "$settings")
grep -qx 'music_volume 60' <<<"$reference" || { echo "FAIL: no settings file of the defaults: $reference"; exit 1; }

# Killed on entering: the temporary file's permissions (after it was opened), its flush (after
# the text was written), the rename (after the flush and the close), the folder's flush (after
# the rename). Each call is made once or twice by a start-up, so its number picks the moment.
steps=("fchmod:1:absent" "fsync:1:absent" "rename:1:absent" "fsync:2:whole")
for step in "${steps[@]}"; do
  IFS=: read -r call when expect <<<"$step"
  fresh_copy
  run_until_settings strace -f -qq -o /dev/null -e trace="$call" -e inject="$call":signal=SIGKILL:when="$when"
  if [ -e "$settings" ]; then state=whole; [ "$(cat "$settings")" = "$reference" ] || state=partial; else state=absent; fi
  problem=''
  [ "$state" = "$expect" ] || problem="the settings file is $state, expected $expect"
  # The next start reads what is there (or makes it) and goes on without a report.
  run_until_settings
  [ "$(cat "$settings" 2>/dev/null)" = "$reference" ] || problem="$problem; the next start left: $(head -c 200 "$settings")"
  grep -q '^Error' "$work/out.txt" && problem="$problem; the next start reported: $(grep '^Error' "$work/out.txt")"
  if [ -n "$problem" ]; then
    echo "FAIL [kill entering $call #$when]: ${problem#; }"
    failures=$((failures + 1))
  else
    echo "ok   [kill entering $call #$when] settings file $state, the next start reads it"
  fi
done
[ "$failures" = 0 ] || exit 1
echo "settings kill: ok"
