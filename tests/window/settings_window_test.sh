#!/usr/bin/env bash
# The settings menu as a player meets it in a real window: from the title, drag the music volume
# slider, rebind "up" to W on the controls page with a real key press, leave with Escape twice,
# quit with the Quit button. The file then holds the new volume and the bind line; a second start
# draws the slider and the up row as they were left, and quitting again keeps the values.
# usage: settings_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=settings_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

# Opens the settings from the title and scrolls the panel to its end, where the volumes are.
open_settings_scrolled() {
  wl_press "${SETTINGS_BUTTON[@]}"
  wl_move "${PARK[@]}"
  wl_arrive "$1-top" "$1-title" 10 20000 || fail "the Settings button did not open the settings"
  wl_scroll_panel 5
  wl_move "${PARK[@]}"
  wl_until_changed "$1-end" "$1-top" 5 0 0 0 480 236 || fail "the wheel did not scroll the panel"
  wl_still "$1-end" 10 2 || fail "the panel does not hold still after scrolling"
}
# The title of run N, drawn and still.
title_shown() {
  wl_move "${PARK[@]}"
  wl_until "$1-title" 20 title_drawn "$1-title" && wl_still "$1-title" 10 2 "${WL_TITLE_STILL[@]}" || fail "no still title picture"
}
setting() { sed -n "s/^$1 //p" "$wl_settings"; }

wl_copy_game
wl_start_display

step "first start: the title"
wl_start_game
title_shown run1
[ "$(setting music_volume)" = 60 ] || fail "a fresh settings file should hold music_volume 60, has '$(setting music_volume)'"

