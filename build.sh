#!/usr/bin/env bash
# One entry point for building: `./build.sh demo` builds and plays the demo songs,
# `./build.sh test` builds and runs every test. BUILD_DIR, CMAKE_ARGS and JOBS may be set.
# `./build.sh fuzz` builds the fuzz targets with clang (in build-fuzz unless BUILD_DIR is set,
# with the address and undefined behaviour sanitizers) and runs each for FUZZ_SECONDS (5).
set -euo pipefail
cd "$(dirname "$0")"

what=${1:-demo}
build_dir=${BUILD_DIR:-build}
jobs=${JOBS:-$(nproc)}
cmake_args=${CMAKE_ARGS:-}
targets=()
if [ "$what" = fuzz ]; then
  build_dir=${BUILD_DIR:-build-fuzz}
  export QUELL_WITH_CLANG=1 CC=${CC:-clang} CXX=${CXX:-clang++}
  cmake_args="-DQUELL_FUZZ=ON -DQUELL_SANITIZE=address,undefined -DQUELL_FUZZ_SECONDS=${FUZZ_SECONDS:-5} $cmake_args"
  targets=(--target fuzzers)
fi

bash scripts/deps.sh
cmake -S . -B "$build_dir" $cmake_args >/dev/null
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"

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
  fuzz)
    cd "$build_dir"
    exec ctest --output-on-failure -L fuzz -j "$jobs"
    ;;
  build)
    ;;
  *)
    echo "usage: ./build.sh [demo|test|fuzz|build]" >&2
    exit 2
    ;;
esac
