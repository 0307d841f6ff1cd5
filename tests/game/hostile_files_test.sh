#!/usr/bin/env bash
# Hostile files and surroundings on the real executable, one table of cases. Each case gets a
# fresh copy of the game, damages one thing, runs the game bounded in time and checks the exit
# status, the line it printed, and that no file changed that the case did not mean to change.
# usage: hostile_files_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
failures=0
work=$(mktemp -d)
chmod 755 "$work" # the unprivileged case must reach its copy
# A case may close its folders to the player; they are opened again to be removed.
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

# ---------------------------------------------------------------------------------------------
# Damaged files, made once
# ---------------------------------------------------------------------------------------------
kit=$work/kit
mkdir -p "$kit"
python3 - "$kit" "$build/assets/sheet_main.png" <<'EOF'
import struct, sys, zlib
kit, main_sheet = sys.argv[1], sys.argv[2]
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
def png(w, h, depth, colour, rows):
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour, 0, 0, 0))
            + chunk(b"IDAT", rows) + chunk(b"IEND", b""))
# A real 16384 x 16384 picture (one bit per pixel, so the file stays small).
c = zlib.compressobj(9)
row = b"\0" * (1 + 16384 // 8)
data = b"".join(c.compress(row) for _ in range(16384)) + c.flush()
open(kit + "/huge.png", "wb").write(png(16384, 16384, 1, 0, data))
# The real main sheet with a header that claims 60000 rows.
real = bytearray(open(main_sheet, "rb").read())
real[20:24] = struct.pack(">I", 60000)
real[29:33] = struct.pack(">I", zlib.crc32(bytes(real[12:29])))
open(kit + "/tall.png", "wb").write(bytes(real))
# A whole, valid 8 x 8 picture: far smaller than what is drawn from it.
open(kit + "/small.png", "wb").write(png(8, 8, 8, 6, zlib.compress(b"".join(b"\0" + b"\0" * 32 for _ in range(8)))))
# An animation property whose value carries terminal escapes and runs to a megabyte.
open(kit + "/escapes.qarn", "wb").write(b":cursor\ncount \x1b]0;owned\x07\x1b[2J" + b"9" * (1 << 20) + b"\n")
open(kit + "/escapes_settings.qarn", "wb").write(
    b"bind up SDL_SCANCODE_\x1b]0;owned\x07\x1b[2J\x00" + b"W" * (1 << 20) + b" SDL_CONTROLLER_BUTTON_A\n")
# WAV headers: 8-bit mono whose data chunk claims 140 MB (the file is made that long, sparse,
# below), and one of 10000 bytes at 100 Hz (100 seconds).
def wav(rate, data_claim, data):
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", data_claim) + data
    return b"RIFF" + struct.pack("<I", len(body) + data_claim - len(data)) + body
open(kit + "/huge.wav", "wb").write(wav(8000, 140 * 1024 * 1024, b""))
open(kit + "/slow.wav", "wb").write(wav(100, 10000, b"\x80" * 10000))
# A 70-byte BMP header claiming 30000 x 30000 at 24 bits, and a JPEG's start claiming
# 20000 x 20000: SDL_image would decode either under a sheet's name.
bmp = b"BM" + struct.pack("<IHHI", 70, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 30000, 30000, 1, 24, 0, 0, 2835, 2835, 0, 0)
open(kit + "/huge.bmp", "wb").write(bmp + b"\0" * (70 - len(bmp)))
sof = b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 20000, 20000, 1) + b"\x01\x11\x00"
open(kit + "/huge.jpg", "wb").write(b"\xff\xd8" + sof + b"\xff\xd9")
EOF
truncate -s $((44 + 140 * 1024 * 1024)) "$kit/huge.wav"
# The header whole and not one sample: SDL would play it as silence.
head -c 44 "$build/assets/audio/drill.wav" >"$kit/no_samples.wav"
# A frame left of the sheet, and a count its 8-bit field cannot hold, in every animation.
sed -E 's/^x [0-9]+$/x -2000/' "$build/assets/animations.qarn" >"$kit/left_of_sheet.qarn"
sed -E 's/^count [0-9]+$/count 1000000000/' "$build/assets/animations.qarn" >"$kit/huge_count.qarn"
count_line=$(grep -n -m1 -E '^count ' "$build/assets/animations.qarn" | cut -d: -f1)
# The first animation with an x line: it starts first in the file, so it is the one reported.
x_animation=$(awk '/^:/ { line = NR } /^x [0-9]+$/ { print line; exit }' "$build/assets/animations.qarn")
head -c 300 "$build/assets/brel_round_5.ttf" >"$kit/truncated.ttf"
head -c 500 "$build/assets/sheet_main.png" >"$kit/truncated.png"
# Cut inside the header; a header whole but its samples cut short is a case of its own below.
head -c 30 "$build/assets/audio/drill.wav" >"$kit/truncated.wav"
head -c 200 "$build/assets/audio/title.ogg" >"$kit/truncated.ogg"
: >"$kit/empty"
# Library files the binder must refuse: empty, of the other ELF class, lacking an entry point.
# A user's PATH has no /sbin.
ldconfig=$(command -v ldconfig || echo /sbin/ldconfig)
ttf=$("$ldconfig" -p | awk '/libSDL2_ttf-2.0.so.0 .*x86-64/ {print $NF; exit}')
[ -n "$ttf" ] || ttf=$("$ldconfig" -p | awk '/libSDL2_ttf-2.0.so.0/ {print $NF; exit}')
cp "$ttf" "$kit/wrong_class.so"
printf '\001' | dd of="$kit/wrong_class.so" bs=1 seek=4 conv=notrunc status=none
# The loader passes over a library of the other class in LD_LIBRARY_PATH and takes the system's;
# the refusal shows only when the wrong one is all there is. A private mount namespace puts it in
# the system copy's place for the one run: as root a private mount namespace, as anyone else a
# user namespace of their own (unshare -rm), where the kernel allows one. Propagation stays as it
# is: in a chroot whose root is no mount point it cannot be changed.
cat >"$kit/as_the_system_library.sh" <<EOF
mount --bind "$kit/wrong_class.so" "$(readlink -f "$ttf")" && exec "\$@"
EOF
namespace_runner=''
for runner in "unshare -m --propagation unchanged" "unshare -rm --propagation unchanged"; do
  # shellcheck disable=SC2086  # the runner is a command line of its own
  if $runner sh "$kit/as_the_system_library.sh" true 2>/dev/null; then
    namespace_runner=$runner
    break
  fi
