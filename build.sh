#!/usr/bin/env bash
# One entry point for building: `./build.sh demo` builds and plays the demo songs,
# `./build.sh test` builds and runs every test. BUILD_DIR, CMAKE_ARGS and JOBS may be set.
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-demo}
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}

bash scripts/deps.sh
cmake -S . -B "$build_dir" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j "$jobs"

case "$what" in
  demo)
    if [ -t 0 ] && [ -t 1 ]; then
      exec "$build_dir/bin/quiro" demo/ODE.QSG demo/GROOVE.QSG
    fi
    # Not in a terminal: render the songs instead, so that they can be heard anyway.
    mkdir -p "$build_dir/demo"
    "$build_dir/bin/quiro" --render="$build_dir/demo/%s.wav" demo/ODE.QSG demo/GROOVE.QSG
    echo "Not a terminal: the demo songs were rendered to $build_dir/demo/ instead."
    ;;
  test)
    cd "$build_dir"
    exec ctest --output-on-failure -j "$jobs" --timeout 900
    ;;
  build)
    ;;
  *)
    echo "usage: ./build.sh [demo|test|build]" >&2
    exit 2
    ;;
esac
