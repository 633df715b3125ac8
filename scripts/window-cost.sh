#!/usr/bin/env bash
# What the window costs while a song plays: runs `quiro --window SONG` on an X server of its own
# (Xvfb) for SECONDS (60) and reports the CPU time of the whole process and of the window's
# thread, from /proc, as a share of one core. SDL's dummy audio driver paces the machine, so
# that no sound device is needed. Usage: scripts/window-cost.sh [SONG] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
song=${1:-demo/ODE.QSG}
seconds=${2:-60}
bin=${BUILD_DIR:-build}/bin/quiro
display=:$((300 + $$ % 500))

Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
player=
cleanup() {
  [ -n "$player" ] && kill "$player" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$bin" --window "$song" >/dev/null 2>&1 &
player=$!
sleep 2

ticks() {  # utime + stime of a /proc stat file, in clock ticks
  awk '{print $14 + $15}' "$1"
}
window_task() {
  for task in /proc/"$player"/task/*; do
    if [ "$(cat "$task/comm")" = window ]; then echo "$task"; return; fi
  done
}
task=$(window_task)
p0=$(ticks /proc/"$player"/stat)
w0=$(ticks "$task"/stat)
s0=$(date +%s.%N)
sleep "$seconds"
p1=$(ticks /proc/"$player"/stat)
w1=$(ticks "$task"/stat)
s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
awk -v p="$((p1 - p0))" -v w="$((w1 - w0))" -v t0="$s0" -v t1="$s1" -v hz="$hz" -v song="$song" 'BEGIN {
  wall = t1 - t0
  printf "quiro --window %s, %.1f s under Xvfb:\n", song, wall
  printf "  whole process  %5.2f %% of one core\n", 100 * p / hz / wall
  printf "  window thread  %5.2f %% of one core\n", 100 * w / hz / wall
}'
