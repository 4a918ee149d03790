#!/bin/sh
# Whole-process start and exit of the program beside a plain Qt window, under Xvfb with openbox, as a
# user meets them (build/bench/bench_process; build it first: cmake --build build --target bench_process).
# Extra arguments go to the benchmark (e.g. --benchmark_repetitions=9). SORTILO_BENCH_PROGRAM=path/to/sortilo
# measures another build of the program (one from before a change) in place of this one.
set -e
[ -n "$XDG_RUNTIME_DIR" ] || { XDG_RUNTIME_DIR=$(mktemp -d); export XDG_RUNTIME_DIR; }
build=${BUILD_DIR:-build}
command -v openbox >/dev/null || { echo "openbox is needed (apt-get install openbox)" >&2; exit 1; }
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'openbox >/dev/null 2>&1 & sleep 1; "$0" "$@"; status=$?; kill $! 2>/dev/null; exit $status' \
    "$build/bench/bench_process" "$@"
