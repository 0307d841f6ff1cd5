#!/usr/bin/env bash
# Plays the built game in a private virtual display the way a player would and lays the
# screenshots of every scene side by side in docs/scenes.png: the title, the town with a
# tooltip, the bedroom, the mouth closed, hooked, drilled and pulling, the collection empty and
# with the pulled tooth in it, a visit failed by each bar (Lucidity, Pain, Fear), the deserted
# town, and every kind of fade caught half-way.
#
# usage: bash tools/scene_sheet.sh [BUILD_DIR] [OUT.png]     (needs xvfb, xdotool, imagemagick)
# It plays a whole run to its end (every house closed), so it takes several minutes. The town
# is rolled from the clock, so a visit can go wrong by bad luck: a visit is tried again in
# another house, and a run that cannot show everything is played again from the start.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
wl_build=$(cd "${1:-$root/build}" && pwd)
out=$(realpath -m "${2:-$root/docs/scenes.png}")
wl_name=scene_sheet
# shellcheck source=../tests/support/window_lib.sh
source "$root/tests/support/window_lib.sh"

# The bar a failure screen names first, by the colour of its verdict. The button's frame shares
# the Fear colour and the closed sign's letters the Pain colour, so only the texts above the
# button are read, and Pain is what is left when neither of the others shows.
verdict_of() {
  local bar bottom
  bottom=$(lowest_drawn "$1")
  for bar in lucidity fear pain; do
    [ "$(wl_count "$1" "${BAR_COLOUR[$bar]}" 16 60 448 $((bottom - 84)))" -gt 30 ] && { echo "$bar"; return 0; }
  done
  echo none
}
declare -A FAIL_SLOT=([lucidity]=18 [pain]=19 [fear]=20)