done

# Another user for the cases that need file permissions to hold: root ignores them, so as root
# the game runs as nobody; anyone else is already bound by them.
as_player=''
player_owns='true'
if [ "$(id -u)" = 0 ]; then
  as_player='none'
  if setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    as_player='setpriv --reuid=65534 --regid=65534 --clear-groups'
    player_owns='chown 65534:65534'
  fi
fi
skipped=0
skip() { echo "skip [$1]: $2"; skipped=$((skipped + 1)); }
echo 'int TTF_Init(void) { return 0; }' >"$kit/stub.c"
cc -shared -fPIC -o "$kit/missing_entry.so" "$kit/stub.c" || { echo "FAIL: no C compiler"; exit 1; }

# ---------------------------------------------------------------------------------------------
# Running one case
# ---------------------------------------------------------------------------------------------
# A fresh copy: the executable with assets/ beside it, and an empty working folder.
fresh_copy() {
  game=$work/case/game
  chmod -R u+w "$work/case" 2>/dev/null
  rm -rf "$work/case" && mkdir -p "$game" "$work/case/cwd" "$work/case/lib"
  cp "$build/gumshade" "$game/" && cp -r "$build/assets" "$game/"
  # A settings file of the player's: the game only reads it at start-up.
  rm -f "$game"/assets/settings.qarn* "$game/errors.txt"
  printf 'music_volume 60\nsfx_volume 60\n' >"$game/assets/settings.qarn"
  chmod -R a+rX "$work/case"
}

