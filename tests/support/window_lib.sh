# Shared helpers for the real-window tests: a private Xvfb display, a private copy of the game
# (so its settings file and errors.txt belong to the test), input through XTEST the way a
# player's devices deliver it, and screenshots read on the 480 x 272 canvas grid.
# Source it after setting wl_name (the test's name, used for the failure folder) and wl_build;
# it brings window_game.sh, what the scripts know of the game's screens, along.
# It sets wl_settings (the copy's settings file) and, after wl_wait_exit, wl_exit.
# Needs xvfb, xdotool and imagemagick.
# shellcheck disable=SC2034,SC2154  # variables shared with the sourcing test

wl_work=$(mktemp -d)
wl_shots=$wl_work/shots
mkdir -p "$wl_shots"
wl_xpid='' wl_game='' wl_wid='' wl_scale=2 wl_step=start

# What a person needs to see what happened: the screenshots, the game's output, its error log
# and its settings file, copied into the folder $1.
wl_keep() {
  rm -rf "$1" && mkdir -p "$1"
  cp "$wl_shots"/*.png "$1/" 2>/dev/null
  cp "$wl_work"/game/out*.txt "$wl_work"/game/errors.txt "$wl_work"/game/assets/settings.qarn "$1/" 2>/dev/null
}

# WINDOW_TEST_KEEP=1 keeps the same for a passing run, in BUILD_DIR/window-test-shots/<name>/.
wl_cleanup() {
  [ "${WINDOW_TEST_KEEP:-0}" = 1 ] && wl_keep "$wl_build/window-test-shots/$wl_name"
  [ -n "$wl_game" ] && kill -KILL "$wl_game" 2>/dev/null
  [ -n "$wl_xpid" ] && kill "$wl_xpid" 2>/dev/null && wait "$wl_xpid" 2>/dev/null
  rm -rf "$wl_work"
}
trap wl_cleanup EXIT

# A failing run keeps the same for a person to look at, with the window as it was.
fail() {
  local keep=$wl_build/window-test-failures/$wl_name
  wl_keep "$keep"
  [ -n "$wl_wid" ] && import -window "$wl_wid" "$keep/at-failure.png" 2>/dev/null
  echo "FAIL [$wl_name, step: $wl_step]: $*"
  echo "  screenshots and logs kept in $keep"
  exit 1
}

step() { wl_step=$1; echo "-- $1"; }

for tool in Xvfb xdotool import compare convert; do
  command -v $tool >/dev/null || { echo "FAIL [$wl_name]: $tool is missing (tools/setup.sh installs it)"; exit 1; }
done

wl_copy_game() {
  mkdir -p "$wl_work/game"
  if ! cp "$wl_build/gumshade" "$wl_work/game/" || ! cp -r "$wl_build/assets" "$wl_work/game/"; then
    fail "cannot copy the game from $wl_build"
  fi
  rm -f "$wl_work/game/assets/settings.qarn" "$wl_work/game/errors.txt"
  wl_settings=$wl_work/game/assets/settings.qarn
}
wl_settings=
# Xvfb picks a free display itself and names it: two tests starting at once never share one.
wl_start_display() {
  Xvfb -displayfd 3 -screen 0 "${1:-1920}x${2:-1080}x24" -nolisten tcp 3>"$wl_work/display" >/dev/null 2>&1 &
  wl_xpid=$!
  local n=''
  for _ in $(seq 300); do
    n=$(head -n 1 "$wl_work/display" 2>/dev/null)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || fail "Xvfb did not start"
  # The window is real whatever the caller's environment says (a headless SDL_VIDEODRIVER=dummy
  # would open no window at all); the renderer is the one a player's SDL picks.
  export DISPLAY=:$n SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
  unset SDL_RENDER_DRIVER
  for _ in $(seq 300); do xdotool getdisplaygeometry >/dev/null 2>&1 && return; sleep 0.1; done
  fail "Xvfb on :$n does not answer"
}

# Starts the copied game (output in out-N.txt for run N) and waits for its window.
wl_run=0
wl_start_game() {
  wl_run=$((wl_run + 1))
  "$wl_work/game/gumshade" >"$wl_work/game/out-$wl_run.txt" 2>&1 &
  wl_game=$!
  wl_await_window "$wl_work/game/out-$wl_run.txt"
}
# Waits for the window of the game just started as wl_game and reads its scale; OUT is the file
# of the game's output, shown when no window comes.
wl_await_window() {
  wl_wid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$wl_game" 2>/dev/null | head -n 1)
  [ -n "$wl_wid" ] || fail "no game window appeared: $(cat "$1")"
  local w
  w=$(wl_window_size)
  w=${w%x*}
  wl_scale=$((w / 480))
  [ "$wl_scale" -ge 1 ] || fail "window of width $w is narrower than the canvas"
  wl_settings=$wl_work/game/assets/settings.qarn
  # Focus once, early: the window's first focus-in and a key arriving with it could cross.
  wl_focus
}

wl_alive() { kill -0 "$wl_game" 2>/dev/null || fail "the game ended unexpectedly: $(tail -n 5 "$wl_work/game/out-$wl_run.txt")"; }

# The size of the game's window as WxH, for example 960x544.
wl_window_size() { xdotool getwindowgeometry "$wl_wid" | sed -n 's/.*Geometry: //p'; }

# Waits for the game to end by itself; echoes its exit status.
wl_wait_exit() {
  local limit=$1
  for _ in $(seq $((limit * 10))); do kill -0 "$wl_game" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$wl_game" 2>/dev/null && return 1
  wait "$wl_game"
  wl_exit=$?
  wl_game='' wl_wid=''
  return 0
}

# Ends the game as the desktop does (TERM), which must end it with 0 within 10 s.
wl_stop_game() {
  kill -TERM "$wl_game"
  wl_wait_exit 10 || fail "the game did not end after TERM"
  [ "$wl_exit" = 0 ] || fail "exit status $wl_exit after TERM"
}

# Input, in canvas pixels. The pointer lands on the middle of the canvas pixel.
wl_move() {
  xdotool mousemove --window "$wl_wid" $(($1 * wl_scale + wl_scale / 2)) $(($2 * wl_scale + wl_scale / 2))
}
# A press as a hand makes it: down for a tenth of a second, several frames long.
wl_press() {
  wl_alive
  wl_move "$1" "$2"; sleep 0.15
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1; sleep 0.1
}
wl_down() { wl_alive; wl_move "$1" "$2"; sleep 0.15; xdotool mousedown 1; sleep 0.1; }
wl_up() { xdotool mouseup 1; sleep 0.1; }
# Moves with the button held, in N steps of 50 ms each, so each step is several frames.
wl_drag_to() {
  local x0=$1 y0=$2 x1=$3 y1=$4 n=$5 i
  for i in $(seq 1 "$n"); do
    wl_move $((x0 + (x1 - x0) * i / n)) $((y0 + (y1 - y0) * i / n)); sleep 0.05
  done
}
wl_drag() { wl_down "$1" "$2"; wl_drag_to "$@"; sleep 0.1; wl_up; }
# Keys go through XTEST to the focused window; with --window they would be synthetic and ignored.
# A key is held for a tenth of a second as a finger holds it: the game samples the keyboard once
# a frame, and a press and release inside one frame would never be seen down.
wl_focus() {
  xdotool windowactivate --sync "$wl_wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wl_wid" >/dev/null 2>&1
}
wl_key() {
  wl_alive
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wl_wid" ] || { wl_focus; sleep 0.3; }
  xdotool keydown "$1"; sleep 0.1; xdotool keyup "$1"; sleep 0.1
}

# Screenshots: wl_shot NAME saves shots/NAME.png of the window.
wl_shot() {
  wl_alive
  import -window "$wl_wid" "$wl_shots/$1.png" 2>/dev/null || fail "cannot take screenshot $1"
}
# Canvas rectangle X Y W H -> ImageMagick crop geometry on the window picture.
wl_geometry() { echo "$(($3 * wl_scale))x$(($4 * wl_scale))+$(($1 * wl_scale))+$(($2 * wl_scale))"; }
# Number of window pixels that differ between two shots inside a canvas rectangle.
wl_diff() {
  local g; g=$(wl_geometry "$3" "$4" "$5" "$6")
  compare -metric AE "$wl_shots/$1.png[$g]" "$wl_shots/$2.png[$g]" null: 2>&1 |
    awk '$1 ~ /^[0-9.e+]+$/ { printf "%d\n", $1; next } { print "compare: " $0 > "/dev/stderr"; print -1 }'
}
# The colour "r,g,b" of one canvas pixel of a shot.
wl_pixel() { wl_row "$1" "$3" "$2" "$2"; }
# Number of canvas pixels of exactly the colour "r,g,b" inside a canvas rectangle.
wl_count() {
  local g; g=$(wl_geometry "$3" "$4" "$5" "$6")
  convert "$wl_shots/$1.png" -crop "$g" +repage -sample "$5x$6!" -fill black +opaque "rgb($2)" \
    -fill white -opaque "rgb($2)" -format "%[fx:int(mean*w*h+0.5)]\n" info:
}
# Waits until the window stops changing inside a rectangle (a fade or a slide has ended), at most
# LIMIT seconds of wall clock; the last shot is left as NAME.
wl_settle() { wl_still "$1" "$2" 1 "${@:3}"; }
# wl_still NAME LIMIT TIMES [X Y W H [MAX]]: as wl_settle, but the rectangle must come out the
# same (at most MAX window pixels apart, none by default) in TIMES + 1 shots in a row, a quarter
# of a second or more apart. A scene fade holds each of its frames up to a fifth of a second, so
# two equal shots may still be one frame of a slow fade.
wl_still() {
  local name=$1 limit=$2 times=$3 x=${4:-0} y=${5:-0} w=${6:-480} h=${7:-272} max=${8:-0} same=0
  local end=$(($(date +%s%N) / 1000000 + limit * 1000))
  wl_shot "$name"
  while [ $(($(date +%s%N) / 1000000)) -lt "$end" ]; do
    sleep 0.25
    cp "$wl_shots/$name.png" "$wl_shots/$name-prev.png"
    wl_shot "$name"
    if [ "$(wl_diff "$name" "$name-prev" "$x" "$y" "$w" "$h")" -le "$max" ]; then
      same=$((same + 1))
      [ "$same" -ge "$times" ] && { rm -f "$wl_shots/$name-prev.png"; return 0; }
    else
      same=0
    fi
  done
  rm -f "$wl_shots/$name-prev.png"
  return 1
}
# The colours of canvas pixels X0..X1 on canvas row Y (wl_row SHOT Y X0 X1), or of canvas
# pixels Y0..Y1 in column X (wl_col SHOT X Y0 Y1), one "r,g,b" a line.
wl_colours() {  # SHOT CROP-GEOMETRY SAMPLE-SIZE
  convert "$wl_shots/$1.png" -crop "$2" +repage -sample "$3!" -depth 8 txt:- |
    sed -n 's/^[0-9]*,[0-9]*: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
wl_row() {
  local n=$(($4 - $3 + 1))
  wl_colours "$1" "$((n * wl_scale))x1+$(($3 * wl_scale))+$(($2 * wl_scale + wl_scale / 2))" "${n}x1"
}
wl_col() {
  local n=$(($4 - $3 + 1))
  wl_colours "$1" "1x$((n * wl_scale))+$(($2 * wl_scale + wl_scale / 2))+$(($3 * wl_scale))" "1x${n}"
}

# Turns the wheel under the pointer (button 4 up, 5 down), TIMES notches (15 by default).
wl_wheel() {
  for _ in $(seq "${2:-15}"); do xdotool click "$1"; sleep 0.05; done
}
# The settings page. Scrolls the panel under the pointer to one end with the wheel.
wl_scroll_panel() { wl_move 240 150; sleep 0.1; wl_wheel "$1"; }
# Sliders are found by the dark middle line of their track, which passes x = 252 in the column.
wl_track=61,42,53
# Sets slider_rows to the canvas rows of the visible sliders, top to bottom.
wl_find_slider_rows() {
  mapfile -t slider_rows < <(wl_col "$1" 252 120 250 | awk -v t="$wl_track" '$0 == t { print NR + 119 }')
}
# Sets knob to the x of the centre of the knob on slider row Y: where the track line breaks. A
# slider is 116 pixels wide with 8 pixels of margin each side, so one pixel is one percent and
# the pointer over the knob's centre gives the knob's value.
wl_knob_centre() {
  local a b
  read -r a b < <(wl_row "$1" "$2" 200 420 | awk -v t="$wl_track" -v x0=200 '
    $0 == t { if (start && !end) end = NR - 1; seen = 1; next }
    seen && !start { start = NR }
    END { if (start && end) print start + x0 - 1, end + x0 - 1 }')
  [ -n "$b" ] || fail "no slider knob on row $2 of $1"
  knob=$(((a + b + 1) / 2))
}

# wl_start_display with a desktop of W x H instead of 1920 x 1080.
wl_start_display_sized() { wl_start_display "$1" "$2"; }
# A window manager on the display (Xvfb alone ignores fullscreen requests); waits until it has
# announced itself on the root window. Ends with the display.
wl_wm=''
wl_start_openbox() {
  command -v openbox >/dev/null || fail "openbox is missing (tools/setup.sh installs it)"
  openbox --sm-disable >"$wl_work/openbox.txt" 2>&1 &
  wl_wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$wl_work/openbox.txt")"
}

# --- Waiting on what is shown ----------------------------------------------------------------
# A loaded machine draws late and reads screenshots slowly, so nothing here trusts a fixed
# sleep: each wait takes shots until the screen says what it waits for, within a bound in
# wall-clock seconds, and returns 1 when the bound passes.

wl_ms() { echo $(($(date +%s%N) / 1000000)); }
# True when shots A and B differ in more than MIN window pixels of a canvas rectangle (the
# whole canvas when none is given).
wl_differ() {
  local a=$1 b=$2 min=$3; shift 3
  [ $# = 4 ] || set -- 0 0 480 272
  [ "$(wl_diff "$a" "$b" "$@")" -gt "$min" ]
}
# wl_until NAME LIMIT COMMAND...: shoots NAME.png again and again until COMMAND (which reads
# that shot) succeeds, at most LIMIT seconds.
wl_until() {
  local name=$1 limit=$2; shift 2
  local end=$(($(wl_ms) + limit * 1000))
  while :; do
    wl_shot "$name"
    "$@" && return 0
    [ "$(wl_ms)" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# wl_until_changed NAME REF LIMIT MIN [X Y W H]: until NAME differs from the shot REF in more
# than MIN window pixels.
wl_until_changed() {
  local name=$1 ref=$2 limit=$3 min=$4; shift 4
  wl_until "$name" "$limit" wl_differ "$ref" "$name" "$min" "$@"
}
# wl_arrive NAME REF LIMIT MIN [X Y W H]: a scene change. Waits until the window differs from REF
# in more than MIN pixels, then until the fade has ended (the rectangle, the whole canvas when
# none is given, holds still), at most LIMIT seconds for both. The settled picture is NAME.
wl_arrive() {
  local name=$1 ref=$2 limit=$3 min=$4; shift 4
  local start; start=$(wl_ms)
  wl_until_changed "$name" "$ref" "$limit" "$min" || return 1
  local left=$((limit - ($(wl_ms) - start) / 1000))
  wl_still "$name" $((left > 2 ? left : 2)) 2 "$@"
}
# Waits until the game's output holds a line matching the extended regular expression RE, at
# most LIMIT seconds.
wl_until_output() {
  local re=$1 limit=$2 end
  end=$(($(wl_ms) + limit * 1000))
  until grep -Eq "$re" "$wl_work/game/out-$wl_run.txt" 2>/dev/null; do
    [ "$(wl_ms)" -lt "$end" ] || return 1
    sleep 0.1
  done
}
# True when shots A and B differ in at most MAX window pixels of a canvas rectangle (the whole
# canvas when none is given).
wl_alike() {
  local a=$1 b=$2 max=$3; shift 3
  [ $# = 4 ] || set -- 0 0 480 272
  [ "$(wl_diff "$a" "$b" "$@")" -le "$max" ]
}
# True when a canvas rectangle of a shot holds more than N colours: a drawn scene, not a window
# still blank or one colour of a fade.
wl_drawn() {
  local shot=$1 n=$2; shift 2
  [ $# = 4 ] || set -- 0 0 480 272
  [ "$(convert "$wl_shots/$shot.png" -crop "$(wl_geometry "$@")" +repage -unique-colors -format '%w' info:)" -gt "$n" ]
}
# Waits until `KEY VALUE` is a line of the settings file, at most LIMIT seconds: the game writes
# the file when a page is left, a frame or more after the click.
wl_until_setting() {
  local key=$1 value=$2 limit=$3 end
  end=$(($(wl_ms) + limit * 1000))
  until grep -qx "$key $value" "$wl_settings" 2>/dev/null; do
    [ "$(wl_ms)" -lt "$end" ] || return 1
    sleep 0.1
  done
}

# shellcheck source-path=SCRIPTDIR source=window_game.sh
source "$(dirname "${BASH_SOURCE[0]}")/window_game.sh"
