#!/bin/sh
# Times python3-docx reading the text of every cell of bank.docx (its fast column walk) beside our
# reader turning every question row into HTML, like with like: the reading inside the process
# (Python's own clock after its imports; our first read in a fresh process, and our warm read
# repeated in one process), and whole processes (interpreter or program start included).
# Best of several runs each. Usage: bench/compare_python_docx.sh [build-dir]
# Needs /usr/bin/python3 with python3-openpyxl and python3-docx (apt-get install -y python3-openpyxl python3-docx).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_office_docx"
first="$build/bench/office_first_read"
[ -x "$bench" ] && [ -x "$first" ] || {
    echo "build the benchmarks first: cmake --build $build --target bench_office_docx office_first_read" >&2
    exit 1
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_fixtures.py" "$work" >/dev/null

. "$here/compare_common.sh"

best_of 3 /usr/bin/python3 "$here/read_docx.py" "$work/bank.docx" --by-column --time
py_whole=$best_whole
py_inside=$best_inside
best_of 5 "$first" docx "$work/bank.docx"
our_whole=$best_whole
our_cold=$best_inside
csv=$("$bench" --benchmark_filter='BM_DocxBank(AllRowsToHtml|EveryCellText)/real_time' --benchmark_format=csv 2>/dev/null)
html=$(echo "$csv" | awk -F, '/BM_DocxBankAllRowsToHtml\// { printf "%.1f", $3 }')
text=$(echo "$csv" | awk -F, '/BM_DocxBankEveryCellText\// { printf "%.1f", $3 }')

echo "Inside the process (the reading alone):"
echo "  python3-docx (cell.text, every cell, by column):           ${py_inside} ms"
echo "  sortilo, cold (every row to HTML, fresh process):          ${our_cold} ms  ratio $(ratio "$py_inside" "$our_cold")"
echo "  sortilo, warm (every row to HTML, repeated in one process): ${html} ms  ratio $(ratio "$py_inside" "$html")"
echo "  sortilo, warm (cell text, every cell):                      ${text} ms  ratio $(ratio "$py_inside" "$text")"
echo "Whole processes (start included):"
echo "  python3 read_docx.py --by-column:                          ${py_whole} ms"
echo "  office_first_read docx:                                    ${our_whole} ms  ratio $(ratio "$py_whole" "$our_whole")"
