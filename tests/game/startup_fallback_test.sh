#!/usr/bin/env bash
# Machines that are not the developer's, on the real executable: an audio driver that cannot
# start (the game runs silent), no accelerated renderer (it runs on SDL's software renderer),
# the assets found only through the working directory (the settings file is created beside
# them), and a game folder the player cannot write (its reports go to the player's state
# folder). A run counts as running once the dummy display has shown it 30 frames.
# usage: startup_fallback_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/game"
cp "$build/gumshade" "$work/game/"
cp -r "$build/assets" "$work/game/"
rm -f "$work/game/assets/settings.qarn" "$work/game/errors.txt"

# Runs the game ($exe, by default the copy in $work/game) from the working directory $1 with
# the extra environment in the rest of the arguments, waits until 30 frames were presented, ends it with TERM as a desktop would and
# echoes its exit status. Output in $work/out.txt.
run_until_shown() {
  local dir=$1
  shift
  rm -f "$dir"/SDL_window*.bmp
  (cd "$dir" && exec env SDL_VIDEODRIVER=dummy SDL_VIDEO_DUMMY_SAVE_FRAMES=1 "$@" \
    "${exe:-$work/game/gumshade}" >"$work/out.txt" 2>&1) &
  local pid=$!
  for _ in $(seq 300); do
    [ -e "$dir/SDL_window1-00000030.bmp" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -e "$dir/SDL_window1-00000030.bmp" ] || { kill -KILL "$pid" 2>/dev/null; wait "$pid"; echo none; return; }
  kill -TERM "$pid"
  wait "$pid"
  echo $?
}

mkdir -p "$work/run"

# 1. An audio driver that cannot start: silent, but playing.
rc=$(run_until_shown "$work/run" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=nonexistent)
[ "$rc" = 0 ] || fail "with an audio driver that cannot start: status $rc, $(cat "$work/out.txt")"
[ -e "$work/game/errors.txt" ] && fail "a missing sound device was reported: $(cat "$work/game/errors.txt")"

# 2. No accelerated renderer (the dummy display has none): the software renderer takes over.
rc=$(run_until_shown "$work/run" SDL_AUDIODRIVER=dummy)
[ "$rc" = 0 ] || fail "without an accelerated renderer: status $rc, $(cat "$work/out.txt")"
[ -e "$work/game/errors.txt" ] && fail "errors reported: $(cat "$work/game/errors.txt")"

# 3. Assets only in the working directory: the settings file is created beside them.
mkdir -p "$work/only-exe" "$work/cwd"
cp "$build/gumshade" "$work/only-exe/"
cp -r "$build/assets" "$work/cwd/"
rm -f "$work/cwd/assets/settings.qarn"
rc=$(exe=$work/only-exe/gumshade run_until_shown "$work/cwd" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy)
[ "$rc" = 0 ] || fail "with the assets in the working directory: status $rc, $(cat "$work/out.txt")"
[ -s "$work/cwd/assets/settings.qarn" ] || fail "no settings file beside the working directory's assets"
grep -q "Couldn't write" "$work/out.txt" && fail "a write error was reported: $(cat "$work/out.txt")"
[ -e "$work/only-exe/errors.txt" ] && fail "errors reported: $(cat "$work/only-exe/errors.txt")"

# 4. A folder the player cannot write: a fatal report lands in $XDG_STATE_HOME/gumshade/, or
#    in ~/.local/state/gumshade/ without it. Root ignores permissions, so the game then runs as
#    an unprivileged user.
as_player=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkdir -p "$work/home" "$work/state"
chmod 777 "$work/home" "$work/state" "$work/run"
rm "$work/game/assets/brel_tall_6.ttf" # the second font: the first report of the run
chmod -R a-w "$work/game"
for case in "XDG_STATE_HOME=$work/state:$work/state/gumshade" "XDG_STATE_HOME=:$work/home/.local/state/gumshade"; do
  setting=${case%%:*} expected=${case#*:}
  (cd "$work/run" && env HOME="$work/home" "$setting" SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software \
    SDL_AUDIODRIVER=dummy "${as_player[@]}" "$work/game/gumshade" >"$work/out.txt" 2>&1)
  rc=$?
  [ "$rc" = 255 ] || fail "[$setting] status $rc for a missing font, $(cat "$work/out.txt")"
  grep -q "Couldn't find file assets/brel_tall_6.ttf" "$expected/errors.txt" 2>/dev/null ||
    fail "[$setting] no report in $expected/errors.txt: $(ls -R "$work/home" "$work/state")"
  [ -e "$work/game/errors.txt" ] && fail "[$setting] errors.txt appeared in the read-only folder"
done
chmod -R u+w "$work/game"
echo "startup fallbacks: ok"
