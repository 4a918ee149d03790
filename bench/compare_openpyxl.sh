#!/bin/sh
# Times python3-openpyxl reading every cell of big.xlsx beside our reader's shown texts of every cell,
# and prints the ratio. Usage: bench/compare_openpyxl.sh [build-dir]
# Needs /usr/bin/python3 with python3-openpyxl and python3-docx (apt-get install -y python3-openpyxl python3-docx).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_office_xlsx"
[ -x "$bench" ] || { echo "build the benchmark first: cmake --build $build --target bench_office_xlsx" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_fixtures.py" "$work" >/dev/null

# openpyxl: best of three runs, wall time in ms
best=""
for i in 1 2 3; do
    start=$(date +%s%N)
    /usr/bin/python3 "$here/read_openpyxl.py" "$work/big.xlsx" >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done

ours=$("$bench" --benchmark_filter=BM_XlsxShownTextsOfEveryCell --benchmark_format=csv 2>/dev/null \
    | awk -F, '/BM_XlsxShownTextsOfEveryCell/ { printf "%.1f", $3 }')
echo "openpyxl (read-only, values):        ${best} ms"
echo "sortilo  (shown texts, every cell):  ${ours} ms"
awk -v a="$best" -v b="$ours" 'BEGIN { if (b > 0) printf "ratio: %.1fx\n", a / b }'