# Every file of the case (the copy, its working folder and whatever lies beside them) with its
# checksum; links and pipes by their kind and target. The game's own regular errors.txt and the
# captured output are left out.
snapshot() {
  (cd "$work/case" && find . \( -type f -o -type l -o -type p \) ! -path ./out.txt ! -path ./err.txt \
    ! \( -type f -path ./game/errors.txt \) -print0 | sort -z |
    while IFS= read -r -d '' f; do
      if [ -L "$f" ]; then echo "link $f -> $(readlink "$f")"
      elif [ -p "$f" ]; then echo "pipe $f"
      else echo "$(sha256sum <"$f" 2>/dev/null | cut -c1-64) $f"; fi
    done)
}

# Runs the game (with an optional command prefix) for at most $limit seconds. It stops early when
# the game exits or once standard output or error matches $wait_for (a game that goes on after
# its report is then ended). Sets rc: the exit status, or "running" when the game was still up.
run_game() {
  local limit=20 pid i
  (cd "$work/case/cwd" && exec "$@" "$game/gumshade" >"$work/case/out.txt" 2>"$work/case/err.txt") &
  pid=$!
  for ((i = 0; i < limit * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    if [ -n "$wait_for" ] && grep -aEq -- "$wait_for" "$work/case/out.txt" "$work/case/err.txt"; then
      break
    fi
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    rc=running
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # Once a watched line appeared, the game going on is what the case expects; without one the
    # run hung.
    [ $i -ge $((limit * 10)) ] && rc=hung
  else
    wait "$pid"
    rc=$?
  fi
}

check() { # name, expected rc, regex of the line, stream (out or err)
  local name=$1 want_rc=$2 line_re=$3 stream=$4 line
  line=$(grep -aE -- "$line_re" "$work/case/$stream.txt" | head -n 1)
  local problem=''
  [ "$rc" = "$want_rc" ] || problem="exit status $rc, expected $want_rc"
  [ -n "$line" ] || problem="$problem; no line matching /$line_re/ on std$stream"
  # Reports stay short and carry no control characters of their own.
  if LC_ALL=C grep -aq $'[\x01-\x08\x0b-\x1f\x7f]' "$work/case/out.txt" "$work/case/err.txt" ||
    [ "$(tr -d -c '\000' <"$work/case/out.txt" | wc -c)" != 0 ] ||
    [ "$(tr -d -c '\000' <"$work/case/err.txt" | wc -c)" != 0 ]; then
    problem="$problem; a control character reached the console"
  fi
  local longest
  longest=$(awk '{ if (length($0) > n) n = length($0) } END { print n + 0 }' "$work/case/out.txt" "$work/case/err.txt")
  [ "$longest" -le 400 ] || problem="$problem; a printed line is $longest characters long"
  [ "$(snapshot)" = "$before" ] || problem="$problem; files changed: $(diff <(echo "$before") <(snapshot) | head -n 6)"
  if [ -n "$problem" ]; then
    echo "FAIL [$name]: ${problem#; }"
    sed -n 1,8p "$work/case/out.txt" "$work/case/err.txt" | cut -c1-200 | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   [$name] $rc: ${line:0:160}"
  fi
}

# ---------------------------------------------------------------------------------------------
# The table: name | damage (shell run in the copy) | exit status | line | stream | runner prefix
# ---------------------------------------------------------------------------------------------
A='assets'
cases=(
  "font empty|cp $kit/empty $A/brel_round_5.ttf|255|Couldn't open font .*brel_round_5\.ttf : .+|out|"
  "font truncated|cp $kit/truncated.ttf $A/brel_tall_6.ttf|255|Couldn't open font .*brel_tall_6\.ttf : .+|out|"
  "font as a named pipe|rm $A/brel_space_16.ttf; mkfifo $A/brel_space_16.ttf|255|Couldn't open file .*brel_space_16\.ttf : not a regular file|out|"
  "sound as /dev/zero|rm $A/audio/dust.wav; ln -s /dev/zero $A/audio/dust.wav|255|Couldn't open file .*dust\.wav : not a regular file|out|"
  "font of another format|cp $A/sheet_dialog.png $A/brel_led_16.ttf|255|Couldn't open font .*brel_led_16\.ttf : .+|out|"
  "sheet empty|cp $kit/empty $A/sheet_main.png|255|Couldn't create surface for .*sheet_main\.png : .+|out|"
  "sheet truncated|cp $kit/truncated.png $A/sheet_main.png|255|Couldn't create surface for .*sheet_main\.png : .+|out|"
  "sheet of another format|cp $A/audio/drill.wav $A/sheet_dialog.png|255|Couldn't create surface for .*sheet_dialog\.png : .+|out|"
  "sheet claiming 60000 rows|cp $kit/tall.png $A/sheet_main.png|255|Couldn't create surface for .*sheet_main\.png : the picture claims 2048 x 60000 pixels|out|"
  "sheet that is a BMP claiming 30000 x 30000|cp $kit/huge.bmp $A/sheet_main.png|255|Couldn't create surface for .*sheet_main\.png : not a PNG picture|out|"
  "sheet that is a JPEG claiming 20000 x 20000|cp $kit/huge.jpg $A/sheet_colors_controls.png|255|Couldn't create surface for .*sheet_colors_controls\.png : not a PNG picture|out|"
  "sheet of 16384 x 16384|cp $kit/huge.png $A/sheet_colors_controls.png|255|Couldn't create surface for .*sheet_colors_controls\.png : the picture claims 16384 x 16384 pixels|out|"
  "main sheet smaller than its animations|cp $kit/small.png $A/sheet_main.png|255|Sheet .*sheet_main\.png is 8 x 8 pixels, too small for animation \".+\" which reaches|out|"
  "controls sheet smaller than its rectangles|cp $kit/small.png $A/sheet_colors_controls.png|255|Sheet .*sheet_colors_controls\.png is 8 x 8 pixels, too small for the menus' fixed rectangles which reaches 416 x 512|out|"
  "sound empty|cp $kit/empty $A/audio/drill.wav|255|Couldn't load sound .*drill\.wav : .+|out|"
  "sound truncated|cp $kit/truncated.wav $A/audio/crack_1.wav|255|Couldn't load sound .*crack_1\.wav : .+|out|"
  "sound claiming 140 MB|rm $A/audio/drill.wav; cp --sparse=always $kit/huge.wav $A/audio/drill.wav|255|Couldn't load sound .*drill\.wav : the sound claims 146800640 bytes \(18350 seconds\), more than 16777216 bytes or 60 seconds|out|"
  "sound of 100 seconds at 100 Hz|cp $kit/slow.wav $A/audio/dust.wav|255|Couldn't load sound .*dust\.wav : the sound claims 10000 bytes \(100 seconds\), more than|out|"
  "sound header without samples, even when the environment asks SDL to pad it|cp $kit/no_samples.wav $A/audio/pull.wav|255|Couldn't load sound .*pull\.wav : .+|out|env SDL_WAVE_TRUNCATION=maximal"
  "sound of another format|cp $A/sheet_dialog.png $A/audio/ui_start.wav|255|Couldn't load sound .*ui_start\.wav : .+|out|"
  "track empty|cp $kit/empty $A/audio/title.ogg|255|Couldn't load music .*title\.ogg : .+|out|"
  "track truncated|cp $kit/truncated.ogg $A/audio/title.ogg|255|Couldn't load music .*title\.ogg : .+|out|"
  "animations as /dev/zero|rm $A/animations.qarn; ln -s /dev/zero $A/animations.qarn|255|Couldn't open file .*animations\.qarn : not a regular file|out|"
  "animations as a named pipe|rm $A/animations.qarn; mkfifo $A/animations.qarn|255|Couldn't open file .*animations\.qarn : not a regular file|out|"
  "animation value with escapes and 1 MB|cp $kit/escapes.qarn $A/animations.qarn|255|Bad animation definitions in .*animations\.qarn line 2: count value \"\\\\x1b\]0;owned\\\\x07\\\\x1b\[2J9+\"\.\.\.|out|"
  "animations empty|cp $kit/empty $A/animations.qarn|255|Bad animation definitions in .*animations\.qarn : animation \"[a-z_0-9]+\" is missing, and the game needs it|out|"
  "animations with every frame at x -2000|cp $kit/left_of_sheet.qarn $A/animations.qarn|255|Bad animation definitions in .*animations\.qarn line $x_animation: animation \".+\" frame 0 starts at \(-2000, -?[0-9]+\) left of or above the sheet .*sheet_main\.png|out|"
  "animations with every count 1000000000|cp $kit/huge_count.qarn $A/animations.qarn|255|Bad animation definitions in .*animations\.qarn line $count_line: count value \"1000000000\" is outside 0 to 255|out|"
  "errors.txt as a named pipe|cp $kit/empty $A/brel_round_5.ttf; mkfifo errors.txt|255|^The report could not be kept in .*errors\.txt : not a regular file\$|err|"
  "errors.txt as a dangling link|cp $kit/empty $A/brel_round_5.ttf; ln -s ../outside.txt errors.txt|255|^The report could not be kept in .*errors\.txt : a symbolic link\$|err|"
  "errors.txt as a link to a file|cp $kit/empty $A/brel_round_5.ttf; echo kept >../victim.txt; ln -s ../victim.txt errors.txt|255|^The report could not be kept in .*errors\.txt : a symbolic link\$|err|"
  "settings as /dev/zero|rm $A/settings.qarn; ln -s /dev/zero $A/settings.qarn|running|Couldn't read settings file .*settings\.qarn : not a regular file|out|"
  "settings as a named pipe|rm $A/settings.qarn; mkfifo $A/settings.qarn|running|Couldn't read settings file .*settings\.qarn : not a regular file|out|"
  "settings unreadable|printf 'music_volume 7\n' >$A/settings.qarn; chmod 000 $A/settings.qarn; $player_owns . $A|running|Couldn't read settings file .*settings\.qarn : Permission denied|out|$as_player"
  "settings folder under a read-only parent, named at length|mkdir -m 555 ../ro; chmod a-w . $A|running|Couldn't write settings file .{60,}\.\.\..*gumshade/settings\.qarn : the folder \".*/ro/longer\" could not be made: Permission denied|out|$as_player env XDG_CONFIG_HOME=$work/case/ro/$(printf 'longer/%.0s' {1..60})"
  "settings folder of 4200 characters|mkdir -m 555 ../ro; chmod a-w . $A|running|Couldn't write settings file .{60,}\.\.\..*gumshade/settings\.qarn : File name too long|out|$as_player env XDG_CONFIG_HOME=$work/case/ro/$(printf 'long/%.0s' {1..840})"
  "settings folder through a link to /etc|ln -s /etc ../etc_link; chmod a-w . $A|running|Couldn't write settings file .*etc_link/gumshade/settings\.qarn : the folder \".*etc_link/gumshade\" could not be made: Permission denied|out|$as_player env XDG_CONFIG_HOME=$work/case/etc_link"
  "settings bind name with escapes and 1 MB|cp $kit/escapes_settings.qarn $A/settings.qarn|1|Invalid enum value: \"SDL_SCANCODE_\\\\x1b\]0;owned\\\\x07\\\\x1b\[2J\\\\x00W+\"\.\.\. \(in .*settings\.qarn\)|err|"
  "settings starting with a byte-order mark|printf '\357\273\277bind up SDL_SCANCODE_NOPE SDL_CONTROLLER_BUTTON_A\n' >$A/settings.qarn|1|Invalid enum value: \"SDL_SCANCODE_NOPE\" \(in .*settings\.qarn\)|err|"
  "library file empty|cp $kit/empty ../lib/libSDL2_ttf-2.0.so.0|1|^could not load: libSDL2_ttf-2\.0\.so\.0\$|err|env LD_LIBRARY_PATH=$work/case/lib"
  "library of the wrong class|true|1|^could not load: libSDL2_ttf-2\.0\.so\.0\$|err|${namespace_runner:-none} sh $kit/as_the_system_library.sh"
  "library lacking an entry point|cp $kit/missing_entry.so ../lib/libSDL2_ttf-2.0.so.0|1|^could not import: TTF_OpenFont\$|err|env LD_LIBRARY_PATH=$work/case/lib"
  "no display and no driver named|true|255|Error: vask_render\.cpp:[0-9]+ - No display: .*\"offscreen\" video driver|out|env -u SDL_VIDEODRIVER"
)

# The unreadable case plays a portable copy of its own (the folders are the player's, so the
# game keeps its files there); only the settings file is closed to the player.
for entry in "${cases[@]}"; do
  IFS='|' read -r name damage want_rc line_re stream prefix <<<"$entry"
  case "$prefix" in
  none*)
    case "$name" in
    library*) skip "$name" "no private mount namespace here (unshare -m and unshare -rm refused)" ;;
    *) skip "$name" "running as root, and setpriv cannot switch to another user here" ;;
    esac
    continue ;;
  esac
  fresh_copy
  (cd "$game" && eval "$damage") || { echo "FAIL [$name]: setup failed"; failures=$((failures + 1)); continue; }
  before=$(snapshot)
  wait_for=''
  [ "$want_rc" = running ] && wait_for=$line_re
  # shellcheck disable=SC2086  # the prefix is a command line of its own
  run_game $prefix
  check "$name" "$want_rc" "$line_re" "$stream"
  case "$name" in
  library*)
    # The binder's message once, with the bad-format note where the file is no library for
    # this machine, and nothing else ran: no banner.
    n=$(grep -c 'could not' "$work/case/err.txt")
    [ "$n" = 1 ] || { echo "FAIL [$name]: the message was printed $n times"; failures=$((failures + 1)); }
    [ -s "$work/case/out.txt" ] && { echo "FAIL [$name]: the banner was printed"; failures=$((failures + 1)); }
    if [ "$name" != "library lacking an entry point" ]; then
      grep -qx '(bad format; library may be wrong architecture)' "$work/case/err.txt" ||
        { echo "FAIL [$name]: no bad-format note"; failures=$((failures + 1)); }
    fi ;;
  esac
