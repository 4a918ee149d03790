#!/bin/sh
# Processor time and memory while a list of 32,767 names flashes, the program beside a plain Qt window
# flashing the same list (plain_window --flash), under Xvfb with openbox, interleaved. Each run: a fresh
# process; the list is chosen, F5 starts the draw (the program) or the timer starts (the window); after
# 3 s of flashing, 10 s are measured: processor time of the process as a share of one core, resident
# memory at their start and end (growth per tick shows as growth over the 10 s).
# Build first: cmake --build build --target sortilo plain_window. Needs xdotool and openbox.
# Usage: bench/flash_cpu.sh [runs]   (SORTILO_BENCH_PROGRAM=path/to/sortilo for another build)
set -e
build=${BUILD_DIR:-build}
runs=${1:-3}
program=${SORTILO_BENCH_PROGRAM:-$build/app/sortilo}
plain=$(cd "$build/bench" && pwd)/plain_window
for tool in openbox xdotool xvfb-run python3; do
    command -v $tool >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
[ -n "$XDG_RUNTIME_DIR" ] || { XDG_RUNTIME_DIR=$(mktemp -d); export XDG_RUNTIME_DIR; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$(dirname "$program")" "$work/app"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c 'openbox >/dev/null 2>&1 & sleep 1; python3 "$0" "$@"; status=$?; kill $! 2>/dev/null; exit $status' \
    "$(dirname "$0")/flash_cpu.py" "$work/app/$(basename "$program")" "$plain" "$runs"
