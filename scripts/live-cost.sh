#!/usr/bin/env bash
# What playing live costs: runs a program in a tmux pane of its own (80 x 25) and reads, over
# SECONDS_TO_MEASURE (60) seconds after a short settling time, the CPU time of each of its
# threads (the scheduler's own count in /proc/PID/task/TID/schedstat, to the nanosecond: the
# tick-sampled utime and stime are no good for threads that wake in step with the tick), as a
# share of one core, their context switches (voluntary ones are wakeups) and what the process
# wrote (wchar of /proc/PID/io: the terminal output). Then it quits the program with Esc and
# ends the tmux server.
#
#   scripts/live-cost.sh                                  build/bin/quiro demo/ODE.QSG
#   SDL_AUDIODRIVER=dummy scripts/live-cost.sh            the same, paced by SDL's dummy device
#   scripts/live-cost.sh build/bin/quiro demo/GROOVE.QSG  any command
#
# The environment reaches the program (SDL_AUDIODRIVER, QUELL_NO_OPL2...).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_TO_MEASURE:-60}
settle=${SETTLE_SECONDS:-2}
if [ $# -eq 0 ]; then set -- build/bin/quiro demo/ODE.QSG; fi
command -v tmux >/dev/null || { echo "live-cost: tmux is needed" >&2; exit 1; }

socket=live-cost-$$
quoted=$(printf '%q ' "$@")
# tmux starts its server with its own environment: hand the caller's on explicitly.
env_args=()
for name in SDL_AUDIODRIVER QUELL_NO_OPL2 TERM; do
  if [ -n "${!name:-}" ]; then env_args+=("$name=${!name}"); fi
done
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "exec env ${env_args[*]:-} $quoted"
trap 'tmux -L "$socket" kill-server 2>/dev/null || true' EXIT
sleep "$settle"
pid=$(tmux -L "$socket" list-panes -F '#{pane_pid}')
[ -d "/proc/$pid" ] || { echo "live-cost: the program did not start" >&2; exit 1; }

snapshot() {
  local task
  for task in /proc/"$pid"/task/*; do
    # tid, name, voluntary and involuntary switches, nanoseconds on a CPU
    echo "${task##*/} $(awk '/^Name:/ {n = $2} /^voluntary_ctxt/ {v = $2} /^nonvoluntary_ctxt/ {i = $2}
      END {print n, v, i}' "$task/status") $(cut -d' ' -f1 "$task/schedstat")"
  done
  echo "process $(awk '/^wchar/ {print $2}' /proc/"$pid"/io)"
}

start_ns=$(date +%s%N)
before=$(snapshot)
sleep "$seconds"
after=$(snapshot)
end_ns=$(date +%s%N)
tmux -L "$socket" send-keys Escape 2>/dev/null || true

awk -v elapsed="$(( end_ns - start_ns ))" -v what="$*" '
  BEGIN { s = elapsed / 1e9 }
  NR == FNR { if ($1 == "process") w0 = $2; else { v0[$1] = $3; i0[$1] = $4; t0[$1] = $5 } next }
  $1 == "process" { w1 = $2; next }
  { tid[++n] = $1; name[$1] = $2; v1[$1] = $3; i1[$1] = $4; t1[$1] = $5 }
  END {
    printf "%s, %.1f s\n", what, s
    for (k = 1; k <= n; ++k) {
      t = tid[k]; if (!(t in v0)) continue
      v = (v1[t] - v0[t]) / s; i = (i1[t] - i0[t]) / s; c = (t1[t] - t0[t]) / 1e9 / s
      wakeups += v; switches += v + i; cpu += c
      printf "  thread %-8s %-12s %7.1f wakeups/s %6.1f preempted/s %6.3f %% CPU\n", t, name[t], v, i, 100 * c
    }
    printf "CPU: %.2f %% of one core\n", 100 * cpu
    printf "wakeups: %.1f a second in all (%.1f switches)\n", wakeups, switches
    printf "written: %.0f bytes a second\n", (w1 - w0) / s
  }' <(echo "$before") <(echo "$after")
