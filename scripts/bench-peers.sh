#!/usr/bin/env bash
# Times our readers against other programs' readers on the same bytes: each
# section in scripts/peers/ runs in turn. Within a section the programs run
# interleaved: PEERS_RUNS rounds, each starting every program once in a
# shuffled order for a few timed loads, so that a change in the machine's
# load meets all of them alike; a figure is the median over the rounds.
#
# Settings: BUILD (default build), PEERS_DIR (a folder for the files and the
# npm packages; default a fresh temporary folder), PEERS_RUNS (rounds,
# default 15, at least 10), PEERS_CPUS (a CPU list for taskset, e.g. "2,3":
# every program is pinned to it), PEERS_SECTIONS (the sections to run, by
# their names in scripts/peers/, e.g. "smf vsqx"; default all).
set -euo pipefail

# Runs a command pinned to PEERS_CPUS when that is set.
pinned() {
    if [[ -n ${PEERS_CPUS:-} ]]; then
        taskset -c "$PEERS_CPUS" "$@"
    else
        "$@"
    fi
}

# One timed run of benchmarks of ours (a fresh process each round): prints
# "label<TAB>ms" per benchmark, label from the NAME=LABEL pairs after the
# filter, and "label peak<TAB>MB"/"label goal<TAB>MB" where the benchmark
# reports peak memory.
ours_round() {
    local program=$1 filter=$2
    shift 2
    pinned "$program" --benchmark_filter="$filter" --benchmark_min_time=0.2 --benchmark_format=json 2>/dev/null |
        /usr/bin/python3 -c '
import json, sys
labels = dict(pair.split("=", 1) for pair in sys.argv[1:])
for b in json.load(sys.stdin)["benchmarks"]:
    label = labels.get(b["name"])
    if label is None:
        continue
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    print("%s\t%s" % (label, b["real_time"] * scale))
    if "peak_delta_MB" in b:
        print("%s peak\t%s" % (label, b["peak_delta_MB"]))
        print("%s goal\t%s" % (label, b["peak_goal_MB"]))
' "$@"
}

# Rounds of the programs: each round calls RUN with every program name once,
# in a shuffled order, and appends what it prints to RESULTS.
interleaved_rounds() {
    local rounds=$1 results=$2 run=$3
    shift 3
    local round program
    : >"$results"
    for ((round = 0; round < rounds; ++round)); do
        for program in $(printf '%s\n' "$@" | shuf); do
            "$run" "$program"
        done >>"$results"
    done
}

# The load of the machine, for the report.
load_now() {
    cut -d' ' -f1-3 /proc/loadavg
}

for section in "$(dirname "$0")"/peers/*.sh; do
    name=$(basename "$section" .sh)
    if [[ -z ${PEERS_SECTIONS:-} || " $PEERS_SECTIONS " == *" $name "* ]]; then
        source "$section"
    fi
done
