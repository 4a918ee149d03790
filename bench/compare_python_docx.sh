#!/bin/sh
# Times python3-docx reading the text of every cell of bank.docx (its fast column walk) beside our
# reader turning every question row into HTML, and prints the ratio.
# Usage: bench/compare_python_docx.sh [build-dir]
# Needs /usr/bin/python3 with python3-openpyxl and python3-docx (apt-get install -y python3-openpyxl python3-docx).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
bench="$build/bench/bench_office_docx"
[ -x "$bench" ] || { echo "build the benchmark first: cmake --build $build --target bench_office_docx" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/make_fixtures.py" "$work" >/dev/null

# python3-docx: best of three runs, wall time in ms
best=""
for i in 1 2 3; do
    start=$(date +%s%N)
    /usr/bin/python3 "$here/read_docx.py" "$work/bank.docx" --by-column >/dev/null
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done

csv=$("$bench" --benchmark_filter='BM_DocxBank' --benchmark_format=csv 2>/dev/null)
html=$(echo "$csv" | awk -F, '/BM_DocxBankAllRowsToHtml/ { printf "%.1f", $3 }')
text=$(echo "$csv" | awk -F, '/BM_DocxBankEveryCellText/ { printf "%.1f", $3 }')
echo "python3-docx (cell.text, every cell, by column): ${best} ms"
echo "sortilo (every row: key, 3 cells as HTML, 2 texts): ${html} ms"
echo "sortilo (cell text, every cell):                  ${text} ms"
awk -v a="$best" -v b="$html" 'BEGIN { if (b > 0) printf "ratio (HTML):  %.1fx\n", a / b }'
awk -v a="$best" -v b="$text" 'BEGIN { if (b > 0) printf "ratio (texts): %.1fx\n", a / b }'
