#!/usr/bin/env bash
# The game played with the keyboard alone through the real window; the mouse is parked outside
# the window, where it draws no cursor, and never moved.
# Down and Return on the title begin; Escape in the town asks before leaving, and Escape or
# Return (the default answer) stays; arrows choose a house and Return enters it; a key skips the
# bedroom; in the mouth a number key takes a tool and takes it again to put it down, the held
# arrows steer the pointer and its cursor shows with the mouse outside the window, Escape pauses
# the visit and the pause menu, answered by keys, leaves it for the town; the collection opens
# and closes by keys; back in the town the leave dialog answered Stay keeps it and Leave
# returns to the title; the settings open and close by keys, and Quit chosen by keys ends the
# program. (The failure screen's keys, the pointer's exact steps and a tooth pulled with Return
# held are played in-process, where the sleeper can be chosen.)
# usage: keyboard_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=keyboard_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

# Pixels of the canvas colour: the collection has many, the town and a mouth few.
background_pixels() { wl_count "$1" "$BACKGROUND" 0 0 480 272; }
# The mouth has come in: its Lucidity bar is drawn in full.
is_mouth() { [ "$(wl_count "$1" "$LUCIDITY" "${BARS[@]}")" -gt 150 ]; }

ground_pixels() { wl_count "$1" "$GROUND" 0 0 480 272; }
# Takes shots until the town is shown, its fade over, at most LIMIT seconds: its ground covers
# much of the canvas (the bedroom, which comes nearest, shows about half as much), and its
# collection button holds still (the sleeping signs above the houses always bob).
wait_for_town() {
  local name=$1 limit=$2 n=0
  for _ in $(seq $((limit * 2))); do
    wl_shot "$name"
    n=$(ground_pixels "$name")
    [ "$n" -ge 30000 ] && wl_settle "$name" "$limit" "${TOWN_STILL[@]}" && return 0
    sleep 0.5
  done
  fail "$name: $n pixels of the town's ground after ${limit}s, expected 30000 or more"
}

# Presses KEY until the canvas rectangle differs from shot REF (a screen still fading in drops
# its keys): press_until KEY NAME REF X Y W H. At most six presses.
press_until() {
  local key=$1 name=$2 ref=$3 i
  shift 3
  for i in $(seq 6); do
    wl_key "$key"; sleep 0.3
    wl_shot "$name"
    [ "$(wl_diff "$ref" "$name" "$@")" -gt 50 ] && return 0
  done
  return 1
}

wl_copy_game
wl_start_display
wl_start_game
# The game's window is centred on the display, so the display's corner lies outside it.
xdotool mousemove 0 0

step "the title by keys: Down focuses Begin, Return begins"
wl_settle title 10 "${WL_TITLE_STILL[@]}" || fail "the title never came to rest"
# Down from the lowest button wraps to the top, so however many presses the fade-in swallowed,
# Begin is lit again within three more.
press_until Down title-focused title "${BEGIN_BOX[@]}" || fail "Down never lit Begin on the title"
wl_key Return
wait_for_town town 10
sleep 1.2
wl_shot town

step "Escape asks before leaving; Escape again stays"
wl_key Escape
wl_until dialog 3 wl_differ town dialog 5000 "${LEAVE_DIALOG[@]}" || fail "Escape in the town showed no dialog"
wl_key Escape
wl_until stayed 3 wl_alike town stayed 2999 "${LEAVE_DIALOG[@]}" || fail "a second Escape did not close the dialog"

step "Return on the default answer stays as well"
wl_key Escape
wl_until dialog-again 3 wl_differ town dialog-again 5000 "${LEAVE_DIALOG[@]}" || fail "the dialog did not open again"
wl_key Return
wl_until stayed-again 3 wl_alike town stayed-again 2999 "${LEAVE_DIALOG[@]}" || fail "Return did not answer Stay"
[ "$(ground_pixels stayed-again)" -gt 30000 ] || fail "the town is gone after Stay"

step "a house chosen by keys and entered with Return"
# The first Down shows the focus on the back button, nearest the top-left corner, the next moves
# it to the first house below. One key at a time, each waited on: on a loaded machine two keys
# sent together may both land after a late frame and carry the focus a row too far.
focused=''
for _ in 1 2 3; do
  wl_key Down
  wl_until house-focused 2 wl_differ stayed-again house-focused 500 40 20 200 120 && { focused=1; break; }
done
[ -n "$focused" ] || fail "Down did not focus a house"
wl_key Return

step "the bedroom skipped by a key"
# The town fades out and the bedroom fades in within a couple of seconds; left alone, the
# bedroom lasts ten. A key is pressed every half second from then on, so one that a fade drops
# is pressed again, and the mouth must come well before the approach would have ended.
sleep 2
skipped=''
for _ in $(seq 12); do
  wl_key space; sleep 0.5
  wl_shot mouth
  is_mouth mouth && { skipped=1; break; }
