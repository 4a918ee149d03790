#!/bin/sh
# Times python3-openpyxl reading every cell of big.xlsx beside our reader's shown texts of every cell,
# like with like: the reading inside the process (Python's own clock after its imports; our first
# read in a fresh process, and our warm read repeated in one process), and whole processes
# (interpreter or program start included). Best of several runs each.
# Usage: bench/compare_openpyxl.sh [build-dir]
# Needs /usr/bin/python3 with python3-openpyxl and python3-docx (apt-get install -y python3-openpyxl python3-docx).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_office_xlsx"
first="$build/bench/office_first_read"
[ -x "$bench" ] && [ -x "$first" ] || {
    echo "build the benchmarks first: cmake --build $build --target bench_office_xlsx office_first_read" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_fixtures.py" "$work" >/dev/null

. "$here/compare_common.sh"

best_of 3 /usr/bin/python3 "$here/read_openpyxl.py" "$work/big.xlsx" --time
py_whole=$best_whole
py_inside=$best_inside
best_of 5 "$first" xlsx "$work/big.xlsx"
our_whole=$best_whole
our_cold=$best_inside
our_warm=$("$bench" --benchmark_filter='BM_XlsxShownTextsOfEveryCell' --benchmark_format=csv 2>/dev/null |
    awk -F, '/BM_XlsxShownTextsOfEveryCell/ { printf "%.1f", $3 }')

echo "Inside the process (the reading alone):"
echo "  openpyxl (read-only, cell objects, values not formatted): ${py_inside} ms"
echo "  sortilo, cold (first read in a fresh process):            ${our_cold} ms  ratio $(ratio "$py_inside" "$our_cold")"
echo "  sortilo, warm (read repeated in one process):             ${our_warm} ms  ratio $(ratio "$py_inside" "$our_warm")"
echo "Whole processes (start included):"
echo "  python3 read_openpyxl.py:                                 ${py_whole} ms"
echo "  office_first_read xlsx:                                   ${our_whole} ms  ratio $(ratio "$py_whole" "$our_whole")"