# --- the sheet --------------------------------------------------------------------------------
declare -A sheet_shot=() sheet_label=()
# keep SLOT LABEL [SHOT]: the shot SHOT (default: a new one) goes on the sheet at SLOT.
keep() {
  local slot=$1 label=$2 shot=${3:-}
  [ -n "$shot" ] || { wl_shot "sheet-$slot"; shot=sheet-$slot; }
  [ "$shot" = "sheet-$slot" ] || cp "$wl_shots/$shot.png" "$wl_shots/sheet-$slot.png"
  sheet_shot[$slot]=sheet-$slot sheet_label[$slot]=$label
}
# catch_fade SLOT LABEL LIMIT COMMAND...: runs COMMAND (which starts a fade, or waits while one
# comes by itself) and keeps the fade's half-way frame at SLOT, unless one is kept there already;
# the scene it arrived at, the moment it stood uncovered, is left as the shot after-SLOT.
# Waits at most LIMIT seconds for the fade to come and end. Fails when no fade came.
catch_fade() {
  local slot=$1 label=$2 limit=$3 X Y WIDTH HEIGHT SCREEN WINDOW; shift 3
  local ready=$wl_work/fade-ready pid rc
  [ -n "${sheet_shot[$slot]:-}" ] && { "$@"; return 0; }
  rm -f "$wl_shots/after-$slot.png"
  eval "$(xdotool getwindowgeometry --shell "$wl_wid")"
  rm -f "$ready"
  /usr/bin/python3 "$root/tools/gen/fade_catch.py" "$wl_shots/fade-$slot.png" "$wl_scale" \
    "$X" "$Y" "$WIDTH" "$HEIGHT" "$limit" "$ready" "$wl_shots/after-$slot.png" &
  pid=$!
  for _ in $(seq 100); do [ -e "$ready" ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.05; done
  "$@"
  wait $pid
  rc=$?
  [ $rc = 0 ] && keep "$slot" "$label" "fade-$slot"
  [ $rc = 1 ] && echo "   (the fade at $slot passed without a half-way frame)"
  [ $rc != 2 ]
}
nothing() { :; }

# --- moving through the game ------------------------------------------------------------------
press_and_park() { wl_press "$1" "$2"; wl_move "${PARK[@]}"; }
town_at_rest() { wl_move "${TOWN_NOWHERE[@]}"; wl_still "$1" 10 2 "${TOWN_STILL[@]}"; }
declare -A closed=()
open_house() {
  local s
  for s in "${PLAYABLE[@]}"; do [ -z "${closed[$s]:-}" ] && { echo "$s"; return 0; }; done
  return 1
}
# From a click on house S to the mouth. With SHOTS, the fades and the bedroom go on the sheet;
# without, a key skips the bedroom.
visit() {
  local s=$1 shots=${2:-}
  wl_move "$(house_x "$s")" "$(house_y "$s")"
  sleep 0.3
  if [ -n "$shots" ]; then
    catch_fade 04 "fade: the town to the bedroom, half-way" 12 \
      press_and_park "$(house_x "$s")" "$(house_y "$s")" || return 1
    # the bedroom lies dark for a few seconds after its fade, then the light comes on
    wl_move "${PARK[@]}"
    if [ -e "$wl_shots/after-04.png" ]; then cp "$wl_shots/after-04.png" "$wl_shots/bedroom.png"; else wl_shot bedroom; fi
    floor_drawn bedroom || return 1
    keep 05 "the bedroom" bedroom
    wl_until_changed bedroom-light bedroom 12 1000 200 0 80 60 || return 1
    sleep 1.5
    keep 06 "the bedroom: the light and the hands"
    catch_fade 07 "fade: the bedroom to the mouth, half-way" 20 nothing || return 1
  else
    wl_press "$(house_x "$s")" "$(house_y "$s")"
    wl_move "${PARK[@]}"
    wl_until bedroom 20 floor_drawn bedroom || return 1
    sleep 0.3
    wl_key space
  fi
  arrive in_mouth mouth 20 "${TOOLBAR[@]}"
}
# Hooks the top lip, or with BOTH both lips. With CALM, the needle numbs first and dust calms
# the sleeper between.
hook_lips() {
  local both=$1 calm=${2:-}
  if [ -n "$calm" ]; then pick_tool needle; for _ in 1 2 3; do wl_press "${TOP_LIP[@]}"; done; fi
  pick_tool hook
  wl_press "${TOP_LIP[@]}"
  if [ -n "$calm" ]; then calm_down 8 || return 1; pick_tool hook; fi
  [ -n "$both" ] && wl_press "${BOTTOM_LIP[@]}"
  wl_move "${PARK[@]}"
  if [ -n "$both" ]; then
    wl_until hooked 6 lip_open mouth hooked "${LOWER_TEETH[@]}"
  else
    wl_until hooked 6 lip_open mouth hooked "${UPPER_TEETH[@]}"
  fi
  sleep 0.5
  wl_shot hooked
  ! left_mouth hooked
}
# One visit that pulls a tooth and leaves by the back button. Returns 1 when the sleeper was
# lost (the failure screen follows) and 2 when the mouth holds no tooth to pull.
pull_a_tooth() {
  local s=$1 x y try
  visit "$s" shots || return 3
  wl_move "${PARK[@]}"
  sleep 0.3
  keep 08 "the mouth, closed"
  hook_lips both calm || return 1
  [ "$(bar_fill hooked lucidity)" -gt 40 ] && { calm_down 8 || return 1; }
  pick_tool needle
  for _ in 1 2 3; do wl_press "${GUMS[@]}"; done
  wl_move "${PARK[@]}"
  wl_settle open 4 "${TEETH[@]}"
  left_mouth open && return 1
  keep 09 "the mouth, hooked open" open
  read -r x y < <(choose_tooth open) || { wl_press "${BACK_BUTTON[@]}"; return 2; }
  drill_for 16 "$x" "$y" drilling keep 10 drilling drilling || return 1
  [ "$(bar_fill drilling lucidity)" -gt 50 ] && { calm_down 10 || return 1; }
  for try in 1 2 3; do
    wl_move "${PARK[@]}"
    wl_settle before-pull 4 $((x - 8)) $((y - 12)) 16 24
    pull_with_pliers "$x" "$y" "$try" tooth
    case $? in 0) break ;; 1) return 1 ;; esac
    [ "$try" = 3 ] && { wl_press "${BACK_BUTTON[@]}"; return 2; }
    drill_for 12 "$x" "$y" drilling || return 1
  done
  keep 11 "pulling with the pliers" tooth-pulling
  # the tooth rises out of the picture; its name shows in the middle when it is collected
  local end=$(($(wl_ms) + 16000))
  while [ "$(wl_ms)" -lt "$end" ]; do
    sleep 0.3
    wl_shot rising
    left_mouth rising && return 1
    [ "$(wl_count rising "$WHITE" "${MESSAGE_BOX[@]}")" -ge 20 ] && { keep 12 "the tooth collected" rising; break; }
  done
  sleep 0.5
  catch_fade 13 "fade: the mouth to the town, half-way" 6 wl_press "${BACK_BUTTON[@]}"
  town_at_rest town-back
  return 0
}
# Fails a visit in house S on purpose, by the bar BAR; sets failed_by to the bar the failure
# screen names. The first mouth-to-failure fade goes on the sheet.
FAILING="fade: a visit failing, half-way"
fail_visit() {
  local s=$1 bar=$2 x y
  failed_by=none
  visit "$s" || return 1
  case $bar in
    lucidity)
      # both lips hooked with nothing to numb or calm, then drilled: the sleeper wakes
      if hook_lips both; then
        read -r x y < <(choose_tooth hooked) || { x=${SOCKET_X[3]} y=${UPPER_Y[3]}; }
        catch_fade 21 "$FAILING" 40 drill_until_lost "$x" "$y"
      fi ;;
    pain)
      # the top lip hooked unnumbed and a tooth drilled without numbness, with dust whenever
      # Lucidity climbs, so that Pain fills first
      if hook_lips ''; then
        read -r x y < <(choose_tooth hooked upper) || { x=${SOCKET_X[3]} y=${UPPER_Y[3]}; }
        calm_down 10 && catch_fade 21 "$FAILING" 200 pain_until_lost "$x" "$y"
      fi ;;
    fear)
      # left alone with the lips shut: Fear grows by itself until the heart gives out
      wl_move "${PARK[@]}"
      catch_fade 21 "$FAILING" 260 wl_until waiting 250 left_mouth waiting ;;
  esac
  closed[$s]=1
  wl_move "${PARK[@]}"
  arrive left_mouth failure 10 || return 1
  failed_by=$(verdict_of failure)
  echo "   house $s failed by $failed_by"
}
drill_until_lost() {
  pick_tool drill
  wl_down "$1" "$2"
  wl_until lost 40 left_mouth lost
  wl_up
}
# Drills while Lucidity stays under 60%, dusts it down to 10% when it climbs, until the end.
pain_until_lost() {
  local x=$1 y=$2 end=$(($(wl_ms) + 190000))
  while [ "$(wl_ms)" -lt "$end" ]; do
    pick_tool drill
    wl_down "$x" "$y"
    wl_until lost 20 lucid_or_lost 60
    wl_up
    left_mouth lost && return 0
    calm_down 10 || return 0
  done
}
lucid_or_lost() { left_mouth lost || [ "$(bar_fill lost lucidity)" -ge "$1" ]; }
# From the failure screen: its one button is the lowest thing in the middle column.
back_from_failure() {
  local bottom
  bottom=$(lowest_drawn failure)
  wl_move "${PARK[@]}"
  catch_fade 22 "fade: a failed visit to the town, half-way" 6 wl_press 240 $((bottom - 6)) || return 1
  town_at_rest town-back
}

