#!/usr/bin/env bash
# The Windows zip under Wine on Xvfb, unpacked as a player unpacks it:
#   - it holds exactly gumshade.exe, the four SDL DLLs, assets/, README.md and licenses/;
#   - the window appears at 960 x 544, and the title screen differs from the Linux build's in
#     under 1% of its pixels; Begin reaches the town, its back button asks and Leave returns; Quit ends with 0 and the settings file is
#     written beside the executable;
#   - without SDL2_ttf.dll (and without SDL2.dll) the binder's box appears, standard error
#     names the DLL, and the program ends with 1 once the box is dismissed;
#   - without a sprite sheet the error report goes to standard output and to errors.txt beside
#     the executable, exit status 255 (Windows' -1).
# usage: windows_window_test.sh WINDOWS_ZIP LINUX_BUILD_DIR
set -u
zip=$1 wl_build=$2 wl_name=windows_window
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/window_lib.sh
source "$here/../support/window_lib.sh"
wine_run=$here/../../tools/wine_run.sh

# A fresh copy of the zip's folder in DIR.
unpack() {
  rm -rf "$1" && mkdir -p "$1"
  unzip -q "$zip" -d "$1" || fail "cannot unpack $zip"
  local top
  top=$(find "$1" -mindepth 1 -maxdepth 1 -type d)
  mv "$top"/* "$1/" && rmdir "$top"
}

# Starts DIR/gumshade.exe under Wine (output in DIR/out.txt and DIR/err.txt).
start_windows_game() {
  # The display's helpers name the Linux video driver (x11) for the Linux game; the Windows
  # game has its own and must be left to pick it.
  (cd "$1" && exec env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER bash "$wine_run" gumshade.exe \
    >out.txt 2>err.txt) &
  wl_game=$!
}

# The first visible window of the running game whose name matches PATTERN, within LIMIT seconds.
find_window() {
  local pattern=$1 limit=$2 id=''
  for _ in $(seq $((limit * 5))); do
    id=$(xdotool search --onlyvisible --pid "$wl_game" --name "$pattern" 2>/dev/null | head -n 1)
    [ -n "$id" ] && break
    kill -0 "$wl_game" 2>/dev/null || break
    sleep 0.2
  done
  echo "$id"
}

wl_start_display
export SDL_AUDIODRIVER=dummy
# A prefix of this test's own: a stale wineserver of another run cannot get in the way, and
# the first start sets it up (about 20 s).
export GUMSHADE_WINEPREFIX=$wl_work/wineprefix
wine_cleanup() {
  WINEPREFIX=$GUMSHADE_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null
  wl_cleanup
}
trap wine_cleanup EXIT

# The binder's box: a small visible window of the program (the search also answers the root).
find_box() {
  local limit=$1 id
  for _ in $(seq $((limit * 5))); do
    for id in $(xdotool search --onlyvisible --pid "$wl_game" --name '' 2>/dev/null); do
      xdotool getwindowgeometry "$id" 2>/dev/null | grep -q 'Geometry: 1920x1080' || { echo "$id"; return; }
    done
    kill -0 "$wl_game" 2>/dev/null || return
    sleep 0.2
  done
}

# Waits until the title has faded in (more than a handful of colours) and stopped changing,
# at most LIMIT seconds; the shot is left as NAME.
wait_for_title() {
  local name=$1 limit=$2 colours
  for _ in $(seq "$limit"); do
    if wl_settle "$name" 2; then
      colours=$(convert "$wl_shots/$name.png" -format '%k' info:)
      [ "$colours" -gt 8 ] && return 0
    fi
    sleep 0.5
  done
  return 1
}

step "the zip holds what a player needs"
unpack "$wl_work/win"
listing=$(cd "$wl_work/win" && ls -1 | tr '\n' ' ')
[ "$listing" = "README.md SDL2.dll SDL2_image.dll SDL2_mixer.dll SDL2_ttf.dll assets gumshade.exe licenses " ] ||
  fail "the folder holds: $listing"
[ ! -e "$wl_work/win/assets/settings.qarn" ] || fail "the zip carries a settings file"

step "the Linux title, for comparison"
wl_copy_game
wl_start_game
[ "$wl_scale" = 2 ] || fail "the Linux window is not at 2x"
wl_move "${PARK[@]}"
wait_for_title linux-title 15 || fail "the Linux title never appeared"
kill -TERM "$wl_game"
wl_wait_exit 10 || fail "the Linux game did not end after SIGTERM"

step "the Windows window"
start_windows_game "$wl_work/win"
# The first start in a new prefix sets the prefix up first.
wl_wid=$(find_window '^Gumshade$' 90)
[ -n "$wl_wid" ] || fail "no window titled Gumshade: $(cat "$wl_work/win/out.txt" "$wl_work/win/err.txt")"
# The window opens at the canvas size and takes the settings file's scale a moment later.
for _ in $(seq 50); do
  geometry=$(wl_window_size)
  [ "$geometry" = 960x544 ] && break
  sleep 0.2
done
[ "$geometry" = 960x544 ] || fail "window is $geometry, expected 960x544"
wl_scale=2
wl_focus
wl_move "${PARK[@]}"
wait_for_title windows-title 20 || fail "the Windows title never appeared"
differing=$(cd "$wl_shots" && compare -metric AE linux-title.png windows-title.png null: 2>&1)
[[ "$differing" =~ ^[0-9]+$ ]] || fail "cannot compare the titles: $differing"
echo "   $differing of $((960 * 544)) pixels differ from the Linux title"
[ "$differing" -lt $((960 * 544 / 100)) ] || fail "the Windows title differs in $differing pixels"
grep -q '^window_scale 1$' "$wl_work/win/assets/settings.qarn" 2>/dev/null ||
  fail "no settings file beside gumshade.exe"

step "Begin reaches the town"
wl_press "${BEGIN_BUTTON[@]}"
wl_move "${TOWN_NOWHERE[@]}"
wl_until town 20 wl_differ windows-title town 150000 || fail "Begin did not lead to the town"
wl_settle town 10 "${TOWN_STILL[@]}" || fail "the town never came to rest"
# The back button asks first; Leave goes to the title.
wl_press "${TOWN_MENU[@]}"
wl_move "${TOWN_NOWHERE[@]}"
wl_until leave-dialog 10 wl_differ town leave-dialog 500 150 110 180 60 ||
  fail "the town's back button did not ask before leaving"
wl_press "${LEAVE_BUTTON[@]}"
wl_move "${PARK[@]}"
wl_until back-title 20 wl_alike windows-title back-title 1999 40 120 100 110 ||
  fail "Leave did not return to the title"
wl_settle back-title 5 "${WL_TITLE_STILL[@]}"

step "Quit ends with 0"
wl_press "${QUIT_BUTTON[@]}"
wl_wait_exit 20 || fail "the game did not end after Quit"
[ "$wl_exit" = 0 ] || fail "exit status $wl_exit after Quit: $(cat "$wl_work/win/err.txt")"
head -n 3 "$wl_work/win/out.txt" | sed -n 2p | grep -q '^Compiled on ' || fail "no banner on standard output"

# Without DLL the binder shows its box (SDL's own once SDL2.dll is bound, Windows' before that)
# and writes the same text to standard error; dismissing the box ends the program with 1.
missing_dll() {
  local dll=$1 dir=$wl_work/no-$1 text="could not load: $1"
  step "a missing $dll"
  unpack "$dir"
  rm "$dir/$dll"
  start_windows_game "$dir"
  local box
  box=$(find_box 30)
  [ -n "$box" ] || fail "no message box: $(cat "$dir/err.txt")"
  for _ in $(seq 25); do [ -s "$dir/err.txt" ] && break; sleep 0.2; done
  [ "$(head -c ${#text} "$dir/err.txt")" = "$text" ] ||
    fail "standard error while the box is up: $(cat "$dir/err.txt")"
  sleep 0.5
  kill -0 "$wl_game" 2>/dev/null || fail "the program did not wait for the box"
  # Dismissed as a player does: Return presses its one button.
  xdotool windowfocus --sync "$box" >/dev/null 2>&1
  xdotool key Return
  wl_wait_exit 20 || fail "the box did not close, or the program did not end after it"
  [ "$wl_exit" = 1 ] || fail "exit status $wl_exit without $dll"
  # The console streams are text streams on Windows: a line ends in "\r\n" there.
  tr -d '\r' <"$dir/err.txt" | grep -qx "$text" || fail "standard error: $(cat "$dir/err.txt")"
  grep -q 'Compiled on' "$dir/out.txt" && fail "the banner was printed before the binder failed"
  return 0
}
missing_dll SDL2_ttf.dll
missing_dll SDL2.dll

step "a missing sprite sheet"
unpack "$wl_work/no-sheet"
rm "$wl_work/no-sheet/assets/sheet_main.png"
start_windows_game "$wl_work/no-sheet"
wl_wait_exit 90 || fail "the game did not end without its sprite sheet"
[ "$wl_exit" = 255 ] || fail "exit status $wl_exit without a sprite sheet"
report=$(tr -d '\r' <"$wl_work/no-sheet/out.txt" | grep '^Error: ')
[[ "$report" == *"Couldn't find file assets/sheet_main.png "* ]] ||
  fail "standard output: $(cat "$wl_work/no-sheet/out.txt")"
[ "$(cat "$wl_work/no-sheet/errors.txt" 2>/dev/null)" = "$report" ] ||
  fail "errors.txt beside the executable: $(cat "$wl_work/no-sheet/errors.txt" 2>/dev/null)"
wl_game=''
echo "windows window: ok"
