# Standard MIDI File section of scripts/bench-peers.sh (sourced, not run).
#
# Our SMF benchmark writes a generated arrangement shaped like a real song
# (format 1, 6 tracks, division 192, running status, no lyrics, 28,000
# note-ons of which 10,000 start at the tick of another note of their track:
# 18,000 notes, one tempo) into a folder. Timed on it: our reader into a new
# song with the memory of the last one given back to the system (as a user's
# load meets it), and the whole LoadFromMusicFile the same way; a JavaScript
# MIDI parser from npm (midi-file, which parses events, and @tonejs/midi,
# which also builds notes) and Debian's python3-mido (when it can be
# installed) then read the same bytes. Every program times its own reading
# in-process (no interpreter start-up); the programs run interleaved in
# rounds (see scripts/bench-peers.sh). The table gives each median over the
# rounds and our speed over the fastest peer.
#
# The peers are installed into PEERS_DIR and from Debian at run time only;
# nothing of theirs enters the tree.

# One program's timed loads in a round (called by interleaved_rounds from
# smf_peers, whose settings it reads).
smf_program() {
    local program=$1
    case $program in
    ours)
        ours_round "$bench" '^BM_SMF(ReaderChords|LoadChords)Fresh$' \
            'BM_SMFReaderChordsFresh=Quillmar (C++, notes, fresh song)' \
            'BM_SMFLoadChordsFresh=Quillmar LoadFromMusicFile (fresh song)'
        ;;
    node) pinned node "$dir/peers.js" "$song" 3 "$dir/npm/node_modules" ;;
    mido) pinned /usr/bin/python3 "$dir/peers.py" "$song" 3 ;;
    esac
}

smf_peers() {
    local build="${BUILD:-build}" rounds="${PEERS_RUNS:-15}"
    local dir="${PEERS_DIR:-$(mktemp -d)}/smf"
    mkdir -p "$dir/npm"
    local song="$dir/arrangement.mid"
    local bench="$build/bench/bench_SongSMF"
    if [[ ! -x $bench ]]; then
        echo "smf: $bench is missing: build the tree first (scripts/setup.sh)" >&2
        return 1
    fi
    ((rounds >= 10)) || rounds=10

    # The file, written by a short run of ours.
    QM_PEERS_SMF="$song" "$bench" --benchmark_filter='^BM_SMFReaderChords$' --benchmark_min_time=0.01 >/dev/null 2>&1

    # The JavaScript parsers, from the npm registry into the scratch folder.
    if [[ ! -d $dir/npm/node_modules/midi-file || ! -d $dir/npm/node_modules/@tonejs/midi ]]; then
        npm install --silent --no-audit --no-fund --prefix "$dir/npm" midi-file @tonejs/midi >/dev/null
    fi
    cat >"$dir/peers.js" <<'JS'
const fs = require("fs");
const path = require("path");
const [file, runs, modules] = process.argv.slice(2);
const need = (name) => require(path.join(modules, name));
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
// The file is read inside the timed part, as ours reads it.
console.log("midi-file (JavaScript, events)\t" + median(() => parseMidi(fs.readFileSync(file))));
console.log("@tonejs/midi (JavaScript, notes)\t" + median(() => new Midi(fs.readFileSync(file))));
JS

    # mido from Debian, for Debian's own Python, when it can be had.
    if ! /usr/bin/python3 -c 'import mido' 2>/dev/null; then
        (apt-get install -y -qq python3-mido >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq python3-mido >/dev/null 2>&1; }) || true
    fi
    local programs=(ours node)
    if /usr/bin/python3 -c 'import mido' 2>/dev/null; then
        programs+=(mido)
        cat >"$dir/peers.py" <<'PY'
import statistics, sys, time
import mido
times = []
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    mido.MidiFile(sys.argv[1])
    times.append((time.perf_counter() - start) * 1e3)
print("mido (Python, events)\t%s" % statistics.median(times))
PY
    else
        echo "smf: python3-mido is not installed and cannot be; it is left out" >&2
    fi

    local results="$dir/rounds.tsv" load_before load_after
    load_before=$(load_now)
    interleaved_rounds "$rounds" "$results" smf_program "${programs[@]}"
    load_after=$(load_now)

    /usr/bin/python3 - "$results" "$rounds" "$song" "$load_before" "$load_after" <<'PY'
import statistics, sys
results, rounds, song, before, after = sys.argv[1:]
figures, order = {}, []
for line in open(results):
    name, ms = line.rstrip("\n").split("\t")
    if name not in order:
        order.append(name)
    figures.setdefault(name, []).append(float(ms))
medians = {n: statistics.median(v) for n, v in figures.items()}
ours = medians["Quillmar (C++, notes, fresh song)"]
peers = [n for n in order if not n.startswith("Quillmar")]
fastest = min(peers, key=lambda n: medians[n])
print("SMF: %s (median of %s interleaved rounds, ms; load %s -> %s)" % (song, rounds, before, after))
print("%-44s %10s %8s" % ("reader", "median", "ours x"))
for name in [n for n in order if n.startswith("Quillmar")] + peers:
    print("%-44s %10.2f %8.2f" % (name, medians[name], medians[name] / ours))
print("ours against the fastest peer (%s): %.2fx faster" % (fastest, medians[fastest] / ours))
PY
}

smf_peers