# One whole run; returns 1 when something the sheet needs did not show.
one_run() {
  local s rc bar tries
  step "title"
  wl_start_game
  wl_move "${PARK[@]}"
  arrive title_drawn title 20 "${WL_TITLE_STILL[@]}" || return 1
  keep 01 "the title" title
  catch_fade 02 "fade: the title to the town, half-way" 6 wl_press "${BEGIN_BUTTON[@]}" || return 1
  town_at_rest town || return 1

  step "the collection, empty"
  catch_fade 14 "fade: the town to the collection, half-way (dither)" 6 wl_press "${TOWN_COLLECTION[@]}" || return 1
  wl_move "${PARK[@]}"
  wl_settle collection 5 || return 1
  keep 15 "the collection, empty" collection
  wl_press "${BACK_BUTTON[@]}"
  town_at_rest town || return 1

  step "the settings and the controls page"
  wl_press "${TOWN_SETTINGS[@]}"
  wl_move "${PARK[@]}"
  wl_arrive settings town 10 100000 0 0 480 236 || return 1
  catch_fade 17 "fade: the settings to the controls page, half-way (cross)" 4 wl_press "${REBIND_ROW[@]}"
  wl_move "${PARK[@]}"
  wl_settle controls 5 0 0 480 236
  wl_key Escape
  sleep 0.5
  wl_key Escape
  town_at_rest town || return 1

  step "the town, a house under the pointer"
  s=$(open_house)
  wl_move "$(house_x "$s")" "$(house_y "$s")"
  wl_until_changed town-hover town 5 8000 || return 1
  sleep 0.3
  keep 03 "the town, a house under the pointer"

  step "a visit that pulls a tooth"
  for tries in 1 2 3 4; do
    s=$(open_house) || return 1
    pull_a_tooth "$s"
    rc=$?
    [ $rc = 0 ] && break
    [ $rc = 3 ] && return 1
    if [ $rc = 1 ]; then
      closed[$s]=1
      wl_move "${PARK[@]}"
      arrive left_mouth failure 10 || return 1
      bar=$(verdict_of failure)
      [ "$bar" != none ] && [ -z "${sheet_shot[${FAIL_SLOT[$bar]}]:-}" ] && keep "${FAIL_SLOT[$bar]}" "a failed visit: $bar" failure
      back_from_failure || return 1
    else
      town_at_rest town-back || return 1
    fi
  done
  [ $rc = 0 ] || return 1

  step "the collection with the tooth"
  wl_press "${TOWN_COLLECTION[@]}"
  wl_move "${PARK[@]}"
  wl_arrive collection-one town-back 10 100000 || return 1
  keep 16 "the collection, the pulled tooth found" collection-one
  wl_press "${BACK_BUTTON[@]}"
  town_at_rest town || return 1

  step "a visit failed by each bar"
  for bar in lucidity pain fear; do
    for tries in 1 2 3; do
      [ -n "${sheet_shot[${FAIL_SLOT[$bar]}]:-}" ] && break
      s=$(open_house) || return 1
      echo "   failing house $s by $bar"
      fail_visit "$s" "$bar" || return 1
      [ "$failed_by" != none ] && [ -z "${sheet_shot[${FAIL_SLOT[$failed_by]}]:-}" ] &&
        keep "${FAIL_SLOT[$failed_by]}" "a failed visit: $failed_by" failure
      open_house >/dev/null || break
      back_from_failure || return 1
    done
    [ -n "${sheet_shot[${FAIL_SLOT[$bar]}]:-}" ] || return 1
  done

  step "every other house fails too"
  # (the last failure screen is still up when the last house has just closed)
  while s=$(open_house); do
    echo "   failing house $s"
    fail_visit "$s" lucidity || return 1
    open_house >/dev/null && { back_from_failure || return 1; }
  done
  wl_move "${PARK[@]}"
  catch_fade 23 "fade: the last failed visit to the deserted town, under way" 10 \
    wl_press 240 $(($(lowest_drawn failure) - 6))

  step "game over"
  wl_move "${PARK[@]}"
  # (the deserted town's picture may move a little: the screen is kept as it is then)
  wl_settle gameover 10 0 0 480 272 || wl_shot gameover
  left_mouth gameover || return 1
  keep 24 "the town is deserted" gameover
  local bottom
  bottom=$(lowest_drawn gameover)
  catch_fade 25 "fade: the deserted town to the title, half-way" 8 wl_press 240 $((bottom - 6)) || return 1
  return 0
}

wl_copy_game
wl_start_display
done_run=''
for run in 1 2 3; do
  echo "== run $run"
  one_run && { done_run=1; break; }
  echo "   run $run could not show every scene; playing again"
  [ -n "$wl_game" ] && kill -KILL "$wl_game" 2>/dev/null
  wl_game='' wl_wid=''
  closed=()
  sheet_shot=() sheet_label=()
  rm -f "$wl_work/game/assets/settings.qarn"
done
[ -n "$done_run" ] || fail "three runs could not show every scene"

step "the sheet"
list=()
for slot in $(printf '%s\n' "${!sheet_shot[@]}" | sort); do
  list+=("$wl_shots/${sheet_shot[$slot]}.png" "${sheet_label[$slot]}")
done
/usr/bin/python3 "$root/tools/gen/scene_sheet.py" "$out" "$wl_scale" "${list[@]}" || fail "cannot lay out the sheet"
echo "scene_sheet: wrote $out (${#sheet_shot[@]} scenes)"