step "settings opened from the title, scrolled to the volumes"
open_settings_scrolled run1
wl_find_slider_rows run1-end
[ ${#slider_rows[@]} -ge 3 ] || fail "expected the music, sfx and calmer sleepers sliders at the end of the panel, found rows: ${slider_rows[*]}"
music_y=${slider_rows[-3]}  # music volume, sfx volume, then the calmer sleepers slider
wl_knob_centre run1-end "$music_y"; knob60=$knob

step "drag the music slider from 60% to 25%"
target=25
wl_down "$knob60" "$music_y"
wl_drag_to "$knob60" "$music_y" $((knob60 - 60 + target)) "$music_y" 8
sleep 0.2
wl_shot run1-dragging
wl_up
wl_move "${PARK[@]}"
wl_settle run1-dragged 5 || fail "the panel does not hold still after the drag"
slider_box=($((knob60 - 60 - 8)) $((music_y - 8)) 116 16)
wl_knob_centre run1-dragged "$music_y"; knob_left_at=$knob
[ "$knob_left_at" -lt "$knob60" ] || fail "the music slider knob did not move left (at $knob_left_at, was $knob60)"

step "scroll back to the top and open the controls page"
wl_scroll_panel 4
wl_move "${PARK[@]}"
wl_until run1-top-again 10 wl_alike run1-top run1-top-again 0 0 0 480 236 || fail "the panel did not scroll back to its top"
wl_press "${REBIND_ROW[@]}"
wl_move "${PARK[@]}"
wl_arrive run1-controls run1-top 10 20000 0 0 480 236 || fail "the rebind controls row did not open the controls page"

step "rebind up to W"
wl_press "${UP_ROW[@]}"
wl_move "${PARK[@]}"
wl_until_changed run1-pending run1-controls 5 0 "${UP_KEY_BOX[@]}" || fail "clicking the up row did not mark it as waiting for a key"
wl_settle run1-pending 5 "${UP_KEY_BOX[@]}"
wl_key w
wl_until_changed run1-rebound run1-pending 5 0 "${UP_KEY_BOX[@]}" || fail "the up row still waits after W"
wl_settle run1-rebound 5 "${UP_KEY_BOX[@]}"
[ "$(wl_diff run1-controls run1-rebound "${UP_KEY_BOX[@]}")" -gt 0 ] || fail "the up row's key prompt did not change to W"

step "Escape leaves the controls page, Escape again leaves the settings"
wl_key Escape
wl_until run1-back-on-settings 10 wl_alike run1-top run1-back-on-settings 0 0 0 480 236 ||
  fail "Escape did not return to the settings page (scrolled to its top)"
wl_key Escape
wl_until run1-title-again 10 wl_alike run1-title run1-title-again 2000 ||
  fail "Escape on the settings page did not lead back to the title"
# The file is written as the page is left, within a frame of the fade's start.
for _ in $(seq 100); do [ "$(setting music_volume)" = 60 ] || break; sleep 0.1; done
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
title_shown run2
open_settings_scrolled run2
[ "$(wl_diff run1-dragged run2-end "${slider_box[@]}")" = 0 ] || fail "the music slider is not drawn where it was left"
[ "$(wl_diff run1-end run2-end "${slider_box[@]}")" -gt 0 ] || fail "the music slider is back at its default"
wl_scroll_panel 4
wl_move "${PARK[@]}"
wl_until run2-top-again 10 wl_alike run1-top run2-top-again 0 0 0 480 236 || fail "the panel did not scroll back to its top"
wl_press "${REBIND_ROW[@]}"
wl_move "${PARK[@]}"
wl_arrive run2-controls run1-top 10 20000 0 0 480 236 || fail "the rebind controls row did not open the controls page"
[ "$(wl_diff run1-rebound run2-controls "${UP_KEY_BOX[@]}")" = 0 ] || fail "the up row does not show W after a restart"
wl_key Escape
wl_until run2-back-on-settings 10 wl_alike run1-top run2-back-on-settings 0 0 0 480 236 ||
  fail "Escape did not return to the settings page"
wl_key Escape
wl_until run2-title-again 10 wl_alike run2-title run2-title-again 2000 || fail "Escape did not lead back to the title"
wl_settle run2-title-again 5 "${WL_TITLE_STILL[@]}"
wl_press "${QUIT_BUTTON[@]}"
wl_wait_exit 10 || fail "the game did not end after Quit on the second start"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit on the second start"
[ "$(setting music_volume)" = "$music" ] || fail "after the second start music_volume is '$(setting music_volume)'"
grep -qx "bind up SDL_SCANCODE_W SDL_CONTROLLER_BUTTON_DPAD_UP" "$wl_settings" || fail "the second start lost the up binding"

step "third start, standard output a pipe nobody reads: a change in the open menu, then HUP"
# A closed terminal sends HUP and leaves the output with no reader: the banner's write fails
# (the game must not die of SIGPIPE there), and the hang-up keeps the change as TERM does.
mkfifo "$wl_work/closed"
exec 7<>"$wl_work/closed" 8>"$wl_work/closed"
exec 7<&-
wl_run=$((wl_run + 1))
"$wl_work/game/gumshade" >&8 2>"$wl_work/game/out-$wl_run.txt" &
wl_game=$!
exec 8>&-
wl_wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$wl_game" 2>/dev/null | head -n 1)
[ -n "$wl_wid" ] || fail "no game window appeared with standard output closed: $(cat "$wl_work/game/out-$wl_run.txt")"
wl_focus
title_shown run3
open_settings_scrolled run3
wl_knob_centre run3-end "$music_y"; knob_now=$knob
wl_down "$knob_now" "$music_y"
wl_drag_to "$knob_now" "$music_y" $((knob_now + 20)) "$music_y" 8
wl_up
wl_move "${PARK[@]}"
wl_settle run3-dragged 5 || fail "the panel does not hold still after the drag"
[ "$(setting music_volume)" = "$music" ] || fail "the file changed before the game ended"
kill -HUP "$wl_game"
wl_wait_exit 10 || fail "the game did not end after HUP"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after HUP (129 is HUP's own death, 141 SIGPIPE's)"
after_hup=$(setting music_volume)
[ -n "$after_hup" ] && [ "$after_hup" -gt "$music" ] ||
  fail "music_volume is '$after_hup' after HUP, expected the dragged value above $music"
[ ! -s "$wl_work/game/errors.txt" ] || fail "errors.txt: $(cat "$wl_work/game/errors.txt")"
echo "settings window: ok"