done

# A link planted at the temporary name a fixed scheme would use: the game creates its settings
# file at start-up and must neither follow the link nor turn the settings file into one.
fresh_copy
rm "$game/assets/settings.qarn"
echo "the player's own file" >"$work/case/victim"
ln -s "$work/case/victim" "$game/assets/settings.qarn.tmp"
wait_for='' before=''
(cd "$work/case/cwd" && exec "$game/gumshade" >"$work/case/out.txt" 2>&1) &
pid=$!
for ((i = 0; i < 200; i++)); do [ -s "$game/assets/settings.qarn" ] && break; sleep 0.1; done
kill -KILL $pid 2>/dev/null
wait $pid 2>/dev/null
if [ "$(cat "$work/case/victim")" != "the player's own file" ]; then
  echo "FAIL [planted temporary link]: the linked file was overwritten"; failures=$((failures + 1))
elif [ -L "$game/assets/settings.qarn" ] || ! grep -q '^music_volume 60$' "$game/assets/settings.qarn"; then
  echo "FAIL [planted temporary link]: the settings file is not a plain file of the defaults"
  failures=$((failures + 1))
elif [ "$(readlink "$game/assets/settings.qarn.tmp")" != "$work/case/victim" ]; then
  echo "FAIL [planted temporary link]: the planted link was changed"; failures=$((failures + 1))
