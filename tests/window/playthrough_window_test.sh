#!/usr/bin/env bash
# A whole game played through the real window with real mouse and keyboard input, the way a
# player plays it: Begin, point at a house and read its occupant, sit through the bedroom, open
# both lips with the hook, numb the gums, drill a tooth loose and pull it, read the pull message,
# find the tooth in the collection, change the music volume in the settings, fail a visit on
# purpose by drilling without numbness, and leave through the title's Quit button.
# Every town is rolled from the clock, so the houses, traits, teeth and limits differ per run:
# the script looks at the screen to choose a house and a tooth, and a visit that goes wrong by
# bad luck is retried in another house.
# usage: playthrough_window_test.sh BUILD_DIR SOURCE_DIR
set -u
wl_build=$1 wl_name=playthrough_window
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$(dirname "$0")/../support/window_lib.sh"

declare -A closed=()

# The collection's tiles do not fit on one screen. Shoots NAME-end with the list scrolled to its
# end (well past it, so any two runs stop at the same place), then scrolls back to the top, where
# the heading is checked, and where the list is when the collection is opened again.
collection_end() {
  wl_move "${PARK[@]}"
  wl_wheel 5 40
  wl_still "$1-end" 10 2 || fail "the collection does not hold still at the end of its list"
  wl_wheel 4 40
  wl_still "$1-top" 10 2 || fail "the collection does not hold still back at the top of its list"
  wl_alike "$1" "$1-top" 100 || fail "the collection did not scroll back to the top of its list"
}
bedroom_at_rest() {
  wl_differ town-plain "$1" 150000 && floor_drawn "$1" && wl_settle "$1" 2 0 150 480 122 && floor_drawn "$1"
}
# Waits for the mouth to take input after a house was clicked; checks the bedroom on the way.
# The bedroom lies dark for five seconds after its fade, then the light comes on and the hands
# slide down from above the canvas; ten seconds in, it fades into the mouth.
through_the_bedroom() {
  local tag=$1
  # Its dark spell counts the fade in, so it may be over before a slow machine has seen it
  # still: the floor, below where the hands ever reach, holds still both before and after.
  # The fade passes through black, which holds still too on a slow machine: the bedroom is there
  # when its floor, drawn, holds still.
  wl_until "$tag-bedroom" 20 bedroom_at_rest "$tag-bedroom" || fail "no bedroom at rest within 20 s of clicking a house"
  wl_until_changed "$tag-hands" "$tag-bedroom" 12 1000 200 0 80 60 ||
    fail "the bedroom shows no light and no hands coming down"
  # The mouth is there when the face covers the corners and the tool bar has stopped fading.
  wl_until "$tag-mouth" 20 wl_differ "$tag-hands" "$tag-mouth" 150000 ||
    fail "the bedroom did not give way to the mouth"
  arrive in_mouth "$tag-mouth" 15 "${TOOLBAR[@]}" || fail "the mouth's tool bar never settled"
  return 0
}

# Hover a house: its tooltip must appear. Returns 0 when its traits show no Fear icon.
hover_house() {
  local s=$1 x y
  x=$(house_x "$s") y=$(house_y "$s")
  # The tooltip hangs below and right of the pointer, pushed back inside the canvas near its edges.
  local tx=$((x + 10 < 330 ? x + 10 : 330)) ty=$((y + 10 < 200 ? y + 10 : 200))
  wl_move "${TOWN_NOWHERE[@]}"
  wl_still town-plain 10 2 "${TOWN_STILL[@]}" || fail "the town does not hold still"
  wl_move "$x" "$y"
  wl_until_changed "hover-$s" town-plain 5 8000 "$tx" "$ty" 110 50 ||
    fail "no trait tooltip beside house $s at ($x, $y)"
  # Where it was not pushed, the icons of the second and third trait rows stand at known places.
  [ $((x + 10 + 160)) -le 480 ] && [ "$(wl_count "hover-$s" "$FEAR" $((x + 16)) $((y + 28)) 16 30)" -lt 10 ]
}

