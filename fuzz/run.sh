#!/usr/bin/env bash
# Runs each fuzz target over its seed corpus once (a regression test), then fuzzes it for a
# bounded time. Any crash, hang or sanitizer report fails the run.
# usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$(cd "$1" && pwd) seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
for target in animations settings binding_names settings_game; do
  exe=$build/fuzz/fuzz_$target
  corpus=$here/corpus/${target%_game}
  work=$(mktemp -d)
  echo "-- $target: seed corpus"
  "$exe" -runs=0 "$corpus"
  echo "-- $target: fuzzing for ${seconds}s"
  (cd "$work" && "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 "$work" "$corpus")
  rm -rf "$work"
done
echo "fuzzing: no crash, hang or sanitizer report"
