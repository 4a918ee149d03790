# Shared by the compare_*.sh scripts (sourced, not run).
# best_of N command...: runs the command N times; sets best_whole (wall ms of the whole process)
# and best_inside (the ms it reports for its own work on its last line: "total X ms" from
# office_first_read, "... X ms" from the Python anchors run with --time).
now() { date +%s%N; }
best_of() {
    n=$1
    shift
    best_whole=""
    best_inside=""
    i=0
    while [ "$i" -lt "$n" ]; do
        start=$(now)
        out=$("$@" | tail -n 1)
        end=$(now)
        whole=$(( (end - start) / 1000000 ))
        inside=$(echo "$out" | sed -n 's/.*total \([0-9.]*\) ms.*/\1/p')
        [ -n "$inside" ] || inside=$(echo "$out" | sed -n 's/.* \([0-9.]*\) ms$/\1/p')
        if [ -z "$best_whole" ] || [ "$whole" -lt "$best_whole" ]; then best_whole=$whole; fi
        if [ -z "$best_inside" ] || awk -v a="$inside" -v b="$best_inside" 'BEGIN { exit !(a < b) }'; then
            best_inside=$inside
        fi
        i=$((i + 1))
    done
}
# ratio A B: A / B as "12.3x"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }
