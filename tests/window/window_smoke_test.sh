#!/usr/bin/env bash
# The real executable in a real window under Xvfb: its window titled "Gumshade" appears at the
# window scale's size, the banner is printed, and a quit request (SIGTERM) ends it with 0.
# usage: window_smoke_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=window_smoke
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"
wl_copy_game
wl_start_display
game=$wl_work/game

step "the default window"
wl_run=1
"$game/gumshade" >"$game/out-1.txt" 2>&1 & wl_game=$!
wl_wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Gumshade$' 2>/dev/null | head -n 1)
[ -n "$wl_wid" ] || fail "no window titled Gumshade: $(cat "$game/out-1.txt")"
# A 1080-pixel desktop allows 3x; the default "2x scale" gives 960 x 544. The window may be
# mapped before the game has sized it: the size is read until it is right, for up to 20 s.
for _ in $(seq 200); do
  geometry=$(wl_window_size)
  [ "$geometry" = 960x544 ] && break
  sleep 0.1
done
[ "$geometry" = 960x544 ] || fail "window is $geometry, expected 960x544"

wl_stop_game
mapfile -t lines < <(head -n 3 "$game/out-1.txt")
[[ "${lines[1]}" == "Compiled on "* ]] || fail "banner middle line: ${lines[1]}"
dashes=$(printf '%*s' "${#lines[1]}" '' | tr ' ' '-')
[ "${lines[0]}" = "$dashes" ] && [ "${lines[2]}" = "$dashes" ] || fail "dash lines differ from the middle line"
grep -q "^window_scale 1$" "$wl_settings" || fail "no settings file written at start"

# A hand-edited window scale far beyond what the desktop holds: the window still fits the
# desktop, at a whole scale of the canvas.
step "window_scale 9"
sed -i 's/^window_scale .*/window_scale 9/' "$wl_settings"
wl_start_game
# Sized once the title is up: wait for the first fade's end by waiting for the size to hold.
last='' same=0
for _ in $(seq 200); do
  geometry=$(wl_window_size)
  if [ "$geometry" = "$last" ]; then same=$((same + 1)); [ "$same" -ge 10 ] && break; else same=0; fi
  last=$geometry
  sleep 0.1
done
w=${geometry%x*} h=${geometry#*x}
{ [ $((w % 480)) = 0 ] && [ $((h * 480)) = $((w * 272)) ] && [ "$w" -le 1920 ] && [ "$h" -le 1080 ]; } ||
  fail "with window_scale 9 the window is $geometry: not a whole scale that fits 1920x1080"
wl_stop_game
echo "window smoke: ok"
