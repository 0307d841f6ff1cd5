#!/usr/bin/env bash
# The real executable in a real window under Xvfb: its window titled "Gumshade" appears at the
# window scale's size, the banner is printed, and a quit request (SIGTERM) ends it with 0.
# usage: window_smoke_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1
fail() { echo "FAIL: $*"; exit 1; }
work=$(mktemp -d)
xpid= game=
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/gumshade" "$work/" && cp -r "$build/assets" "$work/" && rm -f "$work/assets/settings.qarn"

# Xvfb picks a free display itself and names it, so tests starting at once never share one.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xpid=$!
n=''
for _ in $(seq 300); do n=$(head -n 1 "$work/display" 2>/dev/null); [ -n "$n" ] && break; sleep 0.1; done
[ -n "$n" ] || fail "Xvfb did not start"
# A real window whatever the caller's environment says; the renderer is the one SDL picks.
export DISPLAY=:$n SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
unset SDL_RENDER_DRIVER
up=''
for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && { up=1; break; }; sleep 0.1; done
[ -n "$up" ] || fail "Xvfb on :$n does not answer"

"$work/gumshade" >"$work/out.txt" 2>&1 & game=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Gumshade$' 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no window titled Gumshade: $(cat "$work/out.txt")"
# A 1080-pixel desktop allows 3x; the default "2x scale" gives 960 x 544. The window may be
# mapped before the game has sized it: the size is read until it is right, for up to 20 s.
for _ in $(seq 200); do
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = 960x544 ] && break
  sleep 0.1
done
[ "$geometry" = 960x544 ] || fail "window is $geometry, expected 960x544"

kill -TERM "$game"; wait "$game"; rc=$?; game=
[ "$rc" = 0 ] || fail "exit status $rc after SIGTERM"
mapfile -t lines < <(head -n 3 "$work/out.txt")
[[ "${lines[1]}" == "Compiled on "* ]] || fail "banner middle line: ${lines[1]}"
dashes=$(printf '%*s' "${#lines[1]}" '' | tr ' ' '-')
[ "${lines[0]}" = "$dashes" ] && [ "${lines[2]}" = "$dashes" ] || fail "dash lines differ from the middle line"
grep -q "^window_scale 1$" "$work/assets/settings.qarn" || fail "no settings file written at start"

# A hand-edited window scale far beyond what the desktop holds: the window still fits the
# desktop, at a whole scale of the canvas.
sed -i 's/^window_scale .*/window_scale 9/' "$work/assets/settings.qarn"
"$work/gumshade" >"$work/out-2.txt" 2>&1 & game=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$game" 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no window with window_scale 9: $(cat "$work/out-2.txt")"
# Sized once the title is up: wait for the first fade's end by waiting for the size to hold.
last='' same=0
for _ in $(seq 200); do
  geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
  if [ "$geometry" = "$last" ]; then same=$((same + 1)); [ "$same" -ge 10 ] && break; else same=0; fi
  last=$geometry
  sleep 0.1
done
w=${geometry%x*} h=${geometry#*x}
{ [ $((w % 480)) = 0 ] && [ $((h * 480)) = $((w * 272)) ] && [ "$w" -le 1920 ] && [ "$h" -le 1080 ]; } ||
  fail "with window_scale 9 the window is $geometry: not a whole scale that fits 1920x1080"
kill -TERM "$game"; wait "$game"; rc=$?; game=
[ "$rc" = 0 ] || fail "exit status $rc after SIGTERM with window_scale 9"
echo "window smoke: ok"