# One visit that pulls a tooth. Returns 1 when the sleeper was lost (the visit failed by bad
# luck); the caller is then on the failure screen.
pull_a_tooth() {
  local s=$1 tag=visit$1 i sx sy
  wl_press "$(house_x "$s")" "$(house_y "$s")"
  through_the_bedroom "$tag"

  step "numb the closed lip three times with the needle"
  pick_tool needle
  for i in 1 2 3; do wl_press "${TOP_LIP[@]}"; done
  wl_until_changed "$tag-numbed" "$tag-mouth" 5 0 "${PAIN_ICON[@]}" || fail "the Pain icon is not lit after three injections"

  step "hook the top lip, calm the sleeper, hook the bottom lip"
  pick_tool hook
  wl_press "${TOP_LIP[@]}"
  calm_down 8 || return 1
  pick_tool hook
  wl_press "${BOTTOM_LIP[@]}"
  wl_move "${PARK[@]}"
  wl_until "$tag-hooked" 5 lip_open "$tag-mouth" "$tag-hooked" "${LOWER_TEETH[@]}"
  left_mouth "$tag-hooked" && return 1
  [ "$(bar_fill "$tag-hooked" lucidity)" -gt 40 ] && { calm_down 8 || return 1; }

  step "numb the gums"
  pick_tool needle
  for i in 1 2 3; do wl_press "${GUMS[@]}"; done
  wl_move "${PARK[@]}"
  wl_until "$tag-open" 8 lips_open "$tag-mouth" "$tag-open"
  # The lips spring into place; the teeth between them are read once they hold still.
  wl_settle "$tag-open" 4 "${TEETH[@]}"
  left_mouth "$tag-open" && return 1
  [ "$(wl_diff "$tag-mouth" "$tag-open" "${UPPER_TEETH[@]}")" -gt 10000 ] || fail "the top lip did not open over the upper teeth"
  [ "$(wl_diff "$tag-mouth" "$tag-open" "${LOWER_TEETH[@]}")" -gt 10000 ] || fail "the bottom lip did not open over the lower teeth"
  [ "$(bar_fill "$tag-open" pain)" -le 2 ] || fail "numbed hooks still hurt: Pain at $(bar_fill "$tag-open" pain)%"

  step "choose a tooth"
  # A plain tooth first; else any tooth, which the drilling below may have to work on longer.
  read -r sx sy < <(choose_tooth "$tag-open") ||
    { echo "   no tooth in this mouth; another house"; back_to_town "$tag-open"; return 2; }
  echo "   tooth at ($sx, $sy)"

  step "drill it loose"
  drill_for 16 "$sx" "$sy" "$tag-drilling" || return 1
  [ "$(bar_fill "$tag-drilling" pain)" -le 5 ] || fail "drilling a numbed tooth hurt: Pain at $(bar_fill "$tag-drilling" pain)%"
  [ "$(bar_fill "$tag-drilling" lucidity)" -gt 50 ] && { calm_down 10 || return 1; }

  step "pull it with the pliers"
  local try
  for try in 1 2 3; do
    wl_move "${PARK[@]}"
    wl_settle "$tag-before-pull" 4 $((sx - 8)) $((sy - 12)) 16 24
    [ "$(wl_count "$tag-before-pull" "$WHITE" "${MESSAGE_BOX[@]}")" -lt 20 ] || fail "the message box is already lit before the pull"
    pull_with_pliers "$sx" "$sy" "$try" "$tag"
    case $? in 0) break ;; 1) return 1 ;; esac
    # A firmer tooth (wood, treasure) holds fast. Drill on.
    [ "$try" = 3 ] && fail "the tooth at ($sx, $sy) did not come out after 42 s of drilling"
    echo "   the tooth holds fast; drilling on"
    drill_for 12 "$sx" "$sy" "$tag-drilling" || return 1
  done

  step "the tooth rises and the pull message shows"
  local seen='' shown='' end=$(($(wl_ms) + 16000))
  while [ "$(wl_ms)" -lt "$end" ]; do
    sleep 0.5
    wl_shot "$tag-rising"
    left_mouth "$tag-rising" && return 1
    if [ "$(wl_count "$tag-rising" "$WHITE" "${MESSAGE_BOX[@]}")" -ge 20 ]; then
      # The message stands still; a rising tooth or flying blood would not.
      [ -n "$seen" ] && [ "$(wl_diff "$tag-rising" "$tag-message" "${MESSAGE_BOX[@]}")" = 0 ] && { shown=1; break; }
      cp "$wl_shots/$tag-rising.png" "$wl_shots/$tag-message.png"; seen=1
    else
      seen=''
    fi
  done
  [ -n "$shown" ] || fail "no pull message in the centre within 16 s of pulling the tooth"

  step "back to the town"
  back_to_town "$tag-message"
  return 0
}

