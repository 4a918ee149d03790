#!/usr/bin/env bash
# Builds everything (the program, the tools, every test suite and the benchmarks) and runs every test
# suite (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
# A configured build folder keeps its generator and build type; SORTILO_BUILD_TYPE sets the build type
# when given (CI builds Release: no debug information), and a new folder gets RelWithDebInfo otherwise.
args=()
if [ ! -f build/CMakeCache.txt ]; then
    args+=(-G Ninja -DCMAKE_BUILD_TYPE="${SORTILO_BUILD_TYPE:-RelWithDebInfo}")
elif [ -n "${SORTILO_BUILD_TYPE:-}" ]; then
    args+=(-DCMAKE_BUILD_TYPE="$SORTILO_BUILD_TYPE")
fi
cmake -S . -B build "${args[@]}" >/dev/null
cmake --build build -j2
cd build
ctest --output-on-failure -j2 --timeout 600
