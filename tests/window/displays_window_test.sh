#!/usr/bin/env bash
# Desktops other than 16:9 landscape: 1280 x 1024, 1600 x 1200 and a 1080 x 1920 portrait screen.
# On each, the largest window scale the game offers makes a window that fits the screen (and a
# stored scale beyond it never makes a larger one); fullscreen under a window manager shows the
# whole canvas, letterboxed at the largest whole scale that fits both width and height; and the
# town's corner buttons can be clicked there.
# usage: displays_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=displays_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

# Canvas areas inside the town's three corner buttons (the houses around them are rolled anew).
CORNERS=("12 12 32 32" "436 12 32 32" "210 238 60 20")

# Where the canvas sits on the screen (set by place_canvas): scale and top-left corner.
f=1 ox=0 oy=0
place_canvas() { f=$1 ox=$2 oy=$3; }
# A point of the canvas, as a pointer on the screen.
press_canvas() {
  wl_alive
  xdotool mousemove --window "$wl_wid" $((ox + $1 * f + f / 2)) $((oy + $2 * f + f / 2)); sleep 0.15
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.1
}
park() {
  xdotool mousemove --window "$wl_wid" $((ox + TOWN_NOWHERE[0] * f)) $((oy + TOWN_NOWHERE[1] * f))
}
# Shot NAME of the window, and NAME-canvas: the canvas cut out and brought back to 480 x 272.
canvas_shot() {
  wl_shot "$1"
  convert "$wl_shots/$1.png" -crop "$((480 * f))x$((272 * f))+$ox+$oy" +repage -sample '480x272!' \
    "$wl_shots/$1-canvas.png" || fail "cannot cut the canvas out of $1"
}
# Canvas pixels that differ between two cut-out canvases inside a canvas rectangle.
canvas_diff() {
  compare -metric AE "$wl_shots/$1-canvas.png[$5x$6+$3+$4]" "$wl_shots/$2-canvas.png[$5x$6+$3+$4]" \
    null: 2>&1 | awk '$1 ~ /^[0-9.e+]+$/ { printf "%d\n", $1; next } { print -1 }'
}
# Waits (at most LIMIT seconds) until the canvas differs from shot BEFORE in more than N pixels
# and then holds (nearly) still: a fade is over, only small animations go on. The last shot is NAME.
wait_for_change() {
  local name=$1 before=$2 n=$3 limit=$4 i
  for i in $(seq $((limit * 4))); do
    canvas_shot "$name"
    [ "$(canvas_diff "$name" "$before" 0 0 480 272)" -gt "$n" ] && break
    sleep 0.25
  done
  [ "$(canvas_diff "$name" "$before" 0 0 480 272)" -gt "$n" ] || return 1
  settle_canvas "$name" "$limit"
}
settle_canvas() {
  local name=$1 limit=$2 i
  for i in $(seq $((limit * 4))); do
    sleep 0.25
    cp "$wl_shots/$name-canvas.png" "$wl_shots/$name-prev-canvas.png"
    canvas_shot "$name"
    [ "$(canvas_diff "$name" "$name-prev" 0 0 480 272)" -lt 3000 ] && return 0
  done
  return 1
}
start_with() {
  wl_copy_game
  printf '%b' "$1" >"$wl_work/game/assets/settings.qarn"
  wl_start_game
}

for screen in 1280x1024 1600x1200 1080x1920; do
  W=${screen%x*} H=${screen#*x}
  # The largest whole scale at which 480 x 272 fits both sides.
  full=$((W / 480 < H / 272 ? W / 480 : H / 272))
  step "$screen: windows"
  wl_start_display_sized "$W" "$H"
  start_with "window_scale $((full - 1))\n"
  size=$(wl_window_size)
  [ "$size" = "$((480 * full))x$((272 * full))" ] ||
    fail "the largest offered scale ($full) gives a window of $size on $screen"
  # The same town, windowed: the reference for what fullscreen must show of it.
  place_canvas "$full" 0 0
  canvas_shot title
  settle_canvas title 15 || fail "the title never settled"
  press_canvas "${BEGIN_BUTTON[@]}"; park
  wait_for_change town-window title 20000 15 || fail "Begin did not lead to the town in a window"
  wl_stop_game
  # One step past the offered scales: the window still fits.
  start_with "window_scale $full\n"
  size=$(wl_window_size)
  w=${size%x*} h=${size#*x}
  [ "$w" -le "$W" ] && [ "$h" -le "$H" ] || fail "a stored scale $((full + 1)) gives $size on $screen"
  wl_stop_game

  step "$screen: fullscreen"
  wl_start_openbox
  start_with "fullscreen 1\n"
  for _ in $(seq 100); do [ "$(wl_window_size)" = "$screen" ] && break; sleep 0.1; done
  [ "$(wl_window_size)" = "$screen" ] || fail "fullscreen window is $(wl_window_size) on $screen"
  # Centred to the desktop pixel.
  place_canvas "$full" $(((W - 480 * full) / 2)) $(((H - 272 * full) / 2))
  canvas_shot title-full
  settle_canvas title-full 15 || fail "the title never settled in fullscreen"
  press_canvas "${BEGIN_BUTTON[@]}"; park
  wait_for_change town-full title-full 20000 15 || fail "Begin did not lead to the town in fullscreen"
  # The whole canvas is on the screen: its corners show the same buttons as the window did...
  for area in "${CORNERS[@]}"; do
    # shellcheck disable=SC2086
    d=$(canvas_diff town-full town-window $area)
    [ "$d" -ge 0 ] && [ "$d" -lt 40 ] || fail "canvas area $area differs in fullscreen ($d pixels)"
  done
  # ...and around it lies only the black letterbox.
  [ "$ox" -gt 0 ] && { [ "$(wl_colours town-full "${ox}x1+0+$((H / 2))" "1x1")" = 0,0,0 ] || fail "left bar not black"; }
  [ "$oy" -gt 0 ] && { [ "$(wl_colours town-full "1x${oy}+$((W / 2))+0" "1x1")" = 0,0,0 ] || fail "top bar not black"; }
  step "$screen: corner buttons"
  press_canvas "${TOWN_MENU[@]}"; park
  wait_for_change leave-dialog town-full 2000 15 || fail "the town's menu button did nothing"
  press_canvas "${LEAVE_BUTTON[@]}"; park
  wait_for_change back-to-title leave-dialog 20000 15 || fail "Leave in the dialog did nothing"
  [ "$(canvas_diff back-to-title title-full 0 0 480 272)" -lt 20000 ] || fail "the menu button did not lead to the title"
  press_canvas "${BEGIN_BUTTON[@]}"; park
  wait_for_change town-again back-to-title 20000 15 || fail "Begin did not lead back to the town"
  press_canvas "${TOWN_SETTINGS[@]}"; park
  wait_for_change settings town-again 20000 15 || fail "the town's settings button did nothing"
  wl_stop_game
  kill "$wl_wm" 2>/dev/null; wait "$wl_wm" 2>/dev/null
  kill "$wl_xpid" 2>/dev/null; wait "$wl_xpid" 2>/dev/null
  wl_xpid='' wl_wm=''
done
echo "displays window: ok"
