# What the real-window scripts know of the game itself: where its buttons and parts stand on the
# 480 x 272 canvas, the colours that tell its scenes apart, the houses of the town, and the
# steps of a visit (tools, lips, teeth, bars). window_lib.sh sources it, so every window test and
# tools/scene_sheet.sh read one copy: a layout that moves is mended here once.
# shellcheck disable=SC2034,SC2154  # places and helpers shared with the sourcing scripts

# --- Where things are ------------------------------------------------------------------------
# The title.
BEGIN_BUTTON=(66 134)
SETTINGS_BUTTON=(72 173)
QUIT_BUTTON=(63 212)
BEGIN_BOX=(40 118 60 30)       # the Begin button's frame, lit when the keys choose it
# The title never stands still (its stars twinkle, the hand's fingers curl): it has come to rest
# when its menu column, where a star or two may twinkle, stays within this many pixels.
WL_TITLE_STILL=(40 120 100 110 200)
# The town.
TOWN_MENU=(28 28)              # back to the title, which asks first
TOWN_SETTINGS=(452 28)
TOWN_COLLECTION=(240 240)
TOWN_NOWHERE=(240 92)          # between the first two rows of houses: over no button
TOWN_STILL=(190 225 100 40)    # the collection button: the sleepers' signs above the houses bob
LEAVE_DIALOG=(135 105 210 60)  # the box the menu button opens, centred on the canvas
LEAVE_BUTTON=(264 145)         # "Leave" in that box
# The thirteen houses that can be visited, and where each one is.
PLAYABLE=(1 2 3 4 6 7 8 9 10 13 14 15 16)
house_x() { local c=$(($1 % 6)) r=$(($1 / 6)); echo $((96 * c + (r == 1 ? 48 : 0))); }
house_y() { echo $((64 * ($1 / 6) + 60)); }
# The back button of the mouth and of the collection, in the top left corner.
BACK_BUTTON=(28 28)
# Left of every column and list: the pointer there hovers nothing.
PARK=(10 150)
# The settings and the controls page.
REBIND_ROW=(150 105)           # "rebind controls", the panel scrolled to its top
UP_ROW=(150 50)                # "up" on the controls page
UP_KEY_BOX=(244 38 56 24)
RETURN_TO_GAME=(156 255)
# The collection's tiles do not fit on one screen.
COLLECTION_TOP_ROWS=(60 56 360 180)  # the first two rows of tiles, the list scrolled to its top
COLLECTION_END_ROWS=(60 0 360 215)   # the last two, the list scrolled to its end
# The mouth.
declare -A TOOL_X=([dust]=152 [hook]=195 [needle]=240 [drill]=284 [pliers]=328)
TOOL_Y=241
TOOLBAR=(140 228 200 28)
PLIERS_SLOT=(314 227 28 28)    # lit while the pliers are the tool; a tooth pulled out lets go
TOP_LIP=(240 60)               # inside the closed top lip
BOTTOM_LIP=(240 200)           # inside the closed bottom lip
UPPER_TEETH=(140 75 200 40)    # what the top lip covers while closed
LOWER_TEETH=(140 150 200 40)   # what the bottom lip covers while closed
TEETH=(140 75 200 115)         # both rows
GUMS=(400 80)                  # upper gums once the top lip is hooked open
DUST_SPOT=(400 130)
SOCKET_X=(158 190 223 257 290 322)
UPPER_Y=(99 97 95 95 97 99)
LOWER_Y=(172 174 176 176 174 172)
SOCKET_ORDER=(3 2 4 1 0 5)     # middle teeth first, away from the cheeks
MESSAGE_BOX=(140 114 200 32)   # the pull message, centred on the canvas
PAUSE_MENU=(160 80 160 112)    # the pause menu's box, centred on the canvas
# Bars: the fill row and the first pixel of each 100-pixel fill; empty fill is this colour.
BAR_ROW=27
declare -A BAR_X=([lucidity]=68 [pain]=190 [fear]=312)
BAR_EMPTY=26,21,22
BARS=(60 20 120 15)            # the Lucidity bar with its frame
PAIN_ICON=(232 32 16 14)       # lit while numbness is above 0

