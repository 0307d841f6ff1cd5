#!/usr/bin/env bash
# Fatal start-up reports of the real executable: a missing asset is reported on standard output
# and appended to errors.txt beside the executable, and the program exits with status 255.
# usage: startup_errors_test.sh BUILD_DIR SOURCE_DIR
set -u
build=$1 source=$2
fail() { echo "FAIL: $*"; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/elsewhere"
cp "$build/gumshade" "$work/game/"

run() { (cd "$1" && "$work/game/gumshade" >"$work/out.txt" 2>"$work/err.txt"); echo $?; }
report_re() { echo "^Error: [a-z_]+\\.cpp:[0-9]+ - Couldn't find file $1 \$"; }

# 1. Nothing beside the executable: the first asset opened is the first font.
rc=$(run "$work/elsewhere")
[ "$rc" = 255 ] || fail "exit status $rc, expected 255"
head -n 3 "$work/out.txt" | sed -n 2p | grep -q '^Compiled on ' || fail "no banner before the report"
line=$(grep '^Error: ' "$work/out.txt") || fail "no report on standard output: $(cat "$work/out.txt")"
echo "$line" | grep -Eq "$(report_re assets/brel_round_5.ttf)" || fail "report reads: $line"
[ "$(cat "$work/game/errors.txt")" = "$line" ] || fail "errors.txt does not hold the same line"

# 2. A second failing run appends: two lines, the older first.
run "$work/elsewhere" >/dev/null
[ "$(wc -l <"$work/game/errors.txt")" = 2 ] || fail "errors.txt should hold two lines"

# 3. A directory where a file is expected counts as missing.
mkdir -p "$work/game/assets/brel_round_5.ttf"
run "$work/elsewhere" >/dev/null
tail -n 1 "$work/game/errors.txt" | grep -Eq "$(report_re assets/brel_round_5.ttf)" ||
  fail "a directory was taken for the font"

# 4. A file found through the working directory when it is not beside the executable: the
#    report moves on to the next font.
mkdir -p "$work/elsewhere/assets"
cp "$source/assets/brel_round_5.ttf" "$work/elsewhere/assets/"
run "$work/elsewhere" >/dev/null
tail -n 1 "$work/game/errors.txt" | grep -Eq "$(report_re assets/brel_tall_6.ttf)" ||
  fail "the working directory's font was not used: $(tail -n 1 "$work/game/errors.txt")"
echo "startup errors: ok"
