#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS: runs the fuzz target TARGET of a QUELL_FUZZ=ON build (clang)
# for SECONDS on its seeds and on the corpus that earlier runs built up.
#   BUILD_DIR   the build, as for build.sh (default build-fuzz)
#   FUZZ_SEEDS  the seed folder (default: the one the build writes for TARGET)
#   FUZZ_JOBS   processes side by side on one corpus (default 1)
#   FUZZ_ARGS   more libFuzzer options
# The corpus and any finding (crash-*, leak-*, timeout-*) stay in BUILD_DIR/fuzz/TARGET. The
# exit code is 0 when nothing was found.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
  echo "usage: scripts/fuzz.sh TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
build_dir=$(cd "${BUILD_DIR:-build-fuzz}" && pwd)
jobs=${FUZZ_JOBS:-1}

binary=$build_dir/bin/$target
if [ ! -x "$binary" ]; then
  echo "fuzz.sh: $binary is not built (configure with CC=clang CXX=clang++ -DQUELL_FUZZ=ON)" >&2
  exit 2
fi

# Song files with many patterns are large; the register log and list file inputs are text.
max_len=4096
case "$target" in
  song_reader_fuzz) seeds=engine/song/fuzz/seeds/native; max_len=20000 ;;
  song_hsc_fuzz) seeds=engine/song/fuzz/seeds/hsc; max_len=20000 ;;
  playback_fuzz) seeds=engine/playback/fuzz/seeds; max_len=20000 ;;
  register_log_fuzz) seeds=platform/opl2/fuzz/seeds ;;
  song_list_fuzz) seeds=player/fuzz/seeds ;;
  *) seeds= ;;
esac
seeds=${FUZZ_SEEDS:-$build_dir/$seeds}
if [ ! -d "$seeds" ]; then
  echo "fuzz.sh: no seed folder $seeds for $target" >&2
  exit 2
fi

work=$build_dir/fuzz/$target
mkdir -p "$work/corpus" "$work/findings"
cd "$work"
options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
         -artifact_prefix="$work/findings/")
if [ "$jobs" -gt 1 ]; then
  options+=(-jobs="$jobs" -workers="$jobs")
fi
# shellcheck disable=SC2086
if "$binary" "${options[@]}" ${FUZZ_ARGS:-} corpus "$seeds" > "$work/last-run.log" 2>&1; then
  grep -E '^(Done|stat::)' "$work/last-run.log" | sed "s/^/$target: /" || true
  grep -E '#[0-9]+.*(DONE|pulse)' "$work/last-run.log" | tail -n 1 | sed "s/^/$target: /" || true
  echo "$target: corpus $(find corpus -type f | wc -l) inputs, nothing found in $seconds s"
else
  status=$?
  tail -n 60 "$work/last-run.log" >&2
  echo "$target: FOUND something (exit $status); see $work/findings and $work/last-run.log" >&2
  exit 1
fi