# --- Colours ---------------------------------------------------------------------------------
BACKGROUND=14,12,12            # the canvas behind the plain screens
GROUND=43,30,36                # the town's moonlit ground, which no other screen shows as widely
FEAR=144,82,188 PAIN=205,39,44 LUCIDITY=248,197,58 WHITE=255,255,255
# Each bar's colour, which is also the colour of the failure screen's verdict on it.
declare -A BAR_COLOUR=([lucidity]=$LUCIDITY [pain]=$PAIN [fear]=$FEAR)

# --- What the screen shows -------------------------------------------------------------------
# Percentage of a bar's fill in a shot.
bar_fill() { wl_row "$1" "$BAR_ROW" "${BAR_X[$2]}" $((BAR_X[$2] + 99)) | grep -vcx "$BAR_EMPTY"; }
# The mouth covers the whole canvas with the face; every other scene leaves the top corners dark
# (the night sky's darkest band in the town, the bare background of the other screens).
left_mouth() { [ "$(wl_pixel "$1" 2 2)" = "$BACKGROUND" ] && [ "$(wl_pixel "$1" 477 2)" = "$BACKGROUND" ]; }
# The bedroom's corners are not dark either, so the mouth is known by its bars' frames.
in_mouth() { [ "$(wl_pixel "$1" 66 27)" = "$LUCIDITY" ] && [ "$(wl_pixel "$1" 310 27)" = "$FEAR" ]; }
floor_drawn() { [ "$(wl_count "$1" "$BACKGROUND" 0 150 480 122)" -lt 2000 ]; }
title_drawn() { wl_drawn "$1" 8; }
# The lowest row drawn in the middle column of a plain screen: the failure and game-over
# screens' one button stands there.
lowest_drawn() { wl_col "$1" 240 100 268 | awk -v bg="$BACKGROUND" '$0 != bg { last = NR } END { print last + 99 }'; }
# A tooth of plain bone or enamel at a socket (not missing, not wood, gold, glass or twin).
# Teeth hang from the upper sockets and stand on the lower ones, so the samples lean that way.
plain_tooth() {
  local shot=$1 x=$2 y=$3 dy c offsets=(0 7 14)
  [ "$y" -gt 136 ] && offsets=(-14 -7 0)
  for dy in "${offsets[@]}"; do
    c=$(wl_pixel "$shot" "$x" $((y + dy)))
    awk -v c="$c" 'BEGIN { split(c, p, ","); exit !(p[1] >= 200 && p[2] >= 185 && p[3] >= 160) }' || return 1
  done
}
# Any tooth at all: a missing socket shows the dark of the mouth.
some_tooth() { awk -v c="$(wl_pixel "$1" "$2" "$3")" 'BEGIN { split(c, p, ","); exit !(p[1] + p[2] + p[3] > 300) }'; }
# Echoes the socket "x y" of a tooth in the shot SHOT, plain ones first (an upper one rises clear
# of everything), in the jaws JAWS ("upper lower" by default); fails when the mouth holds none.
choose_tooth() {
  local test jaw i y
  for test in plain_tooth some_tooth; do
    for jaw in ${2:-upper lower}; do
      for i in "${SOCKET_ORDER[@]}"; do
        y=${UPPER_Y[$i]}; [ "$jaw" = lower ] && y=${LOWER_Y[$i]}
        $test "$1" "${SOCKET_X[$i]}" "$y" && { echo "${SOCKET_X[$i]} $y"; return 0; }
      done
    done
  done
  return 1
}
# The lip over a rectangle of the shot SHOT has moved away from where it closed the mouth in the
# shot CLOSED (or the mouth has been left): lip_open CLOSED SHOT X Y W H.
lip_open() { left_mouth "$2" || wl_differ "$1" "$2" 10000 "${@:3}"; }
lips_open() { lip_open "$1" "$2" "${UPPER_TEETH[@]}" && lip_open "$1" "$2" "${LOWER_TEETH[@]}"; }
# The tooth in a rectangle has moved between the shots BEFORE and AFTER, or the mouth was left.
moved_or_lost() { left_mouth "$2" || wl_differ "$1" "$2" 200 "${@:3}"; }