else
  echo "ok   [planted temporary link] the link's target and the link untouched, settings created"
fi

# ---------------------------------------------------------------------------------------------
# Surroundings: the umask, a file-size limit, a closed standard output
# ---------------------------------------------------------------------------------------------
# Starts the fresh copy without its settings file under the shell line $1 (which ends with
# exec "$@"), its output through pipes into out.txt and err.txt (a file-size limit binds files,
# not pipes), until the settings file appears or /$2/ shows in the output; then ends it.
run_surrounded() {
  local setup=$1 want=$2 i
  rm -f "$game/assets/settings.qarn"
  mkfifo "$work/case/out.fifo" "$work/case/err.fifo"
  cat "$work/case/out.fifo" >"$work/case/out.txt" &
  local out_reader=$!
  cat "$work/case/err.fifo" >"$work/case/err.txt" &
  local err_reader=$!
  (cd "$work/case/cwd" && exec sh -c "$setup" sh "$game/gumshade" >"$work/case/out.fifo" 2>"$work/case/err.fifo") &
  local pid=$!
  for ((i = 0; i < 200; i++)); do
    if [ -n "$want" ]; then
      grep -aEq -- "$want" "$work/case/out.txt" "$work/case/err.txt" && break
    else
      [ -s "$game/assets/settings.qarn" ] && break
    fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM $pid 2>/dev/null
  wait $pid 2>/dev/null
  # A game that never started never opened the pipes: the readers are let go either way.
  exec 9<>"$work/case/out.fifo" && exec 9>&-
  exec 9<>"$work/case/err.fifo" && exec 9>&-
  wait $out_reader $err_reader 2>/dev/null
  rm -f "$work/case/out.fifo" "$work/case/err.fifo"
}

