#!/usr/bin/env bash
# How cmake/windows/run-in-wine runs a program: a test program's final word counts, not its exit
# status alone; every run has a Temp of its own that goes with it; a run under way outlives --stop; an
# interrupt reaches the program as Ctrl+C; and paths beyond ASCII work whatever the caller's locale.
#   run_in_wine_test.sh <run-in-wine> <prefix> <test child> <interrupted run helper> <suite>
set -euo pipefail
run_in_wine=$1
prefix=$2
child=$3
helper=$4
suite=$5
wine=("$run_in_wine" "$prefix")

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# A test program that ends with 0 and without its final word failed; one that speaks it, or that
# fails by its own status, is taken at its word. Another program's status is its own.
status_of() {
    "$@" >"$scratch/out" 2>"$scratch/err" && echo 0 || echo $?
}
[ "$(status_of "${wine[@]}" --test "$child" out done)" = 1 ] || fail "a test program without its final word passed"
grep -q "ended with status 0 but without its final word" "$scratch/err" || fail "no reason given: $(cat "$scratch/err")"
[ "$(status_of "${wine[@]}" --test "$child" exit 3)" = 3 ] || fail "a test program's failure was lost"
[ "$(status_of "${wine[@]}" --test "$suite" --list)" = 0 ] || fail "the suite's final word did not count"
[ "$(status_of "${wine[@]}" "$child" out done)" = 0 ] || fail "another program's status changed"

# TMP and TEMP name the run's own directory, which is gone once the run has ended.
"${wine[@]}" "$child" env TMP env TEMP >"$scratch/out"
{ read -r tmp && read -r temp; } <"$scratch/out"
[ "$tmp" = "$temp" ] || fail "TMP $tmp and TEMP $temp differ"
windows_runs="Z:${prefix//\//\\}\\runs\\"
[[ $tmp == "$windows_runs"*\\temp ]] || fail "TMP $tmp is not a directory of the run"
run=${tmp#"$windows_runs"}
[ ! -e "$prefix/runs/${run%\\temp}" ] || fail "the run's directory stayed: $prefix/runs/${run%\\temp}"

# The helper holds temporary directories and endless children until it is interrupted; each child
# reports its process id through the FIFO once it runs.
mkfifo "$scratch/started"
exec 7<>"$scratch/started"
"${wine[@]}" --test "$helper" "Z:${scratch//\//\\}\\started" 3 &
running=$!
read -r -t 60 -N 1 _ <&7 || fail "the helper's children did not start"
"${wine[@]}" --stop
kill -0 "$running" 2>/dev/null || fail "--stop ended a run under way"
kill -TERM "$running"
status=0
wait "$running" || status=$?
[ "$status" = 101 ] || fail "the interrupted helper ended with $status, not with its own 101 after Ctrl+C"
! compgen -G "$prefix/runs/$running-*" >/dev/null || fail "the interrupted run's directory stayed"
# Wine reads Unix paths in the locale's character set: under the C locale, a prefix (and so each run's
# Temp) beyond ASCII works all the same. A prefix of its own, whose server ends with the run.
non_ascii=$scratch/ü日本
mkdir "$non_ascii"
env -u LC_ALL LANG=C "$run_in_wine" "$non_ascii/prefix" --test --then-stop "$suite" >"$scratch/out" 2>&1 ||
    fail "the suite failed in a prefix beyond ASCII under LANG=C: $(tail -n 20 "$scratch/out")"
grep -q "^test result: ok. 19 passed; 0 failed; 1 ignored;" "$scratch/out" ||
    fail "the suite's result in a prefix beyond ASCII under LANG=C: $(tail -n 5 "$scratch/out")"
echo "run-in-wine: every check passed"
