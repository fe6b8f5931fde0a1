# Standard MIDI File section of scripts/bench-peers.sh (sourced, not run).
#
# Our SMF benchmark writes a generated arrangement (format 1, 6 tracks,
# division 192, running status, 28,000 note-ons of which 10,000 start at the
# tick of another note of their track, one tempo) into a folder and times
# our reader on it; a JavaScript MIDI parser from npm (midi-file, which
# parses events, and @tonejs/midi, which also builds notes) and Debian's
# python3-mido then read the same bytes. Every program times its own reading
# in-process (no interpreter start-up), at least 10 times; the table gives
# each median and our speed over the fastest peer.
#
# Settings: BUILD (default build), PEERS_DIR (a folder for the file and the
# npm packages; default a fresh temporary folder), PEERS_RUNS (default 15).
# The peers are installed into PEERS_DIR and from Debian at run time only;
# nothing of theirs enters the tree.

smf_peers() {
    local build="${BUILD:-build}" runs="${PEERS_RUNS:-15}"
    local dir="${PEERS_DIR:-$(mktemp -d)}/smf"
    mkdir -p "$dir/npm"
    local song="$dir/arrangement.mid"
    local bench="$build/bench/bench_SongSMF"
    if [[ ! -x $bench ]]; then
        echo "smf: $bench is missing: build the tree first (scripts/setup.sh)" >&2
        return 1
    fi
    ((runs >= 10)) || runs=10

    # Ours: the reader alone on the file, as the peers read it.
    QM_PEERS_SMF="$song" "$bench" --benchmark_filter='^BM_SMFReaderChords$' \
        --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$dir/ours.json"
    local ours
    ours=$(/usr/bin/python3 -c '
import json, sys
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print(b["real_time"] * scale)
' "$dir/ours.json")

    # The JavaScript parsers, from the npm registry into the scratch folder.
    if [[ ! -d $dir/npm/node_modules/midi-file || ! -d $dir/npm/node_modules/@tonejs/midi ]]; then
        npm install --silent --no-audit --no-fund --prefix "$dir/npm" midi-file @tonejs/midi >/dev/null
    fi
    cat >"$dir/peers.js" <<'JS'
const fs = require("fs");
const path = require("path");
const [file, runs, modules] = process.argv.slice(2);
const need = (name) => require(path.join(modules, name));
const bytes = fs.readFileSync(file);
const median = (f) => {
    const times = [];
    for (let i = 0; i < 3; ++i) f(); // warm the JIT
    for (let i = 0; i < Number(runs); ++i) {
        const start = process.hrtime.bigint();
        f();
        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)];
};
const { parseMidi } = need("midi-file");
const { Midi } = need("@tonejs/midi");
console.log("midi-file (JavaScript, events)\t" + median(() => parseMidi(bytes)));
console.log("@tonejs/midi (JavaScript, notes)\t" + median(() => new Midi(bytes)));
JS
    local peers
    peers=$(node "$dir/peers.js" "$song" "$runs" "$dir/npm/node_modules")

    # mido from Debian, for Debian's own Python.
    if ! /usr/bin/python3 -c 'import mido' 2>/dev/null; then
        (apt-get install -y -qq python3-mido >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null && apt-get install -y -qq python3-mido >/dev/null; })
    fi
    peers+=$'\n'$(/usr/bin/python3 - "$song" "$runs" <<'PY'
import io, statistics, sys, time
import mido
data = open(sys.argv[1], "rb").read()
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    mido.MidiFile(file=io.BytesIO(data))
    times.append((time.perf_counter() - start) * 1e3)
print("mido (Python, events)\t%s" % statistics.median(times))
PY
)

    /usr/bin/python3 - "$ours" "$runs" "$song" <<PY
import sys
ours, runs, song = float(sys.argv[1]), sys.argv[2], sys.argv[3]
peers = [line.split("\t") for line in """$peers""".strip().splitlines()]
peers = [(name, float(ms)) for name, ms in peers]
fastest = min(peers, key=lambda p: p[1])
print("SMF: %s (median of %s, ms)" % (song, runs))
print("%-36s %10s %8s" % ("reader", "median", "ours x"))
print("%-36s %10.2f %8s" % ("Quillmar (C++, notes)", ours, "1.00"))
for name, ms in peers:
    print("%-36s %10.2f %8.2f" % (name, ms, ms / ours))
print("ours against the fastest peer (%s): %.2fx faster" % (fastest[0], fastest[1] / ours))
PY
}

smf_peers
