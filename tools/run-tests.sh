#!/usr/bin/env bash
# Builds sortilo and runs every test suite (no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
# SORTILO_BUILD_TYPE picks the build type of a first configuration (CI builds Release: no debug information).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${SORTILO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build build -j2
cd build
ctest --output-on-failure -j2 --timeout 600
