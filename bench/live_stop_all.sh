#!/usr/bin/env bash
# How `vant live stop --all` grows with the number of live agents, all of it while it holds the
# live-agent record's lock: the processor time (user plus system) of a stop of 20,000 agents as a
# ratio to that of 5,000, the median of a few runs, each in a home of its own made ready beforehand.
# Work that grows with the agents alone gives about 4x; a scan of the record per agent, about 16x.
#
# Measure a Release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target vant
#   bench/live_stop_all.sh build-release [RUNS]
set -euo pipefail

build=${1:-build-release}
runs=${2:-3}
vant=$(realpath "$build/src/tool/vant")
[ -x "$vant" ] || { echo "missing $vant: build it first (see the top of this script)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A home whose record names `count` agents, each with its perch and psyche perch marked ready, as
# `live start` leaves them.
make_home() {
    local home=$1 count=$2
    mkdir -p "$home/.claude" "$home/.qel/vantery"
    seq -f "agent%g" "$count" > "$home/ids"
    awk 'BEGIN { printf "{\"ids\":[" } NR > 1 { printf "," } { printf "\"%s\"", $0 }
         END { printf "],\"last_used\":\"%s\"}", $0 }' "$home/ids" > "$home/.claude/LIVE_AGENT_IDS.json"
    (
        cd "$home/.qel/vantery"
        sed 's|.*|&/nested/&-psyche|' "$home/ids" | xargs mkdir -p
        sed 's|.*|&/ready\n&/nested/&-psyche/ready|' "$home/ids" | xargs touch
    )
}

# Processor seconds of one stop of all agents in a fresh home of `count` agents.
stop_time() {
    local home=$work/home-$1-$2
    make_home "$home" "$1"
    HOME=$home QEL_HOME=$home/.qel /usr/bin/time -f "%U %S" -o "$home/time" "$vant" live stop --all > /dev/null
    [ -z "$(find "$home/.qel/vantery" -name ready -print -quit)" ] || { echo "a ready marker was left" >&2; exit 1; }
    awk '{ print $1 + $2 }' "$home/time"
    rm -rf "$home"
}

median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

small=5000
large=20000
small_times=()
large_times=()
for run in $(seq "$runs"); do
    small_times+=("$(stop_time "$small" "$run")")
    large_times+=("$(stop_time "$large" "$run")")
done
small_median=$(printf '%s\n' "${small_times[@]}" | median)
large_median=$(printf '%s\n' "${large_times[@]}" | median)
echo "live stop --all, $large agents to $small: $(awk -v a="$large_median" -v b="$small_median" \
    'BEGIN { printf "%.2f", a / b }')x (${large_median} s to ${small_median} s of processor time;" \
    "target at most 5x)"
