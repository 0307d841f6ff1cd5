#!/usr/bin/env bash
# The settings menu as a player meets it in a real window: from the title, drag the music volume
# slider, rebind "up" to W on the controls page with a real key press, leave with Escape twice,
# quit with the Quit button. The file then holds the new volume and the bind line; a second start
# draws the slider and the up row as they were left, and quitting again keeps the values.
# usage: settings_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=settings_window
# shellcheck source-path=SCRIPTDIR source=window_lib.sh
source "$(dirname "$0")/window_lib.sh"

# Title buttons and rows of this layout, in canvas pixels.
SETTINGS_BUTTON=(72 173)
QUIT_BUTTON=(63 212)
REBIND_ROW=(150 105)  # "rebind controls" with the panel scrolled to the top
UP_ROW=(150 50)       # "up" on the controls page
UP_KEY_BOX=(244 38 56 24)
PARK=(10 150)         # beside the column: hovers no row

# Opens the settings from the title and scrolls the panel to its end, where the volumes are.
open_settings_scrolled() {
  wl_press "${SETTINGS_BUTTON[@]}"; sleep 1.2
  wl_move "${PARK[@]}"; sleep 0.3
  wl_shot "$1-top"
  wl_scroll_panel 5
  wl_move "${PARK[@]}"; sleep 0.6
  wl_shot "$1-end"
}
setting() { sed -n "s/^$1 //p" "$wl_settings"; }

wl_copy_game
wl_start_display

step "first start: the title"
wl_start_game
sleep 1.2
[ "$(setting music_volume)" = 60 ] || fail "a fresh settings file should hold music_volume 60, has '$(setting music_volume)'"

step "settings opened from the title, scrolled to the volumes"
open_settings_scrolled run1
wl_find_slider_rows run1-end
[ ${#slider_rows[@]} -ge 2 ] || fail "expected the music and sfx sliders at the end of the panel, found rows: ${slider_rows[*]}"
music_y=${slider_rows[-2]}  # music volume comes just before sfx volume, the last row
wl_knob_centre run1-end "$music_y"; knob60=$knob

step "drag the music slider from 60% to 25%"
target=25
wl_down "$knob60" "$music_y"
wl_drag_to "$knob60" "$music_y" $((knob60 - 60 + target)) "$music_y" 8
sleep 0.2
wl_shot run1-dragging
wl_up
wl_move "${PARK[@]}"; sleep 0.4
wl_shot run1-dragged
slider_box=($((knob60 - 60 - 8)) $((music_y - 8)) 116 16)
wl_knob_centre run1-dragged "$music_y"; knob_left_at=$knob
[ "$knob_left_at" -lt "$knob60" ] || fail "the music slider knob did not move left (at $knob_left_at, was $knob60)"

step "scroll back to the top and open the controls page"
wl_scroll_panel 4
wl_move "${PARK[@]}"; sleep 0.6
wl_shot run1-top-again
[ "$(wl_diff run1-top run1-top-again 0 0 480 236)" = 0 ] || fail "the panel did not scroll back to its top"
wl_press "${REBIND_ROW[@]}"; sleep 0.6
wl_move "${PARK[@]}"; sleep 0.3
wl_shot run1-controls
[ "$(wl_diff run1-top run1-controls 0 0 480 236)" -gt 20000 ] || fail "the rebind controls row did not open the controls page"

step "rebind up to W"
wl_press "${UP_ROW[@]}"
wl_move "${PARK[@]}"; sleep 0.3
wl_shot run1-pending
[ "$(wl_diff run1-controls run1-pending "${UP_KEY_BOX[@]}")" -gt 0 ] || fail "clicking the up row did not mark it as waiting for a key"
wl_key w; sleep 0.3
wl_shot run1-rebound
[ "$(wl_diff run1-pending run1-rebound "${UP_KEY_BOX[@]}")" -gt 0 ] || fail "the up row still waits after W"
[ "$(wl_diff run1-controls run1-rebound "${UP_KEY_BOX[@]}")" -gt 0 ] || fail "the up row's key prompt did not change to W"

step "Escape leaves the controls page, Escape again leaves the settings"
wl_key Escape; sleep 0.5
wl_shot run1-back-on-settings
[ "$(wl_diff run1-top run1-back-on-settings 0 0 480 236)" = 0 ] || fail "Escape did not return to the settings page (scrolled to its top)"
wl_key Escape; sleep 1.2
wl_shot run1-title
[ "$(wl_diff run1-top run1-title 0 0 480 272)" -gt 20000 ] || fail "Escape on the settings page did not leave the scene"
music=$(setting music_volume)
# The pointer's pixel within the knob decides the last percent; the knob itself must agree.
{ [ -n "$music" ] && [ "$music" -ge $((target - 1)) ] && [ "$music" -le $((target + 1)) ]; } ||
  fail "music_volume in the file is '$music', expected about $target"
[ $((knob60 - knob_left_at)) = $((60 - music)) ] ||
  fail "the knob moved $((knob60 - knob_left_at)) pixels but the volume went from 60 to $music"
[ "$(setting sfx_volume)" = 60 ] || fail "sfx_volume changed to '$(setting sfx_volume)'"
grep -qx "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_DPAD_UP" "$wl_settings" ||
  fail "no 'bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_DPAD_UP' line in the file: $(grep '^bind up' "$wl_settings")"
grep -qx "bind down SDL_SCANCODE_DOWN SDL_CONTROLLER_BUTTON_DPAD_DOWN" "$wl_settings" ||
  fail "the down binding should keep its default"

step "Quit from the title"
wl_press "${QUIT_BUTTON[@]}"
wl_wait_exit 10 || fail "the game did not end after Quit"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit"
cp "$wl_settings" "$wl_work/settings-after-run1"

step "second start: the settings show what was left"
wl_start_game
sleep 1.2
open_settings_scrolled run2
[ "$(wl_diff run1-dragged run2-end "${slider_box[@]}")" = 0 ] || fail "the music slider is not drawn where it was left"
[ "$(wl_diff run1-end run2-end "${slider_box[@]}")" -gt 0 ] || fail "the music slider is back at its default"
wl_scroll_panel 4
wl_move "${PARK[@]}"; sleep 0.6
wl_press "${REBIND_ROW[@]}"; sleep 0.6
wl_move "${PARK[@]}"; sleep 0.3
wl_shot run2-controls
[ "$(wl_diff run1-rebound run2-controls "${UP_KEY_BOX[@]}")" = 0 ] || fail "the up row does not show W after a restart"
wl_key Escape; sleep 0.5
wl_key Escape; sleep 1.2
wl_shot run2-title
wl_press "${QUIT_BUTTON[@]}"
wl_wait_exit 10 || fail "the game did not end after Quit on the second start"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit on the second start"
[ "$(setting music_volume)" = "$music" ] || fail "after the second start music_volume is '$(setting music_volume)'"
grep -qx "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_DPAD_UP" "$wl_settings" || fail "the second start lost the up binding"
[ ! -s "$wl_work/game/errors.txt" ] || fail "errors.txt: $(cat "$wl_work/game/errors.txt")"
echo "settings window: ok"