done
[ -n "$skipped" ] || fail "keys did not skip the bedroom: no mouth within 6 s of the first"
wl_until mouth 10 is_mouth mouth || fail "mouth: not shown after 10s"
wl_settle mouth 10 "${TOOLBAR[@]}" || fail "the tool bar never came to rest"

step "a tool taken by its number key and put down by it"
press_until 5 pliers-taken mouth "${TOOLBAR[@]}" || fail "the key 5 did not take the pliers"
wl_key 5; sleep 0.4
wl_shot pliers-down
[ "$(wl_diff mouth pliers-down "${TOOLBAR[@]}")" -lt 50 ] || fail "the key 5 again did not put the pliers down"

step "the arrows steer the pointer and its cursor shows with the mouse outside the window"
# The pointer starts from the parked mouse, off the canvas's top-left corner; held, the arrows
# glide it down and right onto the face, where nothing else moves.
wl_key 2; sleep 0.4 # the hook, a cursor of its own
wl_shot hook-taken
wl_alive
xdotool keydown Right Down; sleep 0.7; xdotool keyup Right Down; sleep 0.4
wl_shot steered
[ "$(wl_diff hook-taken steered 16 40 200 170)" -gt 30 ] || fail "no cursor drawn where the arrows steered the pointer"
wl_key 2; sleep 0.4 # the hook put down again
wl_shot pliers-down

step "Escape pauses the visit; the pause menu by keys leaves it"
press_until Escape paused pliers-down "${PAUSE_MENU[@]}" || fail "Escape did not pause the visit"
wl_key Down; sleep 0.2 # Settings
wl_key Down; sleep 0.2 # Leave the visit
wl_key Return
wait_for_town town-after-visit 20
sleep 1
wl_shot town-after-visit

step "the collection by keys and back with Escape"
# Down and Right walk from the top-left corner down the houses to the collection button below
# them; the path depends on which houses are still open, so each step is looked at.
lit=0 i=0
for key in Down Right Down Down Right Down Down Right Down Down; do
  i=$((i + 1))
  wl_key "$key"; sleep 0.2
  wl_shot walk-$i
  if [ "$(wl_diff town-after-visit walk-$i "${TOWN_STILL[@]}")" -gt 100 ]; then lit=1; break; fi
done
[ "$lit" = 1 ] || fail "Down never reached the collection button"
wl_key Return; sleep 1.2
wl_shot collection
[ "$(background_pixels collection)" -gt 40000 ] || fail "Return entered a house, not the collection"
[ "$(wl_diff town-after-visit collection 0 0 480 272)" -gt 20000 ] ||
  fail "Return on the collection button did not open the collection"
wl_key Escape
wait_for_town town-again 10
sleep 1

step "back in the town after the visit: Stay keeps the town, then Leave goes to the title"
wl_shot town-again
wl_key Escape; sleep 0.3
wl_shot dialog-third
[ "$(wl_diff town-again dialog-third "${LEAVE_DIALOG[@]}")" -gt 5000 ] || fail "Escape showed no dialog"
wl_key Return; sleep 0.3
wl_shot stayed-third
[ "$(wl_diff town-again stayed-third "${LEAVE_DIALOG[@]}")" -lt 3000 ] || fail "Stay did not close the dialog"
wl_key Escape; sleep 0.3
wl_key Right; sleep 0.2
wl_key Return
sleep 2.2
wl_settle title-again 10 40 100 150 150 || true
[ "$(wl_diff title title-again 40 100 150 150)" -lt 3000 ] || fail "Leave did not return to the title"

step "settings by keys, out with Escape"
press_until Down title-begin title-again "${BEGIN_BOX[@]}" || fail "Down never lit Begin"
wl_key Down; sleep 0.15
wl_key Return
wl_settle settings 10 0 0 480 200 || fail "the settings never came to rest"
[ "$(wl_diff title-again settings 0 0 480 272)" -gt 20000 ] || fail "Return on Settings opened nothing"
press_until Down settings-focused settings 100 20 280 60 || fail "Down focused no row near the top"
wl_key Escape; sleep 1.5
wl_settle title-third 10 40 100 150 150 || true
[ "$(wl_diff title title-third 40 100 150 150)" -lt 3000 ] || fail "Escape did not leave the settings"

step "Quit by keys"
press_until Down title-begin-again title-third "${BEGIN_BOX[@]}" || fail "Down never lit Begin"
wl_key Down; sleep 0.15
wl_key Down; sleep 0.15
wl_key Return
wl_wait_exit 10 || fail "the game did not end after Quit"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit"
[ ! -s "$wl_work/game/errors.txt" ] || fail "errors.txt: $(cat "$wl_work/game/errors.txt")"
echo "keyboard window: ok"
