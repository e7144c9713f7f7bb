#!/usr/bin/env bash
# What resetting an inbox (`poll --setup`) costs when someone planted a deep tree of directories in it:
# the time, beside `rm -rf` of the same tree as the baseline in the same run, at one depth and at twice
# that depth, and the largest resident set. A removal that grows faster than the tree shows as a
# growth well above 2; one that holds more as the tree deepens, as a resident set that grows.
#
# Measure a Release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target vant
#   bench/deep_inbox_reset.sh build-release [DEPTH]
set -euo pipefail

build=${1:-build-release}
depth=${2:-3000}
vant=$(realpath "$build/src/tool/vant")
[ -x "$vant" ] || { echo "missing $vant: build it first (see the top of this script)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian: apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A chain of directories, each holding a message, built from its bottom so that no path grows long.
plant() {
    local top=$1 levels=$2
    mkdir -p "$top/level"
    for ((i = 1; i < levels; i++)); do
        mkdir "$top/next"
        echo "$i" > "$top/next/message.msg"
        mv "$top/level" "$top/next/level"
        mv "$top/next" "$top/level"
    done
}

# Seconds and kilobytes of the command's run.
measure() { /usr/bin/time -f '%e %M' "$@" 2>&1 >/dev/null | tail -1; }

declare -A seconds
for levels in "$depth" $((depth * 2)); do
    home=$work/home-$levels
    plant "$home/.qel/vantery/p/inbox" "$levels"
    read -r tool_seconds tool_kilobytes < <(measure env HOME="$home" QEL_HOME="$home/.qel" \
        "$vant" poll p --setup --pulse-interval 0)
    [ -z "$(ls -A "$home/.qel/vantery/p/inbox")" ] || { echo "the inbox was not emptied" >&2; exit 1; }
    plant "$work/baseline-$levels" "$levels"
    read -r baseline_seconds _ < <(measure rm -rf "$work/baseline-$levels")
    seconds[$levels]=$tool_seconds
    awk -v l="$levels" -v t="$tool_seconds" -v b="$baseline_seconds" -v m="$tool_kilobytes" 'BEGIN {
        printf "depth %6d: vant %6.2f s, rm -rf %6.2f s, ratio %.2f, largest resident set %d KB\n", l, t, b, t / b, m }'
done
awk -v a="${seconds[$depth]}" -v b="${seconds[$((depth * 2))]}" 'BEGIN {
    printf "twice the depth took %.2f times as long\n", b / a }'
