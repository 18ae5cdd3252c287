# Shell helpers and set-up for the scenario scripts that launch the headless game themselves. Sourced with
# the script's arguments, not run.

# fail MESSAGE: says what went wrong and ends the script.
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# session_count FOLDER: the time manager's session count saved in the data folder, 0 when there is none.
# The file is one MS-NRBF value: a typed int32 record, little-endian, just before the closing byte.
session_count() {
    local file="$1/TimeManager_SessionCount.tavrinsave"
    [[ -f "$file" ]] || { echo 0; return; }
    local size
    size=$(stat -c %s "$file")
    od -An -t d4 --endian=little -j $((size - 5)) -N 4 "$file" | tr -d ' '
}

# report_launches REPORT: the SDK's launch count written in a --report file.
report_launches() {
    grep -o '"launchCount": [0-9]*' "$1" | grep -o '[0-9]*$'
}

# wait_for_sessions FOLDER COUNT PID: waits until the running launch PID has saved COUNT sessions (its first
# frame has been played), for at most 30 seconds.
wait_for_sessions() {
    local tries
    for ((tries = 0; tries < 600; ++tries)); do
        [[ "$(session_count "$1")" == "$2" ]] && return
        kill -0 "$3" 2>/dev/null || fail "the launch ended before it saved session $2"
        sleep 0.05
    done
    kill -KILL "$3"
    fail "the launch saved no session $2 within 30 seconds (count: $(session_count "$1"))"
}

# A run that lasts until it is stopped.
readonly ENDLESS_FRAMES=100000000

# Every script takes the game and a work folder, emptied here; the launches use the data folder inside it.
# Job control: background launches keep the default reaction to interrupts instead of ignoring them.
set -uo pipefail
set -m
game=$1
work=$2
data="$work/data"
rm -rf "$work"
mkdir -p "$work"