fresh_copy
# shellcheck disable=SC2016  # expanded by the inner shell
run_surrounded 'umask 0777; exec "$@"' ''
mode=$(stat -c %a "$game/assets/settings.qarn" 2>/dev/null)
if [ "$mode" = 644 ]; then
  echo "ok   [umask 0777] the settings file is created with mode 644"
else
  echo "FAIL [umask 0777]: the settings file has mode '${mode:-none}', expected 644"
  failures=$((failures + 1))
fi

fresh_copy
# shellcheck disable=SC2016
run_surrounded 'ulimit -f 0; exec "$@"' "The report could not be kept"
written="Couldn't write settings file .*settings\.qarn : File too large"
kept="^The report could not be kept in .*errors\.txt : File too large\$"
if [ -e "$game/errors.txt" ] || [ -e "$game/assets/settings.qarn" ]; then
  echo "FAIL [file-size limit 0]: an empty file was left behind: $(ls "$game/errors.txt" "$game/assets/settings.qarn" 2>/dev/null)"
  failures=$((failures + 1))
elif grep -aEq -- "$written" "$work/case/out.txt" && grep -aEq -- "$kept" "$work/case/err.txt"; then
  echo "ok   [file-size limit 0] both failed writes reported, nothing left behind, the game played on"
else
  echo "FAIL [file-size limit 0]: expected /$written/ on stdout and /$kept/ on stderr"
  sed -n 1,8p "$work/case/out.txt" "$work/case/err.txt" | cut -c1-200 | sed 's/^/    /'
  failures=$((failures + 1))
fi

# Standard output a pipe nobody reads: the banner's write fails and the game plays on until TERM.
fresh_copy
mkfifo "$work/case/closed"
exec 7<>"$work/case/closed" 8>"$work/case/closed"
exec 7<&-
(cd "$work/case/cwd" && exec timeout --preserve-status -s TERM 3 "$game/gumshade" >&8 2>"$work/case/err.txt")
rc=$?
exec 8>&-
if [ "$rc" = 0 ]; then
  echo "ok   [standard output closed] the game played on and ended cleanly at TERM"
else
  echo "FAIL [standard output closed]: exit status $rc (141 is SIGPIPE)"
  failures=$((failures + 1))
fi

[ "$skipped" = 0 ] || echo "hostile files: $skipped skipped (see above why)"
[ "$failures" = 0 ] || { echo "hostile files: $failures failing"; exit 1; }
echo "hostile files: ok"
