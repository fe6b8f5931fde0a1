# PSD section of scripts/bench-peers.sh (sourced, not run).
#
# Our composition benchmark writes two generated pictures into a folder: a
# 2000 x 800 one with transparency and 7 layers (two hidden, two with masks,
# one in soft light, PackBits and raw channels, one layer of 2907 x 1124
# reaching past the picture) and a stored merged picture, and a 1920 x 1080
# one of 4 layers. Timed on each: our open + first composed bitmap in a
# fresh state (a new picture, the memory of the last one given back to the
# system), and the peak memory a first open adds (in a process of its own);
# the plain single-pass reference
# reader of bench/PsdReference.cpp (the floor); on the same bytes, Debian's
# python3-psd-tools (open + composite of the layers, when it can be
# installed) and two JavaScript readers from npm (ag-psd, decoding every
# layer and the merged picture; @webtoon/psd, decoding every layer and the
# merged picture). Every program times its own work in-process (no
# interpreter start-up); the programs run interleaved in rounds (see
# scripts/bench-peers.sh). The table gives each median over the rounds, our
# ratio to the fastest peer and to the reference, and our peak memory beside
# its bound (twice the canvas in 32-bit pixels plus the file).
# A peer that cannot read a file shows "failed" in its row, stays out of the
# ratio, and a line under the table gives its error and the features of the
# file it is known not to read (@webtoon/psd wants the layer section padded to
# 4 bytes where the format pads to 2, and reads no ZIP layer channels).
#
# The peers are installed into PEERS_DIR and from Debian at run time only;
# nothing of theirs enters the tree.

# One program's timed loads in a round (called by interleaved_rounds from
# psd_peers, whose settings it reads).
psd_program() {
    local program=$1
    case $program in
    ours)
        ours_round "$bench" '^BM_PsdCompose(2000x800x7|1920x1080x4)Fresh$' \
            $'BM_PsdCompose2000x800x7Fresh=wide.psd\tQuillmar' $'BM_PsdCompose1920x1080x4Fresh=hd.psd\tQuillmar'
        ;;
    reference)
        ours_round "$reference" '^BM_PsdReference' \
            $'BM_PsdReference2000x800x7=wide.psd\treference' $'BM_PsdReference1920x1080x4=hd.psd\treference'
        ;;
    node) pinned node "$dir/peers.js" "$dir" 3 "$dir/npm/node_modules" ;;
    psdtools) pinned /usr/bin/python3 "$dir/peers.py" "$dir" 3 ;;
    esac
}

psd_peers() {
    local build="${BUILD:-build}" rounds="${PEERS_RUNS:-15}"
    local dir="${PEERS_DIR:-$(mktemp -d)}/psd"
    mkdir -p "$dir/npm"
    local bench="$build/bench/bench_PsdCompose" reference="$build/bench/bench_PsdReference"
    if [[ ! -x $bench || ! -x $reference ]]; then
        echo "psd: $bench or $reference is missing: build the tree first (scripts/setup.sh)" >&2
        return 1
    fi
    ((rounds >= 10)) || rounds=10

    # The files, left in the folder by a short run of ours.
    QUILLMAR_PSD_BENCH_DIR="$dir" "$bench" --benchmark_filter='^BM_PsdCompose(2000x800x7|1920x1080x4)$' \
        --benchmark_min_time=0.01 >/dev/null 2>&1

    # The JavaScript readers, from the npm registry into the scratch folder.
    if [[ ! -d $dir/npm/node_modules/ag-psd || ! -d $dir/npm/node_modules/@webtoon/psd ]]; then
        npm install --silent --no-audit --no-fund --prefix "$dir/npm" ag-psd @webtoon/psd >/dev/null
    fi
    cat >"$dir/peers.js" <<'JS'
const fs = require("fs");
const path = require("path");
const [folder, runs, modules] = process.argv.slice(2);
const { pathToFileURL } = require("url");
const agPsd = require(path.join(modules, "ag-psd"));
// Pixels only, no canvas: the layers' pixel data as plain image data.
agPsd.initializeCanvas(
    () => { throw new Error("no canvas"); },
    (width, height) => ({ width, height, data: new Uint8ClampedArray(width * height * 4) }));
// A reader that cannot read the file reports NaN and its error rather than
// ending the run.
const median = async (f) => {
    try {
        return { ms: await timed(f), error: "" };
    } catch (e) {
        return { ms: NaN, error: String(e && e.message ? e.message : e) };
    }
};
// What of the file's layer section a reader may not support: the length of
// the layer records and channels (the format pads it to 2 bytes, some readers
// assume 4) and the compressions of the layers' channels.
const layerSection = (bytes) => {
    const v = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
    let p = 26;
    p += 4 + v.getUint32(p); // colour mode data
    p += 4 + v.getUint32(p); // image resources
    p += 4; // layer and mask information length
    const infoLength = v.getUint32(p);
    p += 4;
    const count = Math.abs(v.getInt16(p));
    p += 2;
    const channels = [];
    for (let i = 0; i < count; ++i) {
        p += 16;
        const n = v.getUint16(p);
        p += 2;
        for (let c = 0; c < n; ++c, p += 6) channels.push(v.getUint32(p + 2));
        p += 12;
        p += 4 + v.getUint32(p); // extra data
    }
    const compressions = new Set();
    for (const length of channels) {
        compressions.add(v.getUint16(p));
        p += length;
    }
    return { infoLength, compressions };
};
// The known limits of @webtoon/psd that a file meets: it expects the layer
// section padded to 4 bytes and reads raw and PackBits layer channels only.
const webtoonLimits = (bytes) => {
    const { infoLength, compressions } = layerSection(bytes);
    const limits = [];
    if (infoLength % 4 !== 0) limits.push("needs the layer section padded to 4 bytes (the format pads to 2)");
    if (compressions.has(2) || compressions.has(3)) limits.push("reads no ZIP layer channels");
    return limits.join("; ");
};
const timed = async (f) => {
    const times = [];
    for (let i = 0; i < 2; ++i) await f(); // warm the JIT
    for (let i = 0; i < Number(runs); ++i) {
        const start = process.hrtime.bigint();
        await f();
        times.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)];
};
(async () => {
    // An ECMAScript module: imported by the file its package names.
    const webtoonDir = path.join(modules, "@webtoon", "psd");
    const webtoonMain = JSON.parse(fs.readFileSync(path.join(webtoonDir, "package.json"))).main;
    const webtoon = (await import(pathToFileURL(path.join(webtoonDir, webtoonMain)).href)).default;
    for (const file of ["wide.psd", "hd.psd"]) {
        const bytes = fs.readFileSync(path.join(folder, file));
        const ag = await median(() => agPsd.readPsd(bytes, { useImageData: true, skipThumbnail: true }));
        console.log(`${file}\tag-psd (JavaScript, every layer)\t${ag.ms}\t${ag.error}`);
        const wt = await median(async () => {
            const psd = webtoon.parse(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
            for (const layer of psd.layers) await layer.composite();
            await psd.composite();
        });
        let why = wt.error;
        if (why) {
            const limits = webtoonLimits(bytes);
            if (limits) why = `${limits} (${why})`;
        }
        console.log(`${file}\t@webtoon/psd (JavaScript, every layer)\t${wt.ms}\t${why}`);
    }
})();
JS

    # psd-tools from Debian, for Debian's own Python, when it can be had.
    if ! /usr/bin/python3 -c 'import psd_tools' 2>/dev/null; then
        (apt-get install -y -qq python3-psd-tools >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq python3-psd-tools >/dev/null 2>&1; }) || true
    fi
    local programs=(ours reference node)
    if /usr/bin/python3 -c 'import psd_tools' 2>/dev/null; then
        programs+=(psdtools)
        cat >"$dir/peers.py" <<'PY'