# --- Moving through the game -----------------------------------------------------------------
# arrive TEST NAME LIMIT [X Y W H]: TEST (left_mouth, in_mouth, ...) holds for the shot NAME and
# the picture has stopped changing, within LIMIT seconds.
arrive() {
  local test=$1 name=$2 limit=$3; shift 3
  wl_until "$name" "$limit" "$test" "$name" && wl_still "$name" "$limit" 2 "$@"
}
# Tools are swapped by picking the next one; a tool is never put down, since empty hands would
# drag the lips.
pick_tool() { wl_press "${TOOL_X[$1]}" "$TOOL_Y"; }
# Sprays dust at a quiet spot until Lucidity is down to LEVEL percent (at most 12 s); fails when
# the sleeper was lost meanwhile.
calm_or_lost() { left_mouth dusting || [ "$(bar_fill dusting lucidity)" -le "$1" ]; }
calm_down() {
  pick_tool dust
  wl_down "${DUST_SPOT[@]}"
  wl_until dusting 12 calm_or_lost "$1"
  wl_up
  ! left_mouth dusting
}
# drill_for SECONDS X Y SHOT [COMMAND...]: drills with the bit on (X, Y) for SECONDS of the
# game's own time, which runs on the wall clock, taking the shot SHOT twice a second; fails when
# the sleeper is lost. COMMAND, if given, runs once when half the time is over.
drill_for() {
  local secs=$1 x=$2 y=$3 shot=$4 end; shift 4
  pick_tool drill
  wl_down "$x" "$y"
  end=$(($(wl_ms) + secs * 1000))
  while [ "$(wl_ms)" -lt "$end" ]; do
    sleep 0.5
    wl_shot "$shot"
    left_mouth "$shot" && { wl_up; return 1; }
    if [ $# -gt 0 ] && [ "$(wl_ms)" -gt $((end - secs * 500)) ]; then "$@"; set --; fi
  done
  wl_up
}

# pull_with_pliers X Y TRY NAME: grips the tooth of the socket (X, Y) with the pliers and pulls
# it away from its jaw; the shots NAME-gripped, NAME-pulling (halfway) and NAME-pulled are left.
# Returns 0 once it is out (the pliers have let go of it, so the tool bar no longer holds them),
# 1 when the sleeper was lost, 2 when it holds fast. A firm tooth follows the pliers only part of
# the way and can be left half out under the gums, so a later try (TRY > 1) grips it a little
# further along the pull: that catches it half out or still in its socket.
pull_with_pliers() {
  local x=$1 y=$2 name=$4 gy=$2 to half
  if [ "$y" -lt 136 ]; then to=$((y - 45)); [ "$3" -gt 1 ] && gy=$((y - 12)); else
    to=$((y + 42)); [ "$3" -gt 1 ] && gy=$((y + 12)); fi
  half=$(((gy + to) / 2))
  pick_tool pliers
  wl_down "$x" "$gy"
  wl_shot "$name-gripped"
  wl_drag_to "$x" "$gy" "$x" "$half" 5
  wl_shot "$name-pulling"
  wl_drag_to "$x" "$half" "$x" "$to" 4
  sleep 0.2
  wl_up
  wl_until "$name-pulled" 3 moved_or_lost "$name-gripped" "$name-pulled" "${PLIERS_SLOT[@]}"
  left_mouth "$name-pulled" && return 1
  wl_differ "$name-gripped" "$name-pulled" 50 "${PLIERS_SLOT[@]}" && return 0
  return 2
}