# From the failure screen: its one button is the lowest thing in the middle column.
back_from_failure() {
  wl_move "${PARK[@]}"
  arrive left_mouth failure-screen 10 || fail "the failure screen does not hold still"
  wl_press 240 $(($(lowest_drawn failure-screen) - 6))
  wl_move "${TOWN_NOWHERE[@]}"
  wl_arrive town-back failure-screen 10 20000 "${TOWN_STILL[@]}" || fail "the failure screen's button did not lead to the town"
}
# Leaves the mouth by its back button (the shot REF shows the mouth) and waits for the town.
back_to_town() {
  wl_press "${BACK_BUTTON[@]}"
  wl_move "${TOWN_NOWHERE[@]}"
  wl_until town-back 10 left_mouth town-back && wl_arrive town-back "$1" 10 100000 "${TOWN_STILL[@]}" ||
    fail "the mouth's back button did not lead to the town"
}

wl_copy_game
wl_start_display

step "start: the title"
wl_start_game
wl_move "${PARK[@]}"
arrive title_drawn title 20 "${WL_TITLE_STILL[@]}" || fail "no still title picture"

step "Begin"
wl_press "${BEGIN_BUTTON[@]}"
wl_move "${TOWN_NOWHERE[@]}"
wl_arrive town-first title 15 150000 "${TOWN_STILL[@]}" || fail "Begin did not lead to the town"

step "the collection is empty at first"
wl_press "${TOWN_COLLECTION[@]}"
wl_move "${PARK[@]}"
wl_arrive collection-empty town-first 10 100000 || fail "the collection button did not open the collection"
collection_end collection-empty
wl_press "${BACK_BUTTON[@]}"
wl_move "${TOWN_NOWHERE[@]}"
wl_arrive town-back collection-empty 10 100000 "${TOWN_STILL[@]}" || fail "the collection's back button did not lead to the town"

# Houses whose tooltip fits beside them first; Fear rises by itself, so a sleeper without a
# Fear trait leaves the most time.
order=(1 2 3 6 7 8 9 10 13 14 15 16 4)
pulled=
for attempt in 1 2 3; do
  chosen=
  for s in "${order[@]}"; do
    [ -n "${closed[$s]:-}" ] && continue
    step "point at house $s"
    hover_house "$s" && { chosen=$s; break; }
    [ -z "$chosen" ] && [ -z "${fallback:-}" ] && fallback=$s
  done
  chosen=${chosen:-$fallback}
  wl_move "${TOWN_NOWHERE[@]}"
  step "visit house $chosen (attempt $attempt)"
  pull_a_tooth "$chosen"
  case $? in
    0) pulled=$chosen; break ;;
    1) echo "   the sleeper in house $chosen was lost; trying another house"
       closed[$chosen]=1; back_from_failure ;;
    2) ;;
  esac
  fallback=
done
[ -n "$pulled" ] || fail "no tooth pulled in three visits"

step "the town counts the tooth"
wl_move "${TOWN_NOWHERE[@]}"
wl_still town-after-pull 10 2 "${TOWN_STILL[@]}" || fail "the town does not hold still after the pull"
[ "$(wl_diff town-first town-after-pull 190 225 100 40)" -gt 100 ] || fail "the collection button still shows 0.0%"

step "the collection shows the tooth"
wl_press "${TOWN_COLLECTION[@]}"
wl_move "${PARK[@]}"
wl_arrive collection-one town-after-pull 10 100000 || fail "the collection button did not open the collection"
[ "$(wl_diff collection-empty collection-one 300 10 170 40)" -gt 100 ] || fail "the collection's percentage still reads 0.0%"
[ "$(wl_diff collection-empty collection-one 0 10 300 40)" -gt 100 ] || fail "the collection's title did not change"
collection_end collection-one
# A pulled kind may sit in any of the four rows: the top shows the first two, the end the last two.
[ "$(wl_diff collection-empty collection-one "${COLLECTION_TOP_ROWS[@]}")" -gt 500 ] ||
  [ "$(wl_diff collection-empty-end collection-one-end "${COLLECTION_END_ROWS[@]}")" -gt 500 ] ||
  fail "every tile still shows the silhouette"
wl_press "${BACK_BUTTON[@]}"
wl_move "${TOWN_NOWHERE[@]}"
wl_arrive town-back collection-one 10 100000 "${TOWN_STILL[@]}" || fail "the collection's back button did not lead to the town"

