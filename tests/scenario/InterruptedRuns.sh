#!/usr/bin/env bash
# Interrupt, terminate and hang-up end a headless run the way closing its window does: the run exits 0, writes
# its report and has counted its session; a run killed outright has counted its session too. Run by CTest:
#   bash InterruptedRuns.sh <chiselrun> <work folder>
source "$(dirname "$0")/LaunchHelpers.sh" "$@"

sessions=0
for signal in INT TERM HUP INT; do
    report="$work/report-$sessions.json"
    "$game" --headless --frames "$ENDLESS_FRAMES" --data-dir "$data" --report "$report" &
    pid=$!
    sessions=$((sessions + 1))
    wait_for_sessions "$data" "$sessions" "$pid"
    kill -"$signal" "$pid"
    result=0
    wait "$pid" || result=$?
    [[ $result == 0 ]] || fail "SIG$signal ended the run with exit code $result, not 0"
    [[ -f "$report" ]] || fail "the run stopped by SIG$signal wrote no report"
    [[ "$(report_launches "$report")" == "$sessions" ]] ||
        fail "after SIG$signal the report counts $(report_launches "$report") launches, not $sessions"
done

# A run killed outright has saved its session on its first frame already.
"$game" --headless --frames "$ENDLESS_FRAMES" --data-dir "$data" &
pid=$!
sessions=$((sessions + 1))
wait_for_sessions "$data" "$sessions" "$pid"
kill -KILL "$pid"
wait "$pid"

# The next launch reads every session counted.
"$game" --headless --frames 5 --data-dir "$data" --report "$work/last.json" || fail "the last launch failed"
[[ "$(session_count "$data")" == $((sessions + 1)) ]] ||
    fail "after $sessions interrupted runs and one more the session count is $(session_count "$data")"
[[ "$(report_launches "$work/last.json")" == $((sessions + 1)) ]] ||
    fail "the last launch counts $(report_launches "$work/last.json") launches, not $((sessions + 1))"
echo "ok: $sessions interrupted runs counted, one of them killed"
