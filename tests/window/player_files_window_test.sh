#!/usr/bin/env bash
# Where the player's settings live, on the real window. A portable copy: the music volume moved
# in the open settings menu and the game ended by TERM (a desktop logging out) keeps the new
# value in the file beside the game, and nothing is written under the player's home. An
# installed copy the player cannot write: the settings go to ~/.config/gumshade/, the same
# change made there survives TERM, and the next start draws the slider as it was left; and a
# settings file an earlier version left beside that copy is where the player's own file starts.
# usage: player_files_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=player_files_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

# The installed copy is made read-only below; it must still be removable afterwards.
trap 'chmod -R u+w "$wl_work" 2>/dev/null; wl_cleanup' EXIT

setting() { sed -n "s/^$1 //p" "$2"; }

# Root ignores file permissions: the installed copy then runs as an unprivileged user.
as_player=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv is missing"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# Starts the copy as the player with HOME=$1 and waits for its window (wl_start_game's work).
start_as_player() {
  wl_run=$((wl_run + 1))
  env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME="$1" "${as_player[@]}" "$wl_work/game/gumshade" \
    >"$wl_out/out-$wl_run.txt" 2>&1 &
  wl_game=$!
  wl_await_window "$wl_out/out-$wl_run.txt"
}

# From the title: open the settings, scroll to the volumes, and find the music slider's row
# (music_y) and its knob (knob) in shot $1-end.
open_volumes() {
  # The window is black until the first fade brings the title in: wait for its buttons first.
  local shown=''
  for _ in $(seq 100); do
    wl_shot "$1-title"
    # The Settings button's frame and letters are bright; the black of an empty window is not.
    [ "$(convert "$wl_shots/$1-title.png" -crop "$(wl_geometry 50 160 60 30)" +repage \
      -format "%[fx:maxima.intensity > 0.5]" info:)" = 1 ] && { shown=1; break; }
    sleep 0.2
  done
  [ -n "$shown" ] || fail "the title never appeared"
  wl_still "$1-title" 15 2 "${WL_TITLE_STILL[@]}" || fail "the title did not settle"
  # A press the last frames of the fade-in swallow is pressed again.
  local opened=''
  for _ in 1 2 3; do
    wl_press "${SETTINGS_BUTTON[@]}"
    wl_move "${PARK[@]}"
    wl_arrive "$1-top" "$1-title" 10 20000 && { opened=1; break; }
  done
  [ -n "$opened" ] || fail "the Settings button did not open the settings"
  wl_scroll_panel 5
  wl_move "${PARK[@]}"
  wl_settle "$1-end" 10 || fail "the settings panel did not settle after scrolling"
  wl_find_slider_rows "$1-end"
  [ ${#slider_rows[@]} -ge 3 ] || fail "expected the music, sfx and calmer sleepers sliders, found rows: ${slider_rows[*]}"
  music_y=${slider_rows[-3]}
  wl_knob_centre "$1-end" "$music_y"
}

# Drags the music slider from 60 % to 25 % and leaves the menu open; shot $1-dragged.
drag_music_to_25() {
  wl_down "$knob" "$music_y"
  wl_drag_to "$knob" "$music_y" $((knob - 35)) "$music_y" 8
  wl_up
  wl_move "${PARK[@]}"
  wl_settle "$1-dragged" 10 || fail "the slider did not settle"
}

# Ends the game with TERM, as a desktop session does, and expects a clean exit.
terminate() {
  kill -TERM "$wl_game"
  wl_wait_exit 10 || fail "the game did not end after TERM"
  [ "$wl_exit" = 0 ] || fail "exit status $wl_exit after TERM"
}

about_25() { [ -n "$1" ] && [ "$1" -ge 24 ] && [ "$1" -le 26 ]; }

wl_copy_game
wl_out=$wl_work/out
mkdir -p "$wl_out" "$wl_work/home-portable" "$wl_work/home-installed"
chmod 755 "$wl_work"
chmod 777 "$wl_out" "$wl_work/home-installed"
wl_start_display

step "portable copy: the music volume changed in the open menu, then TERM"
HOME=$wl_work/home-portable wl_start_game
open_volumes portable
drag_music_to_25 portable
[ "$(setting music_volume "$wl_settings")" = 60 ] || fail "the file changed before the game ended"
terminate
about_25 "$(setting music_volume "$wl_settings")" ||
  fail "music_volume beside the game is '$(setting music_volume "$wl_settings")' after TERM, expected about 25"
[ -z "$(ls -A "$wl_work/home-portable")" ] || fail "a portable copy wrote into the home folder: $(ls -AR "$wl_work/home-portable")"

step "installed copy the player cannot write: the settings go to ~/.config/gumshade/"
rm -f "$wl_settings" "$wl_work/game/errors.txt"
chmod -R a-w "$wl_work/game"
xdg=$wl_work/home-installed/.config/gumshade/settings.qarn
start_as_player "$wl_work/home-installed"
open_volumes installed
[ "$(setting music_volume "$xdg")" = 60 ] || fail "no fresh settings file at $xdg: $(ls -AR "$wl_work/home-installed")"
drag_music_to_25 installed
terminate
about_25 "$(setting music_volume "$xdg")" || fail "music_volume in $xdg is '$(setting music_volume "$xdg")', expected about 25"
[ -e "$wl_settings" ] && fail "a settings file appeared in the read-only folder"
grep -q "Couldn't write" "$wl_out/out-$wl_run.txt" && fail "a write error was reported: $(cat "$wl_out/out-$wl_run.txt")"

step "the next start reads the settings back from there"
start_as_player "$wl_work/home-installed"
open_volumes again
box=($((knob - 8)) $((music_y - 8)) 80 16)
[ "$(wl_diff installed-dragged again-end "${box[@]}")" = 0 ] || fail "the music slider is not drawn where it was left"
[ "$(wl_diff installed-end again-end "${box[@]}")" -gt 0 ] || fail "the music slider is back at its default"
terminate

step "settings an earlier version left beside the read-only copy start the player's own file"
chmod -R u+w "$wl_work/game"
printf 'music_volume 33\nsfx_volume 44\n' >"$wl_settings"
chmod -R a-w "$wl_work/game"
mkdir -p "$wl_work/home-upgraded" && chmod 777 "$wl_work/home-upgraded"
own=$wl_work/home-upgraded/.config/gumshade/settings.qarn
start_as_player "$wl_work/home-upgraded"
for _ in $(seq 50); do [ -f "$own" ] && break; sleep 0.1; done
terminate
[ "$(setting music_volume "$own")" = 33 ] && [ "$(setting sfx_volume "$own")" = 44 ] ||
  fail "the settings beside the game were not carried over: $(cat "$own" 2>&1)"
[ "$(cat "$wl_settings")" = "$(printf 'music_volume 33\nsfx_volume 44')" ] || fail "the file beside the game changed"
chmod -R u+w "$wl_work/game"
echo "player files: ok"