step "change the music volume in the settings"
wl_press "${TOWN_SETTINGS[@]}"
wl_move "${PARK[@]}"
wl_arrive settings-top town-back 10 100000 || fail "the settings button did not open the settings"
wl_scroll_panel 5
wl_move "${PARK[@]}"
wl_still settings 10 2 || fail "the settings panel does not hold still after scrolling"
wl_find_slider_rows settings
[ ${#slider_rows[@]} -ge 3 ] || fail "no volume sliders near the end of the settings"
music_y=${slider_rows[-3]}  # music volume, sfx volume, then the calmer sleepers near the end
wl_knob_centre settings "$music_y"
wl_down "$knob" "$music_y"
wl_drag_to "$knob" "$music_y" $((knob - 30)) "$music_y" 6
sleep 0.2; wl_up
wl_press "${RETURN_TO_GAME[@]}"
# The file is written on leaving the page.
wl_move "${TOWN_NOWHERE[@]}"
wl_arrive town-after-settings settings 10 100000 "${TOWN_STILL[@]}" || fail "Return to game did not leave the settings"
for _ in $(seq 100); do grep -q '^music_volume 60$' "$wl_settings" || break; sleep 0.1; done
music=$(sed -n 's/^music_volume //p' "$wl_settings")
{ [ -n "$music" ] && [ "$music" -ge 25 ] && [ "$music" -le 35 ]; } || fail "music_volume in the file is '$music' after dragging 30 pixels down from 60"
[ "$(wl_diff town-after-pull town-after-settings 0 0 480 272)" -lt 20000 ] || fail "Return to game did not lead back to the same town"

step "fail a visit on purpose: drill without numbness"
victim=
for s in "${order[@]}"; do [ -z "${closed[$s]:-}" ] && { victim=$s; break; }; done
hover_house "$victim"
wl_press "$(house_x "$victim")" "$(house_y "$victim")"
through_the_bedroom fail
pick_tool hook
wl_press "${TOP_LIP[@]}"
wl_move "${PARK[@]}"
wl_until fail-open 8 lip_open fail-mouth fail-open "${UPPER_TEETH[@]}" || fail "the hook did not open the top lip"
wl_settle fail-open 4 "${UPPER_TEETH[@]}"
read -r sx sy < <(choose_tooth fail-open upper) || { sx=${SOCKET_X[3]} sy=${UPPER_Y[3]}; }
pick_tool drill
wl_down "$sx" "$sy"
wl_until fail-drilling 20 left_mouth fail-drilling
failed=$?
wl_up
[ "$failed" = 0 ] || fail "drilling without numbness for 20 s did not end the visit"
closed[$victim]=1
wl_move "${PARK[@]}"
arrive left_mouth failure 10 || fail "the failure screen does not hold still"
verdicts=$(($(wl_count failure "$PAIN" 16 100 448 140) + $(wl_count failure "$LUCIDITY" 16 100 448 140)))
[ "$verdicts" -gt 30 ] || fail "the failure screen shows no Pain or Lucidity verdict"
[ "$(wl_count failure "$WHITE" 16 60 448 200)" -gt 100 ] || fail "the failure screen tells nothing"

step "back to town: the house is closed"
back_from_failure
cp "$wl_shots/town-back.png" "$wl_shots/town-after-failure.png"
left_mouth town-after-failure || fail "not in the town after the failure screen"
vx=$(house_x "$victim") vy=$(house_y "$victim")
[ "$(wl_diff town-after-settings town-after-failure $((vx - 4)) $((vy + 12)) 28 24)" -gt 100 ] ||
  fail "house $victim shows no closed sign"
wl_move "$vx" "$vy"
# An open house shows its tooltip within a frame or two; a closed one must show none for 2 s.
wl_until hover-closed 2 wl_differ town-after-failure hover-closed 1999 $((vx + 10)) $((vy + 10)) 110 50 &&
  fail "a closed house still shows its occupant"

step "back to the title, answering Leave, and Quit"
wl_press "${TOWN_MENU[@]}"
wl_until leave-dialog 10 wl_differ town-after-failure leave-dialog 500 150 110 180 60 ||
  fail "the town's back button did not ask before leaving"
wl_press "${LEAVE_BUTTON[@]}"
wl_move "${PARK[@]}"
wl_until title-again 15 wl_alike title title-again 1999 40 120 100 110 || fail "Leave did not return to the title"
wl_settle title-again 5 "${WL_TITLE_STILL[@]}"
wl_press "${QUIT_BUTTON[@]}"
wl_wait_exit 10 || fail "the game did not end after Quit"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit"
[ ! -s "$wl_work/game/errors.txt" ] || fail "errors.txt: $(cat "$wl_work/game/errors.txt")"
grep -q "^music_volume $music$" "$wl_settings" || fail "the settings file lost the music volume"
echo "playthrough window: ok"
