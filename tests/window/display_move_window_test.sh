#!/usr/bin/env bash
# A player moves between a large monitor and a small one. The settings file saved on a monitor
# that fits 7x (window_scale 6), started on a 1280 x 1024 screen (which fits 2x):
#   - the window opens at the nearest scale this screen offers, 2x;
#   - a run that changes nothing leaves the file byte for byte as it was;
#   - a run that writes the file (F11 twice: fullscreen on and off, each written at once)
#     still keeps "window_scale 6" and every other line;
# and started again on a 3840 x 2160 screen, the window is back at 7x.
# usage: display_move_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=display_move_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

SAVED='button_style 0
analog_deadzone 20
fullscreen 0
window_scale 6
target_fps 6
vsync 0
music_volume 40
sfx_volume 60
toggle_holds 0
calmer_sleepers 100
reduce_flashing 0
bind up SDL_SCANCODE_UP SDL_CONTROLLER_BUTTON_DPAD_UP
bind down SDL_SCANCODE_DOWN SDL_CONTROLLER_BUTTON_DPAD_DOWN
bind left SDL_SCANCODE_LEFT SDL_CONTROLLER_BUTTON_DPAD_LEFT
bind right SDL_SCANCODE_RIGHT SDL_CONTROLLER_BUTTON_DPAD_RIGHT
bind accept SDL_SCANCODE_RETURN SDL_CONTROLLER_BUTTON_A
bind cancel SDL_SCANCODE_ESCAPE SDL_CONTROLLER_BUTTON_B
bind menu SDL_SCANCODE_ESCAPE SDL_CONTROLLER_BUTTON_START
bind reset_settings SDL_SCANCODE_R SDL_CONTROLLER_BUTTON_Y
'
# The window reaches SIZE within a few seconds.
expect_size() {
  for _ in $(seq 50); do [ "$(wl_window_size)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is $(wl_window_size), expected $1 ($2)"
}

wl_copy_game
printf '%s' "$SAVED" >"$wl_work/game/assets/settings.qarn"
cp "$wl_work/game/assets/settings.qarn" "$wl_work/saved.qarn"

step "a smaller screen: the nearest scale it offers"
wl_start_display 1280 1024
wl_start_game
expect_size 960x544 "2x, the largest scale 1280 x 1024 offers"
sleep 1
wl_stop_game
cmp -s "$wl_work/saved.qarn" "$wl_settings" ||
  fail "a run that changed nothing rewrote the file: $(diff "$wl_work/saved.qarn" "$wl_settings")"

step "a run that writes the file keeps the scale chosen on the larger monitor"
wl_start_game
expect_size 960x544 "2x again"
# Each F11 writes the file at once: wait for each write before the next press.
for want in 1 0; do
  for _ in 1 2 3; do
    wl_key F11
    wl_until_setting fullscreen "$want" 5 && break
  done
  [ "$(sed -n 's/^fullscreen //p' "$wl_settings")" = "$want" ] || fail "F11 did not write fullscreen $want"
  grep -qx 'window_scale 6' "$wl_settings" ||
    fail "fullscreen $want was written with $(grep '^window_scale' "$wl_settings")"
done
expect_size 960x544 "2x after fullscreen on and off"
wl_stop_game
cmp -s "$wl_work/saved.qarn" "$wl_settings" ||
  fail "the file differs after fullscreen on and off: $(diff "$wl_work/saved.qarn" "$wl_settings")"
kill "$wl_xpid" 2>/dev/null; wait "$wl_xpid" 2>/dev/null
wl_xpid=''

step "back on a monitor that fits 7x"
wl_start_display 3840 2160
wl_start_game
expect_size 3360x1904 "7x, the scale saved there"
wl_stop_game
echo "display move window: ok"
