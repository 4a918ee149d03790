#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for a short time.
# FUZZ_SECONDS sets the time per target (default 20); FUZZ_TARGETS picks targets (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-20}
build=build-fuzz
# Every target of fuzz/CMakeLists.txt unless FUZZ_TARGETS names some.
default_targets=$(sed -n 's/^sortilo_add_fuzzer(\([A-Za-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt | tr '\n' ' ')
read -r -a targets <<< "${FUZZ_TARGETS:-$default_targets}"

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz.sh: clang++ not found, fuzzing skipped" >&2
    exit 0
fi

cmake -S . -B "$build" -G Ninja \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Release \
    -DSORTILO_BUILD_FUZZ=ON -DSORTILO_BUILD_TESTS=OFF -DSORTILO_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-gline-tables-only -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake --build "$build" -j2 --target "${targets[@]}"

status=0
for t in "${targets[@]}"; do
    name=${t#fuzz_}
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=("-dict=fuzz/$name.dict")
    echo "== $t for ${seconds}s"
    if ! "$build/fuzz/$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "$corpus" "${seeds[@]}"; then
        echo "fuzz.sh: $t found a failure (crash input in the current folder)" >&2
        status=1
    fi
done
exit $status
