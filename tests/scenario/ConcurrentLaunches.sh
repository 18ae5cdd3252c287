#!/usr/bin/env bash
# Two launches on one data folder: the second is refused in one line with a non-zero exit code and changes
# nothing, and no count is lost, whether the first is long under way or both start together. Run by CTest:
#   bash ConcurrentLaunches.sh <chiselrun> <work folder>
source "$(dirname "$0")/LaunchHelpers.sh" "$@"

# A launch on a folder another launch holds.
"$game" --headless --frames "$ENDLESS_FRAMES" --data-dir "$data" --report "$work/holder.json" &
holder=$!
wait_for_sessions "$data" 1 "$holder"
refused=0
"$game" --headless --frames 5 --data-dir "$data" --report "$work/refused.json" >"$work/refused.out" 2>&1 ||
    refused=$?
kill -TERM "$holder"
held=0
wait "$holder" || held=$?
[[ $refused != 0 ]] || fail "a second launch on a held data folder was not refused"
[[ $(wc -l <"$work/refused.out") == 1 ]] || fail "the refusal is not one line: $(cat "$work/refused.out")"
grep -q "in use by another launch" "$work/refused.out" ||
    fail "the refusal does not say why: $(cat "$work/refused.out")"
[[ ! -e "$work/refused.json" ]] || fail "the refused launch wrote its report"
[[ $held == 0 ]] || fail "the holding launch exited with $held"
[[ "$(session_count "$data")" == 1 && "$(report_launches "$work/holder.json")" == 1 ]] ||
    fail "the refused launch changed the counts"

# Pairs started together: every launch that ran is counted once, the others are refused.
counted=1
refusals=0
for pair in 1 2 3 4 5 6 7 8 9 10; do
    "$game" --headless --frames 30 --data-dir "$data" >"$work/a.out" 2>&1 &
    first=$!
    "$game" --headless --frames 30 --data-dir "$data" >"$work/b.out" 2>&1 &
    second=$!
    for pid in $first $second; do
        result=0
        wait "$pid" || result=$?
        if [[ $result == 0 ]]; then counted=$((counted + 1)); else refusals=$((refusals + 1)); fi
    done
    for out in "$work/a.out" "$work/b.out"; do
        [[ ! -s "$out" ]] || grep -q "in use by another launch" "$out" ||
            fail "pair $pair: a launch said something else: $(cat "$out")"
    done
done
"$game" --headless --frames 5 --data-dir "$data" --report "$work/last.json" || fail "the last launch failed"
counted=$((counted + 1))
[[ "$(session_count "$data")" == "$counted" ]] ||
    fail "$counted launches ran, the session count is $(session_count "$data")"
[[ "$(report_launches "$work/last.json")" == "$counted" ]] ||
    fail "$counted launches ran, the launch count is $(report_launches "$work/last.json")"
echo "ok: $counted launches counted, $refusals of the pairs' launches refused"
