#!/usr/bin/env bash
# The Linux build's title in a real window under Xvfb, with the default settings and the pointer
# parked where the browser stage parks it: six shots a quarter second apart, for the browser
# stage to compare the page's title with (pixels that change between them are the animated ones).
# usage: linux_title.sh BUILD_DIR OUT_DIR
set -u
wl_build=$1 wl_name=web_linux_title
out=$2
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

wl_copy_game
wl_start_display 1280 720
step "the Linux title"
wl_start_game
wl_move "${PARK[@]}"
wl_until title 20 title_drawn title || fail "no title drawn"
wl_still title 20 2 "${WL_TITLE_STILL[@]}" || fail "no still title picture"
mkdir -p "$out"
for i in 1 2 3 4 5 6; do
  wl_shot "title-$i"
  cp "$wl_shots/title-$i.png" "$out/linux-title-$i.png"
  sleep 0.25
done
echo "$wl_scale" >"$out/linux-scale.txt"
# Closed as the desktop closes it.
kill -TERM "$wl_game"
wl_wait_exit 10 || fail "the game did not end on TERM"
