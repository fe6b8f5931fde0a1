# PSD section of scripts/bench-peers.sh (sourced, not run).
#
# Our composition benchmark writes two generated pictures into a folder: a
# 2000 x 800 one with transparency and 7 layers (two hidden, two with masks,
# one in soft light, PackBits and raw channels, one layer of 2907 x 1124
# reaching past the picture) and a stored merged picture, and a 1920 x 1080
# one of 4 layers. It times open + first composed bitmap on each; then, on the
# same bytes, Debian's python3-psd-tools (open + composite of the layers) and
# two JavaScript readers from npm (ag-psd, decoding every layer and the merged
# picture; @webtoon/psd, decoding every layer and the merged picture). Every
# program times its own work in-process (no interpreter start-up), at least
# 10 times; the table gives each median and our ratio to the fastest peer.
# A peer that cannot read a file shows "failed" in its row, stays out of the
# ratio, and a line under the table gives its error and the features of the
# file it is known not to read (@webtoon/psd wants the layer section padded to
# 4 bytes where the format pads to 2, and reads no ZIP layer channels).
#
# Settings: BUILD (default build), PEERS_DIR (a folder for the files and the
# npm packages; default a fresh temporary folder), PEERS_RUNS (default 15).
# The peers are installed into PEERS_DIR and from Debian at run time only;
# nothing of theirs enters the tree.

psd_peers() {
    local build="${BUILD:-build}" runs="${PEERS_RUNS:-15}"
    local dir="${PEERS_DIR:-$(mktemp -d)}/psd"
    mkdir -p "$dir/npm"
    local bench="$build/bench/bench_PsdCompose"
    if [[ ! -x $bench ]]; then
        echo "psd: $bench is missing: build the tree first (scripts/setup.sh)" >&2
        return 1
    fi
    ((runs >= 10)) || runs=10

    # Ours; the benchmark leaves its files in the folder for the peers.
    QUILLMAR_PSD_BENCH_DIR="$dir" "$bench" --benchmark_filter='^BM_PsdCompose(2000x800x7|1920x1080x4)$' \
        --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$dir/ours.json"
    local ours
    ours=$(/usr/bin/python3 - "$dir/ours.json" <<'PY'
import json, sys
names = {"BM_PsdCompose2000x800x7": "wide.psd", "BM_PsdCompose1920x1080x4": "hd.psd"}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print("%s\t%s" % (names[b["run_name"]], b["real_time"] * scale))
PY
)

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
    local peers
    peers=$(node "$dir/peers.js" "$dir" "$runs" "$dir/npm/node_modules")

    # psd-tools from Debian, for Debian's own Python.
    if ! /usr/bin/python3 -c 'import psd_tools' 2>/dev/null; then
        (apt-get install -y -qq python3-psd-tools >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null && apt-get install -y -qq python3-psd-tools >/dev/null; })
    fi
    peers+=$'\n'$(/usr/bin/python3 - "$dir" "$runs" <<'PY'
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
)

    /usr/bin/python3 - "$runs" "$dir" <<PY
import sys
runs, folder = sys.argv[1], sys.argv[2]
ours = dict(line.split("\t") for line in """$ours""".strip().splitlines())
peers, failures = {}, []
for line in """$peers""".strip().splitlines():
    file, name, ms, *why = line.split("\t")
    peers.setdefault(file, []).append((name, float(ms)))
    if float(ms) != float(ms):
        failures.append((file, name, (why[0] if why else "") or "no figure"))
names = [n for n, _ in peers["wide.psd"]]
print("PSD open + first composed picture: files in %s (median of %s runs, ms)" % (folder, runs))
print("%-24s %10s" % ("file", "Quillmar") + "".join(" %38s" % n for n in names) + " %14s" % "fastest/ours")
for file, title in (("wide.psd", "2000x800, 7 layers"), ("hd.psd", "1920x1080, 4 layers")):
    mine = float(ours[file])
    row = dict(peers[file])
    # A peer that failed has no figure and stays out of the ratio.
    fastest = min([v for v in row.values() if v == v] or [float("nan")])
    cells = "".join(" %38.2f" % row[n] if row[n] == row[n] else " %38s" % "failed" for n in names)
    print("%-24s %10.2f" % (title, mine) + cells + " %13.2fx" % (fastest / mine))
for file, name, why in failures:
    print("failed: %s on %s: %s" % (name, file, why))
PY
}

psd_peers
