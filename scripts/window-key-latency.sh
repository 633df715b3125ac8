#!/usr/bin/env bash
# Key to picture in the window: runs `quell --window` on an X server of its own (Xvfb), takes
# the song-type prompt with Enter and types COUNT (100) note keys into the pattern editor with
# xdotool, a key every 150 ms. The window notes, for each key, the milliseconds from the key's
# event to the first picture that shows the page changed (QUELL_WINDOW_KEY_TIMES); this prints
# their median, 99th percentile and largest. Usage: scripts/window-key-latency.sh [COUNT]
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-100}
bin=${BUILD_DIR:-build}/bin/quell
display=:$((300 + ($$ + 17) % 500))
times=$(mktemp)

Xvfb "$display" -screen 0 1400x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tracker=
cleanup() {
  [ -n "$tracker" ] && kill "$tracker" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -f "$times"
}
trap cleanup EXIT
sleep 1
export DISPLAY=$display

SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} QUELL_WINDOW_KEY_TIMES=$times "$bin" --window >/dev/null 2>&1 &
tracker=$!
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --name '^QUELL$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key Return
sleep 1
: >"$times"
keys=(z x c v b n m)
for i in $(seq "$count"); do
  xdotool key "${keys[$((i % ${#keys[@]}))]}"
  sleep 0.15
done
sleep 0.5
sort -n "$times" | awk -v n="$count" '{ v[NR] = $1 } END {
  if (NR == 0) { print "no key times"; exit 1 }
  p50 = v[int((NR + 1) * 0.5)]; p99 = v[int(NR * 0.99) > 0 ? int(NR * 0.99) : 1]
  printf "quell --window under Xvfb, %d note keys (%d seen): key event to changed picture\n", n, NR
  printf "  p50 %d ms  p99 %d ms  max %d ms\n", p50, p99, v[NR]
}'