import os, statistics, sys, time
from psd_tools import PSDImage
folder, runs = sys.argv[1], int(sys.argv[2])
def compose(path):
    psd = PSDImage.open(path)
    try:
        # The layers composed, not the stored merged picture.
        return psd.composite(ignore_preview=True)
    except TypeError:
        return psd.composite(force=True)
for name in ("wide.psd", "hd.psd"):
    path = os.path.join(folder, name)
    compose(path)
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        compose(path)
        times.append((time.perf_counter() - start) * 1e3)
    print("%s\tpsd-tools (Python, composite)\t%s" % (name, statistics.median(times)))
PY
    else
        echo "psd: python3-psd-tools is not installed and cannot be; it is left out" >&2
    fi

    local results="$dir/rounds.tsv" load_before load_after
    load_before=$(load_now)
    interleaved_rounds "$rounds" "$results" psd_program "${programs[@]}"
    load_after=$(load_now)
    # The peak memory of a first open, each in a process of its own.
    local file
    for file in wide.psd hd.psd; do
        QUILLMAR_PSD_PEAK="$dir/$file" QT_QPA_PLATFORM=offscreen "$bench" 2>/dev/null |
            awk -v f="$file" '{ printf "%s\tQuillmar peak\t%s\n%s\tQuillmar goal\t%s\n", f, $1, f, $2 }' >>"$results"
    done

    /usr/bin/python3 - "$results" "$rounds" "$dir" "$load_before" "$load_after" <<'PY'
import statistics, sys
results, rounds, folder, before, after = sys.argv[1:]
figures, errors, order = {}, {}, []
for line in open(results):
    file, name, value, *why = line.rstrip("\n").split("\t")
    if name not in order:
        order.append(name)
    figures.setdefault((file, name), []).append(float(value))
    if why and why[0]:
        errors[(file, name)] = why[0]
median = lambda k: statistics.median(figures[k]) if k in figures else float("nan")
peers = [n for n in order if n not in ("Quillmar", "Quillmar peak", "Quillmar goal", "reference")]
print("PSD open + first composed picture: files in %s (median of %s interleaved rounds, ms; load %s -> %s)"
      % (folder, rounds, before, after))
print("%-22s %9s %9s" % ("file", "Quillmar", "reference") + "".join(" %38s" % n for n in peers)
      + " %13s %10s %17s" % ("fastest/ours", "ours/ref", "peak MB (bound)"))
for file, title in (("wide.psd", "2000x800, 7 layers"), ("hd.psd", "1920x1080, 4 layers")):
    mine, ref = median((file, "Quillmar")), median((file, "reference"))
    row = {n: median((file, n)) for n in peers}
    # A peer that failed has no figure and stays out of the ratio.
    fastest = min([v for v in row.values() if v == v] or [float("nan")])
    cells = "".join(" %38.2f" % row[n] if row[n] == row[n] else " %38s" % "failed" for n in peers)
    peak = max(figures.get((file, "Quillmar peak"), [float("nan")]))
    goal = median((file, "Quillmar goal"))
    print("%-22s %9.2f %9.2f" % (title, mine, ref) + cells
          + " %12.2fx %9.2fx %8.1f (%.1f)" % (fastest / mine, mine / ref, peak, goal))
for (file, name), why in sorted(errors.items()):
    print("failed: %s on %s: %s" % (name, file, why))
PY
}

psd_peers
