#!/usr/bin/env bash
# Idle CPU: the game sitting on its title against the event-driven floor of that same title
# (`floor_bench idle`: a loop that sleeps in SDL's event wait and replays the title's own
# recorded pictures only when they change), at each frame-rate choice with vertical sync off
# and on. Each pair runs one after the other, ROUNDS times, interleaved, each measured for
# SECONDS after a warm-up; the figure is the share of one core (CPU time of every thread, from
# /proc/PID/task/*/schedstat, in nanoseconds). The dummy video driver and the software renderer
# unless SDL_VIDEODRIVER and SDL_RENDER_DRIVER say otherwise (x11 and opengl under Xvfb, with
# DISPLAY set). Pin it to cores with taskset to keep other work off them.
#   usage: bench/idle_cpu.sh BUILD_DIR [SECONDS] [ROUNDS] [FPS:VSYNC ...]
#   default pairs: 30:0 60:0 144:0 360:0 30:1 60:1 144:1 360:1
set -eu
build=$1 seconds=${2:-10} rounds=${3:-3}
shift $(($# < 3 ? $# : 3))
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(30:0 60:0 144:0 360:0 30:1 60:1 144:1 360:1)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-software}
export SDL_AUDIODRIVER=dummy
warmup=4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/gumshade" "$build/bench/floor_bench" "$work/"
cp -r "$build/assets" "$work/"

fps_index() {
  case $1 in 30) echo 0 ;; 60) echo 1 ;; 120) echo 2 ;; 144) echo 3 ;; 165) echo 4 ;;
    240) echo 5 ;; 360) echo 6 ;; *) echo "no frame-rate choice $1" >&2; exit 2 ;; esac
}
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
# Share of a core the command takes over SECONDS after the warm-up, as a percentage.
measure() {
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$warmup"
  local a b
  a=$(cpu_ns $pid)
  sleep "$seconds"
  b=$(cpu_ns $pid)
  kill -TERM $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  awk -v t=$((b - a)) -v s="$seconds" 'BEGIN { printf "%.3f\n", 100 * t / 1e9 / s }'
}
stats() { sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'; }

echo "video $SDL_VIDEODRIVER, renderer $SDL_RENDER_DRIVER, $rounds rounds of $seconds s, interleaved"
echo "| frame rate | vsync | floor % (median) | title % (median) | ratio (median) | ratio spread |"
echo "|---|---|---|---|---|---|"
for config in "${configs[@]}"; do
  fps=${config%%:*} vsync=${config##*:}
  printf 'target_fps %s\nvsync %s\nwindow_scale 1\nmusic_volume 0\nsfx_volume 0\n' \
    "$(fps_index "$fps")" "$vsync" >"$work/assets/settings.qarn"
  floors=() titles=() ratios=()
  for _ in $(seq "$rounds"); do
    f=$(measure "$work/floor_bench" idle $((warmup + seconds + 5)) "$vsync")
    t=$(measure "$work/gumshade")
    floors+=("$f") titles+=("$t")
    ratios+=("$(awk -v f="$f" -v t="$t" 'BEGIN { printf "%.3f\n", (f > 0 ? t / f : 0) }')")
  done
  read -r fm _ _ < <(printf '%s\n' "${floors[@]}" | stats)
  read -r tm _ _ < <(printf '%s\n' "${titles[@]}" | stats)
  read -r rm rlo rhi < <(printf '%s\n' "${ratios[@]}" | stats)
  printf '| %s | %s | %.2f | %.2f | %.2f | %.2f - %.2f |\n' "$fps" "$([ "$vsync" = 1 ] && echo on || echo off)" "$fm" "$tm" "$rm" "$rlo" "$rhi"
done
