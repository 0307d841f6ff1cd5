#!/usr/bin/env bash
# Plays the built game in a private virtual display the way a player would and lays the
# screenshots of every scene side by side in docs/scenes.png: the title, the town with a
# tooltip, the bedroom, the mouth closed, hooked, drilled and pulling, the collection empty and
# with a tooth in it, failed visits, the deserted town, and fades caught half-way.
#
# usage: bash tools/scene_sheet.sh [BUILD_DIR] [OUT.png]     (needs xvfb, xdotool, imagemagick)
# It plays a whole run to its end (every house closed), so it takes several minutes.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wl_build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/scenes.png}
wl_name=scene_sheet
# shellcheck source=../tests/window_lib.sh
source "$root/tests/window_lib.sh"

TOOL_Y=241
declare -A TOOL_X=([dust]=152 [hook]=196 [needle]=240 [drill]=284 [pliers]=328)
PLAYABLE=(1 2 3 4 6 7 8 9 10 13 14 15 16)
house_x() { local c=$(($1 % 6)) r=$(($1 / 6)); echo $((96 * c + (r == 1 ? 48 : 0))); }
house_y() { echo $((64 * ($1 / 6) + 60)); }
shots=()
keep() { wl_shot "$1"; shots+=("$1|$2"); }
# Mean brightness (0..1) of the last shot called NAME.
brightness() { convert "$wl_shots/$1.png" -colorspace gray -format "%[fx:mean]" info:; }
# Waits (at most LIMIT seconds) until the window is dark (a black screen) or lit (the mouth).
wait_for() {
  local want=$1 limit=$2 i b
  for i in $(seq $((limit * 4))); do
    wl_shot probe
    b=$(brightness probe)
    if [ "$want" = dark ]; then awk -v b="$b" 'BEGIN { exit !(b < 0.12) }' && return 0; fi
    if [ "$want" = lit ]; then awk -v b="$b" 'BEGIN { exit !(b > 0.3) }' && return 0; fi
    sleep 0.25
  done
  return 1
}
pick() { wl_press "${TOOL_X[$1]}" "$TOOL_Y"; }
open_lips() {
  pick hook
  wl_press 240 118
  wl_press 240 168
  sleep 0.6
}
# Visits a house and waits for the mouth; takes SHOTS=1 shots on the way.
visit() {
  local s=$1 tag=$2
  wl_press "$(house_x "$s")" "$(house_y "$s")"
  if [ "$tag" ]; then
    sleep 1.4; keep fade-town "fade: the town to the bedroom, half-way"
    sleep 5.6; keep bedroom "the bedroom"
    sleep 4.5; keep bedroom-light "the bedroom: the light and the hands"
    sleep 3.9; keep fade-mouth "fade: the bedroom to the mouth, half-way"
  fi
  wait_for lit 30 || fail "no mouth after visiting house $s"
  sleep 1.5
}
# The failure screen's button sits under texts of varying length: tries down the centre line
# until a press starts the fade (the town's own buttons lie further down).
# With a NAME, the fade that starts is kept under it, labelled LABEL.
press_centre_button() {
  local name=${1:-} text=${2:-} y
  wl_shot before
  for y in $(seq 140 6 240); do
    wl_press 240 "$y"
    wl_shot after
    if [ "$(wl_diff before after 0 0 480 100)" -gt 2000 ]; then
      [ -n "$name" ] && keep "$name" "$text"
      return 0
    fi
  done
  fail "no button on the centre line of this screen"
}
# Drills with the lips open until the visit fails.
SOCKETS=(158,104 190,104 223,104 257,104 290,104 322,104 322,167 290,167 257,167 223,167 190,167 158,167)
drill_to_failure() {
  local i b at
  open_lips
  pick drill
  wl_down 158 104
  # the bit wanders from socket to socket, so a missing tooth never stalls it
  for i in $(seq 0 119); do
    at=${SOCKETS[$((i / 4 % 12))]}
    wl_move "${at%,*}" "${at#*,}"
    sleep 0.25
    wl_shot probe
    b=$(brightness probe)
    awk -v b="$b" 'BEGIN { exit !(b < 0.12) }' && { wl_up; return 0; }
  done
  wl_up
  return 1
}

step "title"
wl_copy_game
wl_start_display
wl_start_game
sleep 2
wl_move 470 8
sleep 0.5
keep title "the title"
wl_press 66 134
sleep 0.45
keep fade-title "fade: the title to the town, half-way"
sleep 1.5

step "town"
s=${PLAYABLE[5]}
wl_move "$(house_x "$s")" "$(house_y "$s")"
sleep 0.6
keep town "the town, a house under the pointer"

step "a visit"
visit "$s" shots
wl_move 470 200
sleep 0.3
keep mouth "the mouth, closed"
pick needle
for _ in 1 2 3; do wl_press 240 118; done
open_lips
pick dust
wl_down 400 140
sleep 2.5
wl_up
wl_move 470 200
sleep 0.3
keep hooked "the mouth, hooked open"
pick drill
wl_down 223 104
sleep 1.2
keep drilled "drilling"
sleep 1.5
wl_up
pick dust
wl_down 400 140
sleep 2
wl_up
pick pliers
wl_down 223 104
wl_drag_to 223 104 223 124 10
keep pulling "pulling with the pliers"
wl_drag_to 223 124 223 150 12
wl_up
sleep 2
wl_press 24 24
sleep 1.5

step "collection"
wl_press 240 240
sleep 1.5
wl_move 470 262
sleep 0.3
keep collection "the collection"
wl_press 24 24
sleep 1

step "failed visits"
n=0
for s in "${PLAYABLE[@]}"; do
  n=$((n + 1))
  visit "$s" ""
  drill_to_failure || fail "house $s never failed"
  if [ $n -le 2 ]; then
    sleep 0.6
    keep "failure-$n" "a failed visit ($n)"
  fi
  sleep 1
  if [ $n -eq 1 ]; then
    press_centre_button fade-failure "fade: a failed visit to the town, under way"
  else
    press_centre_button
  fi
  sleep 1.5
done

step "game over"
sleep 2
wl_move 470 262
sleep 0.5
keep gameover "the town is deserted"
press_centre_button fade-gameover "fade: the deserted town to the title, under way"

step "the sheet"
list=()
for entry in "${shots[@]}"; do list+=("$wl_shots/${entry%%|*}.png" "${entry#*|}"); done
/usr/bin/python3 "$root/tools/gen/scene_sheet.py" "$out" "$wl_scale" "${list[@]}" || fail "cannot lay out the sheet"
echo "scene_sheet: wrote $out"
