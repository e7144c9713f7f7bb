#!/usr/bin/env bash
# What a start of the stand-in vant costs, and what the installed-plugins manifest adds to it: each
# figure a ratio to a baseline measured in the same run, side by side. Processor time is the median
# user plus system time of a start, from the spawner, which starts the compared commands in turns;
# instructions are counted by callgrind (where valgrind is installed), which no other load on the
# machine can change; memory is the largest resident set.
#
# Measure a Release build:
#   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
#   cmake --build build-release --target vant spawn_cost trivial_program
#   bench/startup_and_manifest.sh build-release [BASELINE_VANT]
# With BASELINE_VANT, a Release vant of an earlier build (say, of the main branch), the starts that
# claim a perch under its lock (a poll to its pulse) and change the live-agent record under its lock
# (live start) are compared with that build's, each in a home of its own.
set -euo pipefail

build=${1:-build-release}
baseline_vant=${2-}
spawn=$build/bench/spawn_cost
trivial=$build/bench/trivial_program
vant=$(realpath "$build/src/tool/vant")
for program in "$spawn" "$trivial" "$vant"; do
    [ -x "$program" ] || { echo "missing $program: build it first (see the top of this script)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A private home, and where its manifest goes.
home() {
    mkdir -p "$work/$1/.claude/plugins"
    echo "$work/$1"
}
manifest_of() { echo "$1/.claude/plugins/installed_plugins.json"; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

install_dir=$(dirname "$vant")
entry() { printf '{"installPath":"%s","version":"%s","scope":"user","installedAt":"2026-03-02T09:14:00.000Z","lastUpdated":"2026-05-11T17:40:12.000Z","gitCommitSha":"9f1c2b7e4d5a6f8091a2b3c4d5e6f708192a3b4c"}' "$1" "$2"; }

# A manifest as a host writes it: a dozen plugins, the tool's own install directory among them.
typical() {
    printf '{"version":2,"plugins":{'
    for plugin in review@tarnix lint@tarnix docs@anthropic notes@mp git-tools@mp deploy@mp \
        tests@mp search@mp format@mp shell@mp sql@mp; do
        printf '"%s":[%s],' "$plugin" "$(entry "/home/user/.claude/plugins/cache/$plugin/1.4.2" 1.4.2)"
    done
    printf '"qel@tarnix":[%s]}}' "$(entry "$install_dir" 1.11.19)"
}

# 50 MB manifests of the two shapes that grow: many plugins, and many entries of the tool's plugin.
many_plugins() {
    awk -v entry="$(entry /opt/plugins/p 1.0.0)" -v own="$(entry "$install_dir" 1.11.19)" 'BEGIN {
        printf "{\"version\":2,\"plugins\":{"
        for (i = 0; size < 50000000; i++) { line = sprintf("\"p%d@mp\":[%s],", i, entry); printf "%s", line; size += length(line) }
        printf "\"qel@tarnix\":[%s]}}", own }'
}
many_entries() {
    awk -v entry="$(entry /opt/plugins/p 1.0.0)" -v own="$(entry "$install_dir" 1.11.19)" 'BEGIN {
        printf "{\"version\":2,\"plugins\":{\"qel@tarnix\":[%s", own
        for (size = 0; size < 50000000; size += length(entry) + 1) printf ",%s", entry
        printf "]}}" }'
}

bare=$(home bare)
typical_home=$(home typical)
typical > "$(manifest_of "$typical_home")"

in_home() { echo "HOME=$1" "QEL_HOME=$1/.qel"; }

echo "vant: $vant ($(stat -c %s "$vant") bytes)"
{
    read -r baseline _
    read -r measured _
} < <("$spawn" 500 $(in_home "$bare") "$trivial" :: $(in_home "$bare") "$vant" --version)
echo "start-up, vant --version to a do-nothing C++ program: $(ratio "$measured" "$baseline")x" \
    "(${measured} us to ${baseline} us per start; target under 1.2x)"

# Instructions that one start of the command executes, from its first to its last, in the bare home.
instructions() {
    env $(in_home "$bare") valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        awk '/Collected :/ { print $NF }'
}
if command -v valgrind >/dev/null; then
    baseline=$(instructions "$trivial")
    measured=$(instructions "$vant" --version)
    echo "instructions, vant --version to a do-nothing C++ program: $(ratio "$measured" "$baseline")x" \
        "($measured to $baseline; target under 4x)"
else
    echo "instructions: valgrind is not installed, so they are not counted"
fi

{
    read -r baseline _
    read -r measured _
} < <("$spawn" 500 $(in_home "$bare") "$vant" --version :: $(in_home "$typical_home") "$vant" --version)
echo "typical manifest ($(stat -c %s "$(manifest_of "$typical_home")") bytes), vant --version with it to" \
    "without one: $(ratio "$measured" "$baseline")x (${measured} us to ${baseline} us; target under 1.05x)"

for shape in many_plugins many_entries; do
    shape_home=$(home "$shape")
    $shape > "$(manifest_of "$shape_home")"
    size=$(stat -c %s "$(manifest_of "$shape_home")")
    read -r time resident < <("$spawn" 3 $(in_home "$shape_home") "$vant" --version)
    echo "50 MB manifest, ${shape//_/ } ($size bytes): processor time to the 1 s target" \
        "$(ratio "$time" 1000000)x; largest resident set to the manifest's size" \
        "$(ratio "$((resident * 1024))" "$size")x (target under 2x)"
done

if [ -n "$baseline_vant" ]; then
    for run in "poll p --once --pulse-interval 0" "live start a"; do
        key=${run// /-}
        earlier_home=$(home "earlier-$key")
        this_home=$(home "this-$key")
        {
            read -r baseline _
            read -r measured _
        } < <("$spawn" 500 $(in_home "$earlier_home") "$baseline_vant" $run :: $(in_home "$this_home") "$vant" $run)
        echo "vant $run, this build to $baseline_vant: $(ratio "$measured" "$baseline")x" \
            "(${measured} us to ${baseline} us per start; target under 1.05x)"
    done
fi
