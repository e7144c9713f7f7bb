#!/usr/bin/env bash
# How the suite ends while runs of the tool are under way, built against a stand-in whose runs wait
# (waiting_tool.cpp): it ends with 101 at once, the tool's processes killed and its directories
# removed.
#   suite_end_test.sh <suite> reader-leaves   the reader of its report goes away (`| head -n 3`)
#   suite_end_test.sh <suite> hang-up         its terminal is closed (SIGHUP)
set -euo pipefail
suite=$1
scenario=$2

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Whether the process with this id is a run of the stand-in.
is_run() {
    grep -qa waiting_tool "/proc/$1/cmdline" 2>/dev/null
}

scratch=$(mktemp -d)
suite_pid=
runs=()
# A suite that failed may leave runs behind: they go with the test.
cleanup() {
    [ -z "$suite_pid" ] || kill -KILL "$suite_pid" 2>/dev/null || true
    local run
    for run in "${runs[@]}"; do
        ! is_run "$run" || kill -KILL "$run"
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Six tests at once: the two that run `list` wait until released, the other four wait for ever.
tests=(--test-threads 6 handoff_none_when_manifest handoff_child_env handoff_child_does_not under_wrapper)
mkfifo "$scratch/started" "$scratch/release" "$scratch/report"
exec 7<>"$scratch/started" 8<>"$scratch/release"
export VANT_STAND_IN_STARTED=$scratch/started VANT_STAND_IN_RELEASE=$scratch/release
mkdir "$scratch/temporary"
export TMPDIR=$scratch/temporary

# Starts the suite with its report going to $1, and reads the process ids of its six runs.
start_suite() {
    "$suite" "${tests[@]}" >"$1" 2>"$scratch/errors" &
    suite_pid=$!
    local run
    for _ in 1 2 3 4 5 6; do
        read -r -t 60 run <&7 || fail "the suite's runs did not start: $(cat "$scratch/errors")"
        runs+=("$run")
    done
}

# The suite ends with 101, leaving no run of the tool and no directory behind.
expect_clean_end() {
    # Only a fault lets the suite run this long.
    sleep 60 &
    local limit=$! ended= status=0
    wait -n -p ended "$suite_pid" "$limit" || status=$?
    kill "$limit" 2>/dev/null || true
    [ "$ended" = "$suite_pid" ] || fail "the suite did not end within 60 seconds"
    suite_pid=
    [ "$status" = 101 ] || fail "the suite ended with $status, not 101: $(cat "$scratch/errors")"
    [ -z "$(ls -A "$TMPDIR")" ] || fail "left behind: $(ls -A "$TMPDIR")"
    local run
    for run in "${runs[@]}"; do
        ! is_run "$run" || fail "run $run of the tool still runs"
    done
}

case "$scenario" in
reader-leaves)
    # head takes three lines: the blank one, "running 6 tests", and the outcome of the first list.
    head -n 3 <"$scratch/report" >"$scratch/head" &
    head_pid=$!
    start_suite "$scratch/report"
    printf x >&8
    wait "$head_pid"
    # The next outcome no longer finds a reader.
    printf x >&8
    expect_clean_end
    grep -qx "error: the report could not be written" "$scratch/errors" ||
        fail "no word of the lost report: $(cat "$scratch/errors")"
    ;;
hang-up)
    start_suite "$scratch/report-file"
    kill -HUP "$suite_pid"
    expect_clean_end
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "suite_end_test $scenario: every check passed"
